#include "gl_batch_fixture.h"

#include "OpenGL/LineLoops.h"
#include "OpenGL/MatrixStack.h"

using testgl::Colour;
using testgl::Rgba;
using ZOLT::Math::Vector2;
using ZOLT::Math::Vector3;
using ZOLT::Math::Vector4;
using ZOLT::OpenGL::LineLoops;
using zolttest::AxisSegment;
using zolttest::centre;
using zolttest::GlBatchTest;

namespace {

constexpr unsigned int R = LineLoops::RestartIndex;
const Vector4<float> kGreen{0.25f, 1.0f, 0.0f, 1.0f};
const Rgba kGreenBytes = testgl::toRgba(Colour{0.25f, 1.0f, 0.0f, 1.0f});

const std::vector<Vector3<float>> kBox = {centre(10, 10), centre(50, 10), centre(50, 40), centre(10, 40)};
const std::vector<AxisSegment> kBoxEdges = {{10, 10, 50, 10}, {50, 10, 50, 40}, {50, 40, 10, 40}, {10, 40, 10, 10}};
const std::vector<Vector3<float>> kSquare = {centre(56, 50), centre(60, 50), centre(60, 60), centre(56, 60)};
const std::vector<AxisSegment> kSquareEdges = {
    {56, 50, 60, 50}, {60, 50, 60, 60}, {60, 60, 56, 60}, {56, 60, 56, 50}};

std::vector<AxisSegment> join(std::vector<AxisSegment> a, const std::vector<AxisSegment>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

class LineLoopsTest : public GlBatchTest {
protected:
    void expectEdges(const std::vector<AxisSegment>& edges, const char* what)
    {
        expectPixels(
            [&](int x, int y) { return zolttest::axisLinePixel(edges, 1, 0, kGreenBytes, Rgba{}, x, y); }, 0, what);
        EXPECT_GT(drawnPixels(), 0) << what;
    }

    static void prepare(LineLoops& loops)
    {
        loops.setAntiAlias(false);
        loops.setColor(kGreen);
    }
};

// Every loop is closed back to its first point (addLineLoop at once, points
// added one by one at the upload, back to vertex 0), and the index list is
// expanded for adjacency as the line strips do it.
TEST_F(LineLoopsTest, LoopsAreClosedExpandedAndDrawn)
{
    struct Case {
        const char* what;
        std::vector<std::vector<Vector3<float>>> loops; // addLineLoop each
        std::vector<Vector3<float>> loose;              // then addVertex each
        size_t vertices;
        std::vector<unsigned int> indices;
        std::vector<AxisSegment> drawn;
    } cases[] = {
        {"one loop", {kBox}, {}, 5, {0, 0, 1, 2, 3, 4, 4, R}, kBoxEdges},
        {"two loops", {kBox, kSquare}, {}, 10, {0, 0, 1, 2, 3, 4, 4, R, 5, 5, 6, 7, 8, 9, 9, R},
         join(kBoxEdges, kSquareEdges)},
        {"points one by one", {}, kBox, 5, {0, 0, 1, 2, 3, 4, 4}, kBoxEdges},
    };
    for (const Case& c : cases) {
        clearTo({});
        LineLoops loops;
        prepare(loops);
        for (const std::vector<Vector3<float>>& loop : c.loops)
            loops.addLineLoop(loop);
        for (const Vector3<float>& p : c.loose)
            loops.addVertex(p);
        loops.render(1.0);
        const zolttest::BatchBuffers b = lastBatch();
        const std::vector<Vector3<float>> vertices = zolttest::points(b.vertices);
        ASSERT_EQ(vertices.size(), c.vertices) << c.what;
        EXPECT_EQ(vertices[4], vertices[0]) << c.what << ": the closing copy";
        EXPECT_EQ(b.indices, c.indices) << c.what;
        EXPECT_FALSE(b.colourEnabled) << c.what;
        EXPECT_TRUE(b.positionEnabled) << c.what;
        expectEdges(c.drawn, c.what);
    }

    // The triangle of the 2-D overload: p, q, r, p.
    LineLoops triangle;
    triangle.addLineLoop(std::vector<Vector2<float>>{{1, 2}, {5, 2}, {5, 7}});
    triangle.render(1.0);
    const std::vector<Vector3<float>> expected = {{1, 2, 0}, {5, 2, 0}, {5, 7, 0}, {1, 2, 0}};
    EXPECT_EQ(zolttest::points(lastBatch().vertices), expected);
    EXPECT_EQ(lastBatch().indices, (std::vector<unsigned int>{0, 0, 1, 2, 3, 3, R}));
}

// An empty loop changes nothing: no indices, no dirty batch, no upload.
TEST_F(LineLoopsTest, EmptyLoopChangesNothing)
{
    LineLoops loops;
    prepare(loops);
    loops.addLineLoop(std::vector<Vector3<float>>{});
    loops.render(1.0);
    EXPECT_EQ(spy->calls().total, 0);

    loops.addLineLoop(kBox);
    loops.render(1.0);
    spy->reset();
    loops.addLineLoop(std::vector<Vector4<float>>{});
    loops.render(1.0);
    EXPECT_EQ(spy->calls().bufferUploads, 0);
    EXPECT_EQ(lastBatch().indices, (std::vector<unsigned int>{0, 0, 1, 2, 3, 4, 4, R}));
}

// setRect replaces both lists and starts the loop afresh, so the upload
// closes it with an index that names a vertex, also on a batch that held a
// closed loop before.
TEST_F(LineLoopsTest, SetRectStartsANewLoop)
{
    for (bool used : {false, true}) {
        const char* what = used ? "after a loop" : "new batch";
        LineLoops loops;
        prepare(loops);
        if (used) {
            loops.addLineLoop(kBox);
            loops.addLineLoop(kSquare);
            loops.render(1.0);
        }
        loops.setRect(40, 30);
        clearTo({});
        ZOLT::OpenGL::MatrixPush();
        ZOLT::OpenGL::MatrixTranslate(10.5, 10.5, 0);
        loops.render(1.0);
        ZOLT::OpenGL::MatrixPop();
        const zolttest::BatchBuffers b = lastBatch();
        const std::vector<Vector3<float>> outline = {{0, 0, 0}, {0, 30, 0}, {40, 30, 0}, {40, 0, 0}, {0, 0, 0}};
        EXPECT_EQ(zolttest::points(b.vertices), outline) << what;
        EXPECT_EQ(b.indices, (std::vector<unsigned int>{0, 0, 1, 2, 3, 4, 4})) << what;
        expectEdges(kBoxEdges, what);
    }
}

// With a stipple set, a render measures the distances again when the scale
// moved by more than 0.001 since the last measure (an upload does not count
// as one); without a stipple the scale never does.
TEST_F(LineLoopsTest, StippleMeasuresAgainWhenTheScaleChanges)
{
    LineLoops loops;
    prepare(loops);
    loops.addLineLoop(kBox);
    loops.render(1.0);
    const std::vector<float> measured = lastBatch().positions;
    ASSERT_EQ(measured.size(), 5u);
    EXPECT_FLOAT_EQ(measured[4], 140.0f) << "the box's perimeter in pixels";

    loops.setStipple(0x0F0F);
    struct Step {
        double scale;
        int uploads;
    } steps[] = {{1.0, 1}, {1.0005, 0}, {1.002, 1}, {1.002, 0}, {0.5, 1}};
    for (const Step& step : steps) {
        spy->reset();
        loops.render(step.scale);
        EXPECT_EQ(spy->calls().bufferUploads, step.uploads) << "scale " << step.scale;
    }
    GLint pattern = 0;
    glGetIntegerv(GL_LINE_STIPPLE_PATTERN, &pattern);
    EXPECT_EQ(pattern, 0x0F0F);
    EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));
    EXPECT_FALSE(glIsEnabled(GL_PRIMITIVE_RESTART));
    EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));

    // A measure reads the matrix current then.
    ZOLT::OpenGL::MatrixScale(2, 2, 1);
    loops.render(3.0);
    EXPECT_FLOAT_EQ(lastBatch().positions[4], 280.0f);

    // An upload leaves the last scale at 3: the next render at 7 measures.
    loops.addVertex(centre(4, 4));
    loops.render(7.0);
    spy->reset();
    loops.render(7.0);
    EXPECT_EQ(spy->calls().bufferUploads, 1);

    loops.setStipple(0);
    spy->reset();
    loops.render(100.0);
    EXPECT_EQ(spy->calls().bufferUploads, 0) << "no stipple, no measure";
}
