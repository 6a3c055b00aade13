// The stroke font under Xvfb: "H" draws its three strips at the nominal
// sizes, size scales the strokes but not the line width, the alignments
// count every byte, control codes draw their table entries, and baked text
// lands where immediate text does, both from one font.
#include "font_fixture.h"
#include "gl_program_fixture.h"
#include "texture_fixture.h"

#include "OpenGL/MatrixStack.h"
#include "OpenGL/VectorFont.h"

#include <algorithm>
#include <cmath>

using ZOLT::Math::Matrix4;
using zolttest::translation;
using ZOLT::Math::Vector4;
using ZOLT::OpenGL::VectorFont;
using zolttest::Box;
using zolttest::FontPixelTest;

namespace {

constexpr double kNominal = 15.97; // the text height of size 1 x the font units
constexpr double kAdvance = 13.12016;

struct Segment {
    double x0, y0, x1, y1;
};

double distanceTo(const Segment& s, double px, double py)
{
    const double dx = s.x1 - s.x0, dy = s.y1 - s.y0;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((px - s.x0) * dx + (py - s.y0) * dy) / length2 : 0;
    t = std::max(0.0, std::min(1.0, t));
    return std::hypot(px - (s.x0 + t * dx), py - (s.y0 + t * dy));
}

class VectorFontTest : public FontPixelTest {
protected:
    void SetUp() override
    {
        FontPixelTest::SetUp();
        font.setLineWidth(1.0);
    }
    void TearDown() override
    {
        font.clear();
        FontPixelTest::TearDown();
    }
    // The stroke coverage blended over black: the brightest colour channel.
    std::vector<uint8_t> alpha()
    {
        const std::vector<uint8_t> pixels = gl->readPixels();
        std::vector<uint8_t> a(pixels.size() / 4);
        for (size_t i = 0; i < a.size(); ++i)
            a[i] = std::max({pixels[i * 4], pixels[i * 4 + 1], pixels[i * 4 + 2]});
        return a;
    }
    // Lit pixels only within `reach` of the segments, and each segment lit
    // along its length.
    void expectStrokes(const std::vector<Segment>& segments, const std::string& what)
    {
        const std::vector<uint8_t> a = alpha();
        int stray = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                if (a[size_t(y * kWidth + x)] == 0)
                    continue;
                double nearest = 1e9;
                for (const Segment& s : segments)
                    nearest = std::min(nearest, distanceTo(s, x + 0.5, y + 0.5));
                if (nearest > 1.6 && ++stray <= 5)
                    ADD_FAILURE() << what << ": stray pixel " << x << ", " << y;
            }
        EXPECT_EQ(stray, 0) << what;
        for (const Segment& s : segments) {
            const double length = std::hypot(s.x1 - s.x0, s.y1 - s.y0);
            for (double t = 0.1; t < 0.95; t += 1.0 / std::max(length, 1.0)) {
                const int x = int(s.x0 + t * (s.x1 - s.x0)), y = int(s.y0 + t * (s.y1 - s.y0));
                int best = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        best = std::max(best, int(a[size_t((y + dy) * kWidth + x + dx)]));
                EXPECT_GE(best, 100) << what << ": gap at " << x << ", " << y;
            }
        }
    }

    VectorFont font;
};

std::vector<Segment> letterH(double x, double y, double scale)
{
    const double w = 8.92476 * scale, mid = 6.84615 * scale, top = 13.69229 * scale;
    return {{x, y, x, y + top}, {x, y + mid, x + w, y + mid}, {x + w, y + top, x + w, y}};
}

} // namespace

// "H" at the nominal size and at twice and four times it, left on the
// baseline: the three strips (0, 0)-(0, 13.69229), (0, 6.84615)-(8.92476,
// 6.84615) and (8.92476, 13.69229)-(8.92476, 0) scaled, and nothing else.
// A vertical stroke is as wide in pixels at every size.
TEST_F(VectorFontTest, HDrawsItsThreeStrips)
{
    int strokeWidth[3] = {0, 0, 0};
    const double scales[] = {1, 2, 4};
    for (int i = 0; i < 3; ++i) {
        clear();
        const double scale = scales[i];
        font.renderFont(20.5, 8.5, "H", kNominal * scale, VectorFont::LeftBaseline);
        expectStrokes(letterH(20.5, 8.5, scale), "size " + std::to_string(kNominal * scale));
        const std::vector<uint8_t> a = alpha();
        for (int x = 15; x < 26; ++x) // across the left stem only
            strokeWidth[i] += a[size_t(12 * kWidth + x)] > 0 ? 1 : 0;
    }
    EXPECT_EQ(strokeWidth[1], strokeWidth[0]);
    EXPECT_EQ(strokeWidth[2], strokeWidth[0]);
}

// A first use while the GL entry points are missing (a failed loader start)
// draws nothing; once they are there the font draws, not blank for good.
TEST_F(VectorFontTest, FirstUseWithoutGlLeavesTheFontReadyForLater)
{
    {
        zolttest::UnloadedGl unloaded;
        font.renderFont(20.5, 8.5, "H", kNominal, VectorFont::LeftBaseline);
    }
    const std::vector<uint8_t> nothing = alpha();
    EXPECT_EQ(std::count(nothing.begin(), nothing.end(), 0), long(nothing.size())) << "drawn without GL";
    font.renderFont(20.5, 8.5, "H", kNominal, VectorFont::LeftBaseline);
    expectStrokes(letterH(20.5, 8.5, 1), "drawn once GL is there");
}

// Right and centre alignments count every byte in the width, but a byte of
// 128 or more neither draws nor moves the pen; a space moves it by the
// advance. Vertical anchors hang the text by 15.97 or half of it.
TEST_F(VectorFontTest, AlignmentsCountEveryByte)
{
    const double scale = 2, size = kNominal * scale, advance = kAdvance * scale;
    font.renderFont(120.5, 20.5, "\xC0H", size, VectorFont::RightBaseline);
    expectStrokes(letterH(120.5 - 2 * advance, 20.5, scale), "byte 0xC0 then H, right");
    clear();
    font.renderFont(60.5, 20.5, "\xC0H", size, VectorFont::CentreBaseline);
    expectStrokes(letterH(60.5 - advance, 20.5, scale), "byte 0xC0 then H, centred");
    clear();
    font.renderFont(10.5, 20.5, " H", size, VectorFont::LeftBaseline);
    expectStrokes(letterH(10.5 + advance, 20.5, scale), "space then H");
    clear();
    font.renderFont(10.5, 70.5, "H", size, VectorFont::LeftTop);
    expectStrokes(letterH(10.5, 70.5 - size, scale), "H hanging from the top");
    clear();
    font.renderFont(10.5, 40.5, "H", size, VectorFont::LeftMiddle);
    expectStrokes(letterH(10.5, 40.5 - size / 2, scale), "H on the middle");
}

// Codes below 32 draw their table entries: a tab is the 8.9 x 20 box, not a
// gap. Immediate text at (0, 0) goes through the current matrix.
TEST_F(VectorFontTest, ControlCodesDrawTheirEntries)
{
    ZOLT::OpenGL::MatrixTranslate(30.5, 10.5, 0);
    font.renderFont("\t", kNominal * 2, VectorFont::LeftBaseline);
    const double w = 8.9 * 2, h = 20.0 * 2;
    expectStrokes({{30.5, 10.5, 30.5 + w, 10.5},
                   {30.5 + w, 10.5, 30.5 + w, 10.5 + h},
                   {30.5 + w, 10.5 + h, 30.5, 10.5 + h},
                   {30.5, 10.5 + h, 30.5, 10.5}},
                  "tab box");
}

// Baked strings land where the same strings drawn at once do; the font then
// still draws at once from its own glyph buffer. Colour reaches every stroke.
TEST_F(VectorFontTest, BakedTextAndImmediateTextFromOneFont)
{
    font.setColor(Vector4<float>(0, 1, 0, 1));
    const std::string text = "ALT 3500+";
    font.renderFont(5, 30, text, 20, VectorFont::LeftBaseline);
    font.renderFont(150, 5, "-7", 30, VectorFont::RightBaseline);
    const std::vector<uint8_t> immediate = alpha();
    clear();
    font.addText(text, translation(5, 30), 20, VectorFont::LeftBaseline);
    font.addText("-7", translation(150, 5), 30, VectorFont::RightBaseline);
    font.addText("", translation(0, 0), 20, VectorFont::LeftBaseline);
    font.render();
    const std::vector<uint8_t> baked = alpha();
    int differing = 0;
    for (size_t i = 0; i < baked.size(); ++i)
        differing += std::abs(int(baked[i]) - int(immediate[i])) > 40 ? 1 : 0;
    EXPECT_LE(differing, 8) << "baked and immediate strokes";

    clear();
    font.renderFont(5, 30, text, 20, VectorFont::LeftBaseline);
    font.renderFont(150, 5, "-7", 30, VectorFont::RightBaseline);
    EXPECT_EQ(alpha(), immediate) << "immediate after baked";

    const std::vector<uint8_t> pixels = gl->readPixels();
    for (size_t i = 0; i < pixels.size(); i += 4)
        ASSERT_TRUE(pixels[i] == 0 && pixels[i + 2] == 0) << "only green strokes";
}
