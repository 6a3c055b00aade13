#pragma once
// Internal to the GL layer's three fonts: what they share beside the glyph
// atlas. Include it before any other GL header.
#include "OpenGL/GlInternal.h"

#include "Math/Vector.h"
#include "OpenGL/GlyphAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <string>
#include <vector>

namespace ZOLT {
namespace OpenGL {

// Starts a FreeType library for one font class, printing "INIT Freetype done"
// or "init freetype failed !"; false on failure.
bool startFreeType(FT_Library& library);

// False, with the line of the step that failed, unless the atlas was built;
// `faceFormat` (with the FreeType error, then the name) is the line of a
// face FreeType refused.
bool atlasBuilt(const AtlasResult& result, const char* faceFormat, const char* name);

// Reads a whole font file; false (printing nothing) when it is no regular
// file or cannot be read, and false with a line when it is larger than any
// font file.
bool readFontFile(const char* path, std::vector<unsigned char>& bytes);

// The shift of the nine anchors (value = 3 x horizontal + vertical; left,
// centre, right; top, middle, baseline) for a text `width` wide and `height`
// high; any other value shifts by nothing.
struct TextShift {
    float dx = 0;
    float dy = 0;
};
TextShift alignmentShift(int alignment, float width, float height);

// m x (x, y, z, 1) without the division by w: the bottom row is ignored.
ZOLT::Math::Vector3<float> transformAffine(const ZOLT::Math::Matrix4<float>& m, float x, float y, float z);

// An 8-bit coverage texture that programs 5 and 6 read as alpha: GL_R8 with
// red swizzled into alpha and zero colour, mipmapped, clamped. GL errors are
// printed under `signature`.
unsigned int createCoverageTexture(const unsigned char* pixels, int width, int height, const char* signature);

// One glyph of a texture font: its metrics and its own quad (a triangle fan
// of four corners with their atlas coordinates).
struct Glyph {
    GlyphRecord metrics;
    std::vector<ZOLT::Math::Vector3<float>> vertices;
    std::vector<ZOLT::Math::Vector2<float>> uvs;

    // The quad from (x0, y0) to (x1, y1) over the glyph's atlas rectangle:
    // bottom left, top left, top right, bottom right.
    void setQuad(float x0, float y0, float x1, float y1);
};
using GlyphTable = std::array<Glyph, GlyphCount>;

// The sum of the advances of the text's glyphs.
float advanceSum(const std::string& text, const GlyphTable& glyphs);

// The quads of all glyphs of a font, glyph g at vertices 4g to 4g + 3, in a
// vertex array and buffers of their own for the immediate path.
class GlyphQuads
{
public:
    // Copies the glyphs' quads into the lists and uploads them.
    void build(const GlyphTable& glyphs);
    // Draws each glyph of the text as a triangle fan moved by the active
    // program's "offset": (dx + pen, dy, 0), pen running over the advances.
    void drawText(const std::string& text, const GlyphTable& glyphs, TextShift shift) const;
    bool empty() const { return m_vertices.empty(); }
    // Empties the lists; release() deletes the GL objects.
    void clear();
    void release();

private:
    std::vector<ZOLT::Math::Vector3<float>> m_vertices;
    std::vector<ZOLT::Math::Vector2<float>> m_uvs;
    GLuint m_vertexArray = 0;
    GLuint m_vertexBuffer = 0;
    GLuint m_uvBuffer = 0;
};

// The baked batch of a font: vertices (with texture coordinates when the
// font has them) and strip indices, 0xFFFFFFFF ending each character or
// stroke, in GL objects of its own so the font's glyph buffers stay intact.
class TextBatch
{
public:
    enum : unsigned int { RestartIndex = 0xFFFFFFFFu };

    void add(const ZOLT::Math::Vector3<float>& position);
    void add(const ZOLT::Math::Vector3<float>& position, const ZOLT::Math::Vector2<float>& uv);
    void endStrip() { m_indices.push_back(RestartIndex); }
    // Empties the lists and restarts the index; marks the batch dirty.
    void clear();
    bool drawable() const { return !m_indices.empty() && !m_vertices.empty(); }
    void setDirty() { m_dirty = true; }
    bool dirty() const { return m_dirty; }

    // Uploads the lists into the batch's buffers (made on first use).
    void upload();
    // glDrawElements over all indices with primitive restart on, from the
    // batch's own vertex array.
    void draw(GLenum mode);
    // Deletes the batch's GL objects.
    void release();

    // Appends the glyphs of the text, each point (x, y, z) of a glyph's quad
    // placed at ((dx + pen) s + x s, dy s + y s, z s) and transformed by the
    // matrix, a restart after each glyph.
    void addGlyphs(const std::string& text, const GlyphTable& glyphs, const ZOLT::Math::Matrix4<float>& matrix,
                   TextShift shift, float scale);

private:
    std::vector<ZOLT::Math::Vector3<float>> m_vertices;
    std::vector<ZOLT::Math::Vector2<float>> m_uvs;
    std::vector<unsigned int> m_indices;
    unsigned int m_nextIndex = 0;
    bool m_dirty = false;
    GLuint m_vertexArray = 0;
    GLuint m_vertexBuffer = 0;
    GLuint m_uvBuffer = 0;
    GLuint m_indexBuffer = 0;
};

} // namespace OpenGL
} // namespace ZOLT
