// Turn geometry in the plane: the arcs flown over or by a waypoint.
#include "Geodetic/Geodetic.h"
#include "Geodetic/PlaneHeading.h"

#include <algorithm>
#include <cmath>

namespace ZOLT {
namespace Geodetic {

using detail::direction;
using detail::headingOf;

namespace {

// Turn 0 is left, 1 right; otherwise towards the side p3 lies on.
bool turnsLeft(int turn, const Point& p1, const Point& p2, const Point& p3)
{
    // Any other value falls back on geometry; the overrides 0 and 1 win even when p3 lies on the
    // other side.
    if (turn == 0 || turn == 1)
        return turn == 0;
    const Point in = p2 - p1;
    const Point toEnd = p3 - p1;
    // Cross product of the inbound leg and p1 to p3: positive picks left, and zero (p3 on the line
    // through p1 and p2) picks right.
    return in.x() * toEnd.y() - toEnd.x() * in.y() > 0.0;
}

// The two points where the tangents from p to the circle (c, radius) touch
// it, as the crossings of that circle with the one over the diameter c-p.
// False when p lies on or inside the circle.
bool tangentPoints(const Point& c, double radius, const Point& p, Point& t1, Point& t2)
{
    const Point m = (c + p) * 0.5;
    const double h = (p - c).length() / 2.0;
    const double k = radius * radius - h * h - c.x() * c.x() - c.y() * c.y() + m.x() * m.x() + m.y() * m.y();
    const double d = 2.0 * m.y() - 2.0 * c.y();
    if (d != 0.0) {
        // Common chord y = a + b x.
        const double a = k / d;
        const double b = (2.0 * c.x() - 2.0 * m.x()) / d;
        // Putting y = a + b x into the circle round c gives x² + u x + w = 0, solved below with
        // the half discriminant.
        const double u = (2.0 * a * b - 2.0 * c.x() - 2.0 * b * c.y()) / (b * b + 1.0);
        const double w = (c.x() * c.x() + a * a - 2.0 * a * c.y() + c.y() * c.y() - radius * radius) / (b * b + 1.0);
        const double disc = u * u / 4.0 - w;
        // Zero (p on the circle, a single touching point) is refused as well, and the negated test
        // also turns away NaN.
        if (!(disc > 0.0))
            return false;
        t1 = Point(-u / 2.0 + std::sqrt(disc), 0.0);
        t2 = Point(-u / 2.0 - std::sqrt(disc), 0.0);
        t1.y() = a + b * t1.x();
        t2.y() = a + b * t2.x();
        return true;
    }
    // Vertical chord x = x0.
    const double x0 = k / (2.0 * m.x() - 2.0 * c.x());
    // The chord is vertical when m and c share y. Example: c = (0, 0), radius 1, p = (2, 0) gives
    // m = (1, 0), k = 1, x0 = 0.5, w0 = -0.75, disc = 0.75, so the points are (0.5, ±0.866).
    const double w0 = x0 * x0 - 2.0 * x0 * c.x() + c.x() * c.x() + c.y() * c.y() - radius * radius;
    const double disc = c.y() * c.y() - w0;
    if (!(disc > 0.0))
        return false;
    t1 = Point(x0, c.y() + std::sqrt(disc));
    t2 = Point(x0, c.y() - std::sqrt(disc));
    return true;
}

} // namespace

// Heron's formula from the three side lengths.
double calcTriangleArea(const Point& a, const Point& b, const Point& c)
{
    const double ab = (b - a).length();
    const double ca = (a - c).length();
    const double bc = (c - b).length();
    const double s = (ab + bc + ca) / 2.0;
    return std::sqrt(s * (s - ab) * (s - bc) * (s - ca));
}

double calcRadius(const Point& a, const Point& b, const Point& c)
{
    // Circumradius from the product of the sides over four times the area. Example: (0, 0), (3,
    // 0), (3, 4) have sides 3, 4, 5 and area 6, so the radius is 60 / 24 = 2.5.
    return (b - a).length() * (c - b).length() * (a - c).length() / (4.0 * calcTriangleArea(a, b, c));
}

std::vector<Point> calcFlyOverPoints(const Point& p1, const Point& p2, const Point& p3, double radius, int turn,
                                     bool& reduced)
{
    // Every early return leaves p2 as the only point.
    std::vector<Point> points{p2};
    reduced = false;
    if (radius < 0.001)
        return points;

    // The circle tangent to the inbound leg at p2 through p3 bounds the
    // radius: a larger turn could not reach the outbound leg.
    const Point inbound = p2 - p1;
    const float f = static_cast<float>(1.0 / inbound.length());
    const Point ahead = p2 + inbound * static_cast<double>(f);
    // The circle runs through p2, a point one unit ahead on the inbound line, and p3; reduced
    // tells the caller the radius was cut to just under it.
    const double largest = calcRadius(p2, ahead, p3);
    if (radius > 0.999 * largest) {
        radius = 0.999 * largest;
        reduced = true;
    }

    const double h1 = headingOf(inbound);
    if (std::fabs(getHeadingDifference(h1, headingOf(p3 - p2))) < 3.0)
        return points;

    const bool left = turnsLeft(turn, p1, p2, p3);
    // The centre sits a radius to the turn side, square to the inbound heading, so the arc leaves
    // p2 along the inbound leg.
    const Point centre = p2 + direction(left ? h1 - 90.0 : h1 + 90.0) * radius;
    Point t1, t2;
    if (!tangentPoints(centre, radius, p3, t1, t2))
        return points;
    const Point fromEnd = centre - p3;
    const Point toT1 = t1 - p3;
    const double k = fromEnd.x() * toT1.y() - fromEnd.y() * toT1.x();
    // Of the two tangent points from p3, the exit is picked by the sign of the cross product of
    // centre - p3 and t1 - p3 against the turn side.
    const Point exit = (k > 0.0) == left ? t1 : t2;

    double a0 = headingOf(p2 - centre);
    double ae = headingOf(exit - centre);
    if (std::isnan(a0) || std::isnan(ae))
        return points;
    // Left turns step the heading down one degree per point, right turns up; adding 360 spares the
    // walk a wrap. The last point is the first at or past the exit, e.g. a0 = 90, ae = 87.5 gives
    // 89, 88, 87.
    if (left) {
        if (ae > a0)
            a0 += 360.0;
        for (int n = 1;; ++n) {
            const double a = a0 - n;
            points.push_back(centre + direction(a) * radius);
            if (a <= ae)
                break;
        }
    } else {
        if (a0 > ae)
            ae += 360.0;
        for (int n = 1;; ++n) {
            const double a = a0 + n;
            points.push_back(centre + direction(a) * radius);
            if (a >= ae)
                break;
        }
    }
    return points;
}

std::vector<Point> calcFlyByPoints(const Point& p1, const Point& p2, const Point& p3, double radius, int turn,
                                   bool& reduced)
{
    reduced = false;
    const std::vector<Point> noTurn{p2};
    const double inLength = (p2 - p1).length();
    const double outLength = (p3 - p2).length();
    if (radius < 0.001 || (p3 - p1).length() < 1.0 || inLength < 1.0 || outLength < 1.0)
        return noTurn;
    // p1 within 0.001 of the line through p2 and p3 (measured in y, or in x for a vertical line)
    // means straight or reversed legs, so no arc.
    if (p3.x() != p2.x()) {
        if (std::fabs((p1.y() - p2.y()) - (p1.x() - p2.x()) / (p3.x() - p2.x()) * (p3.y() - p2.y())) < 0.001)
            return noTurn;
    } else if (std::fabs(p1.x() - p2.x()) < 0.001) {
        return noTurn;
    }

    const double theta = std::acos((p2 - p3).dot(p2 - p1) / (inLength * outLength));
    // The tangent points lie radius / tan(theta / 2) from p2, so the radius is capped where that
    // reaches the shorter leg. Example: a right angle with legs 10 and 4 caps radius 6 at 4.
    const double largest = std::min(inLength, outLength) * std::tan(theta / 2.0);
    if (radius > largest) {
        radius = largest;
        reduced = true;
    }
    const double d = radius / std::tan(theta / 2.0);
    // A cosine rounded past ±1 makes acos NaN, which carries through to d.
    if (std::isnan(d))
        return noTurn;

    const bool left = turnsLeft(turn, p1, p2, p3);
    const Point t1 = p2 + direction(headingOf(p1 - p2)) * d;
    const Point t2 = p2 + direction(headingOf(p3 - p2)) * d;
    const double h1 = headingOf(p2 - p1);
    const Point centre = t1 + direction(left ? h1 - 90.0 : h1 + 90.0) * radius;

    double as = headingOf(t1 - centre);
    double ae = headingOf(t2 - centre);
    std::vector<Point> points;
    // Points lie strictly between t1 and t2 in whole degrees, without p2 or the tangent points,
    // though the first is always added; e.g. right from 0 to 90 gives 1 to 89.
    if (left) {
        if (ae > as)
            as += 360.0;
        points.push_back(centre + direction(as - 1.0) * radius);
        for (int n = 2; as - n > ae; ++n)
            points.push_back(centre + direction(as - n) * radius);
    } else {
        if (as > ae)
            ae += 360.0;
        points.push_back(centre + direction(as + 1.0) * radius);
        for (int n = 2; as + n < ae; ++n)
            points.push_back(centre + direction(as + n) * radius);
    }
    return points;
}

} // namespace Geodetic
} // namespace ZOLT
