#pragma once
// Font handles and the fonts behind them: one cached font per family key,
// style, size and GL context, shared by reference count. Internal to the
// library and its tests.
#include "ftLibrary.h"

enum {
    FT_GLYPHS = 128,           // character codes 0 to 127
    FT_ATLAS_MAX_WIDTH = 4096  // atlas rows wrap at most here
};
constexpr unsigned int FT_FONT_MAGIC = 0xaaddcc22u;

// Payload of a font node.
struct FNT_CACHED_FONT_STRUCT {
    char name[FT_NAME_SIZE];  // cache key: the family as asked
    int style;                // cache key: the style as asked
    int size;                 // cache key: quantised size, or a bitmap face's size key
    unsigned int texture;     // atlas of a scalable font
    unsigned int listBase;    // first of 128 display lists of a bitmap font
    int lineHeight;
    int advance[FT_GLYPHS];
    int bearingX[FT_GLYPHS];
    int glyphWidth[FT_GLYPHS];
    int rows[FT_GLYPHS];
    float top[FT_GLYPHS];
    float minDescender;
    int cellHeight;
    int rasterY;
    int scalable;
    int refCount;
    float texLeft[FT_GLYPHS];
    float texBottom[FT_GLYPHS];
    float texRight[FT_GLYPHS];
    float texTop[FT_GLYPHS];
    void* glContext;          // the GLX context the GL objects belong to
};

struct FNT_FONT_STRUCT {
    unsigned int magic;
    FT_DATA_STRUCT* font;
    float scale;
};

// Glyph sizes from a face are cut to this many pixels before any arithmetic.
constexpr long FT_LARGEST_GLYPH = 1L << 16;
// Whole pixels of a 26.6 value, truncated toward zero, within the bound above.
int ftiPixels(FT_Pos value);
// Row `k` from the top of a FreeType bitmap, whatever its flow.
const unsigned char* ftiBitmapRow(const FT_Bitmap& bitmap, unsigned k);

inline FNT_CACHED_FONT_STRUCT* ftiFont(FT_DATA_STRUCT* node)
{
    return static_cast<FNT_CACHED_FONT_STRUCT*>(node->payload);
}

// Size quantisation of scalable fonts: 11, 14, 17, 20, 25, 34, 50 or 80.
int ftiQuantiseSize(int size);
// Character code held by glyph slot j (slots 1 to 7 hold German letters).
unsigned long ftiSlotCode(int slot);

// The alpha atlas of a scalable font, laid out without GL.
struct FT_ATLAS_STRUCT {
    unsigned char* texels;  // width x height, bottom row first; malloc'ed
    int width;
    int height;
};
// Fills the metrics and texture rectangles of `font` from `face` at
// `pixelSize` and renders the glyphs into a new atlas whose rows wrap at
// min(maxTextureSize, 4096). 0, or -1 when the atlas cannot be allocated.
int ftiBuildAtlas(FT_Face face, int pixelSize, int maxTextureSize, FNT_CACHED_FONT_STRUCT* font,
                  FT_ATLAS_STRUCT* atlas);

// The glyphs of a bitmap font as glBitmap draws them: rows bottom first, each
// padded to 4 bytes (GL's unpack alignment of 4).
struct FT_RASTER_GLYPH_STRUCT {
    int loaded;           // 0 for a slot whose glyph did not load (its list stays empty)
    unsigned char* bits;  // malloc'ed; null for a glyph without ink
    int width;
    int rows;
};
// Fills advance, bearingX, top, lineHeight and rasterY of `font` from `face`
// and copies the 128 glyph bitmaps into `glyphs`. 0, or -1 when memory ran
// out (what was copied is freed).
int ftiBuildRasterGlyphs(FT_Face face, FNT_CACHED_FONT_STRUCT* font, FT_RASTER_GLYPH_STRUCT glyphs[FT_GLYPHS]);
void ftiFreeRasterGlyphs(FT_RASTER_GLYPH_STRUCT glyphs[FT_GLYPHS]);

// Deletes a font's GL objects (in the current context).
void ftiDeleteFontObjects(FNT_CACHED_FONT_STRUCT* font);
