/*
 * Checks the GL test harness: pixel readback in window coordinates with the origin at the bottom
 * left, separate native contexts, a pixel projection with ink bounds, and texture readback that
 * leaves the caller's binding alone.
 */
#include "GlTestContext.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

// The harness every GL test stands on: a cleared framebuffer reads back as
// the clear colour, a scissored clear lands where GL's window coordinates
// say, and two contexts are two GLX contexts.
TEST(GlTestContext, ReadsBackWhatWasDrawnInWindowCoordinates)
{
    testgl::Context gl(32, 16);
    ASSERT_TRUE(gl.valid());
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    // The scissor box spans columns 0 to 3 and rows 0 to 1, so 4 x 2 = 8 pixels turn blue; column
    // 4 keeps the red clear.
    glScissor(0, 0, 4, 2);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    EXPECT_EQ(gl.pixel(0, 0), (testgl::Rgba{0, 0, 255, 255}));
    EXPECT_EQ(gl.pixel(3, 1), (testgl::Rgba{0, 0, 255, 255}));
    EXPECT_EQ(gl.pixel(4, 1), (testgl::Rgba{255, 0, 0, 255}));
    EXPECT_EQ(gl.pixel(31, 15), (testgl::Rgba{255, 0, 0, 255}));
    EXPECT_EQ(gl.countPixels({0, 0, 255, 255}), 8);
    const std::vector<uint8_t> all = gl.readPixels();
    ASSERT_EQ(all.size(), 32u * 16u * 4u);
    // Index 2 is the blue byte of the first pixel, and only the bottom-left corner is blue.
    EXPECT_EQ(all[2], 255); // first pixel read is the bottom-left one
}

TEST(GlTestContext, TwoContextsAreTwoGlxContexts)
{
    testgl::Context first;
    testgl::Context second(64, 64, &first);
    ASSERT_TRUE(first.valid());
    ASSERT_TRUE(second.valid());
    EXPECT_NE(first.nativeContext(), nullptr);
    EXPECT_NE(second.nativeContext(), nullptr);
    EXPECT_NE(first.nativeContext(), second.nativeContext());
}

TEST(GlTestContext, PixelProjectionPlacesUnitsOnPixelsAndInkBoundsFindThem)
{
    testgl::Context gl(32, 16);
    ASSERT_TRUE(gl.valid());
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_TRUE(gl.inkBounds({0, 0, 0, 255}).empty());
    gl.usePixelProjection();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // The rectangle from (3,2) to (10,7) fills columns 3 to 9 and rows 2 to 6, 7 x 5 pixels, so
    // inkBounds reports x1 and y1 as exclusive ends.
    glRectf(3.0f, 2.0f, 10.0f, 7.0f);
    const testgl::Box box = gl.inkBounds({0, 0, 0, 255});
    EXPECT_EQ(box.x0, 3);
    EXPECT_EQ(box.y0, 2);
    EXPECT_EQ(box.x1, 10);
    EXPECT_EQ(box.y1, 7);
    EXPECT_EQ(gl.countPixels({255, 255, 255, 255}), 7 * 5);
}

TEST(GlTestContext, ReadsTexturesBackAndKeepsTheBinding)
{
    testgl::Context gl;
    ASSERT_TRUE(gl.valid());
    GLuint textures[2];
    glGenTextures(2, textures);
    const unsigned char alpha[] = {10, 20, 30, 40, 50, 60};  // 3 x 2, bottom row first
    glBindTexture(GL_TEXTURE_2D, textures[0]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, 3, 2, 0, GL_ALPHA, GL_UNSIGNED_BYTE, alpha);
    // Binding the other texture before the read lets the check below show that readTexture leaves
    // the 2D binding as it found it.
    glBindTexture(GL_TEXTURE_2D, textures[1]);
    const testgl::TextureImage image = gl.readTexture(textures[0]);
    ASSERT_EQ(image.width, 3);
    ASSERT_EQ(image.height, 2);
    // GL_ALPHA data reads back with zero colour channels; at(2, 1) is the last byte, 60, because
    // rows are stored bottom first.
    EXPECT_EQ(image.at(0, 0), (testgl::Rgba{0, 0, 0, 10}));
    EXPECT_EQ(image.at(2, 1), (testgl::Rgba{0, 0, 0, 60}));
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), textures[1]);
    glDeleteTextures(2, textures);
}
