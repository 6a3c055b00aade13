#pragma once
// Shared by the GL font tests: a wider offscreen context with the pixel
// projection, the red channel read back, and what FreeType's own bitmaps
// give when blended onto black the way the fonts blend.
#include <GL/glew.h>

#include "GlTestContext.h"
#include "OpenGL/GlHandler.h"
#include "font_reference.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zolttest {

class FontPixelTest : public testing::Test {
protected:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 80;

    void SetUp() override;
    void TearDown() override;
    // Clears to black and sets the current matrix to window pixels.
    void clear();
    // The red channel, bottom row first.
    std::vector<uint8_t> red();

    std::unique_ptr<testgl::Context> gl;
    ZOLT::OpenGL::GlHandler* handler = nullptr;
};

// Coverage in window pixels (y up): glyph bitmaps blended as a white glyph
// over black blends, c = a + c (1 - a).
class CoverageImage
{
public:
    CoverageImage(int width, int height);
    // The bitmap with its left column at x and its bottom row at window row y.
    void place(const RenderedGlyph& glyph, int x, int bottom);
    // The text's glyphs as FreeType lays them out: pen from x, baseline at y;
    // bytes of 128 and more are their Latin-1 characters, control characters
    // spaces.
    void text(const ReferenceFace& face, const std::string& text, int x, int baseline);
    float at(int x, int y) const { return m_values[size_t(y) * size_t(m_width) + size_t(x)]; }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    int m_width;
    int m_height;
    std::vector<float> m_values;
};

// The text's advance sum as FreeType gives it.
float advanceOf(const ReferenceFace& face, const std::string& text);

// Compares a red channel with channel x coverage; reports the first
// mismatches beyond the tolerance and returns how many there were.
int compareRed(const std::vector<uint8_t>& red, const CoverageImage& expected, float channel, int tolerance,
               const std::string& what);

// The bounding box of the pixels whose value reaches `threshold`; x1, y1
// exclusive; empty when none does.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0; }
};
Box litBox(const std::vector<uint8_t>& values, int width, int threshold);

} // namespace zolttest
