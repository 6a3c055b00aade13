#pragma once
// Shared by the geodesy sources only: angle constants and headings in the
// plane (x east, y north).
#include "Math/Vector.h"

#include <cmath>

namespace ZOLT {
namespace Geodetic {
namespace detail {

constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;

// Unit vector of a heading in degrees.
inline Math::Vector2<double> direction(double heading)
{
    return Math::Vector2<double>(std::sin(heading * kDegToRad), std::cos(heading * kDegToRad));
}

// Heading of a plane vector in degrees, 0..360.
inline double headingOf(const Math::Vector2<double>& v)
{
    double a = std::atan2(v.x(), v.y());
    if (a < 0.0)
        a += 6.283185307179586;
    return a * kRadToDeg;
}

} // namespace detail
} // namespace Geodetic
} // namespace ZOLT
