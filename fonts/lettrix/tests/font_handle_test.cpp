// Font handles in GL contexts made by the tests: sharing per context by
// reference count, size quantisation, release in the right context, the
// atlas against FreeType, the display lists, and the GL state left behind.
#include "GlTestContext.h"
#include "LettrixTestSupport.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace lettrixtest;

namespace {

// Counts the entries in the library's cached font list. Tests use the count to show whether
// handles share one cached font or get separate ones.
int cachedFonts()
{
    int n = 0;
    for (FT_DATA_STRUCT* node = ftLibrary.fonts.first; node; node = node->next)
        ++n;
    return n;
}

// Every slot's cell holds the glyph FreeType renders, bottom row first.
void expectCellsHoldFreeTypeGlyphs(const FNT_CACHED_FONT_STRUCT* f, const testgl::TextureImage& atlas,
                                   const OracleFace& oracle)
{
    // All 128 slots are compared with the oracle's rendering of slotCode(j), using the same load
    // flags.
    for (int j = 0; j < 128; ++j) {
        SCOPED_TRACE("slot " + std::to_string(j));
        Glyph g;
        ASSERT_TRUE(oracle.glyph(slotCode(j), FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT, g));
        EXPECT_EQ(f->rows[j], g.rows);
        EXPECT_EQ(f->advance[j], g.advance);
        EXPECT_EQ(f->top[j], float(g.top));
        // Texture coordinates are fractions of the atlas, so scaling and rounding gives the cell's
        // texel origin; for example, texLeft 0.25 in a 128-wide atlas is column 32.
        const int cx = int(std::lround(f->texLeft[j] * float(atlas.width)));
        const int cy = int(std::lround(f->texBottom[j] * float(atlas.height)));
        // Cells start at whole multiples of cellHeight, which also holds for rows that wrapped.
        EXPECT_EQ(cy % f->cellHeight, 0);
        EXPECT_NEAR(f->texRight[j] - f->texLeft[j], float(g.width) / float(atlas.width), 1e-6);
        // These asserts stop before any texel outside the atlas is read.
        ASSERT_LE(cx + g.width, atlas.width);
        ASSERT_LE(cy + g.rows, atlas.height);
        int wrong = 0;
        // Atlas row l is compared with glyph row rows-1-l because the atlas holds the glyph bottom
        // row first. The texel's alpha must equal the glyph's coverage.
        for (int l = 0; l < g.rows; ++l)
            for (int m = 0; m < g.width; ++m)
                wrong += atlas.at(cx + m, cy + l).a != g.at(m, g.rows - 1 - l);
        EXPECT_EQ(wrong, 0);
        // The three texels after the cell stay empty.
        for (int l = 0; l < f->cellHeight; ++l)
            for (int m = f->glyphWidth[j]; m < f->glyphWidth[j] + 3 && cx + m < atlas.width; ++m)
                wrong += atlas.at(cx + m, cy + l).a != 0;
        EXPECT_EQ(wrong, 0);
    }
}

// Members are built in declaration order, so the GL context exists before the Library object and
// is destroyed after it.
class FontHandles : public ::testing::Test {
protected:
    testgl::Context gl{128, 64};
    Library library;
};

} // namespace

TEST_F(FontHandles, ScalableFontsAreSharedPerSizeStepByReferenceCount)
{
    ASSERT_TRUE(gl.valid());
    // At level 3 info messages are printed in full, so creation and release messages can be
    // compared.
    ftSetDebugLevel(3);
    FNT_FONT_STRUCT* a = nullptr;
    // The asked size 30 maps to the step 34. The handle's scale of 30/34 brings drawing back to
    // the asked size.
    EXPECT_EQ(captureStdout([&] { a = ftFontCreate("Arial", 1, 30); }),
              shownMessage(FNT_MSG_INFO, "create new font <Arial> 34\n"));
    ASSERT_NE(a, nullptr);
    FNT_CACHED_FONT_STRUCT* f = fontOf(a);
    EXPECT_STREQ(f->name, "Arial");
    EXPECT_EQ(f->style, 1);
    EXPECT_EQ(f->size, 34);
    EXPECT_EQ(f->scalable, 1);
    EXPECT_EQ(f->refCount, 1);
    EXPECT_EQ(f->glContext, gl.nativeContext());
    EXPECT_EQ(a->scale, 30.0f / 34.0f);
    EXPECT_EQ(ftFontScalable(a), 1);

    // The size 32 also maps to step 34, so a second, distinct handle shares the same cached font
    // and the reference count rises to 2.
    FNT_FONT_STRUCT* b = nullptr;
    EXPECT_EQ(captureStdout([&] { b = ftFontCreate("Arial", 1, 32); }),
              shownMessage(FNT_MSG_INFO, "create existing font <Arial> 34\n"));
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(b->font, a->font);
    EXPECT_EQ(f->refCount, 2);
    EXPECT_EQ(b->scale, 32.0f / 34.0f);

    // Another style is a separate cache entry even at the same step.
    FNT_FONT_STRUCT* bold = ftFontCreate("Arial", 2, 30);
    ASSERT_NE(bold, nullptr);
    EXPECT_NE(bold->font, a->font);
    EXPECT_EQ(cachedFonts(), 2);

    const GLuint texture = f->texture;
    EXPECT_TRUE(glIsTexture(texture));
    // The first free only drops the count to 1 and the texture survives. The second free deletes
    // the cached font and its texture.
    EXPECT_EQ(captureStdout([&] { EXPECT_EQ(ftFontFree(a), 0); }),
              shownMessage(FNT_MSG_INFO, "delete reference <Arial> 34 ref = 1\n"));
    EXPECT_TRUE(glIsTexture(texture));
    EXPECT_EQ(captureStdout([&] { EXPECT_EQ(ftFontFree(b), 0); }),
              shownMessage(FNT_MSG_INFO, "delete Font <Arial> 34\n"));
    EXPECT_FALSE(glIsTexture(texture));
    EXPECT_EQ(cachedFonts(), 1);
    EXPECT_EQ(ftFontFree(bold), 0);
    EXPECT_EQ(cachedFonts(), 0);
}

TEST_F(FontHandles, ScalableSizesAreQuantisedToEightSteps)
{
    ASSERT_TRUE(gl.valid());
    // The steps are 11, 14, 17, 20, 25, 34, 50 and 80. A size maps to the smallest step not below
    // it, anything up to 11 maps to 11, and anything above 50 maps to 80. For example, 21 goes to
    // 25, and 100 goes to 80 with scale 1.25.
    const struct {
        int asked;
        int quantised;
    } cases[] = {{-5, 11}, {0, 11},  {11, 11}, {12, 14}, {14, 14}, {15, 17}, {17, 17}, {18, 20}, {20, 20},
                 {21, 25}, {25, 25}, {26, 34}, {34, 34}, {35, 50}, {50, 50}, {51, 80}, {100, 80}};
    std::vector<FNT_FONT_STRUCT*> handles;
    for (const auto& c : cases) {
        FNT_FONT_STRUCT* ft = ftFontCreate("Courier New [monospace]", 1, c.asked);
        ASSERT_NE(ft, nullptr) << c.asked;
        EXPECT_EQ(fontOf(ft)->size, c.quantised) << c.asked;
        EXPECT_EQ(ft->scale, float(c.asked) / float(c.quantised)) << c.asked;
        handles.push_back(ft);
    }
    EXPECT_EQ(cachedFonts(), 8);  // one atlas per step
    for (FNT_FONT_STRUCT* ft : handles)
        EXPECT_EQ(ftFontFree(ft), 0);
    EXPECT_EQ(cachedFonts(), 0);
}

TEST_F(FontHandles, BitmapFontsUseTheNearestSizeKeyAndCacheUnderIt)
{
    ASSERT_TRUE(gl.valid());
    // Bitmap fonts are never scaled: scale stays 1, and the cached size is the nearest size key.
    FNT_FONT_STRUCT* ten = ftFontCreate("Helvetica [fixed]", 1, 10);
    ASSERT_NE(ten, nullptr);
    EXPECT_EQ(fontOf(ten)->size, 10);
    EXPECT_EQ(fontOf(ten)->scalable, 0);
    EXPECT_EQ(ten->scale, 1.0f);
    EXPECT_EQ(ftFontScalable(ten), 0);

    // 9 is as near to 8 as to 10: the first, 8, is built and cached as 8.
    FNT_FONT_STRUCT* nine = ftFontCreate("Helvetica [fixed]", 1, 9);
    ASSERT_NE(nine, nullptr);
    EXPECT_EQ(fontOf(nine)->size, 8);
    // Asking for 8 finds the entry stored under 8 for the request of 9, so the handles share it.
    FNT_FONT_STRUCT* eight = ftFontCreate("Helvetica [fixed]", 1, 8);
    EXPECT_EQ(eight->font, nine->font);
    EXPECT_EQ(fontOf(eight)->refCount, 2);
    // A repeated request for 9 does not reuse that entry, and a third cached font is built.
    FNT_FONT_STRUCT* nineAgain = ftFontCreate("Helvetica [fixed]", 1, 9);
    EXPECT_NE(nineAgain->font, nine->font);
    EXPECT_EQ(cachedFonts(), 3);
    for (FNT_FONT_STRUCT* ft : {ten, nine, eight, nineAgain})
        EXPECT_EQ(ftFontFree(ft), 0);
}

TEST_F(FontHandles, UnknownFamiliesBuildArialAtTheAskedSizeWithinAtlasBounds)
{
    ASSERT_TRUE(gl.valid());
    // At level 2 warnings are printed but info lines are not.
    ftSetDebugLevel(2);
    FNT_FONT_STRUCT* ft = nullptr;
    // The info line about the new font shows as its reset sequence only.
    EXPECT_EQ(captureStdout([&] { ft = ftFontCreate("Nope", 1, 30); }),
              "\33[0m" + shownMessage(FNT_MSG_WARNING, "Warning: font <Nope> replaced by <Arial>\n"));
    ASSERT_NE(ft, nullptr);
    // The cached font keeps the asked family name. The Arial fallback is built at exactly 30, not
    // at a step, so scale is 1.
    EXPECT_STREQ(fontOf(ft)->name, "Nope");
    EXPECT_EQ(fontOf(ft)->size, 30);
    EXPECT_EQ(fontOf(ft)->scalable, 1);
    EXPECT_EQ(ft->scale, 1.0f);
    OracleFace arial30("arial", 30);
    // The cell height must match what FreeType's Arial at 30 needs, laid out with rows of at most
    // 4096 texels.
    EXPECT_EQ(fontOf(ft)->cellHeight, expectedAtlas(arial30, 4096).cellHeight);

    // Sizes beyond the largest step are drawn scaled up from it, never
    // built at any size a caller asks for; none below one pixel.
    FNT_FONT_STRUCT* huge = ftFontCreate("Nope", 1, 100000);
    ASSERT_NE(huge, nullptr);
    // The recorded size is the asked one, but the atlas is built at 80, so scale is 100000/80 =
    // 1250 and the cell height equals Arial 80's.
    EXPECT_EQ(fontOf(huge)->size, 100000);
    EXPECT_EQ(huge->scale, 100000.0f / 80.0f);
    FNT_FONT_STRUCT* arial80 = ftFontCreate("Arial", 1, 80);
    EXPECT_EQ(fontOf(huge)->cellHeight, fontOf(arial80)->cellHeight);
    FNT_FONT_STRUCT* negative = ftFontCreate("Nope", 1, -40);
    ASSERT_NE(negative, nullptr);
    // A negative size gives scale 1 and an atlas laid out for a 1-pixel face.
    EXPECT_EQ(negative->scale, 1.0f);
    OracleFace arial1("arial", 1);
    EXPECT_EQ(fontOf(negative)->cellHeight, expectedAtlas(arial1, 4096).cellHeight);
    for (FNT_FONT_STRUCT* h : {ft, huge, arial80, negative})
        EXPECT_EQ(ftFontFree(h), 0);
}

TEST_F(FontHandles, AnotherContextGetsItsOwnFontAndFreesOnlyItsOwn)
{
    ASSERT_TRUE(gl.valid());
    FNT_FONT_STRUCT* first = ftFontCreate("Arial", 1, 30);
    ASSERT_NE(first, nullptr);
    testgl::Context other(64, 64);  // not sharing: names mean other objects there
    ASSERT_TRUE(other.valid());
    other.makeCurrent();
    ftSetDebugLevel(3);
    FNT_FONT_STRUCT* second = nullptr;
    // The same family, style and step in another context prints a warning and builds a new cached
    // font owned by that context. The first font's count stays at 1.
    EXPECT_EQ(captureStdout([&] { second = ftFontCreate("Arial", 1, 30); }),
              shownMessage(FNT_MSG_WARNING, "create existing font <Arial> 34 with new context !\n"));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->font, first->font);
    EXPECT_EQ(fontOf(second)->glContext, other.nativeContext());
    EXPECT_EQ(fontOf(first)->refCount, 1);

    // Freed in the wrong context, or with none: -4, and the handle stays good.
    EXPECT_EQ(captureStdout([&] { EXPECT_EQ(ftFontFree(first), FNT_ERR_CONTEXT); }), "");  // without a message
    // The magic is unchanged, so the refused handle can still be freed later.
    EXPECT_EQ(first->magic, FT_FONT_MAGIC);
    other.doneCurrent();
    // With no context current at all, the free is also refused.
    EXPECT_EQ(ftFontFree(second), FNT_ERR_CONTEXT);
    gl.makeCurrent();
    // Each font is freed once its own context is current, after which the cache is empty.
    EXPECT_EQ(ftFontFree(first), 0);
    other.makeCurrent();
    EXPECT_EQ(ftFontFree(second), 0);
    EXPECT_EQ(cachedFonts(), 0);
    // The fixture's context is left current, as it was when the test began.
    gl.makeCurrent();
}

TEST_F(FontHandles, CreatingNeedsTheLibraryAFamilyAndAContext)
{
    ASSERT_TRUE(gl.valid());
    ftSetDebugLevel(3);
    EXPECT_EQ(captureStdout([] { EXPECT_EQ(ftFontCreate(nullptr, 1, 12), nullptr); }),
              shownMessage(FNT_MSG_ERROR, "ftFontCreate: family = NULL !\n"));
    gl.doneCurrent();
    // With no current context, creation is refused with a warning and returns null.
    EXPECT_EQ(captureStdout([] { EXPECT_EQ(ftFontCreate("Arial", 1, 12), nullptr); }),
              shownMessage(FNT_MSG_WARNING, "ftFontCreate: No valid GLX context !\n"));
    gl.makeCurrent();
    // Once the library is freed, creation reports that it is not initialised.
    ASSERT_EQ(ftLibraryFree(), 0);
    EXPECT_EQ(captureStdout([] { EXPECT_EQ(ftFontCreate("Arial", 1, 12), nullptr); }),
              shownMessage(FNT_MSG_ERROR, "ftFontCreate: Font Library not initialzed !\n"));
    // Started again but not catalogued: no Arial to fall back on.
    ASSERT_EQ(ftLibraryInit(), 1);
    // The info line is printed before the lookup fails. The failed creation leaves no cache entry
    // behind.
    const std::string out = captureStdout([] { EXPECT_EQ(ftFontCreate("Arial", 1, 12), nullptr); });
    EXPECT_EQ(out, shownMessage(FNT_MSG_INFO, "create new font <Arial> 12\n")
                       + shownMessage(FNT_MSG_ERROR, "font <Arial> 12 not found !\n"));
    EXPECT_EQ(cachedFonts(), 0);
}

TEST_F(FontHandles, FreeRefusesWhatIsNotAHandle)
{
    ASSERT_TRUE(gl.valid());
    ftSetDebugLevel(3);
    // The struct has the shape of a handle, but its magic is not FT_FONT_MAGIC.
    FNT_FONT_STRUCT fake = {0x12345678u, nullptr, 1.0f};
    EXPECT_EQ(captureStdout([] { EXPECT_EQ(ftFontFree(nullptr), FNT_ERR_NULL); }),
              shownMessage(FNT_MSG_ERROR, "ftFontFree: ft = 0 !\n"));
    EXPECT_EQ(captureStdout([&] { EXPECT_EQ(ftFontFree(&fake), FNT_ERR_HANDLE); }),
              shownMessage(FNT_MSG_ERROR, "ftFontFree: wrong descriptor !\n"));
    EXPECT_EQ(captureStdout([&] { EXPECT_EQ(ftFontScalable(&fake), FNT_ERR_HANDLE); }),
              shownMessage(FNT_MSG_ERROR, "ftFontScalable: wrong descriptor !\n"));
    // A null handle is a warning for ftFontScalable but an error for ftFontFree; both return
    // FNT_ERR_NULL.
    EXPECT_EQ(captureStdout([] { EXPECT_EQ(ftFontScalable(nullptr), FNT_ERR_NULL); }),
              shownMessage(FNT_MSG_WARNING, "ftFontScalable: ft = 0 !\n"));
    ASSERT_EQ(ftLibraryFree(), 0);
    // With the library freed, the initialisation check wins: the fake handle yields FNT_ERR_INIT
    // rather than FNT_ERR_HANDLE.
    EXPECT_EQ(captureStdout([&] { EXPECT_EQ(ftFontFree(&fake), FNT_ERR_INIT); }),
              shownMessage(FNT_MSG_ERROR, "Font Library not initialized !\n"));
    EXPECT_EQ(captureStdout([&] { EXPECT_EQ(ftFontScalable(&fake), FNT_ERR_INIT); }),
              shownMessage(FNT_MSG_ERROR, "Font Library not initialized !\n"));
}

// FreeType is the oracle: the atlas is as large as the glyphs' outlines
// need, and each cell holds the glyph FreeType renders.
TEST_F(FontHandles, AtlasCellsHoldTheGlyphsFreeTypeRenders)
{
    ASSERT_TRUE(gl.valid());
    const struct {
        const char* family;
        int style;
        const char* face;
        int size;
    } cases[] = {{"Arial", 1, "arial", 14}, {"Courier New [monospace]", 2, "courbd", 20}, {"Arial", 4, "ariali", 34}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.face);
        FNT_FONT_STRUCT* ft = ftFontCreate(c.family, c.style, c.size);
        ASSERT_NE(ft, nullptr);
        const FNT_CACHED_FONT_STRUCT* f = fontOf(ft);
        OracleFace oracle(c.face, c.size);
        const ExpectedAtlas expected = expectedAtlas(oracle, 4096);
        // These sizes fit in a single row of cells, so width and height follow directly from the
        // expected layout.
        ASSERT_EQ(expected.rows, 1);
        const testgl::TextureImage atlas = gl.readTexture(f->texture);
        EXPECT_EQ(atlas.width, expected.width);
        EXPECT_EQ(atlas.height, expected.height);
        EXPECT_EQ(f->cellHeight, expected.cellHeight);
        // For scalable fonts the line height equals the cell height.
        EXPECT_EQ(f->lineHeight, expected.cellHeight);
        expectCellsHoldFreeTypeGlyphs(f, atlas, oracle);
        EXPECT_EQ(ftFontFree(ft), 0);
    }
}

// At the largest step one row of cells is longer than 4096 texels: rows wrap
// there, and every glyph keeps its cell.
TEST_F(FontHandles, LargeAtlasesWrapAt4096Texels)
{
    ASSERT_TRUE(gl.valid());
    GLint maxTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    ASSERT_GT(maxTexture, 4096);  // the case the wrap exists for
    FNT_FONT_STRUCT* ft = ftFontCreate("Arial", 1, 60);
    ASSERT_NE(ft, nullptr);
    const FNT_CACHED_FONT_STRUCT* f = fontOf(ft);
    // The asked size 60 maps to the largest step, 80.
    ASSERT_EQ(f->size, 80);
    OracleFace oracle("arial", 80);
    const ExpectedAtlas expected = expectedAtlas(oracle, 4096);
    ASSERT_GT(expected.rows, 1);
    const testgl::TextureImage atlas = gl.readTexture(f->texture);
    // The atlas width is capped at 4096, and the remaining cells go into further rows.
    EXPECT_EQ(atlas.width, 4096);
    EXPECT_EQ(atlas.height, expected.height);
    // A bottom coordinate above 0 puts 'z' in a row after the first.
    EXPECT_GT(f->texBottom[static_cast<unsigned char>('z')], 0.0f);
    expectCellsHoldFreeTypeGlyphs(f, atlas, oracle);
    EXPECT_EQ(ftFontFree(ft), 0);
}

TEST_F(FontHandles, BitmapFontsCompileOneDisplayListPerSlot)
{
    ASSERT_TRUE(gl.valid());
    FNT_FONT_STRUCT* ft = ftFontCreate("Courier [fixed]", 1, 14);
    ASSERT_NE(ft, nullptr);
    const FNT_CACHED_FONT_STRUCT* f = fontOf(ft);
    // Bitmap fonts use display lists and no texture, with 128 consecutive lists starting at
    // listBase.
    ASSERT_NE(f->listBase, 0u);
    EXPECT_EQ(f->texture, 0u);
    for (GLuint j = 0; j < 128; ++j)
        EXPECT_TRUE(glIsList(f->listBase + j)) << j;
    OracleFace oracle("courR10", 0);
    int tallest = 0, deepest = 0;
    for (int j = 0; j < 128; ++j) {
        Glyph g;
        // Slots the bitmap face has no glyph for are skipped.
        if (!oracle.glyph(slotCode(j), FT_LOAD_RENDER | FT_LOAD_MONOCHROME, g))
            continue;
        EXPECT_EQ(f->advance[j], g.advance) << j;
        EXPECT_EQ(f->top[j], float(g.top)) << j;
        EXPECT_EQ(f->bearingX[j], g.left) << j;
        tallest = std::max(tallest, g.rows);
        // rows - top is how far a glyph reaches below the baseline. lineHeight must be the tallest
        // bitmap, and rasterY must be the deepest such reach.
        deepest = std::max(deepest, g.rows - g.top);
    }
    EXPECT_EQ(f->lineHeight, tallest);
    EXPECT_EQ(f->rasterY, deepest);
    const GLuint base = f->listBase;
    EXPECT_EQ(ftFontFree(ft), 0);
    // Freeing the font deletes all 128 lists.
    for (GLuint j = 0; j < 128; ++j)
        EXPECT_FALSE(glIsList(base + j)) << j;
}

TEST_F(FontHandles, CreatingLeavesTextureAndBlendingOffAndTheCallersUnpackState)
{
    ASSERT_TRUE(gl.valid());
    // Non-default unpack, texture and blend state is set first, to see which state creation
    // replaces and which it restores.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 3);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    FNT_FONT_STRUCT* scalable = ftFontCreate("Arial", 1, 12);
    ASSERT_NE(scalable, nullptr);
    // After a scalable font is created, texturing and blending are off, the blend function is
    // alpha blending, and the atlas stays bound.
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLint value = 0;
    glGetIntegerv(GL_BLEND_SRC, &value);
    EXPECT_EQ(value, GL_SRC_ALPHA);
    glGetIntegerv(GL_BLEND_DST, &value);
    EXPECT_EQ(value, GL_ONE_MINUS_SRC_ALPHA);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
    EXPECT_EQ(GLuint(value), fontOf(scalable)->texture);
    glBindTexture(GL_TEXTURE_2D, fontOf(scalable)->texture);
    // The atlas is mipmapped with trilinear minification.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
    EXPECT_EQ(value, GL_LINEAR_MIPMAP_LINEAR);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &value);
    EXPECT_EQ(value, GL_LINEAR);
    // Mesa offers anisotropic filtering: the atlas uses all of it.
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    ASSERT_NE(std::strstr(extensions, "GL_EXT_texture_filter_anisotropic"), nullptr);
    GLfloat largest = 0.0f, anisotropy = 0.0f;
    glGetFloatv(0x84FF /* GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT */, &largest);
    glGetTexParameterfv(GL_TEXTURE_2D, 0x84FE /* GL_TEXTURE_MAX_ANISOTROPY_EXT */, &anisotropy);
    EXPECT_GT(largest, 1.0f);
    EXPECT_EQ(anisotropy, largest);

    FNT_FONT_STRUCT* bitmap = ftFontCreate("Helvetica [fixed]", 1, 12);
    ASSERT_NE(bitmap, nullptr);
    // Creating a bitmap font restores the caller's unpack alignment and row length and raises no
    // GL error.
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &value);
    EXPECT_EQ(value, 8);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &value);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // The default unpack state is restored before the handles are freed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    EXPECT_EQ(ftFontFree(scalable), 0);
    EXPECT_EQ(ftFontFree(bitmap), 0);
}

// Releasing the library gives back the current context's GL objects and
// leaves other contexts' names alone: there they name other objects.
TEST_F(FontHandles, ReleaseDeletesOnlyTheCurrentContextsObjects)
{
    ASSERT_TRUE(gl.valid());
    FNT_FONT_STRUCT* mine = ftFontCreate("Arial", 1, 12);
    ASSERT_NE(mine, nullptr);
    const GLuint myTexture = fontOf(mine)->texture;

    testgl::Context other(64, 64);
    ASSERT_TRUE(other.valid());
    other.makeCurrent();
    GLuint theirs = 0;
    glGenTextures(1, &theirs);
    glBindTexture(GL_TEXTURE_2D, theirs);
    ASSERT_EQ(theirs, myTexture);  // the same name, another object
    // A bitmap font created in the other context owns display lists there.
    FNT_FONT_STRUCT* bitmapThere = ftFontCreate("Helvetica [fixed]", 1, 12);
    ASSERT_NE(bitmapThere, nullptr);
    const GLuint theirLists = fontOf(bitmapThere)->listBase;

    gl.makeCurrent();
    // Releasing the library while gl is current deletes only this context's texture. The other
    // context's texture with the same name, and its lists, survive.
    ASSERT_EQ(ftLibraryFree(), 0);
    EXPECT_FALSE(glIsTexture(myTexture));
    other.makeCurrent();
    EXPECT_TRUE(glIsTexture(theirs));
    EXPECT_TRUE(glIsList(theirLists));  // left to the context, which frees them with itself
    // The test deletes its own texture in the other context, then makes the fixture's context
    // current again.
    glDeleteTextures(1, &theirs);
    gl.makeCurrent();
}
