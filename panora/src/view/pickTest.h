#pragma once
// The hit test of elements picked along a segment (lines, thin groups),
// shared by the editor's pick and the run-time pick.
#include <cmath>

// Within 5 pixels of the segment's line (5 / zoom drawing units) and at
// most half its length from its midpoint; a segment of no length is never hit.
inline bool pxiSegmentHit(const float line[4], float x, float y, float zoom)
{
    const double x1 = line[0], y1 = line[1], x2 = line[2], y2 = line[3];
    const double length = std::hypot(x2 - x1, y2 - y1);
    if (!(length > 0.0))
        return false;
    const double distance = std::fabs((y - y1) * (x2 - x1) - (x - x1) * (y2 - y1)) / length;
    const double fromMiddle = std::hypot(x - (x1 + x2) / 2.0, y - (y1 + y2) / 2.0);
    return distance < 5.0 / zoom && fromMiddle <= length / 2.0;
}
