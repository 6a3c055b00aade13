#include "gl_batch_fixture.h"

#include "OpenGL/Circle.h"
#include "OpenGL/MatrixStack.h"

#include <array>
#include <cmath>

using testgl::Colour;
using testgl::Rgba;
using ZOLT::Math::Vector2;
using ZOLT::Math::Vector3;
using ZOLT::OpenGL::Circle;
using zolttest::GlBatchTest;

namespace {

const Colour kTeal{0.0f, 0.5f, 0.5f, 1.0f};
const Rgba kTealBytes = testgl::toRgba(kTeal);

// The disc's rim as an outline, placed at (cx, cy).
std::vector<Vector2<float>> rim(double radius, unsigned int segments, float cx, float cy)
{
    std::vector<Vector2<float>> outline;
    for (unsigned int i = 0; i < segments; ++i) {
        const double a = 2 * M_PI * i / segments;
        outline.emplace_back(float(cx + radius * std::sin(a)), float(cy + radius * std::cos(a)));
    }
    return outline;
}

void expectPoint(const Vector3<float>& got, float x, float y, const char* what)
{
    EXPECT_NEAR(got.x(), x, 1e-5) << what;
    EXPECT_NEAR(got.y(), y, 1e-5) << what;
    EXPECT_EQ(got.z(), 0.0f) << what;
}

} // namespace

class CircleTest : public GlBatchTest {
protected:
    void expectDisc(double radius, unsigned int segments, float cx, float cy, const char* what,
                    const unsigned char* pattern = nullptr)
    {
        const std::vector<Vector2<float>> outline = rim(radius, segments, cx, cy);
        expectPixels(
            [&](int x, int y) -> std::optional<Rgba> {
                const std::optional<bool> in = zolttest::insideOutline(outline, x + 0.5f, y + 0.5f, 0.6f);
                if (!in)
                    return std::nullopt;
                const bool kept = !pattern || testgl::fixedPolygonStippleKeeps(pattern, x, y);
                return *in && kept ? kTealBytes : Rgba{};
            },
            0, what);
    }
};

// The fan: the centre, then n + 1 rim points from (0, r) clockwise, the last
// equal to the first; a second setCircle appends a second fan.
TEST_F(CircleTest, RimStartsAtTheTopAndRunsClockwise)
{
    Circle circle;
    circle.setCircle(10, 4);
    circle.render();
    std::vector<Vector3<float>> v = zolttest::points(lastBatch().vertices);
    ASSERT_EQ(v.size(), 6u);
    const float expected[6][2] = {{0, 0}, {0, 10}, {10, 0}, {0, -10}, {-10, 0}, {0, 10}};
    for (int i = 0; i < 6; ++i)
        expectPoint(v[i], expected[i][0], expected[i][1], ("vertex " + std::to_string(i)).c_str());

    circle.setCircle(3, 3);
    circle.render();
    v = zolttest::points(lastBatch().vertices);
    ASSERT_EQ(v.size(), 11u);
    expectPoint(v[6], 0, 0, "second centre");
    expectPoint(v[7], 0, 3, "second rim start");
    expectPoint(v[8], float(3 * std::sin(2 * M_PI / 3)), float(3 * std::cos(2 * M_PI / 3)), "second rim, 120 degrees");
}

// Fewer than three segments enclose nothing (and none would divide by
// zero): such a call changes nothing at all.
TEST_F(CircleTest, FewerThanThreeSegmentsAreIgnored)
{
    for (unsigned int segments : {0u, 1u, 2u}) {
        Circle circle;
        circle.setCircle(5, segments);
        circle.render();
        EXPECT_EQ(spy->calls().total, 0) << segments << " segments";
    }
    Circle circle;
    circle.setCircle(10, 4);
    circle.render();
    circle.setCircle(10, 0);
    spy->reset();
    circle.render();
    EXPECT_EQ(spy->calls().bufferUploads, 0) << "not changed";
    for (const Vector3<float>& p : zolttest::points(lastBatch().vertices))
        EXPECT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()));
}

// The disc is filled where the matrix stack puts it; uploads follow changes.
TEST_F(CircleTest, FillsTheDiscWhereTheStackPutsIt)
{
    Circle circle;
    circle.setColor({kTeal.r, kTeal.g, kTeal.b, kTeal.a});
    circle.setCircle(20, 48);
    ZOLT::OpenGL::MatrixPush();
    ZOLT::OpenGL::MatrixTranslate(30, 34, 0);
    circle.render();
    ZOLT::OpenGL::MatrixPop();
    expectDisc(20, 48, 30, 34, "radius 20 at (30, 34)");
    const GLuint expectedProgram = programName(2);
    EXPECT_EQ(spy->calls().programs.front(), expectedProgram);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));

    clearTo({});
    spy->reset();
    circle.clearVertex();
    circle.setCircle(8, 16);
    ZOLT::OpenGL::MatrixTranslate(50, 12, 0);
    circle.render();
    expectDisc(8, 16, 50, 12, "replaced by radius 8 at (50, 12)");
    EXPECT_EQ(spy->calls().bufferUploads, 1);
    spy->reset();
    circle.render();
    EXPECT_EQ(spy->calls().bufferUploads, 0);
}

// The polygon stipple masks the disc in glPolygonStipple's layout; the
// pattern is copied when set, and null switches it off for the next draw.
TEST_F(CircleTest, PolygonStippleMasksTheDisc)
{
    std::array<unsigned char, 128> pattern{};
    uint32_t seed = 99;
    for (unsigned char& byte : pattern) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<unsigned char>(seed >> 24);
    }
    const std::array<unsigned char, 128> original = pattern;
    Circle circle;
    circle.setColor({kTeal.r, kTeal.g, kTeal.b, kTeal.a});
    circle.setCircle(28, 64);
    circle.setPattern(pattern.data());
    pattern.fill(0xFF); // the circle keeps its own copy
    ZOLT::OpenGL::MatrixTranslate(32, 32, 0);
    circle.render();
    expectDisc(28, 64, 32, 32, "stippled", original.data());
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_STIPPLE));

    clearTo({});
    circle.setPattern(nullptr);
    circle.render();
    expectDisc(28, 64, 32, 32, "stipple off");
}

// clear() releases the GL objects; the disc can be drawn again after it.
TEST_F(CircleTest, RenderAfterClearMakesNewObjects)
{
    Circle circle;
    circle.setColor({kTeal.r, kTeal.g, kTeal.b, kTeal.a});
    circle.setCircle(12, 24);
    ZOLT::OpenGL::MatrixTranslate(20, 20, 0);
    circle.render();
    const GLuint first = spy->calls().vertexArray;
    circle.clear();
    EXPECT_FALSE(glIsVertexArray(first));
    clearTo({});
    circle.render();
    expectDisc(12, 24, 20, 20, "after clear");
}
