/*
 * Keeps a vertex list and an optional parallel colour list, and marks them dirty on every change.
 * On render it hands the initialised and dirty flags to batch::initAndUpload, then picks a program
 * and draws one GL_TRIANGLE_STRIP. init makes the vertex array with the positions at
 * VertexLocation and the colours at ColourLocation. setData sends both lists again and clears the
 * dirty flag. clear() drops the GL objects and the initialised flag together, so the next render
 * starts again from init.
 */
#include "OpenGL/BatchSupport.h"
#include "OpenGL/GlHandler.h"
#include "OpenGL/TriangleStrip.h"

namespace ZOLT {
namespace OpenGL {

using namespace ZOLT::Math;

namespace {

const char* const kInit = "void ZOLT::OpenGL::TriangleStrip::init()";
const char* const kSetData = "void ZOLT::OpenGL::TriangleStrip::setData()";
const char* const kRender = "void ZOLT::OpenGL::TriangleStrip::render()";

} // namespace

TriangleStrip::TriangleStrip() = default;

TriangleStrip::~TriangleStrip() = default;

void TriangleStrip::clear()
{
    batch::deleteObjects(m_vertexArray, {&m_vertexBuffer, &m_colourBuffer});
    // Reset along with the objects, so a later render does not draw from deleted names.
    m_initialized = false;
}

void TriangleStrip::clearVertex()
{
    m_vertices.clear();
    m_colours.clear();
    m_dirty = true;
}

void TriangleStrip::addVertex(Vector3<float> v)
{
    m_vertices.push_back(v);
    m_dirty = true;
}

void TriangleStrip::addVertex(Vector2<float> v) { addVertex(batch::point(v)); }

void TriangleStrip::addVertex(Vector4<float> v) { addVertex(batch::point(v)); }

void TriangleStrip::addVertex(Vector3<float> v, Vector4<float> colour)
{
    addVertex(v);
    // A colour is pushed only here, so mixing plain and coloured calls leaves the two lists at
    // different lengths, which turns per-vertex colour off at render.
    m_colours.push_back(colour);
}

void TriangleStrip::addVertex(Vector2<float> v, Vector4<float> colour) { addVertex(batch::point(v), colour); }

void TriangleStrip::addVertex(Vector4<float> v, Vector4<float> colour) { addVertex(batch::point(v), colour); }

void TriangleStrip::setRect(unsigned int w, unsigned int h)
{
    // The colours stay, so a rectangle is coloured per vertex only when the colour list already
    // holds as many entries as rectCorners returns.
    m_vertices = batch::rectCorners(w, h);
    m_dirty = true;
}

void TriangleStrip::setColor(Vector4<float> colour) { m_colour = colour; }

void TriangleStrip::setUseMultiColor(bool on) { m_useMultiColor = on; }

void TriangleStrip::setPattern(unsigned char* pattern) { batch::setWindowStipple(pattern, m_stippleOn, m_pattern); }

void TriangleStrip::init()
{
    batch::makeVertexObjectsReported(m_vertexArray, m_vertexBuffer, m_vertices, kInit);
    glVertexAttribPointer(batch::VertexLocation, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(batch::VertexLocation);
    reportGlErrors("glVertexAttribPointer", kInit);
    m_colourBuffer = batch::attributeBuffer(batch::ColourLocation, 4, m_colours);
    reportGlErrors("glEnableVertexAttribArray", kInit);
    m_initialized = true;
}

void TriangleStrip::setData()
{
    glBindVertexArray(m_vertexArray);
    reportGlErrors("glBindVertexArray", kSetData);
    batch::upload(GL_ARRAY_BUFFER, m_vertexBuffer, m_vertices);
    reportGlErrors("glBindBuffer", kSetData);
    batch::upload(GL_ARRAY_BUFFER, m_colourBuffer, m_colours);
    reportGlErrors("glBufferData", kSetData);
    m_dirty = false;
}

void TriangleStrip::render()
{
    // One vertex or none is no strip, and nothing is initialised or uploaded then.
    if (m_vertices.size() < 2)
        return;
    if (!batch::initAndUpload(*this, m_initialized, m_dirty))
        return;

    GlHandler* gl = GlHandler::instance();
    // Example: with multi colour on, four vertices and three colours give program 11 with
    // m_colour, while four colours give program 1.
    const bool perVertex = m_useMultiColor && m_colours.size() == m_vertices.size();
    gl->activateShader(perVertex ? 1 : 11);
    // Program 1 declares none of these: per-vertex colours are never stippled.
    batch::sendFillUniforms(m_colour, m_stippleOn, m_pattern);

    batch::beginFillReported(m_vertexArray, kRender);
    batch::drawArraysReported(GL_TRIANGLE_STRIP, static_cast<GLsizei>(m_vertices.size()), kRender);
    gl->deactivateShader();
    reportGlErrors("TriangleStrip", kRender);
}

Vector4<float> getOppositeColor(Vector4<float> c)
{
    // Example: a red of 0.25 gives a grey of 0.75 with the alpha unchanged; green and blue are not
    // read.
    const float level = 1.0f - c.r();
    return Vector4<float>(level, level, level, c.a());
}

} // namespace OpenGL
} // namespace ZOLT
