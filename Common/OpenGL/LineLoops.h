#pragma once
#include "OpenGL/StripBatch.h"

namespace ZOLT {
namespace OpenGL {

// Closed polylines in one vertex list, separated in the index list by the
// restart index 0xFFFFFFFF, drawn in one colour with standard program 2, a
// fixed-function width, 16-bit stipple and smoothing. Like LineStrips, each
// upload expands the index list for adjacency and measures the distances in
// window pixels; with a stipple set, render() measures again when the
// caller's scale has changed.
//
// addLineLoop() closes its loop with a copy of the first point; points added
// one by one are closed by the next upload back to the first vertex of the
// whole list. GL thread only.
class LineLoops : private detail::StripBatch
{
public:
    enum : unsigned int { RestartIndex = 0xFFFFFFFF };

    LineLoops();
    ~LineLoops();

    using StripBatch::calcPositions;
    using StripBatch::clear;
    using StripBatch::setAntiAlias;
    using StripBatch::setColor;
    using StripBatch::setLineWidth;
    using StripBatch::setStipple;

    void clearVertex();
    // A point of the open loop that the next upload closes (w dropped, z = 0
    // for 2-D points).
    void addVertex(ZOLT::Math::Vector3<float> v);
    void addVertex(ZOLT::Math::Vector2<float> v);
    void addVertex(ZOLT::Math::Vector4<float> v);
    // One closed loop; an empty list changes nothing.
    void addLineLoop(std::vector<ZOLT::Math::Vector4<float>> points);
    void addLineLoop(std::vector<ZOLT::Math::Vector3<float>> points);
    void addLineLoop(std::vector<ZOLT::Math::Vector2<float>> points);
    // Replaces both lists with the outline of (0, 0)-(w, h), closed by the
    // next upload.
    void setRect(unsigned int w, unsigned int h);

    // Upload steps, normally reached through render().
    void init();
    void setData();
    // `scale` is the caller's zoom: with a stipple, a change of more than
    // 0.001 since the last measure measures the distances again.
    void render(double scale);

private:
    template <typename Point>
    void appendLoop(const std::vector<Point>& points);

    bool m_closed = false;
    double m_lastScale = 0.0;
};

} // namespace OpenGL
} // namespace ZOLT
