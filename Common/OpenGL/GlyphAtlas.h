#pragma once
// The glyph atlas of the texture fonts, built from a font file's bytes with
// FreeType and free of GL: the characters 32 to 255 rendered at one pixel
// height into one 8-bit coverage image, with each glyph's place and metrics.
// Font files are outside input: every FreeType result is checked, glyph
// sizes are bounded before rendering, and the atlas never exceeds 4096
// pixels either way.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <vector>

namespace ZOLT {
namespace OpenGL {

enum : int {
    FirstGlyphCharacter = 32,
    GlyphCount = 224, // characters 32 to 255
};

// The glyph index of a text byte: the byte as a signed value, negative ones
// plus 256, control characters (below 32) as the space; minus 32.
int glyphIndex(char c);

// The smallest power of two not below n, for n from 2 to 4096; 4096 above,
// 1 for n up to 1.
int nextPower2(int n);

struct GlyphRecord {
    float s0 = 0, t0 = 0, s1 = 0, t1 = 0; // rectangle in the atlas, 0 to 1; t0 at the bottom edge
    float top = 0;                        // bitmap top above the baseline, pixels
    float advance = 0;                    // horizontal advance, pixels
    float bearingX = 0, bearingY = 0;     // horizontal bearings, pixels
    float width = 0, height = 0;          // bitmap size, pixels
};

struct GlyphAtlas {
    int width = 0;
    int height = 0;
    // width x height coverage bytes; row 0 is the bottom row of the texture,
    // so every glyph is stored upside down and stands upright in a y-up frame.
    std::vector<unsigned char> pixels;
    std::array<GlyphRecord, GlyphCount> glyphs{};
    int maxGlyphWidth = 0;  // largest outline width, whole pixels
    int maxGlyphHeight = 0; // largest outline height, whole pixels
    int lowestDescent = 0;  // smallest bearing Y - height, whole pixels, at most 0
};

enum class AtlasLayout {
    // Rows 256 pixels wide, slots of the outline width + 3, rows the largest
    // outline height apart.
    Packed,
    // Rows 1024 pixels wide, each bitmap `margin` pixels inside its cell on
    // every side; a glyph's rectangle covers its whole cell.
    Padded,
};

enum class AtlasStatus { Built, FaceFailed, PixelSizeFailed, OutOfMemory };

struct AtlasResult {
    AtlasStatus status = AtlasStatus::Built;
    int error = 0; // FreeType's error code of a face that failed
};

// Builds the atlas from the font bytes (face 0) at `pixelHeight`. Prints
// "FT_Load_Glyph failed!" for a glyph that cannot be loaded while laying out;
// a glyph that fails to render keeps an all-zero record. `atlas` is written
// only when the result is Built.
AtlasResult buildGlyphAtlas(FT_Library library, const unsigned char* bytes, long count, int pixelHeight,
                            AtlasLayout layout, int margin, GlyphAtlas& atlas);

} // namespace OpenGL
} // namespace ZOLT
