/*
 * Builds an 8-bit glyph atlas with FreeType from a font held in memory. A first pass over the
 * GlyphCount characters from FirstGlyphCharacter measures each glyph and gives it a row and x
 * place. The atlas size follows from those places in powers of two. A second pass renders each
 * character, stores its metrics and texture rectangle and copies its bitmap upside down into its
 * place. Packed atlases use 256-pixel rows with a 3-pixel gap and no margin; Padded ones use
 * 1024-pixel rows with a margin, clamped to 0..256, around each glyph.
 */
#include "OpenGL/GlyphAtlas.h"

#include FT_OUTLINE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace ZOLT {
namespace OpenGL {

namespace {

constexpr int kLargestAtlas = 4096;
constexpr FT_Int32 kLoadFlags = FT_LOAD_FORCE_AUTOHINT;

// Whole pixels of a 26.6 length, truncated toward zero and kept in a range
// where the layout's sums cannot overflow (a hostile font may claim anything).
int wholePixels(FT_Pos length)
{
    // Lengths are 26.6 fixed point: 1000 gives 15 (15.625 truncated), and negatives give 0.
    return static_cast<int>(std::clamp<FT_Pos>(length / 64, 0, 65535));
}

// The largest glyph bitmap worth rendering: far beyond any real glyph of the
// size and never beyond what an atlas can hold.
int largestGlyph(int pixelHeight) { return std::clamp(8 * std::min(pixelHeight, kLargestAtlas), 256, kLargestAtlas); }

struct Place {
    int x = 0;
    int row = 0;
};

struct Layout {
    std::array<Place, GlyphCount> places;
    int rows = 0;
    int penX = 0;
    int maxWidth = 0;
    int maxHeight = 0;
    int lowestDescent = 0;
};

Layout layOut(FT_Face face, AtlasLayout kind, int margin)
{
    Layout layout;
    // Example: largestGlyph(48) is 384, largestGlyph(16) is raised to 256, and largestGlyph(1000)
    // is capped at 4096.
    const int rowWidth = kind == AtlasLayout::Packed ? 256 : 1024;
    layout.penX = kind == AtlasLayout::Packed ? 0 : margin;
    for (int g = 0; g < GlyphCount; ++g) {
        const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(FirstGlyphCharacter + g));
        if (FT_Load_Glyph(face, index, kLoadFlags) != 0)
            std::puts("FT_Load_Glyph failed!");
        const FT_Glyph_Metrics& metrics = face->glyph->metrics;
        const int w = wholePixels(metrics.width);
        const int h = wholePixels(metrics.height);
        // Example: bearingY 640 and height 896 give a descent of -4 pixels; the lowest over all
        // glyphs is kept.
        const float descent = static_cast<float>(metrics.horiBearingY - metrics.height) / 64.0f;
        if (descent < static_cast<float>(layout.lowestDescent))
            layout.lowestDescent = static_cast<int>(std::max(descent, -65535.0f));

        Place& place = layout.places[std::size_t(g)];
        if (kind == AtlasLayout::Packed) {
            // Example: w 10 with penX 250 needs 263, not under 256, so the glyph opens the next
            // row at x 0 and penX becomes 13.
            const int slot = w + 3;
            if (layout.penX + slot < rowWidth) {
                place = {layout.penX, layout.rows};
                layout.penX += slot;
            } else {
                place = {0, ++layout.rows};
                layout.penX = slot;
            }
        } else {
            // Consecutive bitmaps are w + 2 margin apart; a new row puts the glyph at x = margin,
            // so the next pen is margin + cell, that is 3 margin + w.
            const int cell = w + 2 * margin;
            if (layout.penX + cell < rowWidth) {
                place = {layout.penX, layout.rows};
                layout.penX += cell;
            } else {
                place = {margin, ++layout.rows};
                layout.penX = 3 * margin + w;
            }
        }
        layout.maxWidth = std::max(layout.maxWidth, w);
        layout.maxHeight = std::max(layout.maxHeight, h);
    }
    return layout;
}

// Row k of a bitmap counted from the top, whichever way its pitch runs.
const unsigned char* bitmapRow(const FT_Bitmap& bitmap, unsigned int k)
{
    const std::size_t pitch = static_cast<std::size_t>(std::abs(bitmap.pitch));
    // A positive pitch stores the top row first, a negative one the bottom row first, so the row
    // from the start is mirrored for the latter.
    const std::size_t fromStart = bitmap.pitch >= 0 ? k : bitmap.rows - 1 - k;
    return bitmap.buffer + fromStart * pitch;
}

// The bitmap upside down into the atlas, its bottom row at atlas row `y`,
// its left column at `x`. Grey bitmaps are copied byte for byte, any other
// kind is read as one bit a pixel. A pixel beyond the atlas lands on its last
// byte.
void copyBitmap(const FT_Bitmap& bitmap, int x, int y, GlyphAtlas& atlas)
{
    if (!bitmap.buffer)
        return;
    const std::size_t size = atlas.pixels.size();
    for (unsigned int r = 0; r < bitmap.rows; ++r) {
        // r 0 takes the bitmap's bottom row and puts it at atlas row y; higher atlas rows take
        // rows nearer the top.
        const unsigned char* source = bitmapRow(bitmap, bitmap.rows - 1 - r);
        const std::size_t rowStart = (std::size_t(y) + r) * std::size_t(atlas.width) + std::size_t(x);
        for (unsigned int i = 0; i < bitmap.width; ++i) {
            unsigned char value;
            // Mono bitmaps pack pixels most significant bit first: pixel 10 is bit 5 of byte 1.
            if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
                value = source[i];
            else
                value = (source[i / 8] >> (7 - i % 8)) & 1 ? 255 : 0;
            const std::size_t at = rowStart + i;
            atlas.pixels[at < size ? at : size - 1] = value;
        }
    }
}

// Loads and renders one character; false when FreeType fails or the glyph is
// too large to be a glyph of this size.
bool renderCharacter(FT_Face face, FT_ULong character, int pixelHeight)
{
    if (FT_Load_Char(face, character, kLoadFlags) != 0)
        return false;
    FT_GlyphSlot slot = face->glyph;
    // The outline's box is checked in 26.6 units before rendering, so an oversized outline is
    // never rasterised; the bitmap check below also covers glyphs that are not outlines.
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_BBox box;
        FT_Outline_Get_CBox(&slot->outline, &box);
        const FT_Pos limit = FT_Pos(largestGlyph(pixelHeight)) * 64;
        if (box.xMax - box.xMin > limit || box.yMax - box.yMin > limit)
            return false;
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return false;
    const int limit = largestGlyph(pixelHeight);
    return slot->bitmap.width <= unsigned(limit) && slot->bitmap.rows <= unsigned(limit);
}

} // namespace

int glyphIndex(char c)
{
    // Bytes above 127 are negative in a signed char and become 128 to 255; any code below
    // FirstGlyphCharacter maps to glyph 0.
    int code = static_cast<signed char>(c);
    if (code < 0)
        code += 256;
    if (code < FirstGlyphCharacter)
        code = FirstGlyphCharacter;
    return code - FirstGlyphCharacter;
}

int nextPower2(int n)
{
    if (n <= 1)
        return 1;
    if (n >= kLargestAtlas)
        return kLargestAtlas;
    // Example: 300 gives 512; 0 gives 1 and 5000 gives 4096.
    int p = 1;
    while (p < n)
        p *= 2;
    return p;
}

AtlasResult buildGlyphAtlas(FT_Library library, const unsigned char* bytes, long count, int pixelHeight,
                            AtlasLayout kind, int margin, GlyphAtlas& result)
{
    if (!library || !bytes || count <= 0)
        return {AtlasStatus::FaceFailed, FT_Err_Invalid_Argument};
    FT_Face face = nullptr;
    // FreeType reads the bytes in place, so they only need to last through this call, and each
    // return below first closes the face.
    const FT_Error error = FT_New_Memory_Face(library, bytes, count, 0, &face);
    if (error != 0)
        return {AtlasStatus::FaceFailed, error};
    if (pixelHeight <= 0 || FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelHeight)) != 0) {
        FT_Done_Face(face);
        return {AtlasStatus::PixelSizeFailed, 0};
    }
    const int padding = kind == AtlasLayout::Padded ? std::clamp(margin, 0, 256) : 0;

    const Layout layout = layOut(face, kind, padding);
    GlyphAtlas atlas;
    atlas.maxGlyphWidth = layout.maxWidth;
    atlas.maxGlyphHeight = layout.maxHeight;
    atlas.lowestDescent = layout.lowestDescent;
    // Packed rows are maxHeight apart; Padded rows add one margin to that.
    const int rowPitch = kind == AtlasLayout::Packed ? layout.maxHeight : padding + layout.maxHeight;
    // Example: Padded with margin 4, maxHeight 30 and rows 2 gives a pitch of 34 and a height of
    // nextPower2(34 x 3 + 4) = 128; a single row is sized from the pen alone.
    if (layout.rows == 0) {
        atlas.width = nextPower2(layout.penX);
        atlas.height = nextPower2(layout.maxHeight + 2 * padding);
    } else {
        atlas.width = kind == AtlasLayout::Packed ? 256 : 1024;
        atlas.height = nextPower2(rowPitch * (layout.rows + 1) + padding);
    }
    try {
        atlas.pixels.assign(std::size_t(atlas.width) * std::size_t(atlas.height), 0);
    } catch (const std::bad_alloc&) {
        FT_Done_Face(face);
        return {AtlasStatus::OutOfMemory, 0};
    }

    const float w = static_cast<float>(atlas.width);
    const float h = static_cast<float>(atlas.height);
    for (int g = 0; g < GlyphCount; ++g) {
        // A character that fails keeps its default record, and its atlas place stays zero.
        if (!renderCharacter(face, FT_ULong(FirstGlyphCharacter + g), pixelHeight))
            continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        const Place& place = layout.places[std::size_t(g)];
        const int y0 = rowPitch * place.row;
        GlyphRecord& glyph = atlas.glyphs[std::size_t(g)];
        glyph.top = static_cast<float>(slot->bitmap_top);
        glyph.advance = static_cast<float>(slot->metrics.horiAdvance) / 64.0f;
        glyph.bearingX = static_cast<float>(slot->metrics.horiBearingX) / 64.0f;
        glyph.bearingY = static_cast<float>(slot->metrics.horiBearingY) / 64.0f;
        glyph.width = static_cast<float>(bitmap.width);
        glyph.height = static_cast<float>(bitmap.rows);
        // The rectangle covers the bitmap plus one margin on each side. Example: margin 4, x 12,
        // y0 34, a 10 x 20 bitmap in 1024 x 128 gives s 8/1024 to 26/1024 and t 34/128 to 62/128.
        glyph.s0 = static_cast<float>(place.x - padding) / w;
        glyph.t0 = static_cast<float>(y0) / h;
        glyph.s1 = glyph.s0 + static_cast<float>(int(bitmap.width) + 2 * padding) / w;
        glyph.t1 = glyph.t0 + static_cast<float>(int(bitmap.rows) + 2 * padding) / h;
        copyBitmap(bitmap, place.x, y0 + padding, atlas);
    }
    FT_Done_Face(face);
    // `result` is written only here, so it keeps its old contents on every failure.
    result = std::move(atlas);
    return {};
}

} // namespace OpenGL
} // namespace ZOLT
