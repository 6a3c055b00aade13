#pragma once
#include "Math/Vector.h"

namespace ZOLT {
namespace Math {

// A segment from p1 (parameter 0) to p2 (parameter 1).
class Line
{
public:
    Line() = default;
    Line(const Vector2<double>& p1, const Vector2<double>& p2);

    const Vector2<double>& p1() const { return m_p1; }
    const Vector2<double>& p2() const { return m_p2; }
    void setP1(const Vector2<double>& p) { m_p1 = p; }
    void setP2(const Vector2<double>& p) { m_p2 = p; }

    // Distance from point to the segment. parameter is the position of the
    // foot point on the unbounded line, within is true when it lies strictly
    // between the ends. A segment of length 0 measures from p1 (parameter 0).
    double distanceToPoint(const Vector2<double>& point, bool& within, double& parameter) const;

    // Crossing of the two unbounded lines; (0, 0) and ok = false when they
    // are parallel (|cross product| below 1e-6).
    Vector2<double> crossLine(const Line& other, bool& ok) const;

    // True when the two segments cross (bounds included).
    bool cross(const Line& other) const;

private:
    Vector2<double> m_p1;
    Vector2<double> m_p2;
};

} // namespace Math
} // namespace ZOLT
