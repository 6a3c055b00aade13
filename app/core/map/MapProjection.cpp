/*
 * Builds the map's projection matrices in double precision and narrows them to float only at the
 * end, so large earth-centred distances lose no precision while the matrices are combined.
 */
#include "MapProjection.h"

#include <cmath>

namespace QARN {

namespace {

constexpr double kRadians = 0.017453292519943295;
constexpr double kDepth = 7000000.0;

ZOLT::Math::Matrix4<float> toFloat(const ZOLT::Math::Matrix4<double>& m)
{
    ZOLT::Math::Matrix4<float> f;
    for (int i = 0; i < 16; ++i)
        f.m[i] = static_cast<float>(m.m[i]);
    return f;
}

// The product ortho * aboutX * aboutY applies the longitude turn to a point first, then the
// latitude turn, and the scale last. With a range of 1,000 m, a point 500 m from the centre
// reaches the window edge at ±1.
ZOLT::Math::Matrix4<double> earthView(double range, double rangeY, double latitude, double longitude)
{
    using M = ZOLT::Math::Matrix4<double>;
    M ortho = M::identity();
    ortho(0, 0) = 2.0 / range;
    ortho(1, 1) = 2.0 / rangeY;
    ortho(2, 2) = -2.0 / kDepth;
    ortho(2, 3) = 1.0;
    // About x by the latitude, then about y by minus the longitude.
    const double a = latitude * kRadians;
    M aboutX = M::identity();
    aboutX(1, 1) = std::cos(a);
    aboutX(1, 2) = -std::sin(a);
    aboutX(2, 1) = std::sin(a);
    aboutX(2, 2) = std::cos(a);
    const double b = -longitude * kRadians;
    M aboutY = M::identity();
    aboutY(0, 0) = std::cos(b);
    aboutY(0, 2) = std::sin(b);
    aboutY(2, 0) = -std::sin(b);
    aboutY(2, 2) = std::cos(b);
    return ortho * aboutX * aboutY;
}

} // namespace

ZOLT::Math::Matrix4<float> earthProjection(double range, double rangeY, double latitude, double longitude)
{
    return toFloat(earthView(range, rangeY, latitude, longitude));
}

ZOLT::Math::Matrix4<float> earthProjection(double range, double rangeY, double latitude, double longitude,
                                           const double origin[3])
{
    // The translation on the right adds origin to each vertex before the view, so vertices
    // relative to a chunk origin land where their absolute position would.
    ZOLT::Math::Matrix4<double> shift = ZOLT::Math::Matrix4<double>::identity();
    shift(0, 3) = origin[0];
    shift(1, 3) = origin[1];
    shift(2, 3) = origin[2];
    return toFloat(earthView(range, rangeY, latitude, longitude) * shift);
}

// Maps x from 0..width onto −1..1 (x = width/2 gives 0) and y likewise, with depth z going to 1 −
// 0.002·z.
ZOLT::Math::Matrix4<float> pixelProjection(double width, double height)
{
    using M = ZOLT::Math::Matrix4<double>;
    M m = M::identity();
    m(0, 0) = 2.0 / width;
    m(1, 1) = 2.0 / height;
    m(2, 2) = -0.002;
    m(0, 3) = -1.0;
    m(1, 3) = -1.0;
    m(2, 3) = 1.0;
    return toFloat(m);
}

} // namespace QARN
