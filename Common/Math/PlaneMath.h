#pragma once
// Plane building blocks: offset lines, line crossings, point and winding
// tests. Left, clockwise and counter-clockwise assume y pointing up.
#include "Math/Vector.h"

#include <vector>

namespace ZOLT {
namespace Math {

// The segment a-b moved sideways by distance: side 0 to its left, any other
// side to its right.
void getParallelLine(const Vector2<float>& a, const Vector2<float>& b, double distance, int side,
                     Vector2<float>& aOut, Vector2<float>& bOut);

// Corner at p2 of the polyline p1-p2-p3 offset by distance to one side. The
// offset lines count as unbounded; when they are parallel, point is left as
// it was.
void getInnerCross(const Vector2<float>& p1, const Vector2<float>& p2, const Vector2<float>& p3,
                   double distance, int side, Vector2<float>& point);

// Crossing of the lines a-b and c-d: point = a + t (b - a) = c + s (d - c).
// True when both segments hold it (bounds included); point, t and s are
// written whenever the lines are not parallel, and left untouched when they
// are. The float version computes in double and rounds the point.
bool crossLines(const Vector2<float>& a, const Vector2<float>& b, const Vector2<float>& c,
                const Vector2<float>& d, Vector2<float>& point, double& t, double& s);
bool crossLines(const Vector2<double>& a, const Vector2<double>& b, const Vector2<double>& c,
                const Vector2<double>& d, Vector2<double>& point, double& t, double& s);

// Point in a convex polygon wound clockwise; points on an edge are inside,
// and an empty polygon holds every point.
bool pointInPolygon(const Vector2<double>& point, const std::vector<Vector2<double>>& polygon);

// Angle between two vectors in degrees, 0 to 180.
double angle(const Vector2<float>& u, const Vector2<float>& v);

// True for a clockwise polygon or one without area (fewer than two vertices
// included), false for a counter-clockwise one.
bool getWindingDirection(const std::vector<Vector2<float>>& polygon);
bool getWindingDirection(const std::vector<Vector2<double>>& polygon);

namespace detail {
// Crossing of two unbounded lines given by their start points and
// directions; false, writing nothing, when |cross product| is below
// parallelLimit or exactly 0.
bool solveLines(const Vector2<double>& a, const Vector2<double>& d1, const Vector2<double>& c,
                const Vector2<double>& d2, double parallelLimit, Vector2<double>& point, double& t,
                double& s);
} // namespace detail

} // namespace Math
} // namespace ZOLT
