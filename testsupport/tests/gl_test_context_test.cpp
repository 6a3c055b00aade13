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
