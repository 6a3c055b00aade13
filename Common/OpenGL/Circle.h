#pragma once
#include "Math/Vector.h"

#include <array>
#include <vector>

namespace ZOLT {
namespace OpenGL {

// A filled disc centred on the origin, drawn as one triangle fan in one
// colour with standard program 2, optionally masked by the fixed-function
// 32 x 32 polygon stipple. Place it with the matrix stack. Reports GL errors
// after every step of its upload and draw. GL thread only.
//
// The destructor frees the list only: call clear() while the context is
// current to release the GL objects.
class Circle
{
public:
    Circle();
    ~Circle();
    Circle(const Circle&) = delete;
    Circle& operator=(const Circle&) = delete;

    // Appends a disc of `segments` rim segments, rim starting at (0, radius)
    // and running clockwise (y up). The list is not emptied first: clear it
    // with clearVertex() to replace a disc. Fewer than 3 segments make no
    // disc and are ignored.
    void setCircle(double radius, unsigned int segments);
    void clearVertex();
    void setColor(ZOLT::Math::Vector4<float> colour);
    // 128 bytes in glPolygonStipple's layout, copied; null switches the
    // stipple off.
    void setPattern(unsigned char* pattern);

    // Upload steps, normally reached through render().
    void init();
    void setData();
    // Draws when the list holds more than one vertex. Leaves GL_BLEND on.
    void render();
    // Deletes the GL objects; a later render makes new ones.
    void clear();

private:
    unsigned int m_vertexArray = 0;
    unsigned int m_vertexBuffer = 0;
    ZOLT::Math::Vector4<float> m_colour{1, 1, 1, 1};
    std::vector<ZOLT::Math::Vector3<float>> m_vertices;
    bool m_initialized = false;
    bool m_dirty = false;
    bool m_stippleOn = false;
    std::array<unsigned char, 128> m_pattern{};
};

} // namespace OpenGL
} // namespace ZOLT
