#pragma once
#include "Math/Vector.h"
#include "OpenGL/Tesselator.h"

#include <vector>

namespace ZOLT {
namespace OpenGL {

// Filled polygons from one or more tessellation results, drawn in one colour
// with standard program 11, optionally through a 32 x 32 stipple fixed to the
// window (not to the polygon). GL thread only.
//
// The destructor frees the lists only: call clear() while the context is
// current to release the GL objects.
class Polygon
{
public:
    // One draw range of the vertex list.
    struct RenderInfo {
        unsigned int mode = 0;
        unsigned int first = 0;
        unsigned int count = 0;
    };

    Polygon();
    ~Polygon();
    Polygon(const Polygon&) = delete;
    Polygon& operator=(const Polygon&) = delete;

    // Deletes the GL objects; a later render makes new ones.
    void clear();
    void clearVertex();
    // Appends the primitives of a tessellation after those already held.
    void addTessPolygon(Tesselator::TessPolygon polygon);
    void setColor(ZOLT::Math::Vector4<float> colour);
    // 128 bytes, copied: row r is bytes 4r to 4r + 3 as a little-endian
    // number whose bit c keeps window column c mod 32 in window rows
    // r mod 32. Null switches the stipple off and keeps the stored pattern.
    void setPattern(unsigned char* pattern);

    // Upload steps, normally reached through render().
    void init();
    void setData();
    // Draws every range; nothing when there is none. Leaves GL_BLEND on.
    void render();

private:
    std::vector<ZOLT::Math::Vector3<float>> m_vertices;
    unsigned int m_vertexCount = 0;
    std::vector<RenderInfo> m_ranges;
    unsigned int m_vertexArray = 0;
    unsigned int m_vertexBuffer = 0;
    ZOLT::Math::Vector4<float> m_colour{1, 1, 1, 1};
    bool m_initialized = false;
    bool m_dirty = false;
    bool m_stippleOn = false;
    int m_pattern[32] = {};
};

} // namespace OpenGL
} // namespace ZOLT
