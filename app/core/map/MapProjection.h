#pragma once
// The two projections the map widget draws in, as matrices for the SDK's
// matrix stack (computed in double, handed over in float).
#include "Math/Vector.h"

namespace QARN {

// Earth-centred metres (latLong2Cartesian) onto the window: orthographic,
// `range` by `rangeY` metres across, depth -7,000,000 to 0 (the far
// hemisphere falls outside), turned so that the centre faces the viewer.
ZOLT::Math::Matrix4<float> earthProjection(double range, double rangeY, double latitude, double longitude);
// The same for vertices given relative to `origin` (earth-centred metres):
// with the origin near the view, single-precision vertices stay exact.
ZOLT::Math::Matrix4<float> earthProjection(double range, double rangeY, double latitude, double longitude,
                                           const double origin[3]);
// Window pixels, origin lower left, depth scale -0.002.
ZOLT::Math::Matrix4<float> pixelProjection(double width, double height);

} // namespace QARN
