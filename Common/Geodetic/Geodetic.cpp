/*
 * Implements the spherical-Earth navigation functions: great-circle distance, bearing and
 * destination point, plus conversions to an Earth-centred frame and to a flat local grid. The
 * crossing, DME and turn functions convert to the grid around one reference point and solve in the
 * plane with the shared heading vectors. They then convert the result back with grid2LatLong. No
 * state is kept between calls.
 */
#include "Geodetic/Geodetic.h"
#include "Geodetic/PlaneHeading.h"
#include "Math/PlaneMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ZOLT {
namespace Geodetic {

using detail::direction;
using detail::kDegToRad;
using detail::kRadToDeg;

namespace {

// Mean radius for the great-circle functions; the Cartesian and grid conversions use the 6378137 m
// equatorial radius, so the two families differ by about 0.1 percent.
constexpr double kEarthRadius = 6.371e6;
constexpr double kCartesianRadius = 6378137.0;
constexpr double kGridScale = 111319.49079327358; // 6378137 m x pi / 180

// Into 0..360 with both ends possible: 360 stays, -360 gives 360, 720
// gives 0. NaN passes through.
double wrapHeading(double h)
{
    if (h < 0.0)
        h = std::fmod(h, 360.0) + 360.0;
    if (h > 360.0)
        h = std::fmod(h, 360.0);
    return h;
}

} // namespace

// Haversine: a is the squared half-chord on a unit sphere and the atan2 term the central angle.
// Example: one degree of latitude along a meridian gives about 111195 m.
double calcDistance(double lat1, double lon1, double lat2, double lon2)
{
    const double sinLat = std::sin((lat2 - lat1) * kDegToRad / 2.0);
    const double sinLon = std::sin((lon2 - lon1) * kDegToRad / 2.0);
    // Rounding lifts a just past 1 for some antipodal points, where the
    // root of 1 - a would be NaN.
    const double a = std::min(
        1.0, sinLat * sinLat + std::cos(lat1 * kDegToRad) * std::cos(lat2 * kDegToRad) * sinLon * sinLon);
    return 2.0 * std::atan2(std::sqrt(a), std::sqrt(1.0 - a)) * kEarthRadius;
}

double calcBearing(double lat1, double lon1, double lat2, double lon2)
{
    const double phi1 = lat1 * kDegToRad;
    const double phi2 = lat2 * kDegToRad;
    const double dLon = (lon2 - lon1) * kDegToRad;
    const double b = std::atan2(std::sin(dLon) * std::cos(phi2),
                                std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(dLon));
    const double h = wrapHeading(b * kRadToDeg);
    // atan2 gives -180..180, which wrapHeading moves into 0..360; only NaN input reaches the 0
    // fallback, since atan2(0, 0) is already 0.
    return std::isnan(h) ? 0.0 : h;
}

void calcPointFromBrgDistance(double lat, double lon, double bearing, double distance, double& latOut,
                              double& lonOut)
{
    const double delta = distance / kEarthRadius;
    const double phi = lat * kDegToRad;
    const double brg = bearing * kDegToRad;
    const double phi2 = std::asin(std::cos(phi) * std::sin(delta) * std::cos(brg) + std::sin(phi) * std::cos(delta));
    const double lon2 = lon * kDegToRad
        + std::atan2(std::sin(brg) * std::sin(delta) * std::cos(phi), std::cos(delta) - std::sin(phi) * std::sin(phi2));
    latOut = phi2 * kRadToDeg;
    lonOut = lon2 * kRadToDeg;
    // atan2 adds at most 180 degrees either way, so for an input longitude within -180..180 one
    // shift of 360 brings the result back into range.
    if (lonOut > 180.0)
        lonOut -= 360.0;
    else if (lonOut < -180.0)
        lonOut += 360.0;
}

void latLong2Cartesian(double lat, double lon, double& x, double& y, double& z)
{
    const double phi = lat * kDegToRad;
    const double lambda = lon * kDegToRad;
    x = kCartesianRadius * std::cos(phi) * std::sin(lambda);
    y = kCartesianRadius * std::sin(phi);
    z = kCartesianRadius * std::cos(phi) * std::cos(lambda);
}

void cartesian2LatLong(double x, double y, double z, double& lat, double& lon)
{
    lat = std::atan2(y, std::sqrt(x * x + z * z)) * kRadToDeg;
    lon = std::atan2(x, z) * kRadToDeg;
}

// Equirectangular projection. Example: at lat0 = 60, one degree east gives x = 111319.49 x 0.5 =
// 55659.7 m, and one degree north gives y = 111319.49 m; grid2LatLong inverts it with the same
// cosine.
void latLong2Grid(double lat0, double lon0, double lat, double lon, double& x, double& y)
{
    x = (lon - lon0) * kGridScale * std::cos(lat0 * kDegToRad);
    y = (lat - lat0) * kGridScale;
}

void grid2LatLong(double lat0, double lon0, double x, double y, double& lat, double& lon)
{
    lat = lat0 + y / kGridScale;
    lon = lon0 + x / kGridScale / std::cos(lat0 * kDegToRad);
}

bool calcIntersection(double lat1, double lon1, double bearing1, double lat2, double lon2, double bearing2,
                      double& lat, double& lon)
{
    Point p2;
    // Point 1 is the grid origin, so its line starts at (0, 0).
    latLong2Grid(lat1, lon1, lat2, lon2, p2.x(), p2.y());
    // In double precision and along the bearings' own directions: rounding
    // tens of kilometres of grid to single precision turns a one-metre
    // direction by a fraction of a degree, which moves the crossing by
    // kilometres.
    Point crossing;
    double t = 0.0, s = 0.0;
    if (Math::detail::solveLines(Point(0.0, 0.0), direction(bearing1), p2, direction(bearing2), 0.0, crossing, t, s)) {
        grid2LatLong(lat1, lon1, crossing.x(), crossing.y(), lat, lon);
        // Lines that are parallel but for the last bit cross far off the
        // Earth: no crossing either.
        if (std::fabs(lat) <= 90.0 && std::fabs(lon - lon1) <= 180.0)
            return true;
    }
    lat = lon = std::numeric_limits<double>::quiet_NaN();
    return false;
}

bool calcDmeDistIntersection(double lat, double lon, double bearing, double stationLat, double stationLon,
                             double distance, double& latOut, double& lonOut)
{
    Point p;
    latLong2Grid(stationLat, stationLon, lat, lon, p.x(), p.y());
    const Point u = direction(bearing);
    // Solves |p + t u| = distance as a quadratic in t (a is 1 for the unit direction). Example: a
    // point 10 km south, bearing 0, distance 5 km gives b = -20000, c = 7.5e7, t1 = 15000, t2 =
    // 5000. Both are ahead, so the nearer crossing at 5000 m is taken.
    const double a = u.dot(u);
    const double b = 2.0 * p.dot(u);
    const double c = p.dot(p) - distance * distance;
    const double disc = b * b - 4.0 * a * c;
    if (disc < 0.0) {
        latOut = lat;
        lonOut = lon;
        return false;
    }
    const double t1 = (std::sqrt(disc) - b) / (2.0 * a);
    const double t2 = (-b - std::sqrt(disc)) / (2.0 * a);
    double t;
    if (t1 > 0.0 && t2 < 0.0)
        t = t1; // inside the circle: the crossing ahead
    else
        t = std::fabs(t1) < std::fabs(t2) ? t1 : t2;
    const Point hit = p + u * t;
    grid2LatLong(stationLat, stationLon, hit.x(), hit.y(), latOut, lonOut);
    return true;
}

double getHeadingDifference(double h1, double h2)
{
    const double d = wrapHeading(h2) - wrapHeading(h1);
    // Example: h1 = 350, h2 = 10 gives -340, raised to 20.
    if (d > 180.0)
        return d - 360.0;
    if (d < -180.0)
        return d + 360.0;
    return d;
}

double getHeadingDifference(double h1, double h2, bool clockwise)
{
    h1 = wrapHeading(h1);
    h2 = wrapHeading(h2);
    double d = clockwise ? h2 - h1 : h1 - h2;
    // Example: 350 to 10 gives 20 clockwise and -340 otherwise; equal headings give 0, never a
    // full turn.
    if (d < 0.0)
        d += 360.0;
    return clockwise ? d : -d;
}

bool calcOutboundPoint(double lat, double lon, double inbound, double radius, double outbound, int turn,
                       double& latOut, double& lonOut)
{
    const double d = getHeadingDifference(inbound, outbound);
    if (std::fabs(d) < 1.0) {
        // Under 1 degree of change there is no turn: the point lies 10 m along the inbound
        // heading.
        calcPointFromBrgDistance(lat, lon, inbound, 10.0, latOut, lonOut);
    } else {
        const bool left = turn == 0 || (turn != 1 && d < 0.0);
        // First to the turn centre, then out to where the track has the
        // outbound heading.
        const Point offset = left ? direction(inbound - 90.0) * radius + direction(outbound + 90.0) * radius
                                  : direction(inbound + 90.0) * radius + direction(outbound - 90.0) * radius;
        grid2LatLong(lat, lon, offset.x(), offset.y(), latOut, lonOut);
    }
    return std::isfinite(latOut) && std::isfinite(lonOut);
}

} // namespace Geodetic
} // namespace ZOLT
