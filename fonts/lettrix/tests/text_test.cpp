// Drawing and measuring strings: the Latin-1 rewrite in the caller's buffer,
// metrics against FreeType's advances, the ink of a drawn string inside its
// measured box, bitmap glyphs where FreeType puts them, the GL state left
// behind, and the preview image against FreeType.
#include "GlTestContext.h"
#include "LettrixTestSupport.h"

#include <QTemporaryDir>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace lettrixtest;

namespace {

constexpr testgl::Rgba kBlack{0, 0, 0, 255};

// A writable copy of a text for the functions that rewrite in place.
std::vector<char> writable(const std::string& text)
{
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    return buffer;
}

// Advances of the codes of `text` as FreeType gives them with the flags the
// font was built with.
int oracleAdvances(const OracleFace& oracle, const std::string& codes, int flags)
{
    int sum = 0;
    for (unsigned char c : codes) {
        Glyph g;
        EXPECT_TRUE(oracle.glyph(c, flags, g));
        sum += g.advance;
    }
    return sum;
}

class FontText : public ::testing::Test {
protected:
    testgl::Context gl{480, 120};
    Library library;

    void clear()
    {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        gl.usePixelProjection();
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
};

// The preview image as the algorithm composes it, from FreeType's own
// metrics and bitmaps: black ink on white, glyph boxes transparent.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

Image oraclePreview(const OracleFace& oracle, const std::string& text)
{
    const std::string sample = text.substr(0, 31);
    std::vector<long> xs(sample.size(), -1);
    long x = 0, ascent = 0, descent = 0;
    for (size_t i = 0; i < sample.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(sample[i]);
        if (c >= 128 || FT_Load_Char(oracle.face(), c, FT_LOAD_DEFAULT) != 0)
            continue;
        const FT_Glyph_Metrics& m = oracle.face()->glyph->metrics;
        xs[i] = x;
        x += m.width / 64 + 3;
        ascent = std::max<long>(ascent, m.horiBearingY / 64);
        descent = std::min<long>(descent, (m.horiBearingY - m.height) / 64);
    }
    Image image;
    image.width = int(x);
    image.height = int(ascent - descent);
    image.rgba.assign(size_t(image.width) * size_t(image.height) * 4, 255);
    for (size_t i = 0; i < sample.size(); ++i) {
        Glyph g;
        if (xs[i] < 0 || !oracle.glyph(static_cast<unsigned char>(sample[i]), FT_LOAD_RENDER, g))
            continue;
        for (int k = 0; k < g.rows; ++k) {
            const long y = ascent - g.top + k;
            for (int m = 0; m < g.width && y >= 0 && y < image.height && xs[i] + m < image.width; ++m) {
                uint8_t* p = &image.rgba[(size_t(y) * size_t(image.width) + size_t(xs[i] + m)) * 4];
                p[0] = p[1] = p[2] = uint8_t(255 - g.at(m, k));
                p[3] = 0;
            }
        }
    }
    return image;
}

Image preview(const char* family, int style, const std::string& text, int expectedResult = 0)
{
    unsigned char* pixels = nullptr;
    Image image;
    EXPECT_EQ(ftFontPreview(family, style, text.c_str(), &pixels, &image.width, &image.height), expectedResult);
    if (pixels)
        image.rgba.assign(pixels, pixels + size_t(image.width) * size_t(image.height) * 4);
    ftFree(pixels);
    return image;
}

void expectSameImage(const Image& actual, const Image& expected)
{
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    EXPECT_TRUE(actual.rgba == expected.rgba);
}

} // namespace

TEST(FontRewrite, LatinLettersMoveToSlotsOneToSevenOnceAndForAll)
{
    Library library;
    // Metrics need no GL: a font node built by hand stands for a font.
    FT_DATA_STRUCT* node = ftDataCreate(FT_DATA_FONT);
    for (int j = 0; j < 128; ++j)
        ftiFont(node)->advance[j] = 1000 + j;
    FNT_FONT_STRUCT ft = {FT_FONT_MAGIC, node, 1.0f};
    const struct {
        std::string text;
        std::string rewritten;
    } cases[] = {
        {"\xF6\xD6\xE4\xC4\xFC\xDC\xDF", "\1\2\3\4\5\6\7"},
        {"\xDC" "ber", "\6ber"},
        {"Stra\xDF" "e \xE9\x80\xFF", "Stra\7e \xE9\x80\xFF"},  // other bytes stay
        {"plain", "plain"},
    };
    for (const auto& c : cases) {
        std::vector<char> buffer = writable(c.text);
        int size[2];
        ASSERT_EQ(ftFontStringMetric(&ft, buffer.data(), size), 0);
        EXPECT_EQ(std::string(buffer.data()), c.rewritten);
        int expected = 0;
        for (unsigned char b : c.rewritten)
            expected += b < 128 ? 1000 + b : 0;  // bytes of 128 and above add nothing
        EXPECT_EQ(size[0], expected) << c.rewritten;
        ASSERT_EQ(ftFontStringMetric(&ft, buffer.data(), size), 0);
        EXPECT_EQ(std::string(buffer.data()), c.rewritten);  // a second pass changes nothing
    }
    ftDataDel(node);
}

TEST(FontMetric, RefusesSilentlyAndZeroesTheOutputs)
{
    ftSetDebugLevel(3);
    FNT_FONT_STRUCT fake = {0x1u, nullptr, 1.0f};
    char text[] = "abc";
    int size[2] = {5, 6};
    EXPECT_EQ(captureStdout([&] { EXPECT_EQ(ftFontStringMetric(&fake, text, size), FNT_ERR_INIT); }), "");
    EXPECT_EQ(size[0], 0);
    EXPECT_EQ(size[1], 0);
    Library library(std::vector<std::string>{}, 3);
    size[0] = size[1] = 9;
    EXPECT_EQ(captureStdout([&] { EXPECT_EQ(ftFontStringMetric(nullptr, text, size), FNT_ERR_NULL); }), "");
    EXPECT_EQ(size[0] + size[1], 0);
    EXPECT_EQ(captureStdout([&] { EXPECT_EQ(ftFontStringMetric(&fake, text, size), FNT_ERR_HANDLE); }), "");
    EXPECT_EQ(ftFontStringMetric(&fake, text, nullptr), FNT_ERR_NULL);
}

TEST_F(FontText, ScalableMetricsAreFreeTypeAdvancesTimesTheScaleTruncatedOnce)
{
    ASSERT_TRUE(gl.valid());
    FNT_FONT_STRUCT* ft = ftFontCreate("Arial", 1, 30);
    ASSERT_NE(ft, nullptr);
    OracleFace arial34("arial", 34);
    const int flags = FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT;
    const int cell = expectedAtlas(arial34, 4096).cellHeight;
    const float scale = 30.0f / 34.0f;

    std::vector<char> uber = writable("\xDC" "ber");
    int size[2];
    ASSERT_EQ(ftFontStringMetric(ft, uber.data(), size), 0);
    EXPECT_EQ(std::string(uber.data()), "\6ber");
    const int advances = oracleAdvances(arial34, "\xDC" "ber", flags);
    EXPECT_EQ(size[0], int(float(advances) * scale));
    EXPECT_EQ(size[1], int(float(cell) * scale));

    // The width is truncated once for the whole string, not per glyph.
    const std::string many(40, 'i');
    std::vector<char> is = writable(many);
    ASSERT_EQ(ftFontStringMetric(ft, is.data(), size), 0);
    const int iAdvance = oracleAdvances(arial34, "i", flags);
    EXPECT_EQ(size[0], int(float(40 * iAdvance) * scale));
    EXPECT_NE(size[0], 40 * int(float(iAdvance) * scale));

    // A null string measures as empty; no GL context is needed.
    gl.doneCurrent();
    ASSERT_EQ(ftFontStringMetric(ft, nullptr, size), 0);
    EXPECT_EQ(size[0], 0);
    EXPECT_EQ(size[1], int(float(cell) * scale));
    gl.makeCurrent();
    EXPECT_EQ(ftFontFree(ft), 0);
}

TEST_F(FontText, BitmapMetricsAreUnscaledAdvancesAndTheTallestGlyph)
{
    ASSERT_TRUE(gl.valid());
    FNT_FONT_STRUCT* ft = ftFontCreate("Helvetica [fixed]", 1, 12);
    ASSERT_NE(ft, nullptr);
    OracleFace helv("helvR12", 0);
    int tallest = 0;
    for (int c = 0; c < 128; ++c) {
        Glyph g;
        if (helv.glyph(slotCode(c), FT_LOAD_RENDER | FT_LOAD_MONOCHROME, g))
            tallest = std::max(tallest, g.rows);
    }
    std::vector<char> text = writable("Gr\xFC\xDF" "e, Welt!");
    int size[2];
    ASSERT_EQ(ftFontStringMetric(ft, text.data(), size), 0);
    EXPECT_EQ(size[0], oracleAdvances(helv, "Gr\xFC\xDF" "e, Welt!", FT_LOAD_RENDER | FT_LOAD_MONOCHROME));
    EXPECT_EQ(size[1], tallest);
    EXPECT_EQ(ftFontFree(ft), 0);
}

// The ink of a scalable string lies inside the box the metric reports,
// placed at the current origin: as high as the font's deepest descender to
// its highest top, as wide as the advances, widened only by what FreeType
// says glyphs reach past the advances (the j's hook, an italic f). Ink is
// what is lit by more than a quarter: filtering spreads a faint glow a
// texel further.
TEST_F(FontText, InkOfAScalableStringLiesInsideItsMeasuredBox)
{
    ASSERT_TRUE(gl.valid());
    const struct {
        const char* family;
        int style;
        const char* face;
        int size;
        int quantised;
        const char* text;
    } cases[] = {
        {"Arial", 1, "arial", 30, 34, "Hello World"},
        {"Arial", 1, "arial", 12, 14, "jumpy (quick) fox"},
        {"Arial", 2, "arialbd", 40, 50, "\xD6lg\xE4rten"},
        {"Courier New [monospace]", 1, "cour", 20, 20, "[Qjy_] {|}"},
        {"Arial", 4, "ariali", 25, 25, "fly"},
        {"Arial", 1, "arial", 90, 80, "Ag"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.family) + " " + c.text);
        FNT_FONT_STRUCT* ft = ftFontCreate(c.family, c.style, c.size);
        ASSERT_NE(ft, nullptr);
        std::vector<char> text = writable(c.text);
        int size[2];
        ASSERT_EQ(ftFontStringMetric(ft, text.data(), size), 0);

        OracleFace oracle(c.face, c.quantised);
        int pen = 0, left = 0, right = 0;
        for (const char* p = text.data(); *p; ++p) {
            Glyph g;
            ASSERT_TRUE(oracle.glyph(static_cast<unsigned char>(*p), FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT, g));
            left = std::min(left, pen + g.left);
            right = std::max(right, pen + g.left + g.width);
            pen += g.advance;
        }
        const float scale = float(c.size) / float(c.quantised);
        const int x0 = 20 + int(std::floor(float(left) * scale));
        const int x1 = 20 + std::max(size[0], int(std::ceil(float(right) * scale)));

        clear();
        glTranslatef(20.0f, 10.0f, 0.0f);
        ASSERT_EQ(ftFontRender(ft, text.data()), 0);
        const testgl::Box ink = gl.inkBounds(kBlack, 64);
        ASSERT_FALSE(ink.empty());
        EXPECT_GE(ink.x0, x0);
        EXPECT_LE(ink.x1, x1);
        EXPECT_GE(ink.y0, 10);
        // The height is truncated to whole pixels; the ink may light the
        // pixel row whose centre the fraction covers.
        EXPECT_LE(ink.y1, 10 + size[1] + 1);
        EXPECT_GT(ink.x1 - ink.x0, size[0] * 3 / 4);
        EXPECT_GT(ink.y1 - ink.y0, size[1] / 2);
        EXPECT_EQ(ftFontFree(ft), 0);
    }
}

// Drawn at 60 pixels from the 80-pixel atlas, whose rows wrap at 4096
// texels: every letter of both alphabets shows ink within its advance.
TEST_F(FontText, TheAlphabetAtSixtyPixelsShowsEveryLetter)
{
    testgl::Context wide(1400, 160);
    ASSERT_TRUE(wide.valid());
    FNT_FONT_STRUCT* ft = ftFontCreate("Arial", 1, 60);
    ASSERT_NE(ft, nullptr);
    const FNT_CACHED_FONT_STRUCT* f = fontOf(ft);
    ASSERT_GT(f->texBottom[static_cast<unsigned char>('z')], 0.0f);  // the lower-case letters sit in a later row
    for (const std::string alphabet : {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz"}) {
        SCOPED_TRACE(alphabet);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        wide.usePixelProjection();
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glTranslatef(10.0f, 40.0f, 0.0f);
        std::vector<char> text = writable(alphabet);
        ASSERT_EQ(ftFontRender(ft, text.data()), 0);
        float pen = 10.0f;
        for (char letter : alphabet) {
            const float advance = float(f->advance[int(letter)]) * ft->scale;
            const int from = int(std::ceil(pen + 1.0f)), to = int(pen + advance - 1.0f);
            EXPECT_GT(wide.countPixels(kBlack, 0, from, 0, to, 160), (to - from) * 160 / 2)
                << "no ink for " << letter;  // most pixels stay black...
            EXPECT_LT(wide.countPixels(kBlack, 0, from, 0, to, 160), (to - from) * 160 - 40)
                << "no ink for " << letter;  // ...but the letter's own are lit
            pen += advance;
        }
    }
    EXPECT_EQ(ftFontFree(ft), 0);
    gl.makeCurrent();
}

// What a bitmap font draws at (10, 10): FreeType's glyphs of `text`, the
// baseline at half the font's deepest descent above the origin.
std::vector<uint8_t> expectedBitmapText(const OracleFace& oracle, const FNT_CACHED_FONT_STRUCT* f,
                                        const std::vector<unsigned long>& codes, int width, int height)
{
    std::vector<uint8_t> expected(size_t(width) * size_t(height), 0);
    float x = 10.0f;
    const float y = 10.0f + float(f->rasterY) * 0.5f;
    for (unsigned long code : codes) {
        Glyph g;
        EXPECT_TRUE(oracle.glyph(code, FT_LOAD_RENDER | FT_LOAD_MONOCHROME, g));
        const int left = int(std::floor(x + float(g.left)));
        const int bottom = int(std::floor(y - float(g.rows - g.top)));
        for (int k = 0; k < g.rows; ++k)
            for (int m = 0; m < g.width; ++m)
                if (g.at(m, k))
                    expected[size_t(bottom + g.rows - 1 - k) * size_t(width) + size_t(left + m)] = 255;
        x += float(g.advance);
    }
    return expected;
}

// Bitmap glyphs land exactly where FreeType's metrics put them, whatever
// the row padding of the face (the compiled-in faces pad rows to 4 bytes, a
// BDF face to 1).
TEST_F(FontText, BitmapGlyphsLandWhereFreeTypePutsThem)
{
    ASSERT_TRUE(gl.valid());
    QTemporaryDir dir;
    const std::string tiny = bdfFont("Tiny", 9);
    ASSERT_TRUE(writeFile(dir.path().toStdString() + "/tiny.ttf", tiny));
    ASSERT_EQ(ftLibraryAddPath(dir.path().toStdString().c_str()), 0);
    ASSERT_EQ(ftLibraryParseFonts(), 0);
    const struct {
        const char* family;
        int style;
        int size;
        std::vector<uint8_t> face;
        std::string text;
        std::vector<unsigned long> codes;
    } cases[] = {
        {"Helvetica [fixed]", 1, 12, buildinBytes("helvR12"), "Ag\xFCy", {'A', 'g', 0xFC, 'y'}},
        {"Courier [fixed]", 2, 20, buildinBytes("courB14"), "(q)", {'(', 'q', ')'}},
        {"Tiny [fixed]", 1, 9, std::vector<uint8_t>(tiny.begin(), tiny.end()), "gAg", {'g', 'A', 'g'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        FNT_FONT_STRUCT* ft = ftFontCreate(c.family, c.style, c.size);
        ASSERT_NE(ft, nullptr);
        OracleFace oracle(c.face, 0);
        clear();
        glTranslatef(10.0f, 10.0f, 0.0f);
        std::vector<char> text = writable(c.text);
        ASSERT_EQ(ftFontRender(ft, text.data()), 0);
        const std::vector<uint8_t> pixels = gl.readPixels();
        const std::vector<uint8_t> expected = expectedBitmapText(oracle, fontOf(ft), c.codes, gl.width(), gl.height());
        int wrong = 0, inked = 0;
        for (size_t i = 0; i < expected.size(); ++i) {
            wrong += pixels[i * 4] != expected[i];
            inked += expected[i] != 0;
        }
        EXPECT_GT(inked, 20);
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(ftFontFree(ft), 0);
    }
}

// A byte of 128 and above draws slot 0, never the lists after the font's
// 128 (here those of the next font).
TEST_F(FontText, BitmapBytesAbove127DrawSlotZero)
{
    ASSERT_TRUE(gl.valid());
    FNT_FONT_STRUCT* ft = ftFontCreate("Helvetica [fixed]", 1, 12);
    FNT_FONT_STRUCT* next = ftFontCreate("Helvetica [fixed]", 1, 24);
    ASSERT_NE(ft, nullptr);
    ASSERT_NE(next, nullptr);
    const FNT_CACHED_FONT_STRUCT* f = fontOf(ft);
    ASSERT_EQ(fontOf(next)->listBase, f->listBase + 128);
    clear();
    glTranslatef(10.0f, 10.0f, 0.0f);
    std::vector<char> high = writable("\xE9\xE9x");
    ASSERT_EQ(ftFontRender(ft, high.data()), 0);
    const std::vector<uint8_t> highPixels = gl.readPixels();
    clear();
    glRasterPos2f(10.0f, 10.0f + float(f->rasterY) * 0.5f);
    glCallList(f->listBase);
    glCallList(f->listBase);
    glCallList(f->listBase + 'x');
    EXPECT_TRUE(gl.readPixels() == highPixels);
    EXPECT_EQ(ftFontFree(next), 0);
    EXPECT_EQ(ftFontFree(ft), 0);
}

TEST_F(FontText, DrawingLeavesTheScaleOnTheMatrixAndTexturingOff)
{
    ASSERT_TRUE(gl.valid());
    FNT_FONT_STRUCT* scalable = ftFontCreate("Arial", 1, 30);
    FNT_FONT_STRUCT* bitmap = ftFontCreate("Courier [fixed]", 1, 14);
    ASSERT_NE(scalable, nullptr);
    ASSERT_NE(bitmap, nullptr);
    clear();
    glBlendFunc(GL_ONE, GL_ONE);
    char text[] = "state";
    ASSERT_EQ(ftFontRender(scalable, text), 0);
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_FLOAT_EQ(m[0], 30.0f / 34.0f);
    EXPECT_FLOAT_EQ(m[5], 30.0f / 34.0f);
    EXPECT_FLOAT_EQ(m[10], 1.0f);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLint value = 0;
    glGetIntegerv(GL_BLEND_SRC, &value);
    EXPECT_EQ(value, GL_ONE);  // the blend function is the caller's

    // The bitmap path moves only the raster position.
    glLoadIdentity();
    glListBase(7);
    GLfloat before[4], after[4];
    glRasterPos2f(3.0f, 4.0f);
    glGetFloatv(GL_CURRENT_RASTER_POSITION, before);
    ASSERT_EQ(ftFontRenderRaster(bitmap, text), 0);
    glGetFloatv(GL_CURRENT_RASTER_POSITION, after);
    EXPECT_NE(after[0], before[0]);
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_FLOAT_EQ(m[0], 1.0f);
    glGetIntegerv(GL_LIST_BASE, &value);
    EXPECT_EQ(value, 7);

    // A scalable font has no lists to draw through.
    clear();
    ASSERT_EQ(ftFontRenderRaster(scalable, text), 0);
    EXPECT_TRUE(gl.inkBounds(kBlack).empty());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(ftFontFree(scalable), 0);
    EXPECT_EQ(ftFontFree(bitmap), 0);
}

TEST_F(FontText, DrawingRefusesBadCallsWithItsMessages)
{
    ASSERT_TRUE(gl.valid());
    ftSetDebugLevel(3);
    FNT_FONT_STRUCT* ft = ftFontCreate("Arial", 1, 12);
    ASSERT_NE(ft, nullptr);
    FNT_FONT_STRUCT fake = {0x2u, nullptr, 1.0f};
    char text[] = "x";
    using Draw = int (*)(FNT_FONT_STRUCT*, char*);
    for (Draw draw : {Draw(ftFontRender), Draw(ftFontRenderRaster)}) {
        EXPECT_EQ(captureStdout([&] { EXPECT_EQ(draw(ft, nullptr), FNT_ERR_NULL); }), "");
        EXPECT_EQ(captureStdout([&] { EXPECT_EQ(draw(nullptr, text), FNT_ERR_NULL); }),
                  shownMessage(FNT_MSG_ERROR, "ftFontRender: ft = 0 !\n"));
        EXPECT_EQ(captureStdout([&] { EXPECT_EQ(draw(&fake, text), FNT_ERR_HANDLE); }),
                  shownMessage(FNT_MSG_ERROR, "ftFontRender: wrong descriptor !\n"));
        gl.doneCurrent();
        EXPECT_EQ(captureStdout([&] { EXPECT_EQ(draw(ft, text), FNT_ERR_CONTEXT); }),
                  shownMessage(FNT_MSG_ERROR, "ftFontRender: No valid GLX context !\n"));
        gl.makeCurrent();
    }
    EXPECT_EQ(ftFontFree(ft), 0);
    ASSERT_EQ(ftLibraryFree(), 0);
    EXPECT_EQ(captureStdout([&] { EXPECT_EQ(ftFontRender(&fake, text), FNT_ERR_INIT); }),
              shownMessage(FNT_MSG_ERROR, "Font Library not initialized !\n"));
}

TEST(FontPreview, ComposesFreeTypeGlyphsBlackOnWhite)
{
    Library library;
    const struct {
        const char* family;
        int style;
        const char* face;
        int size;  // 0: the bitmap face's own strike
        const char* text;
    } cases[] = {
        {"Arial", 1, "arial", 50, "Ag!"},
        {"Courier New [monospace]", 8, "courbi", 50, "x = 1;"},
        {"Courier [fixed]", 1, "courR24", 0, "Mono"},  // 50 is nearest to the 34-pixel face
        {"Arial", 1, "arial", 50, "A\xE9" "B\x01"},     // no glyph for bytes of 128 and above
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        OracleFace oracle(c.face, c.size);
        const Image expected = oraclePreview(oracle, c.text);
        ASSERT_GT(expected.width, 0);
        expectSameImage(preview(c.family, c.style, c.text), expected);
    }
    expectSameImage(preview("Arial", 1, "A\xE9" "B"), preview("Arial", 1, "AB"));
}

TEST(FontPreview, CutsTheTextTo31CharactersAndFallsBackToArial)
{
    Library library({}, 2);
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJ";
    expectSameImage(preview("Arial", 1, alphabet), preview("Arial", 1, alphabet.substr(0, 31)));
    Image missing;
    EXPECT_EQ(captureStdout([&] { missing = preview("Nope", 1, "Hi"); }),
              shownMessage(FNT_MSG_WARNING, "Warning: font <Nope> replaced by <Arial>\n"));
    expectSameImage(missing, preview("Arial", 1, "Hi"));
    const Image empty = preview("Arial", 1, "");
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.height, 0);
}

TEST(FontPreview, RefusesWithoutLibraryFamilyOrFont)
{
    ftSetDebugLevel(1);
    unsigned char* image = reinterpret_cast<unsigned char*>(1);
    int width = 5, height = 5;
    EXPECT_EQ(captureStdout([&] { EXPECT_EQ(ftFontPreview("Arial", 1, "x", &image, &width, &height), FNT_ERR_INIT); }),
              shownMessage(FNT_MSG_ERROR, "Font Library not initialized !\n"));
    EXPECT_EQ(image, nullptr);
    EXPECT_EQ(width + height, 0);
    ASSERT_EQ(ftLibraryInit(), 1);  // not catalogued: nothing to find
    EXPECT_EQ(captureStdout([&] { EXPECT_EQ(ftFontPreview(nullptr, 1, "x", &image, &width, &height), FNT_ERR_FAMILY); }),
              shownMessage(FNT_MSG_ERROR, "ftFontPreview: family = NULL !\n"));
    EXPECT_EQ(captureStdout([&] { EXPECT_EQ(ftFontPreview("Arial", 1, "x", &image, &width, &height), FNT_ERR_FAMILY); }),
              shownMessage(FNT_MSG_ERROR, "ftFontPreview: could not find font!\n"));
    EXPECT_EQ(ftFontPreview("Arial", 1, "x", nullptr, &width, &height), FNT_ERR_NULL);
    ftLibraryFree();
}
