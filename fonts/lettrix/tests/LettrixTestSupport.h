#pragma once
// Helpers of the font library's tests: the library started and released
// around a test, captured standard output, FreeType as the oracle for the
// compiled-in faces, and tiny bitmap font fixtures.
#include "ftFontNew.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lettrixtest {

// Starts the library (messages at `level`) and catalogues the compiled-in
// faces and the given directories; releases it again at the end.
class Library {
public:
    explicit Library(const std::vector<std::string>& directories = {}, int level = 1);
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
};

// The font behind a handle.
inline FNT_CACHED_FONT_STRUCT* fontOf(FNT_FONT_STRUCT* ft)
{
    return ftiFont(ft->font);
}

// Width and height of `text` as ftFontStringMetric measures it in a new
// handle of the family, style and pixel size (made in the current GL
// context). False when no handle is made or the measure fails.
bool measureText(const char* family, int style, int size, const std::string& text, float& w, float& h);

// What `action` printed on standard output.
std::string captureStdout(const std::function<void()>& action);

// The text a message of `kind` prints when shown.
std::string shownMessage(int kind, const std::string& text);

// Bytes of a compiled-in face by its array name ("arial", "helvR12").
std::vector<uint8_t> buildinBytes(const std::string& name);

// A glyph as FreeType renders it: rows from the top, one byte per pixel,
// 0 or 255 for 1-bit bitmaps.
struct Glyph {
    int width = 0;
    int rows = 0;
    int left = 0;    // bitmap left
    int top = 0;     // bitmap top
    int advance = 0; // whole pixels
    std::vector<uint8_t> pixels;
    uint8_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// A face opened independently of the library, as the oracle.
class OracleFace {
public:
    // A compiled-in face by array name, at a pixel size (0 keeps a bitmap strike).
    OracleFace(const std::string& buildinName, int pixelSize);
    // A face from its bytes.
    OracleFace(std::vector<uint8_t> bytes, int pixelSize);
    ~OracleFace();
    OracleFace(const OracleFace&) = delete;
    OracleFace& operator=(const OracleFace&) = delete;
    FT_Face face() const { return face_; }
    // The glyph of a character code loaded with `flags` (FT_LOAD_*); false when it does not load.
    bool glyph(unsigned long code, int flags, Glyph& out) const;
    // The outline metrics (FT_LOAD_FORCE_AUTOHINT, no rendering) in 26.6.
    bool metrics(unsigned long code, FT_Glyph_Metrics& out) const;

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    std::vector<uint8_t> bytes_;
};

// Character code of glyph slot j: slots 1 to 7 hold ö Ö ä Ä ü Ü ß.
unsigned long slotCode(int slot);

// The atlas FreeType's glyphs need, from their outline metrics: cells of the
// glyph widths plus 3 texels, rows wrapping at `wrap`, as tall as the
// deepest descender to the highest top.
struct ExpectedAtlas {
    int width = 0;
    int height = 0;
    int rows = 1;
    int cellHeight = 0;
};
ExpectedAtlas expectedAtlas(const OracleFace& oracle, int wrap);

// A bitmap font in BDF text form, which FreeType opens whatever its file name:
// glyphs 'A' (5 x 7, solid) and 'g' (3 x 5, two rows below the baseline).
std::string bdfFont(const std::string& family, int pixelSize, char spacing = 'P');

// Writes bytes to a file; false on failure.
bool writeFile(const std::string& path, const std::string& bytes);
bool copyFile(const std::string& from, const std::string& to);

// The system's DejaVu faces (fonts-dejavu-core).
std::string dejaVuFace(const std::string& fileName);

} // namespace lettrixtest
