#include "gl_program_fixture.h"

#include <cmath>
#include <optional>

using testgl::Colour;
using testgl::LinePoint;
using testgl::LineVertex;
using testgl::Rgba;
using zolttest::GlProgramTest;

namespace {

struct LineUniforms {
    float lineWidth;
    int antialias;
    int lineStipple;
};

// What the line programs leave in the cleared target at pixel (x, y): each
// fragment the strips make there, in drawing order, replaces the pixel unless
// the stipple discards it. Pixels whose outcome hangs on rounding (a triangle
// edge, a stipple bit boundary) are not judged.
std::optional<Rgba> expectedLinePixel(const std::vector<std::vector<LineVertex>>& strips, const LineUniforms& u,
                                      int x, int y)
{
    Rgba pixel{};
    bool known = true;
    for (const testgl::StripFragment& f : testgl::stripFragments(strips, x + 0.5f, y + 0.5f)) {
        const float along = f.value.positionG;
        if (f.ambiguous || (u.lineStipple != 0 && std::fabs(along - std::round(along)) < 0.02f)) {
            known = false;
            continue;
        }
        if (!testgl::lineStippleKeeps(u.lineStipple, along))
            continue;
        const Colour c = f.value.colour;
        pixel = toRgba(Colour{c.r, c.g, c.b, c.a * testgl::lineAlpha(u.antialias, f.value.position)});
        known = true;
    }
    return known ? std::optional<Rgba>(pixel) : std::nullopt;
}

std::vector<float> positionsOf(const std::vector<LinePoint>& points)
{
    std::vector<float> xyz;
    for (const LinePoint& p : points)
        xyz.insert(xyz.end(), {p.x, p.y, 0.0f});
    return xyz;
}

std::vector<float> alongOf(const std::vector<LinePoint>& points)
{
    std::vector<float> along;
    for (const LinePoint& p : points)
        along.push_back(p.position);
    return along;
}

std::vector<float> coloursOf(const std::vector<LinePoint>& points)
{
    std::vector<float> rgba;
    for (const LinePoint& p : points)
        rgba.insert(rgba.end(), {p.colour.r, p.colour.g, p.colour.b, p.colour.a});
    return rgba;
}

// A polyline with the distance along it (in pixels) as its position.
std::vector<LinePoint> polyline(std::initializer_list<std::pair<float, float>> xy, const std::vector<Colour>& colours)
{
    std::vector<LinePoint> points;
    float along = 0;
    for (const auto& [x, y] : xy) {
        if (!points.empty())
            along += std::hypot(x - points.back().x, y - points.back().y);
        LinePoint p;
        p.x = x;
        p.y = y;
        p.position = along;
        p.colour = colours[points.size() % colours.size()];
        points.push_back(p);
    }
    return points;
}

} // namespace

class LineProgramTest : public GlProgramTest {
protected:
    void draw(unsigned int id, const LineUniforms& u, const Colour& colour, GLenum mode,
              const std::vector<LinePoint>& points)
    {
        glClear(GL_COLOR_BUFFER_BIT);
        useProgram(id);
        handler->setFloatVar("color", colour.r, colour.g, colour.b, colour.a);
        handler->setFloatVar("lineWidth", u.lineWidth);
        handler->setIntVar("antialias", u.antialias);
        handler->setIntVar("lineStipple", u.lineStipple);
        handler->setViewPort({float(kSize), float(kSize)});
        handler->activateViewPort();
        std::vector<zolttest::VertexAttribute> attributes{{0, 3, positionsOf(points)}, {5, 1, alongOf(points)}};
        if (id == 10)
            attributes.push_back({4, 4, coloursOf(points)});
        zolttest::drawArrays(mode, attributes);
    }

    void expectLine(const std::vector<std::vector<LineVertex>>& strips, const LineUniforms& u, const char* what)
    {
        const int compared =
            expectPixels([&](int x, int y) { return expectedLinePixel(strips, u, x, y); }, 2, what);
        const int drawn = kSize * kSize - gl->countPixels(Rgba{}, 0);
        EXPECT_GT(drawn, 0) << what;
        EXPECT_GT(compared, kSize * kSize * 9 / 10) << what << ": too few pixels could be judged";
    }
};

// Program 8: each segment becomes a band lineWidth pixels wide; "antialias"
// fades its sides, "lineStipple" (bit = distance from the segment's start
// mod 32) cuts it; with neither, every fragment has the colour unchanged.
TEST_F(LineProgramTest, SegmentBandsMatchTheReference)
{
    struct Case {
        const char* what;
        std::pair<float, float> from, to;
        LineUniforms u;
    } cases[] = {
        {"plain horizontal", {8, 32}, {56, 32}, {8, 0, 0}},
        {"antialiased diagonal", {6, 10}, {58, 50}, {5, 1, 0}},
        {"stippled horizontal", {8, 20}, {60, 20}, {6, 0, 0x00FF00FF}},
        {"stippled antialiased downward", {30, 60}, {34, 2}, {10, 1, 0x33333333}},
    };
    const Colour colour{0.9f, 0.3f, 0.1f, 0.8f};
    for (const Case& c : cases) {
        const std::vector<LinePoint> points = polyline({c.from, c.to}, {colour});
        draw(8, c.u, colour, GL_LINES, points);
        expectLine({testgl::lineSegmentStrip(points[0], points[1], c.u.lineWidth, kSize, kSize)}, c.u, c.what);
    }
}

// Programs 9 and 10: a line strip with adjacency. Each segment gets an extra
// pair at each end that fills the joint, the stipple follows the distance
// along the whole polyline, and program 10 takes the colours per vertex.
TEST_F(LineProgramTest, AdjacencyStripsFillJointsAndFollowTheDistance)
{
    const std::vector<Colour> colours = {
        {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 0.8f}, {1, 1, 0, 0.6f}, {0, 1, 1, 1}};
    struct Case {
        const char* what;
        unsigned int id;
        LineUniforms u;
    } cases[] = {
        {"program 9 plain", 9, {9, 0, 0}},
        {"program 9 stippled, antialiased", 9, {7, 1, 0x0F0F0F0F}},
        {"program 10 colours", 10, {9, 0, 0}},
        {"program 10 stippled", 10, {6, 1, 0x00FF00FF}},
    };
    const Colour one{0.2f, 0.5f, 1.0f, 1.0f};
    for (const Case& c : cases) {
        const std::vector<LinePoint> points = polyline({{2, 12}, {18, 14}, {34, 48}, {50, 16}, {62, 30}}, colours);
        draw(c.id, c.u, one, GL_LINE_STRIP_ADJACENCY, points);
        std::vector<std::vector<LineVertex>> strips;
        for (size_t first = 0; first + 3 < points.size(); ++first) {
            LinePoint p[4] = {points[first], points[first + 1], points[first + 2], points[first + 3]};
            if (c.id == 9)
                for (LinePoint& q : p)
                    q.colour = one;
            strips.push_back(testgl::lineAdjacencyStrip(p, c.u.lineWidth, kSize, kSize));
        }
        expectLine(strips, c.u, c.what);
    }
}

// The joint pair at a bend covers pixels that the plain segment band leaves
// empty: around the corner p1 of p0 -> p1 -> p2 turning by 90 degrees.
TEST_F(LineProgramTest, JointPairCoversTheOuterCorner)
{
    const Colour colour{1, 1, 1, 1};
    const LineUniforms u{8, 0, 0};
    const std::vector<LinePoint> points = polyline({{8, 32}, {32, 32}, {32, 56}, {40, 60}}, {colour});
    draw(9, u, colour, GL_LINES_ADJACENCY, points);
    // The band of p1 -> p2 spans x 28..36 from y = 32 up; the pixel just below
    // p1 lies only in the diamond of the joint pair.
    EXPECT_EQ(gl->pixel(32, 29), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(gl->pixel(29, 29), Rgba{});
    draw(8, u, colour, GL_LINES, {points[1], points[2]});
    EXPECT_EQ(gl->pixel(32, 29), Rgba{});
    EXPECT_EQ(gl->pixel(32, 33), (Rgba{255, 255, 255, 255}));
}
