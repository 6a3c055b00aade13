/*
 * Draws closed polylines through the shared strip batch. A loop added whole closes itself with a
 * copy of its first point and a restart index. Points added one by one stay open until setData()
 * appends the first vertex of the list again. m_closed records whether the list already ends
 * closed, so that closing point is added only once; every loose change clears it. render() builds
 * and uploads on demand, measures again for a stipple when the scale moves, and draws with program
 * 2 as a line strip with adjacency.
 */
#include "OpenGL/BatchSupport.h"
#include "OpenGL/GlHandler.h"
#include "OpenGL/LineLoops.h"

#include <cmath>

namespace ZOLT {
namespace OpenGL {

using namespace ZOLT::Math;

LineLoops::LineLoops()
    : StripBatch(RestartIndex)
{
}

LineLoops::~LineLoops() = default;

void LineLoops::clearVertex()
{
    StripBatch::clearVertex();
    // An emptied list counts as open, so the next upload closes whatever is added after it.
    m_closed = false;
}

void LineLoops::addVertex(Vector3<float> v)
{
    StripBatch::addVertex(v);
    // A loose point reopens the list even after a closed loop, so setData() adds a closing copy of
    // the list's first vertex.
    m_closed = false;
}

void LineLoops::addVertex(Vector2<float> v) { addVertex(batch::point(v)); }

void LineLoops::addVertex(Vector4<float> v) { addVertex(batch::point(v)); }

template <typename Point>
void LineLoops::appendLoop(const std::vector<Point>& points)
{
    if (points.empty())
        return;
    for (const Point& p : points)
        StripBatch::addVertex(batch::point(p));
    // Repeating the first point closes this loop, and the restart index after it keeps the next
    // loop from joining it.
    StripBatch::addVertex(batch::point(points.front()));
    m_indices.push_back(RestartIndex);
    m_closed = true;
}

void LineLoops::addLineLoop(std::vector<Vector4<float>> points) { appendLoop(points); }

void LineLoops::addLineLoop(std::vector<Vector3<float>> points) { appendLoop(points); }

void LineLoops::addLineLoop(std::vector<Vector2<float>> points) { appendLoop(points); }

// A rectangle replaces whatever was there, so the upload must close it and
// the closing point must take the index after its four.
void LineLoops::setRect(unsigned int w, unsigned int h)
{
    const std::vector<Vector3<float>> c = batch::rectCorners(w, h);
    // Swapping the last two corners turns the two edge pairs into one walk round the outline.
    m_vertices = {c[0], c[1], c[3], c[2]};
    m_indices = {0, 1, 2, 3};
    // The closing copy that setData() appends takes index 4, after the four corners.
    m_nextIndex = 4;
    m_closed = false;
    m_dirty = true;
}

void LineLoops::init() { makeObjects(false); }

void LineLoops::setData()
{
    // An empty list gets no closing point but still counts as closed.
    if (!m_closed && !m_vertices.empty()) {
        m_vertices.push_back(m_vertices.front());
        m_indices.push_back(m_nextIndex++);
    }
    m_closed = true;
    uploadLists(true);
}

void LineLoops::render(double scale)
{
    if (m_indices.size() < 2 || !glObjectsReady())
        return;
    if (!m_initialized)
        init();
    if (m_dirty) {
        setData();
    } else if (m_stipple != 0 && std::fabs(scale - m_lastScale) > 0.001) {
        m_lastScale = scale;
        calcPositions();
    }

    GlHandler* gl = GlHandler::instance();
    gl->activateShader(2);
    gl->activateViewPort();
    gl->setFloatVar("lineWidth", m_lineWidth);
    gl->setFloatVar("color", m_colour.r(), m_colour.g(), m_colour.b(), m_colour.a());
    gl->setIntVar("antialias", m_antialias ? 1 : 0);
    gl->setIntVar("lineStipple", static_cast<int>(m_stipple));
    gl->activateViewPort();

    // The restart index is global GL state and LineStrips uses another value, so it is set before
    // every draw.
    glPrimitiveRestartIndex(RestartIndex);
    draw(GL_LINE_STRIP_ADJACENCY, drawCount(-1), true);
    reportGlErrors("LineLoops", "void ZOLT::OpenGL::LineLoops::render(double)");
}

} // namespace OpenGL
} // namespace ZOLT
