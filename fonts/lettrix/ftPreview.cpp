/*
 * Renders a short text sample in a catalogued font into a new RGBA image for previews.
 * ftFontPreview looks the font up with ftiGetFont at 50 pixels and opens its face. It then
 * measures every character in one pass to fix pen positions and the image height, renders each one
 * again, and hands the bitmap to drawGlyph. The image comes from malloc, so ftFree releases it,
 * and the face is closed on every path after it opened.
 */
#include "Lettrix.h"
#include "ftFontNew.h"
#include "ftiUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kPreviewSize = 50;
// The sample is cut to this many bytes; xs and loaded hold one entry per byte.
constexpr int kPreviewCharacters = 31;
// A face with absurd metrics could ask for any image size.
constexpr long long kLargestPreviewBytes = 64LL << 20;

// The glyph's bitmap into the image: black on white, the glyph box transparent.
void drawGlyph(const FT_GlyphSlot slot, long x, long ascent, unsigned char* image, long width, long height)
{
    const FT_Bitmap& bitmap = slot->bitmap;
    if (!bitmap.buffer || (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO))
        return;
    for (unsigned k = 0; k < bitmap.rows; ++k) {
        // Rows are placed by bitmap_top against the baseline at row ascent: with ascent 36 and
        // bitmap_top 30, bitmap row 0 lands on image row 6. Rows outside the image are skipped,
        // columns past the right edge are cut off, and bitmap_left is not applied.
        const long y = ascent - slot->bitmap_top + long(k);
        if (y < 0 || y >= height)
            continue;
        const unsigned char* src = ftiBitmapRow(bitmap, k);
        for (unsigned m = 0; m < bitmap.width && x + long(m) < width; ++m) {
            unsigned char* p = image + (y * width + x + long(m)) * 4;
            unsigned char v;
            // Gray coverage is inverted so full coverage becomes black (0); a mono pixel is bit m
            // of the row, most significant bit first.
            if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
                v = static_cast<unsigned char>(255 - src[m]);
            else
                v = (src[m >> 3] & (0x80 >> (m & 7))) ? 0 : 255;
            p[0] = p[1] = p[2] = v;
            // Alpha 0 marks every pixel of the glyph box, ink or not; the rest keeps the 255 from
            // the memset.
            p[3] = 0;
        }
    }
}

} // namespace

int ftFontPreview(const char* family, int style, const char* text, unsigned char** image, int* width,
                  int* height)
{
    // Outputs are cleared before the other checks, so each later failure leaves a null 0 x 0
    // image.
    if (!image || !width || !height)
        return FNT_ERR_NULL;
    *image = nullptr;
    *width = *height = 0;
    if (!ftLibrary.initialised) {
        ftiMsg(FNT_MSG_ERROR, "Font Library not initialized !\n");
        return FNT_ERR_INIT;
    }
    if (!family) {
        ftiMsg(FNT_MSG_ERROR, "ftFontPreview: family = NULL !\n");
        return FNT_ERR_FAMILY;
    }
    char sample[kPreviewCharacters + 1];
    // snprintf cuts the text to 31 bytes and turns a null text into an empty sample.
    std::snprintf(sample, sizeof sample, "%s", text ? text : "");
    FT_DATA_STRUCT* node = ftiGetFont(&ftLibrary, family, style, kPreviewSize);
    if (!node) {
        ftiMsg(FNT_MSG_ERROR, "ftFontPreview: could not find font!\n");
        return FNT_ERR_FAMILY;
    }
    FT_Face face = nullptr;
    if (ftiOpenFace(&ftLibrary, ftiFace(node), &face) != 0) {
        ftiMsg(FNT_MSG_ERROR, "ftFontPreview: could not open font <%s>!\n", ftiFace(node)->path);
        return FNT_ERR_FAMILY;
    }
    // A scalable face is set to 50 pixels and a failure there is only logged; a bitmap face uses
    // its first strike.
    if (FT_IS_SCALABLE(face)) {
        if (FT_Set_Pixel_Sizes(face, 0, kPreviewSize) != 0)
            ftiMsg(FNT_MSG_ERROR, "ftFontPreview: FT_Set_Pixel_Sizes failed!\n");
    } else if (face->num_fixed_sizes > 0) {
        FT_Select_Size(face, 0);
    }

    // Each byte is a signed character code: bytes of 128 and above find no glyph.
    const int length = int(std::strlen(sample));
    long xs[kPreviewCharacters] = {};
    bool loaded[kPreviewCharacters] = {};
    // Ascent and descent start at 0, so the baseline always lies inside the image.
    long x = 0, ascent = 0, descent = 0;
    // First pass: each glyph that loads gets its pen position, and the pen then moves by its
    // whole-pixel width plus 3. Widths 20 and 25 give positions 0 and 23 and an image 51 wide.
    for (int i = 0; i < length; ++i) {
        const signed char code = static_cast<signed char>(sample[i]);
        if (code < 0 || FT_Load_Char(face, FT_ULong(code), FT_LOAD_DEFAULT) != 0)
            continue;
        const FT_Glyph_Metrics& m = face->glyph->metrics;
        loaded[i] = true;
        xs[i] = x;
        x += std::max(0L, long(ftiPixels(m.width))) + 3;
        ascent = std::max(ascent, long(ftiPixels(m.horiBearingY)));
        descent = std::min(descent, long(ftiPixels(m.horiBearingY - m.height)));
    }
    const long w = x;
    // Height spans the highest top to the deepest descender: ascent 36 and descent -11 give 47
    // rows.
    const long h = ascent - descent;
    const long long bytes = (long long)w * h * 4;
    unsigned char* pixelsOut = nullptr;
    // Above the cap no memory is requested and the call fails as for an allocation failure, with
    // FNT_ERR_FAMILY. An empty sample gives 0 bytes, and malloc is asked for 1 so a pointer is
    // still returned for a 0 x 0 image.
    if (bytes <= kLargestPreviewBytes)
        pixelsOut = static_cast<unsigned char*>(std::malloc(size_t(std::max(bytes, 1LL))));
    if (!pixelsOut) {
        ftiMsg(FNT_MSG_ERROR, "ftFontPreview: no memory for %ld x %ld pixels !\n", w, h);
        FT_Done_Face(face);
        return FNT_ERR_FAMILY;
    }
    // White background with alpha 255, laid down before any glyph is drawn.
    std::memset(pixelsOut, 255, size_t(bytes));
    for (int i = 0; i < length; ++i) {
        // The second pass renders only glyphs the first pass loaded, so what is drawn matches the
        // positions and image size already computed.
        if (loaded[i] && FT_Load_Char(face, FT_ULong(sample[i]), FT_LOAD_RENDER) == 0)
            drawGlyph(face->glyph, xs[i], ascent, pixelsOut, w, h);
    }
    FT_Done_Face(face);
    *image = pixelsOut;
    *width = int(w);
    *height = int(h);
    return 0;
}
