#include "gl_batch_fixture.h"

#include "OpenGL/LineStrips.h"
#include "OpenGL/MatrixStack.h"

#include <cmath>

using testgl::Colour;
using testgl::Rgba;
using ZOLT::Math::Vector2;
using ZOLT::Math::Vector3;
using ZOLT::Math::Vector4;
using ZOLT::OpenGL::LineStrips;
using ZOLT::OpenGL::LineStripsSimple;
using zolttest::AxisSegment;
using zolttest::centre;
using zolttest::GlBatchTest;

namespace {

constexpr unsigned int R = LineStrips::RestartIndex;
const Vector4<float> kCyan{0.0f, 0.75f, 1.0f, 1.0f};
const Rgba kCyanBytes = testgl::toRgba(Colour{0.0f, 0.75f, 1.0f, 1.0f});

// Four points of an L, and three more of a second strip.
const std::vector<Vector3<float>> kFirst = {centre(6, 50), centre(40, 50), centre(40, 10)};
const std::vector<Vector3<float>> kSecond = {centre(50, 8), centre(50, 56)};
// The segments of both strips, with the stipple counter running on along a strip.
const std::vector<AxisSegment> kFirstDrawn = {{6, 50, 40, 50, 0}, {40, 50, 40, 10, 34}};
const std::vector<AxisSegment> kSecondDrawn = {{50, 8, 50, 56, 0}};

std::vector<AxisSegment> join(std::vector<AxisSegment> a, const std::vector<AxisSegment>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

template <typename Batch>
void prepare(Batch& strips)
{
    strips.setAntiAlias(false);
    strips.setColor(kCyan);
}

} // namespace

class LineStripsTest : public GlBatchTest {
protected:
    void expectSegments(const std::vector<AxisSegment>& segments, unsigned short stipple, const char* what,
                        int width = 1)
    {
        expectPixels(
            [&](int x, int y) { return zolttest::axisLinePixel(segments, width, stipple, kCyanBytes, Rgba{}, x, y); },
            0, what);
        EXPECT_EQ(drawnPixels() > 0, !segments.empty()) << what;
    }
};

// Every upload rewrites the stored index list into a line strip with
// adjacency; GL then draws exactly the points added. Points added after a
// render are expanded again with the expanded list (the doubled ends grow).
TEST_F(LineStripsTest, IndexListIsExpandedForAdjacencyAtEachUpload)
{
    struct Case {
        const char* what;
        std::vector<std::vector<Vector3<float>>> strips; // each one added with addLineStrip
        std::vector<Vector3<float>> loose;               // then added one by one
        std::vector<unsigned int> indices;
        std::vector<AxisSegment> drawn;
    } cases[] = {
        {"one strip", {kFirst}, {}, {0, 0, 1, 2, 2, R}, kFirstDrawn},
        {"two strips", {kFirst, kSecond}, {}, {0, 0, 1, 2, 2, R, 3, 3, 4, 4, R}, join(kFirstDrawn, kSecondDrawn)},
        {"points one by one", {}, kFirst, {0, 0, 1, 2, 2}, kFirstDrawn},
        {"two points", {}, kSecond, {0, 0, 1, 1}, kSecondDrawn},
        {"empty strips", {{}, {}}, {}, {R, R, R, R}, {}},
    };
    for (const Case& c : cases) {
        clearTo({});
        LineStrips strips;
        prepare(strips);
        for (const std::vector<Vector3<float>>& strip : c.strips)
            strips.addLineStrip(strip);
        for (const Vector3<float>& p : c.loose)
            strips.addVertex(p);
        strips.render(-1);
        EXPECT_EQ(lastBatch().indices, c.indices) << c.what;
        expectSegments(c.drawn, 0, c.what);
    }

    // a, b, c rendered, then d: the stored list a, a, b, c, c grows to
    // a, a, a, b, c, c, d, d and still draws a-b-c-d.
    clearTo({});
    LineStrips strips;
    prepare(strips);
    strips.addVertex(kFirst[0]);
    strips.addVertex(kFirst[1]);
    strips.addVertex(kFirst[2]);
    strips.render(-1);
    strips.addVertex(centre(10, 10));
    strips.render(-1);
    EXPECT_EQ(lastBatch().indices, (std::vector<unsigned int>{0, 0, 0, 1, 2, 2, 3, 3}));
    expectSegments(join(kFirstDrawn, {{40, 10, 10, 10, 74}}), 0, "a point added after a render");
}

// LineStripsSimple uploads its index list as it is and draws plain strips.
TEST_F(LineStripsTest, SimpleStripsKeepTheirIndexList)
{
    LineStripsSimple strips;
    prepare(strips);
    strips.addLineStrip(kFirst);
    strips.addVertex(kSecond[0]);
    strips.addVertex(kSecond[1]);
    strips.render(-1);
    EXPECT_EQ(lastBatch().indices, (std::vector<unsigned int>{0, 1, 2, R, 3, 4}));
    expectSegments(join(kFirstDrawn, kSecondDrawn), 0, "simple strips");
    EXPECT_TRUE(lastBatch().positions.empty()) << "no distances measured";

    // The count cuts the list as it stands: three indices are the first strip.
    clearTo({});
    strips.render(3);
    expectSegments(kFirstDrawn, 0, "simple strips, three indices");
}

// A negative count draws the whole expanded list, any other at most that
// many of its indices: four give p-q, three no segment at all.
TEST_F(LineStripsTest, CountLimitsTheExpandedIndices)
{
    struct Case {
        int count;
        std::vector<AxisSegment> drawn;
    } cases[] = {
        {-1, join(kFirstDrawn, kSecondDrawn)},
        {-7, join(kFirstDrawn, kSecondDrawn)},
        {1000, join(kFirstDrawn, kSecondDrawn)},
        {4, {{6, 50, 40, 50}}},
        {3, {}},
        {6, kFirstDrawn},
    };
    LineStrips strips;
    prepare(strips);
    strips.addLineStrip(kFirst);
    strips.addLineStrip(kSecond);
    for (const Case& c : cases) {
        clearTo({});
        strips.render(c.count);
        expectSegments(c.drawn, 0, ("count " + std::to_string(c.count)).c_str());
    }
}

// The position attribute holds the distance along the whole vertex list in
// window pixels, measured with the matrix and viewport of the upload (strip
// gaps included) and kept until the next upload.
TEST_F(LineStripsTest, PositionsAreWindowDistancesAtUpload)
{
    // Identity matrix, 2 x 2 viewport: window points (1, 1), (4, 5), (4, 9).
    ZOLT::OpenGL::MatrixLoadIdent();
    handler->setViewPort({2, 2});
    LineStrips small;
    small.addLineStrip(std::vector<Vector2<float>>{{0, 0}, {3, 4}, {3, 8}});
    small.render(-1);
    EXPECT_EQ(lastBatch().positions, (std::vector<float>{0, 5, 9}));

    // A tilted, scaled placement under the pixel projection, with z: the
    // distance in double precision from the window points.
    ZOLT::Math::Matrix4<float> projection;
    const std::array<float, 16> m = testgl::pixelProjection(kSize, kSize);
    std::copy(m.begin(), m.end(), projection.m);
    ZOLT::OpenGL::MatrixSet(projection);
    const float width = 80, height = 40; // the handler's viewport, not GL's
    handler->setViewPort({width, height});
    ZOLT::OpenGL::MatrixTranslate(30, 20, 0);
    ZOLT::OpenGL::MatrixRotate(30, 0, 0, 1);
    ZOLT::OpenGL::MatrixScale(2, 3, 1);
    const std::vector<Vector3<float>> first = {{0, 0, 0}, {5, 1, 0.5f}, {-2, 4, 0}};
    const std::vector<Vector3<float>> second = {{7, -3, 0.25f}, {1, 1, 0}};
    LineStrips placed;
    placed.addLineStrip(first);
    placed.addLineStrip(second);
    placed.render(-1);
    const ZOLT::Math::Matrix4<float> matrix = ZOLT::OpenGL::MatrixGet();
    std::vector<float> expected;
    double total = 0;
    double lastX = 0, lastY = 0, lastZ = 0;
    std::vector<Vector3<float>> all = first;
    all.insert(all.end(), second.begin(), second.end());
    for (size_t i = 0; i < all.size(); ++i) {
        const Vector4<float> clip = matrix * Vector4<float>(all[i].x(), all[i].y(), all[i].z(), 1);
        const double x = (clip.x() + 1.0) * 0.5 * width;
        const double y = (clip.y() + 1.0) * 0.5 * height;
        if (i > 0)
            total += std::sqrt((x - lastX) * (x - lastX) + (y - lastY) * (y - lastY) + (clip.z() - lastZ) * (clip.z() - lastZ));
        expected.push_back(float(total));
        lastX = x;
        lastY = y;
        lastZ = clip.z();
    }
    const std::vector<float> positions = lastBatch().positions;
    ASSERT_EQ(positions.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(positions[i], expected[i], 1e-3) << "vertex " << i;

    ZOLT::OpenGL::MatrixScale(4, 4, 1);
    spy->reset();
    placed.render(-1);
    EXPECT_EQ(spy->calls().bufferUploads, 0);
    EXPECT_EQ(lastBatch().positions, positions) << "only an upload measures";
}

// Program 1 with the per-vertex colours only when multi colour is on and
// every vertex has one; otherwise program 2 and the uniform colour.
TEST_F(LineStripsTest, ProgramFollowsTheColourCount)
{
    const Vector4<float> red{1, 0, 0, 1};
    const Vector4<float> blue{0, 0, 1, 1};
    struct Case {
        const char* what;
        bool multi;
        int colours; // of the two vertices
        bool perVertex;
    } cases[] = {
        {"multi colour with every colour", true, 2, true},
        {"multi colour with a colour missing", true, 1, false},
        {"multi colour without colours (the flight path)", true, 0, false},
        {"colours without multi colour", false, 2, false},
    };
    const GLuint perVertexProgram = programName(1);
    const GLuint uniformProgram = programName(2);
    for (const Case& c : cases) {
        for (int simple = 0; simple < 2; ++simple) {
            clearTo({});
            spy->reset();
            auto fill = [&](auto& strips) {
                prepare(strips);
                strips.setUseMultiColor(c.multi);
                const Vector3<float> from = centre(2, 30);
                const Vector3<float> to = centre(62, 30);
                if (c.colours >= 1)
                    strips.addVertex(from, red);
                else
                    strips.addVertex(from);
                if (c.colours >= 2)
                    strips.addVertex(to, blue);
                else
                    strips.addVertex(to);
                strips.render(-1);
            };
            if (simple) {
                LineStripsSimple strips;
                fill(strips);
            } else {
                LineStrips strips;
                fill(strips);
            }
            const std::string what = std::string(c.what) + (simple ? " (simple)" : "");
            ASSERT_FALSE(spy->calls().programs.empty()) << what;
            EXPECT_EQ(spy->calls().programs.front(), c.perVertex ? perVertexProgram : uniformProgram) << what;
            // Colours run from red at x = 2.5 to blue at x = 62.5.
            for (int x : {10, 32, 54}) {
                const float t = (x + 0.5f - 2.5f) / 60.0f;
                const Rgba expected = c.perVertex ? testgl::toRgba(Colour{1 - t, 0, t, 1}) : kCyanBytes;
                EXPECT_LE(testgl::rgbaDistance(gl->pixel(x, 30), expected), 3) << what << " at x " << x;
            }
        }
    }
}

// LineStrips applies its width and stipple; LineStripsSimple neither.
TEST_F(LineStripsTest, OnlyFullStripsApplyWidthAndStipple)
{
    const std::vector<Vector3<float>> line = {centre(4, 30), centre(60, 30)};
    LineStrips strips;
    LineStripsSimple simple;
    prepare(strips);
    prepare(simple);
    strips.addLineStrip(line);
    simple.addLineStrip(line);
    strips.setLineWidth(3);
    simple.setLineWidth(3);
    strips.setStipple(0x0FF0);
    simple.setStipple(0x0FF0);

    clearTo({});
    strips.render(-1);
    expectSegments({{4, 30, 60, 30}}, 0x0FF0, "stippled, three wide", 3);
    EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));
    EXPECT_FALSE(glIsEnabled(GL_PRIMITIVE_RESTART));

    clearTo({});
    glLineWidth(1);
    simple.render(-1);
    expectSegments({{4, 30, 60, 30}}, 0, "simple: solid, one wide");
}

// Uploads follow changes only; one index draws nothing and makes no GL call.
TEST_F(LineStripsTest, UploadsOnlyAfterAChange)
{
    LineStrips strips;
    prepare(strips);
    strips.addVertex(kFirst[0]);
    strips.render(-1);
    EXPECT_EQ(spy->calls().total, 0);

    strips.addVertex(kFirst[1]);
    strips.render(-1);
    EXPECT_GT(spy->calls().bufferUploads, 0);
    expectSegments({kFirstDrawn[0]}, 0, "two points");

    spy->reset();
    strips.setColor({1, 1, 0, 1});
    strips.render(-1);
    EXPECT_EQ(spy->calls().bufferUploads, 0);
    EXPECT_EQ(gl->pixel(20, 50), (Rgba{255, 255, 0, 255}));

    strips.clearVertex();
    strips.addLineStrip(kSecond);
    strips.render(-1);
    EXPECT_EQ(spy->calls().bufferUploads, 4) << "vertices, colours, positions and indices once each";
    const zolttest::BatchBuffers b = lastBatch();
    EXPECT_EQ(zolttest::points(b.vertices), kSecond);
    EXPECT_EQ(b.indices, (std::vector<unsigned int>{0, 0, 1, 1, R}));
    EXPECT_TRUE(b.colourEnabled);
    EXPECT_TRUE(b.positionEnabled);
}

// setRect makes the batch one strip through the rectangle's corners (left
// edge, diagonal, right edge) whatever it held: on a new batch, and after a
// strip longer than the four corners, whose indices would otherwise name
// vertices that are gone.
TEST_F(LineStripsTest, SetRectDrawsTheCornersAsOneStrip)
{
    struct Case {
        const char* what;
        std::vector<Vector2<float>> before; // a strip added first
    } cases[] = {
        {"new batch", {}},
        {"after four points", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {"after six points", {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}},
    };
    const std::vector<Vector3<float>> corners = {{0, 0, 0}, {0, 40, 0}, {30, 0, 0}, {30, 40, 0}};
    for (int simple = 0; simple < 2; ++simple) {
        for (const Case& c : cases) {
            const std::string what = std::string(c.what) + (simple ? " (simple)" : "");
            auto run = [&](auto& strips) {
                prepare(strips);
                if (!c.before.empty())
                    strips.addLineStrip(c.before);
                strips.setRect(30, 40);
                ZOLT::OpenGL::MatrixPush();
                ZOLT::OpenGL::MatrixTranslate(10.5, 12.5, 0);
                clearTo({});
                strips.render(-1);
                ZOLT::OpenGL::MatrixPop();
                // Read back while the batch and its vertex array exist.
                const zolttest::BatchBuffers b = lastBatch();
                EXPECT_EQ(zolttest::points(b.vertices), corners) << what;
                const std::vector<unsigned int> indices =
                    simple ? std::vector<unsigned int>{0, 1, 2, 3} : std::vector<unsigned int>{0, 0, 1, 2, 3, 3};
                EXPECT_EQ(b.indices, indices) << what;
            };
            if (simple) {
                LineStripsSimple strips;
                run(strips);
            } else {
                LineStrips strips;
                run(strips);
            }
            // Left edge x 10, right edge x 40, the diagonal between them;
            // nothing outside the rectangle.
            EXPECT_EQ(gl->pixel(10, 30), kCyanBytes) << what;
            EXPECT_EQ(gl->pixel(40, 30), kCyanBytes) << what;
            EXPECT_EQ(gl->pixel(25, 32), kCyanBytes) << what << ": the diagonal";
            const testgl::Box ink = gl->inkBounds(Rgba{});
            EXPECT_GE(ink.x0, 10) << what;
            EXPECT_LE(ink.x1, 41) << what;
            EXPECT_GE(ink.y0, 12) << what;
            EXPECT_LE(ink.y1, 53) << what;
        }
    }
}

// Points added after setRect continue its strip.
TEST_F(LineStripsTest, PointsAfterSetRectContinueItsStrip)
{
    LineStripsSimple strips;
    prepare(strips);
    strips.setRect(30, 40);
    strips.addVertex(Vector2<float>(0, 40));
    ZOLT::OpenGL::MatrixTranslate(10.5, 12.5, 0);
    strips.render(-1);
    EXPECT_EQ(lastBatch().indices, (std::vector<unsigned int>{0, 1, 2, 3, 4}));
    // The last segment runs from (30, 40) back to (0, 40): the top edge.
    EXPECT_EQ(gl->pixel(25, 52), kCyanBytes);
}
