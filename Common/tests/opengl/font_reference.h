#pragma once
// FreeType as the oracle of the font tests: the test fonts, their bytes, and
// glyphs rendered the way the fonts ask FreeType for them (auto-hinted,
// 8-bit coverage), read straight from FreeType.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <string>
#include <vector>

namespace zolttest {

// A font of the system's DejaVu set (fonts-dejavu-core).
std::string fontFile(const char* name);
std::vector<unsigned char> fileBytes(const std::string& path);

// FreeType's error code for a face made from these bytes (0: a font).
int faceError(const std::string& bytes);

struct RenderedGlyph {
    int width = 0;
    int rows = 0;
    int left = 0; // bitmap left
    int top = 0;  // bitmap top above the baseline
    float advance = 0;
    float bearingX = 0;
    float bearingY = 0;
    std::vector<uint8_t> coverage; // rows top first, `width` bytes each

    uint8_t at(int x, int yFromTop) const { return coverage[size_t(yFromTop) * size_t(width) + size_t(x)]; }
};

class ReferenceFace
{
public:
    ReferenceFace(const std::string& path, int pixelHeight);
    ~ReferenceFace();
    ReferenceFace(const ReferenceFace&) = delete;
    ReferenceFace& operator=(const ReferenceFace&) = delete;

    bool valid() const { return m_face != nullptr; }
    // FT_Load_Char with FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT.
    RenderedGlyph render(unsigned long character) const;
    // Whole-pixel outline width and height of the auto-hinted glyph, unrendered.
    int outlineWidth(unsigned long character) const;
    int outlineHeight(unsigned long character) const;
    // The largest outline height over the characters 32 to 255.
    int maxOutlineHeight() const;

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

} // namespace zolttest
