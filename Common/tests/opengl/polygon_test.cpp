#include "gl_batch_fixture.h"

#include "OpenGL/MatrixStack.h"
#include "OpenGL/Polygon.h"

#include <array>
#include <cmath>

using testgl::Colour;
using testgl::Rgba;
using ZOLT::Math::Vector2;
using ZOLT::Math::Vector3;
using ZOLT::Math::Vector4;
using ZOLT::OpenGL::Polygon;
using ZOLT::OpenGL::Tesselator;
using zolttest::GlBatchTest;

namespace {

const Colour kViolet{0.5f, 0.25f, 1.0f, 1.0f};
const Rgba kVioletBytes = testgl::toRgba(kViolet);

using Outline = std::vector<Vector2<float>>;

const Outline kComb = {{4, 4}, {60, 4}, {60, 50}, {44, 50}, {44, 20}, {24, 20}, {24, 50}, {4, 50}};
const Outline kSquareA = {{4, 4}, {24, 4}, {24, 24}, {4, 24}};
const Outline kSquareB = {{40, 36}, {60, 36}, {60, 60}, {40, 60}};

Outline pentagram(float cx, float cy, float radius)
{
    Outline points;
    for (int i = 0; i < 5; ++i) {
        const double a = M_PI / 2 + 2 * M_PI * (2 * i) / 5;
        points.emplace_back(float(cx + radius * std::cos(a)), float(cy + radius * std::sin(a)));
    }
    return points;
}

Tesselator::TessPolygon tessellate(const Outline& outline)
{
    Tesselator t;
    for (const Vector2<float>& p : outline)
        t.addVertex(p);
    return t.tesselate();
}

// The 128 pattern bytes as the 32 rows the stipple program tests.
std::array<int, 32> rowsOf(const std::array<unsigned char, 128>& bytes)
{
    std::array<int, 32> rows{};
    for (int r = 0; r < 32; ++r)
        rows[r] = int(uint32_t(bytes[4 * r]) | uint32_t(bytes[4 * r + 1]) << 8 | uint32_t(bytes[4 * r + 2]) << 16
                      | uint32_t(bytes[4 * r + 3]) << 24);
    return rows;
}

} // namespace

class PolygonTest : public GlBatchTest {
protected:
    // Every pixel whose centre is clear of the outlines' edges: the colour
    // where one of them winds around it (and the stipple keeps it), the
    // background elsewhere.
    void expectFill(const std::vector<Outline>& outlines, const char* what, const int* rows = nullptr,
                    Rgba colour = kVioletBytes, Rgba background = {})
    {
        expectPixels(
            [&](int x, int y) -> std::optional<Rgba> {
                bool inside = false;
                for (const Outline& o : outlines) {
                    const std::optional<bool> in = zolttest::insideOutline(o, x + 0.5f, y + 0.5f, 0.6f);
                    if (!in)
                        return std::nullopt;
                    inside = inside || *in;
                }
                const bool kept = !rows || testgl::polygonStippleKeeps(rows, 1, x, y);
                return inside && kept ? colour : background;
            },
            0, what);
    }

    static void prepare(Polygon& polygon) { polygon.setColor({kViolet.r, kViolet.g, kViolet.b, kViolet.a}); }
};

// The tessellated outline fills exactly what the nonzero rule winds around:
// a concave comb, both lobes of a figure eight, a pentagram with its centre.
TEST_F(PolygonTest, FillsWhatTheOutlineWindsAround)
{
    struct Case {
        const char* what;
        Outline outline;
    } cases[] = {
        {"comb", kComb},
        {"figure eight", {{6, 6}, {58, 58}, {58, 6}, {6, 58}}},
        {"pentagram", pentagram(32, 30, 28)},
    };
    for (const Case& c : cases) {
        clearTo({});
        Polygon polygon;
        prepare(polygon);
        polygon.addTessPolygon(tessellate(c.outline));
        polygon.render();
        expectFill({c.outline}, c.what);
        const GLuint expectedProgram = programName(11);
        EXPECT_EQ(spy->calls().programs.front(), expectedProgram) << c.what;
    }
}

// Tessellations added one after another draw together from one buffer;
// clearVertex starts over.
TEST_F(PolygonTest, TessellationsAddUp)
{
    const Tesselator::TessPolygon a = tessellate(kSquareA);
    const Tesselator::TessPolygon b = tessellate(kSquareB);
    Polygon polygon;
    prepare(polygon);
    polygon.addTessPolygon(a);
    polygon.addTessPolygon(b);
    polygon.render();
    expectFill({kSquareA, kSquareB}, "two squares");
    std::vector<Vector3<float>> expected;
    for (const Tesselator::TessPolygon* p : {&a, &b})
        for (const Tesselator::TessObject& o : *p)
            expected.insert(expected.end(), o.vertices.begin(), o.vertices.end());
    EXPECT_EQ(zolttest::points(lastBatch().vertices), expected);

    spy->reset();
    polygon.render();
    EXPECT_EQ(spy->calls().bufferUploads, 0) << "unchanged: no upload";

    clearTo({});
    polygon.clearVertex();
    polygon.addTessPolygon(b);
    polygon.render();
    expectFill({kSquareB}, "the second square alone");
}

// The stipple keeps a fragment where bit (window x mod 32) of row
// (window y mod 32) is set, wherever the polygon is placed; the pattern is
// copied when set, and a null pattern switches it off.
TEST_F(PolygonTest, StippleIsFixedToTheWindow)
{
    std::array<unsigned char, 128> columns{};
    for (int r = 0; r < 32; ++r)
        columns[4 * r] = 1;
    std::array<unsigned char, 128> mixed{};
    uint32_t seed = 12345;
    for (unsigned char& byte : mixed) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<unsigned char>(seed >> 16);
    }
    std::array<unsigned char, 128> full;
    full.fill(0xFF);
    struct Case {
        const char* what;
        const std::array<unsigned char, 128>* bytes;
        float shift;
    } cases[] = {
        {"columns 0 and 32", &columns, 0},
        {"mixed bytes", &mixed, 0},
        {"mixed bytes, polygon moved", &mixed, 7},
        {"all bits", &full, 0},
    };
    for (const Case& c : cases) {
        clearTo({});
        Polygon polygon;
        prepare(polygon);
        polygon.addTessPolygon(tessellate(kComb));
        std::array<unsigned char, 128> callers = *c.bytes;
        polygon.setPattern(callers.data());
        callers.fill(0); // the polygon keeps its own copy
        ZOLT::OpenGL::MatrixPush();
        ZOLT::OpenGL::MatrixTranslate(c.shift, -c.shift / 2, 0);
        polygon.render();
        ZOLT::OpenGL::MatrixPop();
        Outline moved;
        for (const Vector2<float>& p : kComb)
            moved.emplace_back(p.x() + c.shift, p.y() - c.shift / 2);
        const std::array<int, 32> rows = rowsOf(*c.bytes);
        expectFill({moved}, c.what, rows.data());
    }

    Polygon polygon;
    prepare(polygon);
    polygon.addTessPolygon(tessellate(kComb));
    polygon.setPattern(columns.data());
    polygon.render();
    clearTo({});
    polygon.setPattern(nullptr);
    polygon.render();
    expectFill({kComb}, "stipple switched off");
    GLint stippleUse = -1;
    glGetUniformiv(programName(11), glGetUniformLocation(programName(11), "stippleUse"), &stippleUse);
    EXPECT_EQ(stippleUse, 0);
}

// The fill is blended over the target with source alpha; GL_BLEND stays on.
TEST_F(PolygonTest, BlendsOverTheTarget)
{
    const Colour background{0.0f, 0.5f, 0.0f, 1.0f};
    const Colour translucent{1.0f, 0.0f, 0.5f, 0.25f};
    clearTo(background);
    glDisable(GL_BLEND);
    Polygon polygon;
    polygon.setColor({translucent.r, translucent.g, translucent.b, translucent.a});
    polygon.addTessPolygon(tessellate(kComb));
    polygon.render();
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    const Rgba blended = testgl::toRgba(testgl::blendSourceAlpha(translucent, background));
    expectPixels(
        [&](int x, int y) -> std::optional<Rgba> {
            const std::optional<bool> in = zolttest::insideOutline(kComb, x + 0.5f, y + 0.5f, 0.6f);
            if (!in)
                return std::nullopt;
            return *in ? blended : testgl::toRgba(background);
        },
        1, "translucent comb");
}

// An empty tessellation marks the polygon changed but gives it nothing to
// draw: the render makes no GL call.
TEST_F(PolygonTest, EmptyTessellationDrawsNothing)
{
    Polygon polygon;
    prepare(polygon);
    polygon.addTessPolygon(tessellate({{1, 1}, {9, 9}}));
    polygon.render();
    EXPECT_EQ(spy->calls().total, 0);

    polygon.addTessPolygon(tessellate(kSquareA));
    polygon.render();
    polygon.clearVertex();
    polygon.addTessPolygon(Tesselator::TessPolygon());
    spy->reset();
    clearTo({});
    polygon.render();
    EXPECT_EQ(spy->calls().total, 0);
    EXPECT_EQ(drawnPixels(), 0);
}

// clear() releases the GL objects; a render after it makes new ones.
TEST_F(PolygonTest, RenderAfterClearMakesNewObjects)
{
    Polygon polygon;
    prepare(polygon);
    polygon.addTessPolygon(tessellate(kSquareA));
    polygon.render();
    const GLuint first = spy->calls().vertexArray;
    polygon.clear();
    EXPECT_FALSE(glIsVertexArray(first));
    clearTo({});
    polygon.render();
    expectFill({kSquareA}, "after clear");
}
