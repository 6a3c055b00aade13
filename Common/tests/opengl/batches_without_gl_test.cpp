// Every vertex batch after a failed GL loader start: its render draws
// nothing and calls nothing that was never loaded, and once a handler has
// started properly the same batch draws.
#include "gl_program_fixture.h"

#include "OpenGL/Circle.h"
#include "OpenGL/LineLoops.h"
#include "OpenGL/LineStrips.h"
#include "OpenGL/Lines.h"
#include "OpenGL/MatrixStack.h"
#include "OpenGL/Polygon.h"
#include "OpenGL/Tesselator.h"
#include "OpenGL/TriangleStrip.h"

#include <functional>

using testgl::Rgba;
using ZOLT::Math::Vector2;
using ZOLT::Math::Vector4;
using namespace ZOLT::OpenGL;
using zolttest::freshHandler;
using zolttest::stdoutOf;

namespace {

// The window is 64 by 64, so a clear frame holds 64 * 64 = 4096 pixels of the clear colour.
constexpr int kSize = 64;
const Vector4<float> kWhite(1, 1, 1, 1);

// The pixel projection, moved so that the origin is the window's centre.
void centredPixelMatrix()
{
    // Pixel coordinates moved by 32 in x and y put (0, 0) at the centre, so every shape, which
    // spans at most -20..20, lies inside the window.
    ZOLT::Math::Matrix4<float> projection;
    const std::array<float, 16> m = testgl::pixelProjection(kSize, kSize);
    std::copy(m.begin(), m.end(), projection.m);
    MatrixSet(projection);
    MatrixTranslate(kSize / 2.0, kSize / 2.0, 0);
}

// One batch of each class, each drawing across the window's centre.
struct Batches {
    Lines lines;
    LineStrips strips;
    LineLoops loops;
    Polygon polygon;
    TriangleStrip triangles;
    Circle circle;

    Batches()
    {
        // The corners run around the square, which suits the strip, the loop and the tesselated
        // polygon.
        const std::vector<Vector2<float>> square = {{-10, -10}, {-10, 10}, {10, 10}, {10, -10}};
        lines.addVertex(Vector2<float>(-20, 0));
        lines.addVertex(Vector2<float>(20, 0));
        strips.addLineStrip(square);
        loops.addLineLoop(square);
        Tesselator tesselator;
        for (const Vector2<float>& p : square)
            tesselator.addVertex(p);
        polygon.addTessPolygon(tesselator.tesselate());
        // Corners in the order 0, 1, 3, 2 make a zigzag strip whose two triangles together cover
        // the square.
        for (const Vector2<float>& p : {square[0], square[1], square[3], square[2]})
            triangles.addVertex(p);
        circle.setCircle(10, 16);
        // White on a cleared black frame means every drawn pixel changes the count of cleared
        // pixels.
        lines.setColor(kWhite);
        strips.setColor(kWhite);
        loops.setColor(kWhite);
        polygon.setColor(kWhite);
        triangles.setColor(kWhite);
        circle.setColor(kWhite);
    }

    // Each lambda captures this, so the Batches object must outlive the returned vector.
    std::vector<std::pair<const char*, std::function<void()>>> draws()
    {
        return {
            {"Lines", [this] { lines.render(); }},
            {"LineStrips", [this] { strips.render(-1); }},
            {"LineLoops", [this] { loops.render(1.0); }},
            {"Polygon", [this] { polygon.render(); }},
            {"TriangleStrip", [this] { triangles.render(); }},
            {"Circle", [this] { circle.render(); }},
        };
    }
};

} // namespace

TEST(VertexBatches, DrawNothingAfterAFailedGlStartAndDrawOnceStarted)
{
    testgl::Context gl(kSize, kSize);
    ASSERT_TRUE(gl.valid());
    // Releasing the context makes sure none is current when the handler starts, so its loader
    // fails.
    gl.doneCurrent();
    ASSERT_EQ(glGetString(GL_VERSION), nullptr) << "no context may be current here";
    Batches batches;

    {
        zolttest::UnloadedGl unloaded;
        // The handler started here must print an error starting with this prefix, which proves the
        // start failed.
        const std::string start = stdoutOf([] { freshHandler(); });
        ASSERT_EQ(start.rfind("GlHandler::GlHandler Error: ", 0), 0u) << start;
        // The context is made current again only after the failed start, so the test's own GL
        // calls still work.
        gl.makeCurrent();
        GlHandler::instance()->setViewPort({float(kSize), float(kSize)});
        centredPixelMatrix();
        for (const auto& [name, draw] : batches.draws()) {
            SCOPED_TRACE(name);
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT);
            EXPECT_EQ(stdoutOf(draw), "");
            // Every one of the 4096 pixels still has the clear colour, so the batch drew nothing.
            EXPECT_EQ(gl.countPixels(Rgba{}), kSize * kSize);
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        }
    }

    // The entry points loaded by a handler started in the context: the
    // same objects draw.
    freshHandler()->setViewPort({float(kSize), float(kSize)});
    centredPixelMatrix();
    for (const auto& [name, draw] : batches.draws()) {
        SCOPED_TRACE(name);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        draw();
        // More than 20 pixels differing from the clear colour counts as having drawn.
        EXPECT_GT(kSize * kSize - gl.countPixels(Rgba{}), 20);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}
