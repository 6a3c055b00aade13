/*
 * Uses FreeType to make the reference glyphs the font tests compare against. A ReferenceFace owns
 * one library and one face at a fixed pixel height. render copies a glyph's auto-hinted 8-bit
 * bitmap and its 26.6 metrics into a RenderedGlyph that the caller owns. faceError opens bytes in
 * a short-lived library only to report FreeType's verdict.
 */
#include "font_reference.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace zolttest {

std::string fontFile(const char* name) { return std::string("/usr/share/fonts/truetype/dejavu/") + name; }

std::vector<unsigned char> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields an empty vector.
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int faceError(const std::string& bytes)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return -1;
    FT_Face face = nullptr;
    const int error = FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                                         FT_Long(bytes.size()), 0, &face);
    // The face and the library are both released, on success and on error, so each call leaves
    // nothing open.
    if (face)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
    return error;
}

ReferenceFace::ReferenceFace(const std::string& path, int pixelHeight)
{
    if (FT_Init_FreeType(&m_library) != 0) {
        // On failure both handles stay null, so valid() is false and the destructor has nothing to
        // free.
        m_library = nullptr;
        return;
    }
    // A width of 0 asks FreeType to use the height for both. If the size cannot be set, the face
    // is dropped, so a face only exists at the requested size.
    if (FT_New_Face(m_library, path.c_str(), 0, &m_face) != 0 || FT_Set_Pixel_Sizes(m_face, 0, FT_UInt(pixelHeight))) {
        if (m_face)
            FT_Done_Face(m_face);
        m_face = nullptr;
    }
}

ReferenceFace::~ReferenceFace()
{
    if (m_face)
        FT_Done_Face(m_face);
    if (m_library)
        FT_Done_FreeType(m_library);
}

RenderedGlyph ReferenceFace::render(unsigned long character) const
{
    RenderedGlyph glyph;
    // If the load fails, the glyph comes back zero-sized with no advance.
    if (FT_Load_Char(m_face, character, FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT) != 0)
        return glyph;
    const FT_GlyphSlot slot = m_face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.width = int(bitmap.width);
    glyph.rows = int(bitmap.rows);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    // The metrics are 26.6 fixed point, so 448 becomes 7.0 pixels.
    glyph.advance = float(slot->metrics.horiAdvance) / 64.0f;
    glyph.bearingX = float(slot->metrics.horiBearingX) / 64.0f;
    glyph.bearingY = float(slot->metrics.horiBearingY) / 64.0f;
    for (int r = 0; r < glyph.rows; ++r) {
        // The pitch can exceed the width. Copying row by row packs exactly `width` bytes per row.
        const unsigned char* row = bitmap.buffer + std::ptrdiff_t(r) * bitmap.pitch;
        glyph.coverage.insert(glyph.coverage.end(), row, row + glyph.width);
    }
    return glyph;
}

int ReferenceFace::outlineWidth(unsigned long character) const
{
    if (FT_Load_Char(m_face, character, FT_LOAD_FORCE_AUTOHINT) != 0)
        return 0;
    // Integer division truncates, so 500 in 26.6 gives 7 pixels.
    return int(m_face->glyph->metrics.width / 64);
}

int ReferenceFace::outlineHeight(unsigned long character) const
{
    if (FT_Load_Char(m_face, character, FT_LOAD_FORCE_AUTOHINT) != 0)
        return 0;
    return int(m_face->glyph->metrics.height / 64);
}

int ReferenceFace::maxOutlineHeight() const
{
    int most = 0;
    // Loads every glyph from 32 to 255, so a glyph that fails to load counts as 0.
    for (unsigned long c = 32; c < 256; ++c)
        most = std::max(most, outlineHeight(c));
    return most;
}

} // namespace zolttest
