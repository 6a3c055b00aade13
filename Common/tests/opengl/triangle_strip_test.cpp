#include "gl_batch_fixture.h"

#include "OpenGL/MatrixStack.h"
#include "OpenGL/TriangleStrip.h"

#include <array>

using testgl::Colour;
using testgl::LineVertex;
using testgl::Rgba;
using ZOLT::Math::Vector2;
using ZOLT::Math::Vector3;
using ZOLT::Math::Vector4;
using ZOLT::OpenGL::TriangleStrip;
using zolttest::GlBatchTest;

namespace {

const Colour kAmber{1.0f, 0.75f, 0.0f, 1.0f};
const Rgba kAmberBytes = testgl::toRgba(kAmber);

Vector4<float> vec(const Colour& c) { return {c.r, c.g, c.b, c.a}; }

// A strip of four vertices with a colour each, and its reference.
struct ColouredPoint {
    float x, y;
    Colour colour;
};
const std::vector<ColouredPoint> kStrip = {
    {4, 6, {1, 0, 0, 1}}, {10, 58, {0, 1, 0, 1}}, {54, 2, {0, 0, 1, 1}}, {60, 60, {1, 1, 1, 1}}};

std::vector<LineVertex> reference(const std::vector<ColouredPoint>& points, const Colour* uniform)
{
    std::vector<LineVertex> strip;
    for (const ColouredPoint& p : points) {
        LineVertex v;
        v.x = p.x;
        v.y = p.y;
        v.colour = uniform ? *uniform : p.colour;
        strip.push_back(v);
    }
    return strip;
}

} // namespace

class TriangleStripTest : public GlBatchTest {
protected:
    // Pixels against the strip's triangles: interpolated colours where they
    // cover the centre (and the stipple keeps it), nothing elsewhere.
    void expectStrip(const std::vector<LineVertex>& strip, const char* what, const int* rows = nullptr)
    {
        expectPixels(
            [&](int x, int y) -> std::optional<Rgba> {
                Rgba pixel{};
                for (const testgl::StripFragment& f : testgl::stripFragments({strip}, x + 0.5f, y + 0.5f)) {
                    if (f.ambiguous)
                        return std::nullopt;
                    if (!rows || testgl::polygonStippleKeeps(rows, 1, x, y))
                        pixel = testgl::toRgba(f.value.colour);
                }
                return pixel;
            },
            2, what);
    }
};

// setRect fills (0, 0)-(w, h) in the uniform colour with program 11.
TEST_F(TriangleStripTest, SetRectFillsTheRectangle)
{
    TriangleStrip strip;
    strip.setColor(vec(kAmber));
    strip.setRect(40, 20);
    ZOLT::OpenGL::MatrixTranslate(10, 30, 0);
    strip.render();
    EXPECT_EQ(gl->countPixels(kAmberBytes, 0, 10, 30, 50, 50), 40 * 20);
    EXPECT_EQ(drawnPixels(), 40 * 20);
    const GLuint expectedProgram = programName(11);
    EXPECT_EQ(spy->calls().programs.front(), expectedProgram);
    const std::vector<Vector3<float>> corners = {{0, 0, 0}, {0, 20, 0}, {40, 0, 0}, {40, 20, 0}};
    EXPECT_EQ(zolttest::points(lastBatch().vertices), corners);
}

// Per-vertex colours (program 1, interpolated, never stippled) only with
// multi colour on and a colour for every vertex; otherwise program 11 with
// the uniform colour and the stipple.
TEST_F(TriangleStripTest, ColoursPerVertexOrUniform)
{
    std::array<unsigned char, 128> checks{};
    for (int r = 0; r < 32; ++r)
        for (int b = 0; b < 4; ++b)
            checks[4 * r + b] = (r % 2) ? 0xAA : 0x55;
    std::array<int, 32> rows{};
    for (int r = 0; r < 32; ++r)
        rows[r] = (r % 2) ? int(0xAAAAAAAAu) : 0x55555555;
    struct Case {
        const char* what;
        bool multi;
        size_t colours;
        bool perVertex;
    } cases[] = {
        {"every colour", true, 4, true},
        {"a colour missing", true, 3, false},
        {"multi colour off", false, 4, false},
    };
    for (const Case& c : cases) {
        clearTo({});
        spy->reset();
        TriangleStrip strip;
        strip.setColor(vec(kAmber));
        strip.setUseMultiColor(c.multi);
        strip.setPattern(checks.data());
        for (size_t i = 0; i < kStrip.size(); ++i) {
            const Vector2<float> p(kStrip[i].x, kStrip[i].y);
            if (i < c.colours)
                strip.addVertex(p, vec(kStrip[i].colour));
            else
                strip.addVertex(p);
        }
        strip.render();
        const GLuint expectedProgram = programName(c.perVertex ? 1 : 11);
        EXPECT_EQ(spy->calls().programs.front(), expectedProgram) << c.what;
        expectStrip(reference(kStrip, c.perVertex ? nullptr : &kAmber), c.what, c.perVertex ? nullptr : rows.data());
        EXPECT_EQ(lastBatch().colours.size(), c.colours * 4) << c.what;
    }
}

// A pattern of all bits draws like none; null after a pattern turns it off;
// the pattern is the polygon stipple's (window-fixed, copied when set).
TEST_F(TriangleStripTest, PatternSwitchesTheStipple)
{
    TriangleStrip strip;
    strip.setColor(vec(kAmber));
    for (const ColouredPoint& p : kStrip)
        strip.addVertex(Vector3<float>(p.x, p.y, 0));
    std::array<unsigned char, 128> pattern;
    pattern.fill(0xFF);
    strip.setPattern(pattern.data());
    strip.render();
    expectStrip(reference(kStrip, &kAmber), "all bits");

    pattern.fill(0);
    pattern[0] = 0x0F; // row 0: columns 0 to 3
    strip.setPattern(pattern.data());
    pattern.fill(0xFF);
    clearTo({});
    strip.render();
    std::array<int, 32> rows{};
    rows[0] = 0x0F;
    expectStrip(reference(kStrip, &kAmber), "row 0, columns 0 to 3", rows.data());

    strip.setPattern(nullptr);
    clearTo({});
    strip.render();
    expectStrip(reference(kStrip, &kAmber), "stipple off");
}

// Two vertices pass the guard but make no triangle; one makes no GL call.
// Uploads follow changes only; the blend stays on after the draw.
TEST_F(TriangleStripTest, DrawsFromItsBuffersAfterTheFirstUpload)
{
    TriangleStrip strip;
    strip.setColor(vec(kAmber));
    strip.addVertex(Vector2<float>(4, 4));
    strip.render();
    EXPECT_EQ(spy->calls().total, 0);
    strip.addVertex(Vector2<float>(60, 60));
    strip.render();
    EXPECT_GT(spy->calls().total, 0);
    EXPECT_EQ(drawnPixels(), 0);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));

    strip.addVertex(Vector2<float>(60, 4));
    spy->reset();
    strip.render();
    EXPECT_EQ(spy->calls().bufferUploads, 2) << "vertices and colours once each";
    spy->reset();
    strip.render();
    EXPECT_EQ(spy->calls().bufferUploads, 0);
    EXPECT_GT(drawnPixels(), 0);
}

// The fill blends over the target with source alpha.
TEST_F(TriangleStripTest, BlendsOverTheTarget)
{
    const Colour background{0.0f, 0.0f, 0.5f, 1.0f};
    const Colour translucent{1.0f, 1.0f, 0.0f, 0.6f};
    clearTo(background);
    TriangleStrip strip;
    strip.setColor(vec(translucent));
    strip.setRect(20, 10);
    strip.render();
    EXPECT_LE(testgl::rgbaDistance(gl->pixel(10, 5), testgl::toRgba(testgl::blendSourceAlpha(translucent, background))),
              1);
    EXPECT_EQ(gl->pixel(30, 5), testgl::toRgba(background));
}

TEST(OppositeColor, GreyFromTheComplementOfRed)
{
    const Vector4<float> c = ZOLT::OpenGL::getOppositeColor({0.2f, 0.5f, 0.9f, 0.4f});
    EXPECT_FLOAT_EQ(c.r(), 0.8f);
    EXPECT_FLOAT_EQ(c.g(), 0.8f);
    EXPECT_FLOAT_EQ(c.b(), 0.8f);
    EXPECT_FLOAT_EQ(c.a(), 0.4f);
}
