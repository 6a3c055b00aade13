/*
 * Catmull-Rom cubics: the 2D versions collapse the 4x4 grid to four values along one axis with the
 * 1D cubic, then take the value or slope along the other.
 */
#include "Math/Cubic.h"

namespace ZOLT {
namespace Math {

double getCubicValue(const double p[4], double x)
{
    // At x = 0 only p[1] is left, and at x = 1 the terms sum to p[2]; p = {0, 1, 2, 3} gives 2
    // there.
    return p[1] + 0.5 * x * (p[2] - p[0])
        + x * x * (p[0] - 2.5 * p[1] + 2.0 * p[2] - 0.5 * p[3])
        + x * x * x * (1.5 * p[1] - 0.5 * p[0] - 1.5 * p[2] + 0.5 * p[3]);
}

double getCubicDerivate(const double p[4], double x)
{
    return (p[2] - p[0]) / 2.0
        + 2.0 * x * (p[0] - 2.5 * p[1] + 2.0 * p[2] - 0.5 * p[3])
        + 3.0 * x * x * (1.5 * p[1] - 0.5 * p[0] - 1.5 * p[2] + 0.5 * p[3]);
}

namespace {

// Values of the four rows at y, one per x position.
void rowsAt(const double p[4][4], double y, double q[4])
{
    for (int i = 0; i < 4; ++i)
        q[i] = getCubicValue(p[i], y);
}

} // namespace

double getBiCubicValue(const double p[4][4], double x, double y)
{
    double q[4];
    rowsAt(p, y, q);
    return getCubicValue(q, x);
}

Vector2<double> getBiCubicDerivate(const double p[4][4], double x, double y)
{
    double q[4];
    rowsAt(p, y, q);
    double r[4];
    for (int j = 0; j < 4; ++j) {
        const double column[4] = {p[0][j], p[1][j], p[2][j], p[3][j]};
        r[j] = getCubicValue(column, x);
    }
    // d/dx comes from the rows taken at y, and d/dy from the columns taken at x.
    return Vector2<double>(getCubicDerivate(q, x), getCubicDerivate(r, y));
}

} // namespace Math
} // namespace ZOLT
