#pragma once
#include "Math/Vector.h"

#include <memory>
#include <vector>

namespace ZOLT {
namespace OpenGL {

// Triangulates one outline with the GLU tessellator under the nonzero
// winding rule: the whole outline is a single contour (no holes); where it
// crosses itself every region it winds around is filled.
//
// The callbacks collect into static members, so one tessellation runs at a
// time in the process, and a callback must not start another.
class Tesselator
{
public:
    // One primitive GLU produced.
    struct TessObject {
        std::vector<ZOLT::Math::Vector3<float>> vertices; // in GLU's order
        unsigned int mode = 0;  // GL_TRIANGLES, GL_TRIANGLE_STRIP or GL_TRIANGLE_FAN
        unsigned int start = 0; // vertices the tessellation produced before it
    };
    using TessPolygon = std::vector<TessObject>;

    Tesselator();
    ~Tesselator();

    void addVertex(ZOLT::Math::Vector3<float> v);
    void addVertex(ZOLT::Math::Vector2<float> v);
    // w is dropped.
    void addVertex(ZOLT::Math::Vector4<float> v);
    void clearVertex();

    // The primitives that fill the outline; empty for fewer than three points
    // or an outline GLU cannot fill. The outline stays for another call.
    TessPolygon tesselate();

    // GLU's callbacks.
    static void beginCB(unsigned int type);
    static void vertexCB(double* vertex);
    static void combineCB(double* coords, double** neighbours, float* weights, double** out);
    static void endCB();
    static void errorCB(unsigned int error);

private:
    std::vector<ZOLT::Math::Vector3<float>> m_vertices;
    // The outline in double precision while GLU runs; GLU keeps pointers
    // into it, so it never grows during a tessellation.
    std::vector<ZOLT::Math::Vector3<double>> m_coordinates;

    static TessPolygon mTessPolygon;
    static unsigned int mStartPos;
    // Vertices made for crossings, freed at the end of each tessellation.
    static std::vector<std::unique_ptr<double[]>> mAllocatedVertices;
};

} // namespace OpenGL
} // namespace ZOLT
