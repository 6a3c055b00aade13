/*
 * Collects an outline and has GLU triangulate it. tesselate copies the points to doubles and feeds
 * them as one contour; GLU then calls the static callbacks, which append each begun primitive and
 * its vertices to the shared mTessPolygon. combineCB allocates a vertex at each point where the
 * outline crosses itself and keeps it in mAllocatedVertices until GLU is finished. The shared
 * state is reset at the start of each call, and the result is returned as a copy.
 */
#include "OpenGL/GlInternal.h"
#include "OpenGL/BatchSupport.h"
#include "OpenGL/Tesselator.h"

#include <GL/glu.h>

namespace ZOLT {
namespace OpenGL {

using namespace ZOLT::Math;

Tesselator::TessPolygon Tesselator::mTessPolygon;
unsigned int Tesselator::mStartPos = 0;
std::vector<std::unique_ptr<double[]>> Tesselator::mAllocatedVertices;

Tesselator::Tesselator() = default;

Tesselator::~Tesselator() = default;

void Tesselator::addVertex(Vector3<float> v) { m_vertices.push_back(v); }

void Tesselator::addVertex(Vector2<float> v) { m_vertices.push_back(batch::point(v)); }

void Tesselator::addVertex(Vector4<float> v) { m_vertices.push_back(batch::point(v)); }

void Tesselator::clearVertex() { m_vertices.clear(); }

Tesselator::TessPolygon Tesselator::tesselate()
{
    mTessPolygon.clear();
    mStartPos = 0;
    GLUtesselator* tess = gluNewTess();
    // mTessPolygon was already cleared, so a failed allocation returns an empty result.
    if (!tess)
        return {};
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    // GLU takes every callback through one generic pointer type.
    gluTessCallback(tess, GLU_TESS_COMBINE, reinterpret_cast<_GLUfuncptr>(&Tesselator::combineCB));
    gluTessCallback(tess, GLU_TESS_VERTEX, reinterpret_cast<_GLUfuncptr>(&Tesselator::vertexCB));
    gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(&Tesselator::beginCB));
    gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(&Tesselator::endCB));
    gluTessCallback(tess, GLU_TESS_ERROR, reinterpret_cast<_GLUfuncptr>(&Tesselator::errorCB));

    gluTessBeginPolygon(tess, nullptr);
    gluTessBeginContour(tess);
    m_coordinates.clear();
    m_coordinates.reserve(m_vertices.size());
    for (const Vector3<float>& v : m_vertices) {
        m_coordinates.emplace_back(v.x(), v.y(), v.z());
        double* xyz = m_coordinates.back().data();
        // The same pointer serves as both location and data; vertexCB receives it back, pointing
        // either into m_coordinates or at a combined vertex.
        gluTessVertex(tess, xyz, xyz);
    }
    gluTessEndContour(tess);
    // GLU calls the callbacks while ending the polygon, so mTessPolygon is complete once this
    // returns.
    gluTessEndPolygon(tess);

    gluDeleteTess(tess);
    // Freeing after gluDeleteTess is fine because vertexCB has already copied each position into
    // floats.
    mAllocatedVertices.clear();
    return mTessPolygon;
}

void Tesselator::beginCB(unsigned int type)
{
    TessObject object;
    object.mode = type;
    // start counts the vertices emitted by earlier primitives; for example, after a 4-vertex fan
    // the next primitive starts at 4.
    object.start = mStartPos;
    mTessPolygon.push_back(std::move(object));
}

void Tesselator::vertexCB(double* vertex)
{
    if (mTessPolygon.empty())
        return; // GLU always begins a primitive first
    mTessPolygon.back().vertices.emplace_back(static_cast<float>(vertex[0]), static_cast<float>(vertex[1]),
                                              static_cast<float>(vertex[2]));
    ++mStartPos;
}

// A crossing of the outline: the position is the only vertex data.
void Tesselator::combineCB(double* coords, double** /*neighbours*/, float* /*weights*/, double** out)
{
    // Only the position is needed, so the neighbours and weights are ignored.
    std::unique_ptr<double[]> vertex(new double[3]{coords[0], coords[1], coords[2]});
    *out = vertex.get();
    mAllocatedVertices.push_back(std::move(vertex));
}

void Tesselator::endCB() {}

void Tesselator::errorCB(unsigned int /*error*/) {}

} // namespace OpenGL
} // namespace ZOLT
