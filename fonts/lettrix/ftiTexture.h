#pragma once
// GL objects of the fonts: the alpha atlas of a scalable font, the display
// lists of a bitmap font.
#include "ftFontNew.h"

// Smallest of 1, 2, 4 ... 4096 that is at least `value` (4096 above 2048).
int ftiNextPower2(int value);
// The largest texture size of the current context.
int ftiMaxTextureSize(void);
// A mipmapped GL_ALPHA texture of the atlas, left bound; GL_TEXTURE_2D and
// GL_BLEND are left disabled and the blend function at source alpha.
unsigned int ftiCreateAlphaTexture(const FT_ATLAS_STRUCT* atlas);
// 128 display lists drawing the glyphs with glBitmap; 0 when GL has no lists left.
unsigned int ftiCompileRasterLists(const FNT_CACHED_FONT_STRUCT* font, const FT_RASTER_GLYPH_STRUCT glyphs[FT_GLYPHS]);
