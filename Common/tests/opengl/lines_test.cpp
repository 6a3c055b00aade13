#include "gl_batch_fixture.h"

#include "OpenGL/Lines.h"
#include "OpenGL/MatrixStack.h"

using testgl::Colour;
using testgl::Rgba;
using ZOLT::Math::Vector2;
using ZOLT::Math::Vector3;
using ZOLT::Math::Vector4;
using ZOLT::OpenGL::Lines;
using zolttest::AxisSegment;
using zolttest::centre;
using zolttest::GlBatchTest;

namespace {

const Vector4<float> kOrange{1.0f, 0.5f, 0.25f, 1.0f};
const Rgba kOrangeBytes = testgl::toRgba(Colour{1.0f, 0.5f, 0.25f, 1.0f});

} // namespace

class LinesTest : public GlBatchTest {
protected:
    void expectSegments(const std::vector<AxisSegment>& segments, int width, unsigned short stipple,
                        const char* what)
    {
        const int judged = expectPixels(
            [&](int x, int y) { return zolttest::axisLinePixel(segments, width, stipple, kOrangeBytes, Rgba{}, x, y); },
            0, what);
        EXPECT_GT(judged, kSize * kSize / 2) << what;
        EXPECT_GT(drawnPixels(), 0) << what;
    }
};

// Vertices pair up into independent segments; an odd last vertex is left
// out, and setRect gives the rectangle's left and right edges only.
TEST_F(LinesTest, VerticesPairUpIntoSegments)
{
    struct Case {
        const char* what;
        std::vector<Vector3<float>> vertices;
        std::vector<AxisSegment> drawn;
    } cases[] = {
        {"two segments", {centre(5, 10), centre(40, 10), centre(50, 20), centre(50, 60)},
         {{5, 10, 40, 10}, {50, 20, 50, 60}}},
        {"odd last vertex", {centre(5, 30), centre(55, 30), centre(30, 5)}, {{5, 30, 55, 30}}},
    };
    for (const Case& c : cases) {
        clearTo({});
        Lines lines;
        lines.setAntiAlias(false);
        lines.setColor(kOrange);
        for (const Vector3<float>& v : c.vertices)
            lines.addVertex(v);
        lines.render();
        expectSegments(c.drawn, 1, 0, c.what);
        EXPECT_EQ(zolttest::points(lastBatch().vertices).size(), c.vertices.size()) << c.what;
    }

    clearTo({});
    Lines rect;
    rect.setAntiAlias(false);
    rect.setColor(kOrange);
    rect.setRect(30, 40);
    ZOLT::OpenGL::MatrixTranslate(10.5, 12.5, 0);
    rect.render();
    expectSegments({{10, 12, 10, 52}, {40, 12, 40, 52}}, 1, 0, "setRect");
    const std::vector<Vector3<float>> corners = zolttest::points(lastBatch().vertices);
    const std::vector<Vector3<float>> expected = {{0, 0, 0}, {0, 40, 0}, {30, 0, 0}, {30, 40, 0}};
    EXPECT_EQ(corners, expected);
}

// The width and the 16-bit stipple reach the fixed-function rasteriser; a
// stipple of 0 draws solid lines.
TEST_F(LinesTest, WidthAndStippleShapeTheSegments)
{
    struct Case {
        const char* what;
        float width;
        unsigned short stipple;
    } cases[] = {
        {"three pixels wide", 3, 0},
        {"stipple 0x00FF", 1, 0x00FF},
        {"stipple 0x3C0F, five wide", 5, 0x3C0F},
        {"stipple off again", 1, 0},
    };
    Lines lines;
    lines.setAntiAlias(false);
    lines.setColor(kOrange);
    lines.addVertex(Vector2<float>(4.5f, 20.5f));
    lines.addVertex(Vector2<float>(60.5f, 20.5f));
    lines.addVertex(Vector2<float>(50.5f, 6.5f));
    lines.addVertex(Vector2<float>(50.5f, 14.5f));
    for (const Case& c : cases) {
        clearTo({});
        lines.setLineWidth(c.width);
        lines.setStipple(c.stipple);
        lines.render();
        expectSegments({{4, 20, 60, 20}, {50, 6, 50, 14}}, int(c.width), c.stipple, c.what);
        EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE)) << c.what;
        GLint pattern = 0;
        glGetIntegerv(GL_LINE_STIPPLE_PATTERN, &pattern);
        if (c.stipple != 0) {
            EXPECT_EQ(pattern, c.stipple) << c.what;
        }
    }
}

// Smoothing goes with blending: on, GL_BLEND stays enabled after the draw
// and the line's edges are partly covered; off, blending is disabled for the
// draw and after it, so a translucent colour is stored as it is.
TEST_F(LinesTest, AntialiasDecidesBlending)
{
    const Colour background{0.0f, 0.0f, 1.0f, 1.0f};
    const Colour translucent{1.0f, 0.0f, 0.0f, 0.5f};
    Lines lines;
    lines.setColor({translucent.r, translucent.g, translucent.b, translucent.a});
    lines.addVertex(Vector2<float>(4.5f, 10.0f));
    lines.addVertex(Vector2<float>(60.5f, 50.0f));
    lines.addVertex(centre(4, 58));
    lines.addVertex(centre(60, 58));

    clearTo(background);
    lines.setAntiAlias(false);
    glEnable(GL_BLEND);
    lines.render();
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
    EXPECT_EQ(gl->pixel(30, 58), testgl::toRgba(translucent)) << "stored unblended";

    clearTo(background);
    lines.setAntiAlias(true);
    lines.render();
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
    EXPECT_LE(testgl::rgbaDistance(gl->pixel(30, 58), testgl::toRgba(testgl::blendSourceAlpha(translucent, background))),
              1)
        << "blended over the background";
    // The smoothed diagonal covers some pixels only in part: values between
    // the background and the fully covered blend.
    int partial = 0;
    const Rgba full = testgl::toRgba(testgl::blendSourceAlpha(translucent, background));
    for (int y = 8; y < 52; ++y)
        for (int x = 0; x < kSize; ++x) {
            const Rgba p = gl->pixel(x, y);
            partial += p.r > 0 && p.r < full.r - 8;
        }
    EXPECT_GT(partial, 20);
}

// A render uploads only after a change; fewer than two vertices make no GL
// call at all and leave the old buffer alone.
TEST_F(LinesTest, UploadsOnlyAfterAChange)
{
    Lines lines;
    lines.setAntiAlias(false);
    lines.setColor(kOrange);
    lines.render();
    lines.addVertex(centre(4, 4));
    lines.render();
    EXPECT_EQ(spy->calls().total, 0) << "no GL call below two vertices";
    EXPECT_EQ(drawnPixels(), 0);

    lines.addVertex(centre(40, 4));
    lines.render();
    EXPECT_GT(spy->calls().bufferUploads, 0);
    const GLuint expectedProgram = programName(2);
    EXPECT_EQ(spy->calls().programs.front(), expectedProgram);

    spy->reset();
    lines.setColor({0, 1, 0, 1});
    lines.render();
    EXPECT_EQ(spy->calls().bufferUploads, 0) << "a colour is no upload";
    EXPECT_EQ(gl->pixel(20, 4), (Rgba{0, 255, 0, 255}));

    lines.addVertex(centre(4, 30));
    lines.addVertex(centre(40, 30));
    lines.render();
    EXPECT_EQ(spy->calls().bufferUploads, 1) << "one upload of the whole list";
    EXPECT_EQ(zolttest::points(lastBatch().vertices).size(), 4u);

    spy->reset();
    lines.clearVertex();
    lines.addVertex(centre(1, 1));
    lines.render();
    EXPECT_EQ(spy->calls().total, 0);
    EXPECT_EQ(zolttest::points(lastBatch().vertices).size(), 4u) << "the last upload stays";
}

// clear() deletes the GL objects and forgets them: a render after it makes
// new ones instead of drawing from deleted names.
TEST_F(LinesTest, RenderAfterClearMakesNewObjects)
{
    Lines lines;
    lines.setAntiAlias(false);
    lines.setColor(kOrange);
    lines.addVertex(centre(4, 20));
    lines.addVertex(centre(60, 20));
    lines.render();
    const GLuint first = spy->calls().vertexArray;
    lines.clear();
    EXPECT_FALSE(glIsVertexArray(first));

    clearTo({});
    lines.render();
    EXPECT_TRUE(glIsVertexArray(spy->calls().vertexArray));
    expectSegments({{4, 20, 60, 20}}, 1, 0, "after clear");
}
