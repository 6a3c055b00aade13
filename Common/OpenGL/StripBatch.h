#pragma once
// What the indexed line batches (LineStrips, LineStripsSimple and LineLoops)
// do alike: one vertex list whose strips are separated by a restart index in
// the index list, the distances along it in window pixels, their GL objects,
// and the operations of their interface that behave the same in all of them.
// They are implemented in terms of it (private inheritance); it is not for
// use on its own.
#include "Math/Vector.h"

#include <vector>

namespace ZOLT {
namespace OpenGL {
namespace detail {

class StripBatch
{
public:
    // Deletes the GL objects; a later render makes new ones.
    void clear();
    // Empties the vertex, colour and index lists and restarts the indices at 0.
    void clearVertex();
    // A point continuing the current strip (w dropped, z = 0 for 2-D points).
    void addVertex(ZOLT::Math::Vector3<float> v);
    void addVertex(ZOLT::Math::Vector2<float> v);
    void addVertex(ZOLT::Math::Vector4<float> v);
    void addVertex(ZOLT::Math::Vector3<float> v, ZOLT::Math::Vector4<float> colour);
    void addVertex(ZOLT::Math::Vector2<float> v, ZOLT::Math::Vector4<float> colour);
    void addVertex(ZOLT::Math::Vector4<float> v, ZOLT::Math::Vector4<float> colour);
    // The points as one strip, then a strip end; no colours.
    void addLineStrip(std::vector<ZOLT::Math::Vector4<float>> points);
    void addLineStrip(std::vector<ZOLT::Math::Vector2<float>> points);
    void addLineStrip(std::vector<ZOLT::Math::Vector3<float>> points);
    // Replaces the vertex list with the corners (0, 0), (0, h), (w, 0), (w, h)
    // and the index list with one strip through them (left edge, diagonal,
    // right edge); the colour list stays as it is.
    void setRect(unsigned int w, unsigned int h);

    void setColor(ZOLT::Math::Vector4<float> colour);
    void setLineWidth(float width);
    void setAntiAlias(bool on);
    void setUseMultiColor(bool on);
    void setStipple(unsigned short pattern);

    // Measures the distances and uploads them (the first draw uploads them
    // when it comes before).
    void calcPositions();

protected:
    explicit StripBatch(unsigned int restartIndex);
    ~StripBatch();
    StripBatch(const StripBatch&) = delete;
    StripBatch& operator=(const StripBatch&) = delete;

    // Makes the vertex array and buffers (the colour buffer only when asked)
    // and uploads the lists as they are.
    void makeObjects(bool withColours);
    // Fills the position list from the current matrix and viewport.
    void measure();
    // Uploads the vertex, colour (when it has a buffer), position and index lists.
    void uploadAll();
    // The upload after a change; for the adjacency form the distances are
    // measured and the index list expanded first.
    void uploadLists(bool adjacency);
    // Makes the GL objects at the first draw and uploads a change; false
    // (having done nothing) below two indices or without the GL entry points.
    bool readyToDraw(bool withColours, bool adjacency);
    bool perVertexColours() const { return m_useMultiColor && m_colours.size() == m_vertices.size(); }
    // The draw count: the whole index list for a negative count, else at most count.
    int drawCount(int count) const;
    // Binds, sets blending, restart and (when asked) width and stipple, sends
    // the matrix, draws `count` indices of `mode`, then unbinds and resets.
    void draw(unsigned int mode, int count, bool widthAndStipple);

    const unsigned int m_restartIndex;
    unsigned int m_vertexArray = 0;
    unsigned int m_vertexBuffer = 0;
    unsigned int m_colourBuffer = 0;
    unsigned int m_positionBuffer = 0;
    unsigned int m_indexBuffer = 0;
    ZOLT::Math::Vector4<float> m_colour{1, 1, 1, 1};
    std::vector<ZOLT::Math::Vector3<float>> m_vertices;
    std::vector<float> m_positions; // window pixels along the vertex list
    std::vector<ZOLT::Math::Vector4<float>> m_colours;
    std::vector<unsigned int> m_indices;
    bool m_initialized = false;
    bool m_dirty = false;
    bool m_useMultiColor = false;
    float m_lineWidth = 1.0f;
    unsigned int m_stipple = 0; // the 16-bit pattern in both halves
    unsigned int m_nextIndex = 0;
    bool m_antialias = true;

private:
    template <typename Point>
    void appendStrip(const std::vector<Point>& points);
};

} // namespace detail
} // namespace OpenGL
} // namespace ZOLT
