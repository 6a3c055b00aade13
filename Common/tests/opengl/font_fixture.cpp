/*
 * Supports the font pixel tests. FontPixelTest gives each case a new offscreen context and a reset
 * handler, then draws against a window-pixel projection and reads back the red channel.
 * CoverageImage builds the expected coverage by blending FreeType's bitmaps the way the fonts
 * blend. compareRed and litBox then compare the read-back with that image or bound its lit pixels.
 * clear sets the matrix inside the context that SetUp makes, so SetUp must run first.
 */
#include "font_fixture.h"

#include "GlReference.h"
#include "OpenGL/MatrixStack.h"

#include <algorithm>
#include <cmath>

namespace zolttest {

void FontPixelTest::SetUp()
{
    gl = std::make_unique<testgl::Context>(kWidth, kHeight);
    // A failed context stops SetUp here, before the handler is reset, and gtest then skips the
    // test body.
    ASSERT_TRUE(gl->valid());
    // A new context for every case: the handler builds its programs in it.
    ZOLT::OpenGL::GlHandler::resetForTests();
    handler = ZOLT::OpenGL::GlHandler::instance();
    clear();
}

void FontPixelTest::TearDown()
{
    if (gl) {
        // Any GL error the case leaves pending fails it here.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

void FontPixelTest::clear()
{
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    ZOLT::Math::Matrix4<float> projection;
    const std::array<float, 16> m = testgl::pixelProjection(kWidth, kHeight);
    // The 16 projection floats are copied straight into the matrix's storage, so it must hold 16
    // floats in the same order.
    std::copy(m.begin(), m.end(), projection.m);
    ZOLT::OpenGL::MatrixSet(projection);
}

std::vector<uint8_t> FontPixelTest::red()
{
    const std::vector<uint8_t> pixels = gl->readPixels();
    // The read-back has four bytes a pixel with red first, so pixel i's red byte is at index 4i.
    std::vector<uint8_t> channel(pixels.size() / 4);
    for (size_t i = 0; i < channel.size(); ++i)
        channel[i] = pixels[i * 4];
    return channel;
}

CoverageImage::CoverageImage(int width, int height)
    : m_width(width), m_height(height), m_values(size_t(width) * size_t(height), 0.0f)
{
}

void CoverageImage::place(const RenderedGlyph& glyph, int x, int bottom)
{
    for (int r = 0; r < glyph.rows; ++r) {
        // Bitmap rows run top first but window rows run upward. In a 10-row bitmap placed at
        // bottom 5, row 0 lands on y 14 and row 9 on y 5.
        const int y = bottom + glyph.rows - 1 - r;
        for (int i = 0; i < glyph.width; ++i) {
            // Parts of a glyph outside the image are dropped rather than wrapped.
            if (x + i < 0 || x + i >= m_width || y < 0 || y >= m_height)
                continue;
            float& c = m_values[size_t(y) * size_t(m_width) + size_t(x + i)];
            const float a = glyph.at(i, r) / 255.0f;
            // White is blended over the coverage already there, so a = 0.5 over c = 0.5 gives
            // 0.75.
            c = a + c * (1.0f - a);
        }
    }
}

namespace {

unsigned long characterOf(char byte)
{
    // Going through unsigned char keeps bytes 128 to 255 positive. Anything below 32 is drawn as a
    // space.
    const unsigned long c = static_cast<unsigned char>(byte);
    return c < 32 ? 32 : c;
}

} // namespace

void CoverageImage::text(const ReferenceFace& face, const std::string& text, int x, int baseline)
{
    float pen = float(x);
    for (char byte : text) {
        const RenderedGlyph glyph = face.render(characterOf(byte));
        // Only the placement is rounded, while the pen keeps its fraction. With advances of 6.4,
        // glyphs land at 0, 6 and 13. The bottom row is baseline + top - rows.
        place(glyph, int(std::lround(pen)) + glyph.left, baseline + glyph.top - glyph.rows);
        pen += glyph.advance;
    }
}

float advanceOf(const ReferenceFace& face, const std::string& text)
{
    float sum = 0;
    for (char byte : text)
        sum += face.render(characterOf(byte)).advance;
    return sum;
}

int compareRed(const std::vector<uint8_t>& red, const CoverageImage& expected, float channel, int tolerance,
               const std::string& what)
{
    int failures = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            // For example, channel 0.5 and full coverage give lround(127.5) = 128.
            const int want = int(std::lround(channel * expected.at(x, y) * 255.0f));
            // The red channel is indexed with the expected image's width, so both must share the
            // read-back's width.
            const int got = red[size_t(y) * size_t(expected.width()) + size_t(x)];
            // Every mismatch is counted, but only the first five are reported.
            if (std::abs(got - want) > tolerance && ++failures <= 5)
                ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is " << got << ", expected " << want;
        }
    }
    return failures;
}

Box litBox(const std::vector<uint8_t>& values, int width, int threshold)
{
    // The box starts inverted so the first lit pixel sets all four edges. If x1 is still negative
    // at the end, nothing was lit.
    Box box{1 << 30, 1 << 30, -1, -1};
    // Integer division drops any trailing partial row.
    const int height = int(values.size()) / width;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (values[size_t(y) * size_t(width) + size_t(x)] >= threshold) {
                box.x0 = std::min(box.x0, x);
                box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x + 1);
                box.y1 = std::max(box.y1, y + 1);
            }
    if (box.x1 < 0)
        return Box{};
    return box;
}

} // namespace zolttest
