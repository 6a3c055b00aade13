#pragma once
// Catmull-Rom interpolation through p[1] at 0 and p[2] at 1, with p[0] and
// p[3] as the outer neighbours.
#include "Math/Vector.h"

namespace ZOLT {
namespace Math {

double getCubicValue(const double p[4], double x);
double getCubicDerivate(const double p[4], double x);

// The first index runs along x, the second along y.
double getBiCubicValue(const double p[4][4], double x, double y);
// (d/dx, d/dy)
Vector2<double> getBiCubicDerivate(const double p[4][4], double x, double y);

} // namespace Math
} // namespace ZOLT
