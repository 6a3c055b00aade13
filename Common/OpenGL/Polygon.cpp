/*
 * Collects tessellated primitives into one vertex list, with a draw range of mode, first vertex
 * and count for each primitive. A change marks the list for upload at the next render. render()
 * draws each range with program 11 under alpha blending, after sendFillUniforms passes the colour
 * and the optional window stipple.
 */
#include "OpenGL/BatchSupport.h"
#include "OpenGL/GlHandler.h"
#include "OpenGL/MatrixStack.h"
#include "OpenGL/Polygon.h"

namespace ZOLT {
namespace OpenGL {

using namespace ZOLT::Math;

Polygon::Polygon() = default;

Polygon::~Polygon() = default;

void Polygon::clear()
{
    batch::deleteObjects(m_vertexArray, {&m_vertexBuffer});
    m_initialized = false;
}

void Polygon::clearVertex()
{
    m_vertices.clear();
    m_ranges.clear();
    // The count is reset together with the ranges, because each new range starts at this count.
    m_vertexCount = 0;
    m_dirty = true;
}

void Polygon::addTessPolygon(Tesselator::TessPolygon polygon)
{
    // Marked for upload even when the polygon holds no objects.
    m_dirty = true;
    for (const Tesselator::TessObject& object : polygon) {
        RenderInfo range;
        range.mode = object.mode;
        // The range starts where the list currently ends. With four vertices already held, objects
        // of 3 and 6 vertices get first 4 and 7.
        range.first = m_vertexCount;
        range.count = static_cast<unsigned int>(object.vertices.size());
        m_ranges.push_back(range);
        m_vertices.insert(m_vertices.end(), object.vertices.begin(), object.vertices.end());
        m_vertexCount += range.count;
    }
}

void Polygon::setColor(Vector4<float> colour) { m_colour = colour; }

void Polygon::setPattern(unsigned char* pattern) { batch::setWindowStipple(pattern, m_stippleOn, m_pattern); }

void Polygon::init()
{
    batch::makeVertexObjects(m_vertexArray, m_vertexBuffer, m_vertices);
    m_initialized = true;
}

void Polygon::setData()
{
    batch::uploadVertices(m_vertexArray, m_vertexBuffer, m_vertices);
    m_dirty = false;
}

void Polygon::render()
{
    // With no ranges, nothing is built or drawn and no GL call is made.
    if (m_ranges.empty())
        return;
    if (!batch::initAndUpload(*this, m_initialized, m_dirty))
        return;

    GlHandler* gl = GlHandler::instance();
    gl->activateShader(11);
    batch::sendFillUniforms(m_colour, m_stippleOn, m_pattern);

    glBindVertexArray(m_vertexArray);
    // The blend function is set on every render, and GL_BLEND is left on afterwards.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    MatrixActivate();
    // One draw per range, because the ranges can use different primitive modes.
    for (const RenderInfo& range : m_ranges)
        glDrawArrays(range.mode, static_cast<GLint>(range.first), static_cast<GLsizei>(range.count));

    glBindVertexArray(0);
    gl->deactivateShader();
    reportGlErrors("Polygon", "void ZOLT::OpenGL::Polygon::render()");
}

} // namespace OpenGL
} // namespace ZOLT
