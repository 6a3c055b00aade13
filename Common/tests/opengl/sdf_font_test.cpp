// The distance-field font under Xvfb: a 50-pixel glyph thresholded against
// FreeType's coverage, the shared atlas and its scales, the cache that owns
// the atlas, failed builds, reloading, the outline, alignment and baked
// text, and the class's own distance routine.
#include "font_fixture.h"
#include "texture_fixture.h"

#include "OpenGL/MatrixStack.h"
#include "OpenGL/TextureFontSdf.h"

#include <cmath>
#include <memory>

using ZOLT::Math::Matrix4;
using zolttest::translation;
using ZOLT::Math::Vector4;
using ZOLT::OpenGL::TextureFontSdf;
using zolttest::Box;
using zolttest::FontPixelTest;
using zolttest::ReferenceFace;

namespace {

class SdfFontTest : public FontPixelTest {
protected:
    void SetUp() override
    {
        FontPixelTest::SetUp();
        ASSERT_EQ(bytes.size() > 0, true);
    }
    const char* data() const { return reinterpret_cast<const char*>(bytes.data()); }
    int count() const { return int(bytes.size()); }
    Box inkBox() { return zolttest::litBox(red(), kWidth, 128); }
    // The atlas cache lives as long as the process, its textures in the
    // context that made them: each case names its font after itself, so
    // no case meets an atlas another case's context made.
    const char* sans() const { return name.c_str(); }

    std::string name = std::string("sans-") + testing::UnitTest::GetInstance()->current_test_info()->name();

    std::string path = zolttest::fontFile("DejaVuSans.ttf");
    std::vector<unsigned char> bytes = zolttest::fileBytes(path);
};

} // namespace

// At 50 pixels (scale 1) and cut at the field's 0.5, the glyphs cover what
// FreeType's bitmaps cover: every pixel FreeType fills to 200 or more is
// lit, every pixel it leaves at 55 or less is dark, and the lit area is
// FreeType's within a few percent. The ink starts at bearing X and top -
// height from the pen: the padded quads shift back by their margin.
TEST_F(SdfFontTest, FiftyPixelGlyphsCoverWhatFreeTypeCovers)
{
    TextureFontSdf font;
    ASSERT_TRUE(font.loadData(sans(), data(), count(), 50));
    const std::string text = "S&g";
    font.renderFont(20, 25, text, TextureFontSdf::LeftBaseline);
    const std::vector<uint8_t> lit = red();

    const ReferenceFace face(path, 50);
    zolttest::CoverageImage expected(kWidth, kHeight);
    expected.text(face, text, 20, 25);
    int wrong = 0, ink = 0, litCount = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const float coverage = expected.at(x, y) * 255.0f;
            const bool on = lit[size_t(y * kWidth + x)] >= 128;
            ink += coverage >= 128 ? 1 : 0;
            litCount += on ? 1 : 0;
            if ((coverage >= 200 && !on) || (coverage <= 55 && on)) {
                if (++wrong <= 5)
                    ADD_FAILURE() << "pixel " << x << ", " << y << ": coverage " << coverage << ", lit " << on;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_NEAR(litCount, ink, ink * 0.03);
    font.clear();
}

// Two instances of one name share the atlas whatever their sizes; size 40
// draws twice as large as size 20. The first name gets a new atlas, the
// same name none.
TEST_F(SdfFontTest, OneAtlasPerNameScaledPerInstance)
{
    const zolttest::LiveObjects before = zolttest::liveObjects();
    TextureFontSdf small, large;
    ASSERT_TRUE(small.loadData(sans(), data(), count(), 20));
    const int texturesAfterFirst = zolttest::liveObjects().textures;
    ASSERT_TRUE(large.loadData(sans(), data(), count(), 40));
    EXPECT_EQ(texturesAfterFirst, before.textures + 1);
    EXPECT_EQ(zolttest::liveObjects().textures, texturesAfterFirst);
    EXPECT_NE(small.texture(), 0u);
    EXPECT_EQ(small.texture(), large.texture());

    small.renderFont(10, 10, "H", TextureFontSdf::LeftBaseline);
    const Box a = inkBox();
    clear();
    large.renderFont(10, 10, "H", TextureFontSdf::LeftBaseline);
    const Box b = inkBox();
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    const ReferenceFace face(path, 50);
    const zolttest::RenderedGlyph h = face.render('H');
    EXPECT_NEAR(a.y1 - a.y0, h.rows * 0.4, 1.0);
    EXPECT_NEAR(b.y1 - b.y0, h.rows * 0.8, 1.0);
    EXPECT_NEAR(b.x1 - b.x0, 2.0 * (a.x1 - a.x0), 1.5);
    EXPECT_NEAR(a.x0, 10 + h.left * 0.4, 1.0);
    EXPECT_NEAR(b.x0, 10 + h.left * 0.8, 1.0);
    EXPECT_EQ(a.y0, 10);
    EXPECT_EQ(b.y0, 10);

    large.setSize(20);
    clear();
    large.renderFont(10, 10, "H", TextureFontSdf::LeftBaseline);
    const Box c = inkBox();
    EXPECT_EQ(c.x1 - c.x0, a.x1 - a.x0) << "setSize scales without a new atlas";
    small.clear();
    large.clear();
}

// The cache owns the atlas: clearing or destroying one instance leaves the
// others, and later loads of the name, drawing with it.
TEST_F(SdfFontTest, TheCacheOwnsTheAtlas)
{
    auto first = std::make_unique<TextureFontSdf>();
    TextureFontSdf second;
    ASSERT_TRUE(first->loadData(sans(), data(), count(), 30));
    ASSERT_TRUE(second.loadData(sans(), data(), count(), 30));
    const unsigned int atlas = first->texture();
    first->clear();
    first.reset();
    EXPECT_TRUE(glIsTexture(atlas));
    second.renderFont(10, 20, "Atlas", TextureFontSdf::LeftBaseline);
    EXPECT_FALSE(inkBox().empty());

    TextureFontSdf third;
    ASSERT_TRUE(third.loadData(sans(), nullptr, 0, 30)) << "a cached name needs no bytes";
    EXPECT_EQ(third.texture(), atlas);
    second.clear();
    third.clear();
}

// A build that fails leaves no entry: the next load of the name builds
// (before, it reported success and drew nothing). A null name is refused.
TEST_F(SdfFontTest, AFailedBuildLeavesNoEntry)
{
    TextureFontSdf font;
    const std::string notFont = "GIF89a not a font";
    const std::string printed =
        zolttest::stdoutOf([&] { EXPECT_FALSE(font.loadData("late", notFont.data(), int(notFont.size()), 30)); });
    EXPECT_EQ(printed, "FT_New_Memory_Face failed " + std::to_string(zolttest::faceError(notFont)) + " ! \n");
    EXPECT_EQ(font.texture(), 0u);
    EXPECT_EQ(TextureFontSdf::mFontNames.count("late"), 0u);

    EXPECT_TRUE(font.loadData("late", data(), count(), 30));
    EXPECT_NE(font.texture(), 0u);
    font.renderFont(10, 20, "late", TextureFontSdf::LeftBaseline);
    EXPECT_FALSE(inkBox().empty());

    EXPECT_FALSE(font.loadData(nullptr, data(), count(), 30));
    EXPECT_FALSE(font.load("/nonexistent/font.ttf", 30));
    font.clear();
}

// Font ids follow the order in which names are first built; a second load
// on one instance drops what it had (its vertex array and buffers are
// replaced, not added to) and draws only the new font.
TEST_F(SdfFontTest, SecondLoadStartsOver)
{
    const std::vector<unsigned char> mono = zolttest::fileBytes(zolttest::fontFile("DejaVuSansMono.ttf"));
    TextureFontSdf font, reference;
    ASSERT_TRUE(font.loadData(sans(), data(), count(), 30));
    const zolttest::LiveObjects one = zolttest::liveObjects();
    ASSERT_TRUE(font.loadData("mono", reinterpret_cast<const char*>(mono.data()), int(mono.size()), 30));
    EXPECT_EQ(TextureFontSdf::mFontNames.at("mono"), TextureFontSdf::mFontNames.at(sans()) + 1);
    const zolttest::LiveObjects both = zolttest::liveObjects();
    EXPECT_EQ(both.textures, one.textures + 1) << "the mono atlas";
    EXPECT_EQ(both.vertexArrays, one.vertexArrays);
    EXPECT_EQ(both.buffers, one.buffers);

    font.renderFont(10, 20, "mil", TextureFontSdf::LeftBaseline);
    const std::vector<uint8_t> drawn = red();
    clear();
    ASSERT_TRUE(reference.loadData("mono", nullptr, 0, 30));
    reference.renderFont(10, 20, "mil", TextureFontSdf::LeftBaseline);
    EXPECT_EQ(drawn, red());
    font.clear();
    reference.clear();
}

// An outline grows the glyph and paints the band outside the 0.5 edge in
// its colour; without a width no pixel takes the outline colour.
TEST_F(SdfFontTest, OutlineBandInItsColour)
{
    TextureFontSdf font;
    ASSERT_TRUE(font.loadData(sans(), data(), count(), 50));
    font.setOutlineColor(Vector4<float>(1, 0, 0, 1));
    auto outlined = [&](float width, int& lit, int& redOnly) {
        clear();
        font.setOutlineWidth(width);
        font.renderFont(20, 20, "O", TextureFontSdf::LeftBaseline);
        const std::vector<uint8_t> pixels = gl->readPixels();
        lit = redOnly = 0;
        for (size_t i = 0; i < pixels.size(); i += 4) {
            lit += pixels[i + 3] >= 128 ? 1 : 0;
            redOnly += pixels[i] >= 128 && pixels[i + 1] < 64 ? 1 : 0;
        }
    };
    int plainLit = 0, plainRed = 0, lit = 0, red = 0;
    outlined(0.0f, plainLit, plainRed);
    EXPECT_EQ(plainRed, 0);
    outlined(0.001f, lit, red);
    EXPECT_EQ(red, 0) << "0.001 and less draws no outline";
    outlined(0.15f, lit, red);
    EXPECT_GT(lit, plainLit);
    EXPECT_GT(red, 0);
    EXPECT_NEAR(lit - plainLit, red, red * 0.35) << "the band outside the edge is the outline";
    font.clear();
}

// Baked text scales its quads by the instance's size and, on the baseline,
// lands where immediate text does; aligned on its top it hangs by the text's
// own tallest glyph, not the font's.
TEST_F(SdfFontTest, BakedTextAndItsOwnHeight)
{
    TextureFontSdf font;
    ASSERT_TRUE(font.loadData(sans(), data(), count(), 25));
    font.renderFont(20, 30, "Mix", TextureFontSdf::LeftBaseline);
    const std::vector<uint8_t> immediate = red();
    clear();
    font.addText("Mix", translation(20, 30), TextureFontSdf::LeftBaseline);
    font.render();
    const std::vector<uint8_t> baked = red();
    int differing = 0;
    for (size_t i = 0; i < baked.size(); ++i)
        differing += std::abs(int(baked[i]) - int(immediate[i])) > 3 ? 1 : 0;
    EXPECT_EQ(differing, 0);

    clear();
    font.renderFont(20, 60, "ace", TextureFontSdf::LeftTop);
    const Box hanging = inkBox();
    clear();
    font.clearVertex();
    font.addText("ace", translation(20, 60), TextureFontSdf::LeftTop);
    font.render();
    const Box bakedHanging = inkBox();
    const ReferenceFace face(path, 50);
    int tallestOwn = 0;
    for (char c : std::string("ace"))
        tallestOwn = std::max(tallestOwn, face.render(static_cast<unsigned char>(c)).rows);
    const double expectedRise = (face.maxOutlineHeight() - tallestOwn) * 0.5;
    EXPECT_NEAR(bakedHanging.y0 - hanging.y0, expectedRise, 1.0);
    font.clear();
}

// The class's own routine: an empty image finds no edge (min and max stay
// at 1000 and -1000) and every pixel becomes 130; a filled square rises
// from 0 at the farthest pixel found to 255 deepest inside.
TEST_F(SdfFontTest, OwnDistanceRoutine)
{
    TextureFontSdf font;
    std::vector<unsigned char> empty(16 * 16, 0);
    std::string printed = zolttest::stdoutOf([&] { font.calcSdf(empty.data(), 16, 16); });
    EXPECT_EQ(printed, "Font SDF minDist 1000.000000 maxDist -1000.000000\n");
    EXPECT_EQ(std::count(empty.begin(), empty.end(), 130), 256);
    printed = zolttest::stdoutOf([&] { font.calcSdf(empty.data(), 0, 16); });
    EXPECT_EQ(printed, "Font SDF minDist 1000.000000 maxDist -1000.000000\n");

    std::vector<unsigned char> square(32 * 32, 0);
    for (int y = 10; y < 22; ++y)
        for (int x = 10; x < 22; ++x)
            square[size_t(y * 32 + x)] = 255;
    printed = zolttest::stdoutOf([&] { font.calcSdf(square.data(), 32, 32); });
    EXPECT_EQ(printed.rfind("Font SDF minDist -6.000000 maxDist 14.", 0), 0u) << printed;
    EXPECT_EQ(square[size_t(15 * 32 + 15)], 255) << "deepest inside";
    EXPECT_EQ(square[0], 0) << "the farthest pixel found";
    for (int x = 0; x < 15; ++x)
        EXPECT_LE(square[size_t(16 * 32 + x)], square[size_t(16 * 32 + x + 1)]) << x;

    // getNearest: the sign says inside, the window stops at the image.
    std::vector<unsigned char> dot(9, 0);
    dot[4] = 255;
    float d = 0;
    EXPECT_TRUE(TextureFontSdf::getNearest(dot.data(), 3, 3, 1, 1, 1, d));
    EXPECT_FLOAT_EQ(d, -1.0f);
    EXPECT_TRUE(TextureFontSdf::getNearest(dot.data(), 3, 3, 0, 0, 1, d));
    EXPECT_FLOAT_EQ(d, std::sqrt(2.0f));
    std::vector<unsigned char> flat(16 * 16, 0);
    EXPECT_FALSE(TextureFontSdf::getNearest(flat.data(), 16, 16, 0, 0, 3, d));
    EXPECT_FLOAT_EQ(d, std::sqrt(18.0f));
}
