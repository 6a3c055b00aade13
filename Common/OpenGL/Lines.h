#pragma once
#include "Math/Vector.h"

#include <vector>

namespace ZOLT {
namespace OpenGL {

// Independent segments (vertices 0-1, 2-3, ...) drawn as GL_LINES in one
// colour with standard program 2, a fixed-function width, an optional 16-bit
// stipple and optional smoothing.
//
// The caller fills the list; the GL objects are made at the first render()
// in the context current then, and a changed list is uploaded again at the
// next render() only. GL thread only; render in the context of the first
// render (or one sharing objects with it: vertex arrays are never shared).
class Lines
{
public:
    Lines();
    ~Lines();
    Lines(const Lines&) = delete;
    Lines& operator=(const Lines&) = delete;

    // Deletes the GL objects; a later render makes new ones.
    void clear();
    void clearVertex();
    void addVertex(ZOLT::Math::Vector3<float> v);
    void addVertex(ZOLT::Math::Vector2<float> v);
    // w is dropped.
    void addVertex(ZOLT::Math::Vector4<float> v);
    // The left and right edges of (0, 0)-(w, h); replaces the list.
    void setRect(unsigned int w, unsigned int h);

    void setColor(ZOLT::Math::Vector4<float> colour);
    void setLineWidth(float width);
    // Off: no smoothing and no blending, so the colour's alpha is stored as is.
    void setAntiAlias(bool on);
    // 0 turns the stipple off.
    void setStipple(unsigned short pattern);

    // Upload steps, normally reached through render().
    void init();
    void setData();
    // Draws when the list holds two vertices or more; otherwise makes no GL
    // call. Leaves GL_BLEND on after a smoothed draw and off otherwise.
    void render();

private:
    unsigned int m_vertexArray = 0;
    unsigned int m_vertexBuffer = 0;
    ZOLT::Math::Vector4<float> m_colour{1, 1, 1, 1};
    std::vector<ZOLT::Math::Vector3<float>> m_vertices;
    bool m_initialized = false;
    bool m_dirty = false;
    float m_lineWidth = 1.0f;
    unsigned int m_stipple = 0; // the 16-bit pattern in both halves
    bool m_antialias = true;
};

} // namespace OpenGL
} // namespace ZOLT
