// The GL layer's state, read back from a real context.
#include "GlTestContext.h"
#include "util/apiLinux.h"
#include "view/glLayer.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace {

void expectColour(float r, float g, float b, float a)
{
    GLfloat c[4];
    glGetFloatv(GL_CURRENT_COLOR, c);
    EXPECT_NEAR(c[0], r, 1e-6);
    EXPECT_NEAR(c[1], g, 1e-6);
    EXPECT_NEAR(c[2], b, 1e-6);
    EXPECT_NEAR(c[3], a, 1e-6);
}

// Pixel coordinates: (0, 0) is the bottom left corner.
void pixelProjection(const testgl::Context& context)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // y runs upwards, so row 0 is the bottom of the context.
    glOrtho(0, context.width(), 0, context.height(), -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// The colour factor and the line scale hold for the whole process and start
// at 0: a case that sets them puts them back while its context is current,
// so that the cases after it start from 0 as well.
struct BackToTheStartValues {
    // Each case declares this after its context, so it is destroyed first, while that context is
    // still current.
    ~BackToTheStartValues()
    {
        pkSetColorFactor(0, 0, 0, 0);
        pkSetLineScale(0);
    }
};

} // namespace

TEST(GlLayer, GlContextIsTheCurrentOne)
{
    testgl::Context context;
    ASSERT_TRUE(context.valid());
    // getGlContext reports the context that is current, and null once none is.
    EXPECT_EQ(getGlContext(), context.nativeContext());
    context.doneCurrent();
    EXPECT_EQ(getGlContext(), nullptr);
}

TEST(GlLayer, LineStippleOffOnlyForFactorOneAndFullPattern)
{
    testgl::Context context;
    ASSERT_TRUE(context.valid());
    struct Case {
        int factor;
        unsigned short pattern;
        bool enabled;
    };
    // Only the case of factor 1 with the full pattern 0xFFFF turns stippling off. Every other case
    // must leave the given repeat and pattern in the GL state.
    const Case cases[] = {{2, 0xFFFF, true}, {1, 0xFFFF, false}, {1, 0x0F0F, true}, {3, 0x00FF, true}};
    for (const Case& c : cases) {
        zuLineStipple(c.factor, c.pattern);
        EXPECT_EQ(glIsEnabled(GL_LINE_STIPPLE) == GL_TRUE, c.enabled) << c.factor << " " << c.pattern;
        if (c.enabled) {
            GLint repeat = 0, pattern = 0;
            glGetIntegerv(GL_LINE_STIPPLE_REPEAT, &repeat);
            glGetIntegerv(GL_LINE_STIPPLE_PATTERN, &pattern);
            EXPECT_EQ(repeat, c.factor);
            EXPECT_EQ(pattern, c.pattern);
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(GlLayer, LineWidthIsScaled)
{
    testgl::Context context;
    ASSERT_TRUE(context.valid());
    const BackToTheStartValues restore;
    pkSetLineScale(1.5f);
    // The requested width is multiplied by the line scale: 2 × 1.5 = 3.
    zuLineWidth(2);
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_FLOAT_EQ(width, 3.0f);

    // And the drawn line is three pixels wide.
    pixelProjection(context);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The factor starts at 0, so without this call pkColor4f would draw black on the black
    // background.
    pkSetColorFactor(1, 1, 1, 1);
    pkColor4f(1, 1, 1, 1);
    zuBegin(GL_LINES);
    glVertex2f(0.0f, 32.5f);
    glVertex2f(64.0f, 32.5f);
    zuEnd();
    const testgl::Rgba white{255, 255, 255, 255};
    EXPECT_EQ(context.countPixels(white, 0, 20, 0, 21, context.height()), 3);
}

TEST(GlLayer, ColourFactorStartsAtZero)
{
    testgl::Context context;
    ASSERT_TRUE(context.valid());
    pkColor4f(1, 1, 1, 1);
    // Each channel is multiplied by the starting factor of 0, so white becomes 0,0,0,0.
    expectColour(0, 0, 0, 0);
}

TEST(GlLayer, ColourFactorIsClampedAndMultiplied)
{
    testgl::Context context;
    ASSERT_TRUE(context.valid());
    const BackToTheStartValues restore;
    glDisable(GL_BLEND);
    // Each channel of the factor is clamped to the range 0 to 1: 1.5 becomes 1 and -1 becomes 0,
    // giving 1, 0, 0.5, 0.9.
    pkSetColorFactor(1.5f, -1.0f, 0.5f, 0.9f);
    EXPECT_TRUE(glIsEnabled(GL_BLEND)) << "an alpha factor below 0.98 blends the whole draw";
    pkColor4f(1, 1, 1, 1);
    expectColour(1, 0, 0.5f, 0.9f);
    pkColor4f(0.5f, 1, 0.5f, 0.5f);
    // Channel by channel: 0.5×1, 1×0, 0.5×0.5 = 0.25, and 0.5×0.9 = 0.45.
    expectColour(0.5f, 0, 0.25f, 0.45f);

    // An opaque factor never switches blending, neither on nor off.
    pkSetColorFactor(1, 1, 1, 1);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    glDisable(GL_BLEND);
    pkSetColorFactor(1, 1, 1, 1);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    pkSetColorFactor(1, 1, 1, -0.5f);
    EXPECT_TRUE(glIsEnabled(GL_BLEND)) << "negative alphas count as below 0.98";
}

TEST(GlLayer, BlendingFollowsAntialiasAndBothAlphas)
{
    testgl::Context context;
    ASSERT_TRUE(context.valid());
    const BackToTheStartValues restore;
    struct Case {
        float factorAlpha;
        int antialias;
        float alpha;
        bool smooth, blend;
    };
    // Line smoothing follows antialias. Blending is on when antialias is set, or when the alpha or
    // the factor's alpha is below 0.98, so 0.97 blends and 0.98 does not.
    const Case cases[] = {
        {1.0f, 1, 1.0f, true, true},   {1.0f, 0, 0.5f, false, true}, {1.0f, 0, 0.97f, false, true},
        {1.0f, 0, 0.98f, false, false}, {1.0f, 0, 1.0f, false, false}, {0.9f, 0, 1.0f, false, true},
    };
    for (const Case& c : cases) {
        pkSetColorFactor(1, 1, 1, c.factorAlpha);
        // Smoothing starts on and blending starts opposite to the expected result, so each check
        // sees a real change.
        glEnable(GL_LINE_SMOOTH);
        glDisable(GL_BLEND);
        if (!c.blend)
            glEnable(GL_BLEND); // must be switched off
        zuAliasBlend(c.antialias, c.alpha);
        EXPECT_EQ(glIsEnabled(GL_LINE_SMOOTH) == GL_TRUE, c.smooth) << c.antialias << " " << c.alpha;
        EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_TRUE, c.blend) << c.factorAlpha << " " << c.antialias << " " << c.alpha;
    }
}

TEST(GlLayer, PlainWrappers)
{
    testgl::Context context;
    ASSERT_TRUE(context.valid());
    zuClearColor(0.25f, 0.5f, 0.75f);
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[0], 0.25f);
    EXPECT_FLOAT_EQ(clear[1], 0.5f);
    EXPECT_FLOAT_EQ(clear[2], 0.75f);
    // zuClearColor takes no alpha, and the clear alpha ends up 0.
    EXPECT_FLOAT_EQ(clear[3], 0.0f);

    glMatrixMode(GL_MODELVIEW);
    GLint depth = 0, pushed = 0, popped = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    zuPushMatrix();
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &pushed);
    zuPopMatrix();
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &popped);
    EXPECT_EQ(pushed, depth + 1);
    EXPECT_EQ(popped, depth);

    // No primitive is recorded as open, so finishing one changes nothing.
    zuBegin(GL_POINTS);
    zuEnd();
    zuFinish();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // With no open primitive, these wrappers report success with 0.
    EXPECT_EQ(zuSetRgbMode(1), 0);
    EXPECT_EQ(pxiUpdateAttr(), 0);
}
