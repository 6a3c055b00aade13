#pragma once
#include "OpenGL/StripBatch.h"

namespace ZOLT {
namespace OpenGL {

// Polylines in one vertex list, separated in the index list by the restart
// index 0x12FFFFFF and drawn in one call, in one colour (program 2) or one
// colour per vertex (program 1: multi colour on and a colour for every
// vertex), with a fixed-function width, 16-bit stipple and smoothing.
//
// Each upload turns the index list into a line strip with adjacency (first
// and last index of every strip doubled) and measures the distance along the
// vertex list in window pixels (attribute 5), for the geometry-shader line
// programs; the draw itself shows exactly the points added. The expanded list
// replaces the stored one: points added after a render without clearVertex()
// are expanded together with it at the next upload.
//
// GL objects are made at the first render() in the context current then;
// lists are uploaded again at the next render() after a change only.
// GL thread only.
class LineStrips : private detail::StripBatch
{
public:
    enum : unsigned int { RestartIndex = 0x12FFFFFF };

    LineStrips();
    ~LineStrips();

    using StripBatch::addLineStrip;
    using StripBatch::addVertex;
    using StripBatch::calcPositions;
    using StripBatch::clear;
    using StripBatch::clearVertex;
    using StripBatch::setAntiAlias;
    using StripBatch::setColor;
    using StripBatch::setLineWidth;
    using StripBatch::setRect;
    using StripBatch::setStipple;
    using StripBatch::setUseMultiColor;

    // Upload steps, normally reached through render().
    void init();
    void setData();
    // Draws the whole expanded index list when count is negative, otherwise
    // at most its first count indices. Nothing below two indices.
    void render(int count);
};

// LineStrips drawn as plain GL_LINE_STRIP from the index list as it is: no
// adjacency expansion, no distances measured (calcPositions() exists but is
// never called by the class), and neither width nor stipple applied.
class LineStripsSimple : private detail::StripBatch
{
public:
    enum : unsigned int { RestartIndex = 0x12FFFFFF };

    LineStripsSimple();
    ~LineStripsSimple();

    using StripBatch::addLineStrip;
    using StripBatch::addVertex;
    using StripBatch::calcPositions;
    using StripBatch::clear;
    using StripBatch::clearVertex;
    using StripBatch::setAntiAlias;
    using StripBatch::setColor;
    using StripBatch::setLineWidth;
    using StripBatch::setRect;
    using StripBatch::setStipple;
    using StripBatch::setUseMultiColor;

    void init();
    void setData();
    void render(int count);
};

} // namespace OpenGL
} // namespace ZOLT
