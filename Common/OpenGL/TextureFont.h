#pragma once
#include "Math/Vector.h"
#include "OpenGL/FontSupport.h"

#include <string>

namespace ZOLT {
namespace OpenGL {

// 8-bit text from a glyph atlas drawn with standard program 5: FreeType
// renders the characters 32 to 255 of a face at one pixel height into one
// alpha texture, each glyph a quad. Text is drawn at once (renderFont: one
// fan per character, moved by "offset") or baked (addText transforms the
// quads into one batch, render draws every baked string in one call). The
// two paths keep buffers of their own, so one font serves both.
//
// A text byte is read as signed: 128 to 255 select the glyphs of those
// characters, control characters draw as spaces; there are no line breaks.
// GL thread only; the destructor makes GL calls (destroy the font with its
// context current).
class TextureFont
{
public:
    // The nine anchors, value = 3 x horizontal + vertical. W is the sum of the
    // text's advances, H the font's largest glyph height; y is up, so a top
    // anchor hangs the text H below it.
    enum Alignment {
        LeftTop = 0,       // shift (0, -H)
        LeftMiddle = 1,    // (0, -H/2)
        LeftBaseline = 2,  // (0, 0)
        CentreTop = 3,     // (-W/2, -H)
        CentreMiddle = 4,  // (-W/2, -H/2)
        CentreBaseline = 5, // (-W/2, 0)
        RightTop = 6,      // (-W, -H)
        RightMiddle = 7,   // (-W, -H/2)
        RightBaseline = 8, // (-W, 0)
    };

    // The first construction in the process starts FreeType (no GL call).
    TextureFont();
    ~TextureFont();
    TextureFont(const TextureFont&) = delete;
    TextureFont& operator=(const TextureFont&) = delete;

    // Starts the class's FreeType library; false (with a line) on failure.
    bool init();
    // Builds the atlas and quads from font bytes (needed only during the
    // call) at a pixel height. `name` only names the font in messages. False,
    // with a line and the previous font kept, when the bytes are no font or
    // the size is refused.
    bool loadData(const char* name, const char* bytes, int count, int pixelHeight);
    // The same from a font file; false when it cannot be read.
    bool load(const char* path, int pixelHeight);

    void setColor(ZOLT::Math::Vector4<float> colour);
    // Draws now, anchored at the origin of the current matrix, or at (x, y).
    void renderFont(const std::string& text, Alignment alignment);
    void renderFont(double x, double y, const std::string& text, Alignment alignment);

    // The baked batch: each text transformed by its matrix (affine part only).
    void addText(const std::string& text, ZOLT::Math::Matrix4<float> matrix, Alignment alignment);
    void render();
    void clearVertex();
    void setData();

    // Deletes the atlas and every GL object, and empties every list.
    void clear();
    unsigned int texture() const { return m_texture; }

    // The workers of loadData.
    unsigned int createAlphaTexture(unsigned char* pixels, int width, int height);
    int nextPower2(int n) const;

    static FT_Library mFtLibrary;
    static bool mInitDone;

private:
    GlyphQuads m_quads;
    TextBatch m_batch;
    GlyphTable m_glyphs;
    int m_maxGlyphWidth = 0;
    int m_maxGlyphHeight = 0;
    int m_lowestDescent = 0;
    int m_atlasWidth = 0;
    int m_atlasHeight = 0;
    unsigned int m_texture = 0;
    ZOLT::Math::Vector4<float> m_colour{1, 1, 1, 1};
};

} // namespace OpenGL
} // namespace ZOLT
