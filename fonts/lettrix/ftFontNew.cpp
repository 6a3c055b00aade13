/*
 * Turns a family, style and size into a font handle. ftFontCreate first looks for a cached font
 * with the same key in the current GL context and shares it by reference count. Otherwise it
 * resolves a face through the library, opens it, and builds one of two things: an alpha atlas
 * texture for a scalable face, or display lists from monochrome bitmaps for a bitmap face.
 * ftiBuildAtlas measures the 128 glyph slots, lays their cells out in rows, then renders each
 * glyph upside down into a texel buffer. ftiBuildRasterGlyphs copies bitmaps into 4-byte-padded
 * rows. Each handle carries a scale from the built size to the asked size, and ftFontFree drops a
 * reference and must run in the font's own context.
 */
#include "ftFontNew.h"
#include "ftApi.h"
#include "ftiTexture.h"
#include "ftiUtils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Codes of slots 1 to 7: ö Ö ä Ä ü Ü ß.
const unsigned long kGermanLetters[] = {0xF6, 0xD6, 0xE4, 0xC4, 0xFC, 0xDC, 0xDF};

// Largest pixel size a scalable face is built at.
constexpr int kLargestBuildSize = 80;
// A bitmap glyph larger than this keeps its advance but draws nothing.
constexpr size_t kLargestBitmapBytes = size_t(16) << 20;

// Copies a grey or 1-bit bitmap upside down into the atlas at (x0, y0),
// at most maxRows rows, and only texels inside the atlas.
void copyIntoAtlas(const FT_Bitmap& bitmap, FT_ATLAS_STRUCT* atlas, int x0, int y0, int maxRows)
{
    // Only 8-bit grey and 1-bit mono bitmaps are copied; any other pixel mode, or a glyph without
    // a buffer, leaves its cell at the zeros the atlas was allocated with.
    if (!bitmap.buffer || (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO))
        return;
    // Rows are cut to maxRows, the cell height, so a glyph never spills into the row of cells
    // above. Columns are cut at the atlas's right edge.
    const long rows = std::min<long>(bitmap.rows, maxRows);
    const long columns = std::min<long>(bitmap.width, atlas->width - x0);
    for (long l = 0; l < rows && y0 + l < atlas->height; ++l) {
        // Source row rows-1-l goes to atlas row y0+l, so the glyph's bottom row lands at the
        // cell's bottom, matching the atlas's bottom-row-first order; for a 10-row glyph, l=0
        // copies source row 9.
        const unsigned char* src = ftiBitmapRow(bitmap, unsigned(bitmap.rows - 1 - l));
        unsigned char* dst = atlas->texels + (y0 + l) * long(atlas->width) + x0;
        for (long m = 0; m < columns; ++m) {
            // In mono mode each byte holds 8 pixels, high bit first: pixel m is in byte m>>3 under
            // mask 0x80>>(m&7), expanded to 0 or 255. For example, m=10 reads byte 1 with mask
            // 0x20.
            if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
                dst[m] = src[m];
            else
                dst[m] = (src[m >> 3] & (0x80 >> (m & 7))) ? 255 : 0;
        }
    }
}

// Returns null when malloc fails, with nothing else changed; raising the cached font's refCount is
// left to the caller.
FNT_FONT_STRUCT* newHandle(FT_DATA_STRUCT* node, float scale)
{
    FNT_FONT_STRUCT* ft = static_cast<FNT_FONT_STRUCT*>(std::malloc(sizeof(FNT_FONT_STRUCT)));
    if (!ft)
        return nullptr;
    // ftFontFree clears the magic again before freeing the handle.
    ft->magic = FT_FONT_MAGIC;
    ft->font = node;
    ft->scale = scale;
    return ft;
}

// A scalable face reached through a bitmap or unknown family is built at the
// asked size itself, within what an atlas can hold.
int unquantisedBuildSize(int size)
{
    // For example, a size of 0 or below builds at 1, and 120 builds at 80.
    return std::clamp(size, 1, kLargestBuildSize);
}

// The factor by which built glyphs are stretched to the asked size. Bitmap fonts always get 1. A
// scalable key was built at its quantised size, so size 15 under key 17 gives 15/17, about 0.88.
// Any other scalable font was built at the clamped size, so only sizes above 80 scale; 120 gives
// 1.5.
float handleScale(int size, int keySize, bool scalableKey, bool scalableFont)
{
    if (!scalableFont)
        return 1.0f;
    if (scalableKey)
        return float(size) / float(keySize);
    return size > kLargestBuildSize ? float(size) / float(kLargestBuildSize) : 1.0f;
}

// Builds the GL objects of a new font from its face; false when memory ran out.
bool buildFont(FT_Face face, int buildSize, FNT_CACHED_FONT_STRUCT* font)
{
    // The texel buffer is only needed until ftiCreateAlphaTexture has made the texture from it, so
    // it is freed right after.
    if (FT_IS_SCALABLE(face)) {
        FT_ATLAS_STRUCT atlas;
        // A nonzero result means the atlas could not be allocated; its texels are null then, so
        // nothing is left to free.
        if (ftiBuildAtlas(face, buildSize, ftiMaxTextureSize(), font, &atlas) != 0)
            return false;
        font->texture = ftiCreateAlphaTexture(&atlas);
        std::free(atlas.texels);
        font->scalable = 1;
        return true;
    }
    // The bitmap copies live on the stack only until the lists are compiled; a listBase of 0
    // counts as failure.
    FT_RASTER_GLYPH_STRUCT glyphs[FT_GLYPHS];
    if (ftiBuildRasterGlyphs(face, font, glyphs) != 0)
        return false;
    font->listBase = ftiCompileRasterLists(font, glyphs);
    ftiFreeRasterGlyphs(glyphs);
    font->scalable = 0;
    return font->listBase != 0;
}

} // namespace

// A 26.6 value divided by 64 truncates toward zero: 130 gives 2 and -130 gives -2. The clamp to
// ±65536 keeps later int sums of widths and heights from overflowing.
int ftiPixels(FT_Pos value)
{
    return int(std::clamp<FT_Pos>(value / 64, -FT_LARGEST_GLYPH, FT_LARGEST_GLYPH));
}

const unsigned char* ftiBitmapRow(const FT_Bitmap& bitmap, unsigned k)
{
    // With a positive pitch, row k from the top starts at k*pitch. With a negative pitch the
    // buffer begins with the bottom row, so row k lies rows-1-k rows in; rows=5, pitch=-4, k=0
    // gives offset 16.
    const long pitch = bitmap.pitch;
    const unsigned long offset = pitch >= 0 ? k * static_cast<unsigned long>(pitch)
                                            : (bitmap.rows - 1 - k) * static_cast<unsigned long>(-pitch);
    return bitmap.buffer + offset;
}

// Rounds up to the next step: 15 becomes 17, any size up to 11 (zero and negatives included)
// becomes 11, and everything above 50 becomes 80.
int ftiQuantiseSize(int size)
{
    static const int kSteps[] = {11, 14, 17, 20, 25, 34, 50};
    for (int step : kSteps)
        if (size <= step)
            return step;
    return 80;
}

unsigned long ftiSlotCode(int slot)
{
    // Slot 0 and slots 8 to 127 hold their own codes; slots 1 to 7 are given the letters listed
    // above instead.
    return slot >= 1 && slot <= 7 ? kGermanLetters[slot - 1] : static_cast<unsigned long>(slot);
}

int ftiBuildAtlas(FT_Face face, int pixelSize, int maxTextureSize, FNT_CACHED_FONT_STRUCT* font,
                  FT_ATLAS_STRUCT* atlas)
{
    // Reset first so that on an allocation failure the caller sees an empty atlas.
    atlas->texels = nullptr;
    atlas->width = atlas->height = 0;
    // A failed size change is only reported; the glyphs are then measured at whatever size the
    // face already had.
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize)) != 0)
        ftiMsg(FNT_MSG_ERROR, "ftFontCreate: FT_Set_Pixel_Sizes %d failed!\n", pixelSize);

    // Layout: cells of the glyphs' widths with 3 empty texels after each, in
    // rows that wrap where a texture may end.
    const int wrap = std::max(1, std::min(maxTextureSize, int(FT_ATLAS_MAX_WIDTH)));
    int cellX[FT_GLYPHS];
    int cellRow[FT_GLYPHS];
    int x = 0;
    int row = 0;
    font->minDescender = 0.0f;
    font->cellHeight = 0;
    float maxTop = 0.0f;
    for (int j = 0; j < FT_GLYPHS; ++j) {
        int w = 0;
        // The first pass only measures: widths for the layout, plus heights and bearings for the
        // row height. A slot that fails to load gets width 0 but still takes a 3-texel cell.
        if (FT_Load_Char(face, ftiSlotCode(j), FT_LOAD_FORCE_AUTOHINT) != 0) {
            ftiMsg(FNT_MSG_ERROR, "ftFontCreate: FT_Load_Glyph failed!\n");
        } else {
            const FT_Glyph_Metrics& m = face->glyph->metrics;
            w = std::max(0, ftiPixels(m.width));
            font->cellHeight = std::max(font->cellHeight, ftiPixels(m.height));
            // bearingY minus height is the glyph's lowest point relative to the baseline. It is
            // clamped to at most 0 so a glyph wholly above the baseline cannot raise the
            // descender.
            const FT_Pos bottom = std::clamp<FT_Pos>(m.horiBearingY - m.height, -(FT_LARGEST_GLYPH << 6), 0);
            font->minDescender = std::min(font->minDescender, float(bottom) / 64.0f);
            maxTop = std::max(maxTop, float(std::clamp<FT_Pos>(m.horiBearingY, 0, FT_LARGEST_GLYPH << 6)) / 64.0f);
        }
        font->glyphWidth[j] = w;
        // A cell stays in the row only if its end plus the gap is left of the wrap; otherwise it
        // opens a new row at 0. With wrap 256, x=250 and w=10, a new row starts and x becomes 13.
        if (x + w + 3 < wrap) {
            cellX[j] = x;
            x += w + 3;
        } else {
            ++row;
            cellX[j] = 0;
            x = w + 3;
        }
        cellRow[j] = row;
    }
    // Rows as tall as the deepest descender to the highest top: every glyph
    // drawn with its baseline in place stays inside the height measured.
    font->cellHeight = std::max(font->cellHeight, int(std::ceil(maxTop - font->minDescender)));
    // A single row is only as wide as needed, passed through ftiNextPower2; several rows use the
    // full wrap width. The height covers every row of cells.
    const int tw = row == 0 ? ftiNextPower2(x) : wrap;
    const int th = ftiNextPower2(row == 0 ? font->cellHeight : (row + 1) * font->cellHeight);
    // An atlas larger than the texture limit is only reported; it is still allocated and filled.
    if (maxTextureSize < tw || maxTextureSize < th)
        ftiMsg(FNT_MSG_ERROR, "maxTextSize: %d tw = %d th = %d\n", maxTextureSize, tw, th);
    // calloc leaves the gaps and any unloaded glyphs transparent.
    atlas->texels = static_cast<unsigned char*>(std::calloc(size_t(tw) * size_t(th), 1));
    if (!atlas->texels)
        return -1;
    atlas->width = tw;
    atlas->height = th;

    // For a scalable font the line height is the cell height.
    font->lineHeight = font->cellHeight;
    for (int j = 0; j < FT_GLYPHS; ++j) {
        // The second pass renders. A slot that fails here keeps its width from the first pass, but
        // this pass sets none of its metrics or texture coordinates.
        if (FT_Load_Char(face, ftiSlotCode(j), FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT) != 0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        font->top[j] = float(slot->bitmap_top);
        font->advance[j] = ftiPixels(slot->advance.x);
        font->bearingX[j] = ftiPixels(slot->metrics.horiBearingX);
        font->rows[j] = int(std::min<unsigned>(slot->bitmap.rows, unsigned(FT_LARGEST_GLYPH)));
        // Texture coordinates are fractions of the atlas size. texRight uses the rendered bitmap
        // width, and texTop lies cellHeight-1 texels above texBottom. With cellHeight 20 in a
        // 64-high atlas, row 1 spans 20/64 to 39/64.
        const int cellY = cellRow[j] * font->cellHeight;
        font->texLeft[j] = float(cellX[j]) / float(tw);
        font->texRight[j] = font->texLeft[j] + float(slot->bitmap.width) / float(tw);
        font->texBottom[j] = float(cellY) / float(th);
        font->texTop[j] = font->texBottom[j] + float(font->cellHeight - 1) / float(th);
        copyIntoAtlas(slot->bitmap, atlas, cellX[j], cellY, font->cellHeight);
    }
    return 0;
}

int ftiBuildRasterGlyphs(FT_Face face, FNT_CACHED_FONT_STRUCT* font, FT_RASTER_GLYPH_STRUCT glyphs[FT_GLYPHS])
{
    // Zeroing gives every slot loaded 0 and null bits, so ftiFreeRasterGlyphs can run on any early
    // return.
    std::memset(glyphs, 0, sizeof(FT_RASTER_GLYPH_STRUCT) * FT_GLYPHS);
    // A bitmap face needs a strike selected before loading. The first strike is used, which is the
    // one sizeKey in ftLibrary.cpp files the face under.
    if (!FT_IS_SCALABLE(face) && face->num_fixed_sizes > 0)
        FT_Select_Size(face, 0);
    font->lineHeight = 0;
    font->rasterY = 0;
    for (int j = 0; j < FT_GLYPHS; ++j) {
        // Monochrome rendering yields the 1-bit rows that glBitmap draws.
        if (FT_Load_Char(face, ftiSlotCode(j), FT_LOAD_RENDER | FT_LOAD_MONOCHROME) != 0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        font->advance[j] = ftiPixels(slot->advance.x);
        font->bearingX[j] = ftiPixels(slot->metrics.horiBearingX);
        font->top[j] = float(slot->bitmap_top);
        const int rows = int(std::min<unsigned>(bitmap.rows, unsigned(FT_LARGEST_GLYPH)));
        const int width = int(std::min<unsigned>(bitmap.width, unsigned(FT_LARGEST_GLYPH)));
        font->lineHeight = std::max(font->lineHeight, rows);
        // rasterY is the deepest extent below the baseline over all glyphs; 12 rows with
        // bitmap_top 9 give 3.
        font->rasterY = std::max(font->rasterY, rows - slot->bitmap_top);
        FT_RASTER_GLYPH_STRUCT& glyph = glyphs[j];
        // loaded is set before the ink checks, so a glyph with an empty, non-mono or oversized
        // bitmap still counts as loaded with null bits.
        glyph.loaded = 1;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO || !bitmap.buffer || rows == 0 || width == 0)
            continue;
        // glBitmap reads rows padded to 4 bytes, bottom row first.
        const size_t rowBytes = size_t(width + 7) / 8;
        // The stride rounds rowBytes up to a multiple of 4: width 20 gives 3 bytes and a stride of
        // 4. copied is capped at |pitch| so no more than one FreeType row is read.
        const size_t stride = (rowBytes + 3) & ~size_t(3);
        const size_t copied = std::min(rowBytes, size_t(std::abs(bitmap.pitch)));
        // A glyph over 16 MiB keeps its metrics but gets no bits.
        if (stride * size_t(rows) > kLargestBitmapBytes)
            continue;
        glyph.bits = static_cast<unsigned char*>(std::calloc(stride * size_t(rows), 1));
        if (!glyph.bits) {
            // Frees every copy made so far before failing, as the header promises.
            ftiFreeRasterGlyphs(glyphs);
            return -1;
        }
        // Row r of the copy is source row rows-1-r, giving the bottom-first order.
        for (int r = 0; r < rows; ++r)
            std::memcpy(glyph.bits + size_t(r) * stride, ftiBitmapRow(bitmap, unsigned(rows - 1 - r)), copied);
        glyph.width = width;
        glyph.rows = rows;
    }
    return 0;
}

void ftiFreeRasterGlyphs(FT_RASTER_GLYPH_STRUCT glyphs[FT_GLYPHS])
{
    for (int j = 0; j < FT_GLYPHS; ++j) {
        std::free(glyphs[j].bits);
        glyphs[j].bits = nullptr;
    }
}

// A missing library, GL context or family returns null before the cache is touched.
FNT_FONT_STRUCT* ftFontCreate(const char* family, int style, int size)
{
    if (!ftLibrary.initialised) {
        ftiMsg(FNT_MSG_ERROR, "ftFontCreate: Font Library not initialzed !\n");
        return nullptr;
    }
    void* context = ftApiGetGlContext();
    if (!context) {
        ftiMsg(FNT_MSG_WARNING, "ftFontCreate: No valid GLX context !\n");
        return nullptr;
    }
    if (!family) {
        ftiMsg(FNT_MSG_ERROR, "ftFontCreate: family = NULL !\n");
        return nullptr;
    }
    char key[FT_NAME_SIZE];
    // snprintf cuts an over-long family to FT_NAME_SIZE-1 characters; the cut name is used both
    // for lookup and as the stored key.
    std::snprintf(key, sizeof key, "%s", family);
    // Only a known scalable family has its size quantised; unknown and bitmap families keep the
    // asked size as the key.
    const bool scalableKey = ftFamilyScalable(key) == 1;
    const int keySize = scalableKey ? ftiQuantiseSize(size) : size;

    bool otherContext = false;
    // A cached font matches on name, style and key size. A match made in another GL context cannot
    // share its GL names, so it is noted only for the message below.
    for (FT_DATA_STRUCT* node = ftLibrary.fonts.first; node; node = node->next) {
        FNT_CACHED_FONT_STRUCT* font = ftiFont(node);
        if (std::strcmp(font->name, key) != 0 || font->style != style || font->size != keySize)
            continue;
        if (font->glContext != context) {
            otherContext = true;
            continue;
        }
        // A cache hit needs only a new handle and one more reference.
        FNT_FONT_STRUCT* ft = newHandle(node, handleScale(size, keySize, scalableKey, font->scalable));
        if (!ft) {
            ftiMsg(FNT_MSG_ERROR, "ftFontCreate: out of memory !\n");
            return nullptr;
        }
        ++font->refCount;
        ftiMsg(FNT_MSG_INFO, "create existing font <%s> %d\n", key, keySize);
        return ft;
    }
    if (otherContext)
        ftiMsg(FNT_MSG_WARNING, "create existing font <%s> %d with new context !\n", key, keySize);
    else
        ftiMsg(FNT_MSG_INFO, "create new font <%s> %d\n", key, keySize);

    // ftiGetFont may fall back to another family, style or size, but the new font is still filed
    // under the asked name and style.
    FT_DATA_STRUCT* faceNode = ftiGetFont(&ftLibrary, key, style, keySize);
    if (!faceNode) {
        ftiMsg(FNT_MSG_ERROR, "font <%s> %d not found !\n", key, keySize);
        return nullptr;
    }
    const FNT_FACE_STRUCT* source = ftiFace(faceNode);
    FT_Face face = nullptr;
    if (ftiOpenFace(&ftLibrary, source, &face) != 0) {
        ftiMsg(FNT_MSG_ERROR, "ftFontCreate: could not open font <%s>!\n", source->path);
        return nullptr;
    }
    FT_DATA_STRUCT* node = ftDataCreate(FT_DATA_FONT);
    FNT_FONT_STRUCT* ft = nullptr;
    bool built = false;
    if (node) {
        FNT_CACHED_FONT_STRUCT* font = ftiFont(node);
        // Scalable families build at the quantised key. Any other request builds at the asked size
        // clamped to 1..80, which matters only if the resolved face is scalable after all, for
        // example through the family fallback.
        built = buildFont(face, scalableKey ? keySize : unquantisedBuildSize(size), font);
        if (built)
            ft = newHandle(node, handleScale(size, keySize, scalableKey, font->scalable));
        // On every failure after the node exists, the font's GL objects are deleted before the
        // node goes.
        if (!ft)
            ftiDeleteFontObjects(font);
    }
    // The face is needed only while building, so it is closed on both paths.
    FT_Done_Face(face);
    if (!ft) {
        ftDataDel(node);
        ftiMsg(FNT_MSG_ERROR, "ftFontCreate: out of memory !\n");
        return nullptr;
    }
    FNT_CACHED_FONT_STRUCT* font = ftiFont(node);
    std::memcpy(font->name, key, sizeof key);
    font->style = style;
    // A bitmap font is keyed by the resolved face's size, so a later cache hit needs a request of
    // exactly that size.
    font->size = font->scalable ? keySize : source->size;
    font->refCount = 1;
    // ftFontFree and ftLibraryFree compare this context with the current one before deleting GL
    // objects.
    font->glContext = context;
    ftDataAppend(&ftLibrary.fonts, node);
    return ft;
}

int ftFontFree(FNT_FONT_STRUCT* ft)
{
    // A nonzero check result is passed back unchanged.
    const int checked = ftiCheckFont(ft, "ftFontFree", FT_CHECK_ERRORS);
    if (checked != 0)
        return checked;
    FNT_CACHED_FONT_STRUCT* font = ftiFont(ft->font);
    void* context = ftApiGetGlContext();
    // Freeing from another context, or with none current, returns FNT_ERR_CONTEXT and leaves the
    // handle and refCount as they were.
    if (!context || font->glContext != context)
        return FNT_ERR_CONTEXT;
    ft->magic = 0;
    --font->refCount;
    if (font->refCount > 0) {
        ftiMsg(FNT_MSG_INFO, "delete reference <%s> %d ref = %d\n", font->name, font->size, font->refCount);
    } else {
        // On the last reference the GL objects are deleted in the current context, which was
        // checked above. The node is then removed from the cache after its name has been logged.
        ftiDeleteFontObjects(font);
        ftiMsg(FNT_MSG_INFO, "delete Font <%s> %d\n", font->name, font->size);
        ftDataDel(ft->font);
    }
    std::free(ft);
    return 0;
}
