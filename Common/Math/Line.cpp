/*
 * Segment geometry for Line: projecting a point onto the segment and crossing two lines, both
 * through detail::solveLines with different parallel limits.
 */
#include "Math/Line.h"
#include "Math/PlaneMath.h"

namespace ZOLT {
namespace Math {

Line::Line(const Vector2<double>& p1, const Vector2<double>& p2) : m_p1(p1), m_p2(p2) {}

double Line::distanceToPoint(const Vector2<double>& point, bool& within, double& parameter) const
{
    const Vector2<double> d = m_p2 - m_p1;
    const double lengthSquared = d.dot(d);
    if (lengthSquared == 0.0) {
        // No direction to project on: 0 / 0 would hand back NaN.
        within = false;
        parameter = 0.0;
        return (point - m_p1).length();
    }
    // u is the projection as a fraction of the segment: for a segment from (0,0) to (2,0), the
    // point (1,5) gives u = 0.5 and distance 5.
    const double u = (point - m_p1).dot(d) / lengthSquared;
    parameter = u;
    within = u > 0.0 && u < 1.0;
    if (u > 1.0)
        return (point - m_p2).length();
    if (u < 0.0)
        return (point - m_p1).length();
    return (point - (m_p1 + d * u)).length();
}

Vector2<double> Line::crossLine(const Line& other, bool& ok) const
{
    Vector2<double> point;
    double t = 0.0, s = 0.0;
    ok = detail::solveLines(m_p1, m_p2 - m_p1, other.m_p1, other.m_p2 - other.m_p1, 1e-6, point, t, s);
    return ok ? point : Vector2<double>(0.0, 0.0);
}

bool Line::cross(const Line& other) const
{
    Vector2<double> point;
    double t = 0.0, s = 0.0;
    // The limit here is 1e-12, far below crossLine's 1e-6, so nearly parallel segments are still
    // judged by their parameters.
    if (!detail::solveLines(m_p1, m_p2 - m_p1, other.m_p1, other.m_p2 - other.m_p1, 1e-12, point, t, s))
        return false;
    return t >= 0.0 && t <= 1.0 && s >= 0.0 && s <= 1.0;
}

} // namespace Math
} // namespace ZOLT
