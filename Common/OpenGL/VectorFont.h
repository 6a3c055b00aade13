#pragma once
#include "Math/Vector.h"
#include "OpenGL/FontSupport.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ZOLT {
namespace OpenGL {

// One record of a stroke-font table, 12 bytes: a point in font units (y up,
// baseline at 0) and what it does.
struct CHARDEF_STRUCT {
    float x;
    float y;
    std::int32_t op; // 1 a point of the stroke, 2 its last point, 3 the last point of the character, 0 end of table
};

// A stroke-font character set. Of the seven metrics only the seventh, the
// advance of every character, is read.
struct CHARSET_STRUCT {
    char name[8];
    std::int32_t count;
    float metrics[7];
    CHARDEF_STRUCT* chars; // the first record of character 0
    void* reserved;
};

// The built-in set "T2": characters 0 to 127 on a grid of 2.23119 x 2.28205
// font units, capitals 13.69229 high, advance 13.12016.
CHARSET_STRUCT* strokeCharsetT2();

// Text as line strokes from a compiled-in character set, drawn with standard
// program 7 in a fixed pitch at any size: at once (renderFont) or as a baked
// batch (addText, render), the two from buffers of their own. Bytes of 128
// and more draw nothing; codes 0 to 31 draw their table entries, not line
// breaks. GL thread only; the destructor makes GL calls.
class VectorFont
{
public:
    // One stroke of a built character: its points' place in the glyph vertex
    // list and a copy of them.
    struct CharacterLine {
        unsigned int first = 0;
        unsigned int count = 0;
        std::vector<ZOLT::Math::Vector3<float>> points;
    };

    // The nine anchors of the texture fonts, with W = the text's bytes x the
    // advance and H = 15.97, the nominal text height.
    enum Alignment {
        LeftTop = 0,
        LeftMiddle = 1,
        LeftBaseline = 2,
        CentreTop = 3,
        CentreMiddle = 4,
        CentreBaseline = 5,
        RightTop = 6,
        RightMiddle = 7,
        RightBaseline = 8,
    };

    static constexpr double TextHeight = 15.97;

    VectorFont();
    ~VectorFont();
    VectorFont(const VectorFont&) = delete;
    VectorFont& operator=(const VectorFont&) = delete;

    // Builds the strokes from the set and uploads their points, once; drawing
    // builds from the built-in set when nothing was built. Without the GL
    // entry points the upload waits for a later call.
    void vectorFontInit(CHARSET_STRUCT* charset);
    // Builds character `code` from its first record; returns the record after
    // its last one (stopping at the end of the table).
    CHARDEF_STRUCT* drawChar(int code, CHARDEF_STRUCT* records);

    // Draws now; size is the text height in units of the current matrix.
    void renderFont(double x, double y, const std::string& text, double size, Alignment alignment);
    void renderFont(const std::string& text, double size, Alignment alignment);

    // The baked batch: each text scaled to `size`, then transformed by its
    // matrix (affine part only).
    void addText(const std::string& text, ZOLT::Math::Matrix4<float> matrix, double size, Alignment alignment);
    void render();
    void setData();
    void clearVertex();

    void setColor(ZOLT::Math::Vector4<float> colour);
    // In pixels, whatever the size.
    void setLineWidth(double width);
    // Deletes the vertex arrays and buffers.
    void clear();

private:
    void build();
    float advance() const;
    // Every byte counts in the width, 128 and more too.
    TextShift textShift(const std::string& text, Alignment alignment) const;

    std::vector<ZOLT::Math::Vector3<float>> m_glyphVertices;
    unsigned int m_vertexArray = 0;
    unsigned int m_vertexBuffer = 0;
    unsigned int m_pointCounter = 0;
    TextBatch m_batch;
    std::array<std::vector<CharacterLine>, 128> m_strokes;
    CHARSET_STRUCT* m_charset = nullptr;
    bool m_built = false;
    ZOLT::Math::Vector4<float> m_colour{1, 1, 1, 1};
    double m_lineWidth = 1.5;
};

} // namespace OpenGL
} // namespace ZOLT
