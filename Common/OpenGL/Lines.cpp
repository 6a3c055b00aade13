/*
 * Keeps independent segments in a list on the CPU. The vertex array and buffer are made at the
 * first render, and any change to the vertices marks the list for upload at the next render.
 * Colour, width, smoothing and stipple are not uploaded: render() sends them as uniforms and GL
 * state on every draw, so their setters leave the dirty flag alone.
 */
#include "OpenGL/BatchSupport.h"
#include "OpenGL/GlHandler.h"
#include "OpenGL/Lines.h"
#include "OpenGL/MatrixStack.h"

namespace ZOLT {
namespace OpenGL {

using namespace ZOLT::Math;

Lines::Lines() = default;

// Deletes the GL objects, so the owning context must be current when a Lines is destroyed.
Lines::~Lines() { clear(); }

void Lines::clear()
{
    batch::deleteObjects(m_vertexArray, {&m_vertexBuffer});
    // The next render() calls init() again and makes new objects.
    m_initialized = false;
}

void Lines::clearVertex()
{
    m_vertices.clear();
    m_dirty = true;
}

void Lines::addVertex(Vector3<float> v)
{
    m_vertices.push_back(batch::point(v));
    m_dirty = true;
}

void Lines::addVertex(Vector2<float> v)
{
    m_vertices.push_back(batch::point(v));
    m_dirty = true;
}

void Lines::addVertex(Vector4<float> v)
{
    m_vertices.push_back(batch::point(v));
    m_dirty = true;
}

void Lines::setRect(unsigned int w, unsigned int h)
{
    m_vertices = batch::rectCorners(w, h);
    m_dirty = true;
}

void Lines::setColor(Vector4<float> colour) { m_colour = colour; }

void Lines::setLineWidth(float width) { m_lineWidth = width; }

void Lines::setAntiAlias(bool on) { m_antialias = on; }

void Lines::setStipple(unsigned short pattern) { m_stipple = batch::repeatedStipple(pattern); }

void Lines::init()
{
    batch::makeVertexObjects(m_vertexArray, m_vertexBuffer, m_vertices);
    m_initialized = true;
}

void Lines::setData()
{
    batch::uploadVertices(m_vertexArray, m_vertexBuffer, m_vertices);
    m_dirty = false;
}

void Lines::render()
{
    // A segment needs two vertices. With an odd count GL_LINES drops the last vertex, so five
    // vertices draw two segments.
    if (m_vertices.size() < 2)
        return;
    if (!batch::initAndUpload(*this, m_initialized, m_dirty))
        return;

    GlHandler* gl = GlHandler::instance();
    gl->activateShader(2);
    gl->setFloatVar("lineWidth", m_lineWidth);
    gl->setFloatVar("color", m_colour.r(), m_colour.g(), m_colour.b(), m_colour.a());
    gl->setIntVar("antialias", m_antialias ? 1 : 0);
    gl->setIntVar("lineStipple", static_cast<int>(m_stipple));
    gl->activateViewPort();

    glBindVertexArray(m_vertexArray);
    batch::setLineBlend(m_antialias);
    batch::setLineWidthAndStipple(m_lineWidth, m_stipple);
    // Sent after activateShader(2), because the matrix goes to whichever program is active.
    MatrixActivate();
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(m_vertices.size()));

    glBindVertexArray(0);
    gl->deactivateShader();
    // Stipple and smoothing are switched off so that later draws do not inherit them; blending
    // stays as setLineBlend left it.
    glDisable(GL_LINE_STIPPLE);
    glDisable(GL_LINE_SMOOTH);
    reportGlErrors("Lines", "void ZOLT::OpenGL::Lines::render()");
}

} // namespace OpenGL
} // namespace ZOLT
