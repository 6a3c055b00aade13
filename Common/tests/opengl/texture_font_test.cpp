// The texture font under Xvfb against FreeType's own bitmaps: immediate and
// baked text pixel for pixel, the nine alignments, bytes of 128 and more,
// both paths from one font, and files that are no fonts.
#include "SpecialFiles.h"
#include "TestTempDir.h"
#include "font_fixture.h"
#include "texture_fixture.h"

#include "OpenGL/MatrixStack.h"
#include "OpenGL/TextureFont.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>

using ZOLT::Math::Matrix4;
using zolttest::translation;
using ZOLT::Math::Vector4;
using ZOLT::OpenGL::TextureFont;
using zolttest::CoverageImage;
using zolttest::FontPixelTest;
using zolttest::ReferenceFace;

namespace {

constexpr int kPixels = 14;

class TextureFontTest : public FontPixelTest {
protected:
    void SetUp() override
    {
        FontPixelTest::SetUp();
        ASSERT_TRUE(face.valid());
        ASSERT_TRUE(font.load(path.c_str(), kPixels));
    }
    void TearDown() override
    {
        font.clear();
        FontPixelTest::TearDown();
    }

    std::string path = zolttest::fontFile("DejaVuSans.ttf");
    ReferenceFace face{path, kPixels};
    TextureFont font;
};

} // namespace

// Drawn at once, every pixel is what FreeType's bitmaps give: the glyphs of
// "H", "j", "g", then the Latin-1 "é" and "Å" from bytes 0xE9 and 0xC5, in
// the text colour times the coverage. A tab draws as a space.
TEST_F(TextureFontTest, ImmediateTextIsFreeTypesBitmaps)
{
    const std::string text = "Hjg\xE9\xC5!";
    font.setColor(Vector4<float>(1.0f, 0.5f, 0.25f, 1.0f));
    font.renderFont(10, 30, text, TextureFont::LeftBaseline);
    CoverageImage expected(kWidth, kHeight);
    expected.text(face, text, 10, 30);
    const std::vector<uint8_t> pixels = gl->readPixels();
    std::vector<uint8_t> channels[3];
    for (size_t i = 0; i < pixels.size(); i += 4)
        for (int c = 0; c < 3; ++c)
            channels[c].push_back(pixels[i + size_t(c)]);
    EXPECT_EQ(zolttest::compareRed(channels[0], expected, 1.0f, 2, "red"), 0);
    EXPECT_EQ(zolttest::compareRed(channels[1], expected, 0.5f, 2, "green"), 0);
    EXPECT_EQ(zolttest::compareRed(channels[2], expected, 0.25f, 2, "blue"), 0);

    clear();
    font.setColor(Vector4<float>(1, 1, 1, 1));
    font.renderFont(10, 30, "A\tB\nC", TextureFont::LeftBaseline);
    CoverageImage spaced(kWidth, kHeight);
    spaced.text(face, "A B C", 10, 30);
    EXPECT_EQ(zolttest::compareRed(red(), spaced, 1.0f, 2, "control characters as spaces"), 0);
}

// The nine anchors: x shifts 0, -W/2, -W by the advance sum, y shifts -H,
// -H/2, 0 by the font's tallest outline, so the lit pixels land where
// FreeType's metrics put them. The anchor sits on a half pixel where a
// shift has one, so every glyph lands on whole pixels.
TEST_F(TextureFontTest, NineAlignmentsPlaceTheText)
{
    const std::string text = "Fly 42";
    const float width = zolttest::advanceOf(face, text);
    const float height = float(face.maxOutlineHeight());
    for (int alignment = 0; alignment < 9; ++alignment) {
        const float dx[] = {0, -width / 2, -width}, dy[] = {-height, -height / 2, 0};
        const float shiftX = dx[alignment / 3], shiftY = dy[alignment % 3];
        const float anchorX = 80 + (shiftX != std::floor(shiftX) ? 0.5f : 0.0f);
        const float anchorY = 40 + (shiftY != std::floor(shiftY) ? 0.5f : 0.0f);
        clear();
        font.renderFont(anchorX, anchorY, text, TextureFont::Alignment(alignment));
        CoverageImage expected(kWidth, kHeight);
        expected.text(face, text, int(anchorX + shiftX), int(anchorY + shiftY));
        EXPECT_EQ(zolttest::compareRed(red(), expected, 1.0f, 2, "alignment " + std::to_string(alignment)), 0);
    }
}

// Baked strings, each moved by its matrix, draw together in one render as
// they would at once; the same font then still draws at once from its own
// glyph buffers. The matrix's bottom row is ignored: a perspective matrix
// bakes as its affine part.
TEST_F(TextureFontTest, BakedTextAndImmediateTextFromOneFont)
{
    Matrix4<float> perspective = translation(12, 60);
    perspective.m[3] = 0.01f;
    perspective.m[7] = -0.02f;
    perspective.m[15] = 3.0f;
    font.addText("QNH 1013", perspective, TextureFont::LeftBaseline);
    font.addText("\xB0" "C", translation(100, 20), TextureFont::RightBaseline);
    font.addText("", translation(0, 0), TextureFont::LeftTop);
    font.render();
    CoverageImage expected(kWidth, kHeight);
    expected.text(face, "QNH 1013", 12, 60);
    expected.text(face, "\xB0" "C", int(100 - zolttest::advanceOf(face, "\xB0" "C")), 20);
    EXPECT_EQ(zolttest::compareRed(red(), expected, 1.0f, 2, "baked"), 0);

    clear();
    font.renderFont(30, 30, "W-E", TextureFont::LeftBaseline);
    CoverageImage immediate(kWidth, kHeight);
    immediate.text(face, "W-E", 30, 30);
    EXPECT_EQ(zolttest::compareRed(red(), immediate, 1.0f, 2, "immediate after baked"), 0);

    clear();
    font.clearVertex();
    font.render();
    EXPECT_EQ(gl->countPixels(testgl::Rgba{}, 0), kWidth * kHeight) << "cleared batch draws nothing";
}

// Bytes that are no font, a font cut short, a file that is missing, no
// regular file or too large are refused, and the font keeps drawing what it
// had.
TEST_F(TextureFontTest, NoFontsAreRefusedAndTheFontKept)
{
    const std::string notFont = "<html>no font here</html>";
    std::string printed = zolttest::stdoutOf(
        [&] { EXPECT_FALSE(font.loadData("page.html", notFont.data(), int(notFont.size()), kPixels)); });
    EXPECT_EQ(printed, "FT_New_Face failed " + std::to_string(zolttest::faceError(notFont)) + " ! <page.html>\n");

    const std::vector<unsigned char> bytes = zolttest::fileBytes(path);
    printed = zolttest::stdoutOf(
        [&] { EXPECT_FALSE(font.loadData("cut.ttf", reinterpret_cast<const char*>(bytes.data()), 20000, kPixels)); });
    EXPECT_NE(printed.find("FT_New_Face failed"), std::string::npos) << printed;
    EXPECT_NE(printed.find("<cut.ttf>"), std::string::npos) << printed;

    EXPECT_FALSE(font.load("/nonexistent/font.ttf", kPixels));
    EXPECT_FALSE(font.load(zolttest::fontFile("").c_str(), kPixels)) << "a folder";
    // A FIFO without a writer is refused at once rather than waited for.
    const testfs::TempDir dir;
    const std::string fifo = (dir.path() / "fifo.ttf").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    bool loaded = true;
    EXPECT_TRUE(testfs::returnsWithoutWriter(fifo, [&] { loaded = font.load(fifo.c_str(), kPixels); }));
    EXPECT_FALSE(loaded);
    // Sparse: no room on disk, and refused before any of it is read.
    const std::string huge = dir.write("huge.ttf").string();
    ASSERT_EQ(truncate(huge.c_str(), (off_t{64} << 20) + 1), 0);
    printed = zolttest::stdoutOf([&] { loaded = font.load(huge.c_str(), kPixels); });
    EXPECT_FALSE(loaded);
    EXPECT_EQ(printed, "font file <" + huge + "> is larger than 67108864 bytes\n");
    printed = zolttest::stdoutOf([&] {
        EXPECT_FALSE(font.loadData("sans", reinterpret_cast<const char*>(bytes.data()), int(bytes.size()), 0));
    });
    EXPECT_EQ(printed, "FT_Set_Pixel_Sizes failed !\n");

    font.renderFont(10, 30, "OK", TextureFont::LeftBaseline);
    CoverageImage expected(kWidth, kHeight);
    expected.text(face, "OK", 10, 30);
    EXPECT_EQ(zolttest::compareRed(red(), expected, 1.0f, 2, "the font loaded first"), 0);
}

// A second load replaces the atlas and buffers of the first; an empty text
// and a font without atlas draw nothing.
TEST_F(TextureFontTest, ReloadEmptyTextAndUnloadedFont)
{
    const zolttest::LiveObjects once = zolttest::liveObjects();
    ASSERT_TRUE(font.load(path.c_str(), 20));
    EXPECT_EQ(zolttest::liveObjects(), once);
    EXPECT_NE(font.texture(), 0u);

    font.renderFont(10, 30, "", TextureFont::CentreMiddle);
    TextureFont unloaded;
    unloaded.renderFont(10, 30, "text", TextureFont::LeftBaseline);
    unloaded.addText("text", translation(10, 10), TextureFont::LeftBaseline);
    unloaded.render();
    EXPECT_EQ(gl->countPixels(testgl::Rgba{}, 0), kWidth * kHeight);
    EXPECT_EQ(unloaded.texture(), 0u);
}
