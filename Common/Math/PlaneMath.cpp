/*
 * Plane helpers built on one line solver: solveLines gives the crossing of two lines as parameters
 * t and s, crossLines adds the within-segment test, and getInnerCross applies it to two offset
 * edges. The polygon tests walk the edges with cross products. The float versions widen to double
 * for the arithmetic and round the results back.
 */
#include "Math/PlaneMath.h"

#include <algorithm>
#include <cmath>

namespace ZOLT {
namespace Math {

namespace detail {

bool solveLines(const Vector2<double>& a, const Vector2<double>& d1, const Vector2<double>& c,
                const Vector2<double>& d2, double parallelLimit, Vector2<double>& point, double& t,
                double& s)
{
    // Cross products rather than a division by one component of d1: a
    // first line that is vertical but for rounding (x about 1e-16) would
    // put the crossing far off.
    const double den = d1.x() * d2.y() - d1.y() * d2.x();
    // den == 0.0 is checked on its own because with a limit of 0, fabs(0) < 0 is false and exact
    // parallels would reach a division by zero.
    if (den == 0.0 || std::fabs(den) < parallelLimit)
        return false;
    const Vector2<double> ac = c - a;
    // Cramer's rule on a + t d1 = c + s d2: a = (0,0), d1 = (2,0), c = (1,-1), d2 = (0,2) gives
    // den 4, t = 0.5, s = 0.5 and point (1,0).
    t = (ac.x() * d2.y() - ac.y() * d2.x()) / den;
    s = (ac.x() * d1.y() - ac.y() * d1.x()) / den;
    point = a + d1 * t;
    return true;
}

} // namespace detail

namespace {

bool inUnit(double v) { return v >= 0.0 && v <= 1.0; }

Vector2<double> toDouble(const Vector2<float>& p) { return Vector2<double>(p.x(), p.y()); }

Vector2<float> toFloat(const Vector2<double>& p)
{
    return Vector2<float>(static_cast<float>(p.x()), static_cast<float>(p.y()));
}

template <typename T>
bool windingOf(const std::vector<Vector2<T>>& polygon)
{
    if (polygon.size() < 2)
        return true;
    T sum = T();
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vector2<T>& p = polygon[i];
        const Vector2<T>& q = polygon[(i + 1) % polygon.size()];
        // A trapezoid sum of (x2 - x1)(y1 + y2), positive for clockwise order with y up; the >=
        // makes a polygon of zero area count as clockwise.
        sum += (q.x() - p.x()) * (p.y() + q.y());
    }
    return sum >= T();
}

} // namespace

void getParallelLine(const Vector2<float>& a, const Vector2<float>& b, double distance, int side,
                     Vector2<float>& aOut, Vector2<float>& bOut)
{
    const Vector2<float> dir = b - a;
    const float length = std::sqrt(dir.x() * dir.x() + dir.y() * dir.y());
    const double scale = distance / length;
    const Vector2<float> v(static_cast<float>(dir.x() * scale), static_cast<float>(dir.y() * scale));
    // Side 0 turns v a quarter turn to the left, giving (-y, x); a = (0,0), b = (2,0) and distance
    // 1 give the line y = 1.
    const Vector2<float> offset = side == 0 ? Vector2<float>(-v.y(), v.x()) : Vector2<float>(v.y(), -v.x());
    aOut = a + offset;
    bOut = b + offset;
}

void getInnerCross(const Vector2<float>& p1, const Vector2<float>& p2, const Vector2<float>& p3,
                   double distance, int side, Vector2<float>& point)
{
    Vector2<float> a, b, c, d;
    getParallelLine(p1, p2, distance, side, a, b);
    getParallelLine(p2, p3, distance, side, c, d);
    double t = 0.0, s = 0.0;
    // Only point is used here; the in-segment result and t, s are dropped, since the offset edges
    // count as unbounded.
    crossLines(a, b, c, d, point, t, s);
}

bool crossLines(const Vector2<double>& a, const Vector2<double>& b, const Vector2<double>& c,
                const Vector2<double>& d, Vector2<double>& point, double& t, double& s)
{
    if (!detail::solveLines(a, b - a, c, d - c, 0.0, point, t, s))
        return false;
    return inUnit(s) && inUnit(t);
}

bool crossLines(const Vector2<float>& a, const Vector2<float>& b, const Vector2<float>& c,
                const Vector2<float>& d, Vector2<float>& point, double& t, double& s)
{
    const Vector2<double> ad = toDouble(a), cd = toDouble(c);
    Vector2<double> crossing;
    if (!detail::solveLines(ad, toDouble(b) - ad, cd, toDouble(d) - cd, 0.0, crossing, t, s))
        return false;
    point = toFloat(crossing);
    return inUnit(s) && inUnit(t);
}

bool pointInPolygon(const Vector2<double>& point, const std::vector<Vector2<double>>& polygon)
{
    // The exact sign of the cross product: an angle through atan2, sin and
    // cos would put points on some edges outside.
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vector2<double>& p = polygon[i];
        const Vector2<double>& q = polygon[(i + 1) % polygon.size()];
        // side > 0 means the point lies left of edge p-q, which is outside a clockwise convex
        // polygon; zero, on the edge, is allowed.
        const double side = (q.x() - p.x()) * (point.y() - p.y()) - (q.y() - p.y()) * (point.x() - p.x());
        if (side > 0.0)
            return false;
    }
    return true;
}

double angle(const Vector2<float>& u, const Vector2<float>& v)
{
    const float dot = u.x() * v.x() + u.y() * v.y();
    const float lu = std::sqrt(u.x() * u.x() + u.y() * u.y());
    const float lv = std::sqrt(v.x() * v.x() + v.y() * v.y());
    // Rounding can push the cosine of (anti)parallel vectors past 1.
    const double cosine = std::clamp(static_cast<double>(dot) / (static_cast<double>(lv) * lu), -1.0, 1.0);
    // Radians to degrees, the factor being 180 / pi.
    return std::acos(cosine) * 57.29577951308232;
}

bool getWindingDirection(const std::vector<Vector2<float>>& polygon) { return windingOf(polygon); }

bool getWindingDirection(const std::vector<Vector2<double>>& polygon) { return windingOf(polygon); }

} // namespace Math
} // namespace ZOLT
