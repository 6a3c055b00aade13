/*
 * Holds line strips as one vertex list plus an index list in which m_restartIndex ends each strip.
 * Turning them into GL objects is lazy: changes only set m_dirty, the first readyToDraw creates
 * the vertex array and buffers, and later ones re-upload after a change. Each vertex also gets a
 * distance in window pixels, measured from the current matrix and viewport and uploaded with the
 * rest. draw binds the array, enables blending, primitive restart and, optionally, width and
 * stipple, draws, then turns that state off again. Derived batches choose the mode, the count and
 * whether the adjacency index form is built.
 */
#include "OpenGL/BatchSupport.h"
#include "OpenGL/GlHandler.h"
#include "OpenGL/MatrixStack.h"
#include "OpenGL/StripBatch.h"

namespace ZOLT {
namespace OpenGL {
namespace detail {

using namespace ZOLT::Math;

StripBatch::StripBatch(unsigned int restartIndex)
    : m_restartIndex(restartIndex)
{
}

StripBatch::~StripBatch() { clear(); }

void StripBatch::clear()
{
    // Resetting m_initialized makes the next readyToDraw create fresh objects; the lists are kept
    // and are uploaded as they are at that point.
    batch::deleteObjects(m_vertexArray, {&m_vertexBuffer, &m_colourBuffer, &m_positionBuffer, &m_indexBuffer});
    m_initialized = false;
}

void StripBatch::clearVertex()
{
    m_vertices.clear();
    m_colours.clear();
    m_indices.clear();
    m_nextIndex = 0;
    m_dirty = true;
}

void StripBatch::addVertex(Vector3<float> v)
{
    m_vertices.push_back(v);
    // Each index equals the vertex's place in the vertex list, so the indices between restart
    // markers stay aligned with the vertices.
    m_indices.push_back(m_nextIndex++);
    m_dirty = true;
}

void StripBatch::addVertex(Vector2<float> v) { addVertex(batch::point(v)); }

void StripBatch::addVertex(Vector4<float> v) { addVertex(batch::point(v)); }

void StripBatch::addVertex(Vector3<float> v, Vector4<float> colour)
{
    addVertex(v);
    // Mixing coloured and uncoloured addVertex calls leaves the colour list shorter than the
    // vertex list, and perVertexColours is then false.
    m_colours.push_back(colour);
}

void StripBatch::addVertex(Vector2<float> v, Vector4<float> colour) { addVertex(batch::point(v), colour); }

void StripBatch::addVertex(Vector4<float> v, Vector4<float> colour) { addVertex(batch::point(v), colour); }

template <typename Point>
void StripBatch::appendStrip(const std::vector<Point>& points)
{
    m_vertices.reserve(m_vertices.size() + points.size());
    // The +1 makes room for the restart marker.
    m_indices.reserve(m_indices.size() + points.size() + 1);
    for (const Point& p : points)
        addVertex(batch::point(p));
    // For example, strips of 3 and 2 points give the indices 0 1 2 R 3 4 R, where R is
    // m_restartIndex.
    m_indices.push_back(m_restartIndex);
    m_dirty = true;
}

void StripBatch::addLineStrip(std::vector<Vector4<float>> points) { appendStrip(points); }

void StripBatch::addLineStrip(std::vector<Vector2<float>> points) { appendStrip(points); }

void StripBatch::addLineStrip(std::vector<Vector3<float>> points) { appendStrip(points); }

void StripBatch::setRect(unsigned int w, unsigned int h)
{
    // A fresh index list for the four corners: the old one would name
    // vertices that are gone, or none at all on a new batch.
    m_vertices = batch::rectCorners(w, h);
    // One strip with no restart marker after it.
    m_indices = {0, 1, 2, 3};
    m_nextIndex = 4;
    m_dirty = true;
}

void StripBatch::setColor(Vector4<float> colour) { m_colour = colour; }

void StripBatch::setLineWidth(float width) { m_lineWidth = width; }

void StripBatch::setAntiAlias(bool on) { m_antialias = on; }

void StripBatch::setUseMultiColor(bool on) { m_useMultiColor = on; }

void StripBatch::setStipple(unsigned short pattern) { m_stipple = batch::repeatedStipple(pattern); }

void StripBatch::calcPositions()
{
    measure();
    // Before the first draw there is nothing to upload into: the draw does it.
    if (!m_initialized)
        return;
    glBindVertexArray(m_vertexArray);
    batch::upload(GL_ARRAY_BUFFER, m_positionBuffer, m_positions);
}

void StripBatch::makeObjects(bool withColours)
{
    glGenVertexArrays(1, &m_vertexArray);
    glBindVertexArray(m_vertexArray);
    m_vertexBuffer = batch::attributeBuffer(batch::VertexLocation, 3, m_vertices);
    if (withColours)
        m_colourBuffer = batch::attributeBuffer(batch::ColourLocation, 4, m_colours);
    // Positions hold one float per vertex.
    m_positionBuffer = batch::attributeBuffer(batch::PositionLocation, 1, m_positions);
    glGenBuffers(1, &m_indexBuffer);
    // The index buffer is bound while the vertex array is bound, so the array records it.
    batch::upload(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer, m_indices);
    m_initialized = true;
}

void StripBatch::measure() { m_positions = batch::windowDistances(m_vertices); }

void StripBatch::uploadAll()
{
    glBindVertexArray(m_vertexArray);
    batch::upload(GL_ARRAY_BUFFER, m_vertexBuffer, m_vertices);
    // The colour buffer exists only when makeObjects was asked for colours, so a batch made
    // without them never uploads colours.
    if (m_colourBuffer != 0)
        batch::upload(GL_ARRAY_BUFFER, m_colourBuffer, m_colours);
    batch::upload(GL_ARRAY_BUFFER, m_positionBuffer, m_positions);
    batch::upload(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer, m_indices);
}

void StripBatch::uploadLists(bool adjacency)
{
    if (adjacency) {
        // Distances are measured again here because a change may have moved vertices; the other
        // path uploads m_positions as they were last measured.
        measure();
        m_indices = batch::expandAdjacency(m_indices, m_restartIndex);
    }
    uploadAll();
    m_dirty = false;
}

bool StripBatch::readyToDraw(bool withColours, bool adjacency)
{
    // Fewer than two indices cannot form a line.
    if (m_indices.size() < 2 || !glObjectsReady())
        return false;
    if (!m_initialized)
        makeObjects(withColours);
    if (m_dirty)
        uploadLists(adjacency);
    return true;
}

int StripBatch::drawCount(int count) const
{
    // With 10 indices, a count of -1 or 12 gives 10, and a count of 4 gives 4.
    if (count < 0 || static_cast<std::size_t>(count) > m_indices.size())
        return static_cast<int>(m_indices.size());
    return count;
}

void StripBatch::draw(unsigned int mode, int count, bool widthAndStipple)
{
    glBindVertexArray(m_vertexArray);
    batch::setLineBlend(m_antialias);
    glEnable(GL_PRIMITIVE_RESTART);
    if (widthAndStipple)
        batch::setLineWidthAndStipple(m_lineWidth, m_stipple);
    MatrixActivate();
    glDrawElements(mode, count, GL_UNSIGNED_INT, nullptr);

    glBindVertexArray(0);
    // The draw leaves no program active and no vertex array bound.
    GlHandler::instance()->deactivateShader();
    if (widthAndStipple)
        glDisable(GL_LINE_STIPPLE);
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_PRIMITIVE_RESTART);
}

} // namespace detail
} // namespace OpenGL
} // namespace ZOLT
