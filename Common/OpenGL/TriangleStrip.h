#pragma once
#include "Math/Vector.h"

#include <vector>

namespace ZOLT {
namespace OpenGL {

// A filled GL_TRIANGLE_STRIP: one colour with an optional 32 x 32 window
// stipple (standard program 11), or one colour per vertex (program 1: multi
// colour on and a colour for every vertex; never stippled). setRect() makes
// it a filled rectangle. Reports GL errors after every step of its upload and
// draw. GL thread only.
//
// The destructor frees the lists only: call clear() while the context is
// current to release the GL objects.
class TriangleStrip
{
public:
    TriangleStrip();
    ~TriangleStrip();
    TriangleStrip(const TriangleStrip&) = delete;
    TriangleStrip& operator=(const TriangleStrip&) = delete;

    // Deletes the GL objects; a later render makes new ones.
    void clear();
    void clearVertex();
    void addVertex(ZOLT::Math::Vector3<float> v);
    void addVertex(ZOLT::Math::Vector2<float> v);
    // w is dropped.
    void addVertex(ZOLT::Math::Vector4<float> v);
    void addVertex(ZOLT::Math::Vector3<float> v, ZOLT::Math::Vector4<float> colour);
    void addVertex(ZOLT::Math::Vector2<float> v, ZOLT::Math::Vector4<float> colour);
    void addVertex(ZOLT::Math::Vector4<float> v, ZOLT::Math::Vector4<float> colour);
    // The fill of (0, 0)-(w, h); replaces the vertex list, keeps the colours.
    void setRect(unsigned int w, unsigned int h);

    void setColor(ZOLT::Math::Vector4<float> colour);
    void setUseMultiColor(bool on);
    // 128 bytes, copied: row r is bytes 4r to 4r + 3 as a little-endian
    // number whose bit c keeps window column c mod 32 in window rows
    // r mod 32. Null switches the stipple off and keeps the stored pattern.
    void setPattern(unsigned char* pattern);

    // Upload steps, normally reached through render().
    void init();
    void setData();
    // Draws when the list holds two vertices or more. Leaves GL_BLEND on.
    void render();

private:
    unsigned int m_vertexArray = 0;
    unsigned int m_vertexBuffer = 0;
    unsigned int m_colourBuffer = 0;
    ZOLT::Math::Vector4<float> m_colour{1, 1, 1, 1};
    std::vector<ZOLT::Math::Vector3<float>> m_vertices;
    std::vector<ZOLT::Math::Vector4<float>> m_colours;
    bool m_initialized = false;
    bool m_dirty = false;
    bool m_useMultiColor = false;
    bool m_stippleOn = false;
    int m_pattern[32] = {};
};

// A grey whose level is the complement of the colour's red, alpha kept.
ZOLT::Math::Vector4<float> getOppositeColor(ZOLT::Math::Vector4<float> c);

} // namespace OpenGL
} // namespace ZOLT
