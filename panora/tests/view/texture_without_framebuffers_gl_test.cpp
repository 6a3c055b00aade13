// The texture path on a context without framebuffer objects (Mesa's
// framebuffer object extension is switched off before the program makes
// its first context, which leaves GL 2.1): the view is rendered in the
// caller's frame and copied into its texture, and the log says so once
// per view.
#include "ViewTestSupport.h"

#include "GlTestContext.h"
#include "ModelTestSupport.h"
#include "util/log.h"
#include "view/pxDraw.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

using namespace viewtest;

namespace {

// Before main: the driver reads it when the first context is made.
const bool kFramebuffersOff = setenv("MESA_EXTENSION_OVERRIDE", "-GL_ARB_framebuffer_object", 1) == 0;

bool offersFramebuffers()
{
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return (version && std::atoi(version) >= 3) ||
           (extensions && std::strstr(extensions, "GL_ARB_framebuffer_object"));
}

} // namespace

TEST(TextureWithoutFramebuffers, RenderedInTheCallersFrameAndSaidOncePerView)
{
    ASSERT_TRUE(kFramebuffersOff);
    testgl::Context gl(128, 128);
    ASSERT_TRUE(gl.valid());
    if (offersFramebuffers())
        GTEST_SKIP() << "the driver offers framebuffer objects";
    setLogLevel(1);
    modeltest::takeLog();
    for (int view = 0; view < 2; ++view) {
        ViewPtr v = makeView(0, 0, 64, 48, {0, 0, 1});
        append(v.get(), filledRect(10, 10, 30, 20, {0, 1, 0}));
        bind(v.get());
        pxSetBackgroundMode(v.get(), 0);
        for (int frame = 0; frame < 3; ++frame)
            EXPECT_EQ(pxViewDrawPlane(v.get(), PX_PLANE_RENDER_TEXTURE), 0);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        EXPECT_EQ(modeltest::takeLog(), "pxViewDrawPlane: cannot render off screen\n") << "view " << view;
        const testgl::TextureImage texture = gl.readTexture(v->texture);
        ASSERT_EQ(texture.width, 1024);
        const testgl::Rgba green{0, 255, 0, 255}, clear{0, 0, 0, 0};
        EXPECT_EQ(texture.at(20, 15), green) << "the rectangle reached the texture";
        EXPECT_EQ(texture.at(5, 5), clear) << "the view's clear texels";
        EXPECT_EQ(texture.at(100, 100), clear) << "outside the view nothing was copied";
    }
}
