// The polygon stipple in a real context: the bytes go to GL unchanged and
// mask the pixels as the pattern's layout says.
#include "GlTestContext.h"
#include "util/stipple.h"
#include "view/glLayer.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Bit 31 - (x mod 32) of row y mod 32, the row's first byte in the top bits.
bool patternPixel(const unsigned char* pattern, int x, int y)
{
    const unsigned char* row = pattern + 4 * (y % 32);
    const int column = x % 32;
    return (row[column / 8] >> (7 - column % 8)) & 1;
}

} // namespace

TEST(StippleGl, SwitchesThePolygonStipple)
{
    testgl::Context context;
    ASSERT_TRUE(context.valid());
    EXPECT_EQ(setStipple(1, getPattern(59)), 0);
    EXPECT_TRUE(glIsEnabled(GL_POLYGON_STIPPLE));
    GLubyte loaded[128];
    glGetPolygonStipple(loaded);
    EXPECT_EQ(std::memcmp(loaded, getPattern(59), 128), 0);
    EXPECT_EQ(setStipple(0, nullptr), 0);
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_STIPPLE));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(StippleGl, PatternsMaskTheExpectedPixels)
{
    testgl::Context context(64, 64);
    ASSERT_TRUE(context.valid());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 64, 0, 64, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    pkSetColorFactor(1, 1, 1, 1);

    // A checkerboard, a hatch, a shallow diagonal and the diamonds: any flip
    // of rows, columns or bit order shows in one of them.
    for (const int index : {1, 14, 55, 59}) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        setStipple(1, getPattern(static_cast<unsigned>(index)));
        pkColor4f(1, 1, 1, 1);
        zuBegin(GL_QUADS);
        glVertex2f(0, 0);
        glVertex2f(64, 0);
        glVertex2f(64, 64);
        glVertex2f(0, 64);
        zuEnd();
        setStipple(0, nullptr);

        const std::vector<uint8_t> pixels = context.readPixels();
        ASSERT_EQ(pixels.size(), 64u * 64u * 4u);
        int wrong = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const bool lit = pixels[(static_cast<size_t>(y) * 64 + x) * 4] == 255;
                if (lit != patternPixel(getPattern(static_cast<unsigned>(index)), x, y) && ++wrong <= 5)
                    ADD_FAILURE() << "pattern " << index << " pixel " << x << "," << y << " lit " << lit;
            }
        }
        EXPECT_EQ(wrong, 0) << "pattern " << index;
    }
}
