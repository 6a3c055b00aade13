/*
 * Builds a filled disc as a triangle-fan vertex list on the CPU and uploads it lazily on render.
 * render calls init once to make the vertex array and buffer, then setData whenever a change to
 * the list has marked it dirty. It then draws with program 2 in the set colour, masked by the
 * polygon stipple when a pattern is set. clear deletes the GL objects so that the next render
 * makes them again.
 */
#include "OpenGL/BatchSupport.h"
#include "OpenGL/Circle.h"
#include "OpenGL/GlHandler.h"

#include <algorithm>
#include <cmath>

namespace ZOLT {
namespace OpenGL {

using namespace ZOLT::Math;

namespace {

// These full signatures tag the GL error reports of each method.
const char* const kInit = "void ZOLT::OpenGL::Circle::init()";
const char* const kSetData = "void ZOLT::OpenGL::Circle::setData()";
const char* const kRender = "void ZOLT::OpenGL::Circle::render()";

} // namespace

Circle::Circle() = default;

Circle::~Circle() = default;

void Circle::setCircle(double radius, unsigned int segments)
{
    // 360 / 0 would make the rim point NaN; one or two segments enclose nothing.
    if (segments < 3)
        return;
    // The step is in degrees, and multiplying by the constant below turns it into radians. The
    // loop runs i = 0..segments inclusive, so the last rim point repeats the first and the fan
    // closes. With 4 segments the list gets the centre, then (0,r), (r,0), (0,-r), (-r,0) and
    // (0,r): six vertices, as the reserve expects.
    const double step = 360.0 / segments;
    m_vertices.reserve(m_vertices.size() + segments + 2);
    m_vertices.emplace_back(0.0f, 0.0f, 0.0f);
    for (unsigned int i = 0; i <= segments; ++i) {
        const double a = i * step * 0.017453292519943295;
        m_vertices.emplace_back(static_cast<float>(radius * std::sin(a)), static_cast<float>(radius * std::cos(a)),
                                0.0f);
    }
    m_dirty = true;
}

void Circle::clearVertex()
{
    m_vertices.clear();
    m_dirty = true;
}

void Circle::setColor(Vector4<float> colour) { m_colour = colour; }

void Circle::setPattern(unsigned char* pattern)
{
    // A null pattern turns the stipple off but leaves the stored 128 bytes as they were.
    m_stippleOn = pattern != nullptr;
    if (pattern)
        std::copy(pattern, pattern + m_pattern.size(), m_pattern.begin());
}

void Circle::init()
{
    batch::makeVertexObjectsReported(m_vertexArray, m_vertexBuffer, m_vertices, kInit);
    // makeVertexObjectsReported leaves the vertex buffer bound, so this pointer refers to it.
    glVertexAttribPointer(batch::VertexLocation, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    reportGlErrors("glVertexAttribPointer", kInit);
    glEnableVertexAttribArray(batch::VertexLocation);
    reportGlErrors("glEnableVertexAttribArray", kInit);
    m_initialized = true;
}

void Circle::setData()
{
    glBindVertexArray(m_vertexArray);
    reportGlErrors("glBindVertexArray", kSetData);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    reportGlErrors("glBindBuffer", kSetData);
    // upload binds the buffer again itself. The store takes the list's current size.
    batch::upload(GL_ARRAY_BUFFER, m_vertexBuffer, m_vertices);
    reportGlErrors("glBufferData", kSetData);
    m_dirty = false;
}

void Circle::render()
{
    // This check comes before initAndUpload, so a disc that was never set makes no GL objects.
    if (m_vertices.size() < 2)
        return;
    if (!batch::initAndUpload(*this, m_initialized, m_dirty))
        return;

    GlHandler* gl = GlHandler::instance();
    // The program is activated before the colour uniform is set, so the colour goes to program 2.
    gl->activateShader(2);
    gl->setFloatVar("color", m_colour.r(), m_colour.g(), m_colour.b(), m_colour.a());

    batch::beginFillReported(m_vertexArray, kRender);
    // The stipple is set after beginFillReported and before the draw. It is disabled again
    // afterwards so that later draws are not masked.
    if (m_stippleOn) {
        glEnable(GL_POLYGON_STIPPLE);
        glPolygonStipple(m_pattern.data());
    } else {
        glDisable(GL_POLYGON_STIPPLE);
    }
    batch::drawArraysReported(GL_TRIANGLE_FAN, static_cast<GLsizei>(m_vertices.size()), kRender);
    gl->deactivateShader();
    glDisable(GL_POLYGON_STIPPLE);
    reportGlErrors("Circle", kRender);
}

void Circle::clear()
{
    batch::deleteObjects(m_vertexArray, {&m_vertexBuffer});
    // m_initialized is reset so the next render calls init, which uploads the current list into
    // new objects.
    m_initialized = false;
}

} // namespace OpenGL
} // namespace ZOLT
