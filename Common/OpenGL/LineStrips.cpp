/*
 * Implements two strip renderers on one batch base. LineStrips uploads with adjacency expansion
 * and draws GL_LINE_STRIP_ADJACENCY. LineStripsSimple uploads the index list as it is and draws
 * plain GL_LINE_STRIP. Both pick program 1 for per-vertex colours, otherwise program 2 with one
 * colour uniform, then send width, smoothing and stipple before drawing.
 */
#include "OpenGL/BatchSupport.h"
#include "OpenGL/GlHandler.h"
#include "OpenGL/LineStrips.h"

namespace ZOLT {
namespace OpenGL {

LineStrips::LineStrips()
    : StripBatch(RestartIndex)
{
}

LineStrips::~LineStrips() = default;

void LineStrips::init() { makeObjects(true); }

void LineStrips::setData() { uploadLists(true); }

void LineStrips::render(int count)
{
    GlHandler::clearError();
    if (!readyToDraw(true, true))
        return;

    // LineLoops uses a different restart index, and the value is shared GL state, so it is set
    // again before each draw.
    glPrimitiveRestartIndex(RestartIndex);
    GlHandler* gl = GlHandler::instance();
    if (!perVertexColours()) {
        // Only program 2 takes the single colour; with per-vertex colours the colour attribute is
        // used instead.
        gl->activateShader(2);
        gl->setFloatVar("color", m_colour.r(), m_colour.g(), m_colour.b(), m_colour.a());
        gl->setFloatVar("lineWidth", m_lineWidth);
    } else {
        gl->activateShader(1);
        gl->setFloatVar("lineWidth", m_lineWidth);
        gl->activateViewPort();
    }
    gl->setIntVar("antialias", m_antialias ? 1 : 0);
    gl->setIntVar("lineStipple", static_cast<int>(m_stipple));
    gl->activateViewPort();

    // A count of -1 draws the whole expanded list; for example, 10 draws at most its first ten
    // indices.
    draw(GL_LINE_STRIP_ADJACENCY, drawCount(count), true);
    reportGlErrors("LineStrips", "void ZOLT::OpenGL::LineStrips::render(int)");
}

LineStripsSimple::LineStripsSimple()
    : StripBatch(RestartIndex)
{
}

LineStripsSimple::~LineStripsSimple() = default;

void LineStripsSimple::init() { makeObjects(true); }

// The index list goes up as it is, and the distances as the caller left them.
void LineStripsSimple::setData() { uploadLists(false); }

void LineStripsSimple::render(int count)
{
    GlHandler::clearError();
    if (!readyToDraw(true, false))
        return;

    glPrimitiveRestartIndex(RestartIndex);
    GlHandler* gl = GlHandler::instance();
    gl->activateShader(perVertexColours() ? 1 : 2);
    gl->setFloatVar("lineWidth", m_lineWidth);
    if (!perVertexColours())
        gl->setFloatVar("color", m_colour.r(), m_colour.g(), m_colour.b(), m_colour.a());
    gl->setIntVar("antialias", m_antialias ? 1 : 0);
    gl->setIntVar("lineStipple", static_cast<int>(m_stipple));
    gl->activateViewPort();

    // The index list is drawn without adjacency, matching the unexpanded upload in setData().
    draw(GL_LINE_STRIP, drawCount(count), false);
    reportGlErrors("LineStripsSimple", "void ZOLT::OpenGL::LineStripsSimple::render(int)");
}

} // namespace OpenGL
} // namespace ZOLT
