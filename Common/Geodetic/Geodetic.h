#pragma once
// Navigation geometry on a spherical Earth. Angles are degrees (north and
// east positive; headings clockwise from north, computed ones in 0..360),
// distances metres. Plane points are x east, y north in metres, as
// latLong2Grid makes them. Stateless: any thread may call.
#include "Math/Vector.h"

#include <vector>

namespace ZOLT {
namespace Geodetic {

using Point = Math::Vector2<double>;

// Great-circle distance on the 6371 km sphere.
double calcDistance(double lat1, double lon1, double lat2, double lon2);
// Initial bearing from point 1 to point 2; 0 for a point to itself.
double calcBearing(double lat1, double lon1, double lat2, double lon2);
// Point at the distance along the bearing; longitude in -180..180.
void calcPointFromBrgDistance(double lat, double lon, double bearing, double distance, double& latOut,
                              double& lonOut);

// Earth-centred position on a sphere of 6378137 m: y to the north pole,
// z to 0/0, x to 0/90 east.
void latLong2Cartesian(double lat, double lon, double& x, double& y, double& z);
// Latitude and longitude of the direction (x, y, z); its length is ignored.
void cartesian2LatLong(double x, double y, double z, double& lat, double& lon);

// Flat grid around the reference point (lat0, lon0): degrees scaled by
// 6378137 m x pi / 180, the east axis by the cosine of the reference latitude.
void latLong2Grid(double lat0, double lon0, double lat, double lon, double& x, double& y);
void grid2LatLong(double lat0, double lon0, double x, double y, double& lat, double& lon);

// Crossing of two bearing lines (unbounded both ways) on the grid of point
// 1. False, with NaN outputs, when the lines are parallel, or so nearly
// that they cross off the Earth (latitude beyond 90 degrees or longitude
// more than 180 degrees away).
bool calcIntersection(double lat1, double lon1, double bearing1, double lat2, double lon2, double bearing2,
                      double& lat, double& lon);
// Point on the course line at the distance from a DME station: the crossing
// ahead when the point lies inside the circle, else the nearer one. False,
// handing back the input point, when the line misses the circle.
bool calcDmeDistIntersection(double lat, double lon, double bearing, double stationLat, double stationLon,
                             double distance, double& latOut, double& lonOut);

// h2 - h1 in -180..180 (positive: h2 lies clockwise of h1).
double getHeadingDifference(double h1, double h2);
// Turn from h1 to h2 in the given sense: 0..360 clockwise, 0..-360 else.
double getHeadingDifference(double h1, double h2, bool clockwise);

// Turn arguments: 0 left, 1 right, anything else lets the function choose.

// Where a turn of the radius from the inbound to the outbound heading ends.
// False when no point results (a NaN or infinite input).
bool calcOutboundPoint(double lat, double lon, double inbound, double radius, double outbound, int turn,
                       double& latOut, double& lonOut);

// Heron's formula; calcRadius is the radius of the circle through all three.
double calcTriangleArea(const Point& a, const Point& b, const Point& c);
double calcRadius(const Point& a, const Point& b, const Point& c);

// Turn starting over the waypoint p2 onto the leg to p3: p2, then the arc
// in 1 degree steps (its last point up to 1 degree past the exit). A radius
// too large to reach the leg is cut to 0.999 of the largest and reduced set.
std::vector<Point> calcFlyOverPoints(const Point& p1, const Point& p2, const Point& p3, double radius, int turn,
                                     bool& reduced);
// Turn cutting the corner at p2, tangent to both legs: the arc points in
// whole-degree steps after the first tangent point, or [p2] when there is no
// turn. A radius too large for the shorter leg is cut and reduced set.
std::vector<Point> calcFlyByPoints(const Point& p1, const Point& p2, const Point& p3, double radius, int turn,
                                   bool& reduced);

} // namespace Geodetic
} // namespace ZOLT
