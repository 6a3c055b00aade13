// Geodesy on the sphere against GeographicLib (GeodSolve on a 6371 km
// sphere, CartConvert on a 6378137 m sphere) and PROJ (cs2cs with the
// equirectangular projection that is the local grid), with Shapely for
// crossings in the grid.
#include "Geodetic/Geodetic.h"
#include "GeometryPeers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZOLT::Geodetic;
using geometrypeers::numbers;
using geometrypeers::Row;

namespace {

const char* const kGeodesic = "GeodSolve -e 6371000 0 -p 9";

struct LatLon {
    double lat, lon;
};

std::string points(const std::vector<LatLon>& list)
{
    std::string text;
    for (const LatLon& p : list)
        text += numbers({p.lat, p.lon}) + "\n";
    return text;
}

// The grid around (lat0, lon0) is PROJ's equirectangular projection with
// the reference latitude as true-scale latitude, on a 6378137 m sphere.
std::string gridProjection(double lat0, double lon0, bool inverse = false)
{
    return std::string("cs2cs -f %.12f ") + (inverse ? "-I " : "") + "+proj=latlong +R=6378137 +to +proj=eqc +R=6378137 +lat_ts=" + numbers({lat0}) +
        "+lat_0=" + numbers({lat0}) + "+lon_0=" + numbers({lon0});
}

// Grid positions (x east, y north) of points by PROJ; cs2cs reads
// longitude first.
std::vector<Row> projectToGrid(double lat0, double lon0, const std::vector<LatLon>& list)
{
    std::string input;
    for (const LatLon& p : list)
        input += numbers({p.lon, p.lat}) + "\n";
    return geometrypeers::rows(geometrypeers::run(gridProjection(lat0, lon0), input));
}

// Latitudes and longitudes of grid positions by PROJ.
std::vector<LatLon> gridToLatLon(double lat0, double lon0, const std::vector<std::pair<double, double>>& grid)
{
    std::string input;
    for (const auto& xy : grid)
        input += numbers({xy.first, xy.second}) + "\n";
    std::vector<LatLon> list;
    for (const Row& r : geometrypeers::rows(geometrypeers::run(gridProjection(lat0, lon0, true), input)))
        list.push_back({r[1], r[0]});
    EXPECT_EQ(list.size(), grid.size());
    list.resize(grid.size(), LatLon{NAN, NAN});
    return list;
}

double angleBetween(double a, double b)
{
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

double headingOf(double dx, double dy)
{
    const double h = std::atan2(dx, dy) * 180.0 / M_PI;
    return h < 0 ? h + 360.0 : h;
}

} // namespace

TEST(Geodesy, DistanceAndBearingFollowGreatCircles)
{
    struct Pair {
        LatLon from, to;
    };
    // Across towns, 100 m, due west, north and south, over the antimeridian,
    // near the pole, long legs and nearly and exactly antipodal.
    const Pair pairs[] = {
        {{48.1, 11.5}, {52.5, 13.4}},   {{47.0, 8.0}, {47.0009, 8.0}},     {{0, 0}, {0, -10}},
        {{30, 40}, {35, 40}},           {{-12.5, 130.9}, {-33.9, 130.9}},  {{10, 179.5}, {-5, -178}},
        {{89.9, 0}, {89.9, 170}},       {{51.5, -0.1}, {-33.9, 151.2}},   {{10, 20}, {-10, -159.9}},
        {{10, 20}, {-10, -160}},        {{45, 0}, {-45, 180}},
        // Antipodal pairs where rounding lifts the haversine past 1.
        {{-82, -179}, {82, 1}},         {{8, -179}, {-8, 1}},
    };
    std::string input;
    for (const Pair& p : pairs)
        input += numbers({p.from.lat, p.from.lon, p.to.lat, p.to.lon}) + "\n";
    const std::vector<Row> answers = geometrypeers::rows(geometrypeers::run(std::string(kGeodesic) + " -i", input));
    ASSERT_EQ(answers.size(), std::size(pairs));
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const Pair& p = pairs[i];
        SCOPED_TRACE(numbers({p.from.lat, p.from.lon, p.to.lat, p.to.lon}));
        const double distance = answers[i][2];
        // The haversine loses digits next to the antipode.
        const double tolerance = distance > 2.0e7 ? 1e-8 * distance : 1e-6 + 1e-9 * distance;
        EXPECT_NEAR(calcDistance(p.from.lat, p.from.lon, p.to.lat, p.to.lon), distance, tolerance);
        const double bearing = calcBearing(p.from.lat, p.from.lon, p.to.lat, p.to.lon);
        EXPECT_GE(bearing, 0.0);
        EXPECT_LE(bearing, 360.0);
        // From antipodal points every bearing leads there.
        if (distance < 2.0e7) {
            EXPECT_LT(angleBetween(bearing, answers[i][0]), 1e-7) << "peer " << answers[i][0];
        }
    }
}

TEST(Geodesy, BearingSpecialCases)
{
    EXPECT_EQ(calcBearing(48.1, 11.5, 48.1, 11.5), 0.0);
    EXPECT_NEAR(calcBearing(0, 0, 0, -10), 270.0, 1e-12);
    EXPECT_EQ(calcBearing(NAN, 0, 10, 10), 0.0);
    EXPECT_EQ(calcDistance(48.1, 11.5, 48.1, 11.5), 0.0);
}

TEST(Geodesy, DestinationFollowsGreatCircles)
{
    struct Leg {
        double lat, lon, bearing, distance;
    };
    // Crossing the antimeridian both ways hands back longitudes in range.
    const Leg legs[] = {
        {48.1, 11.5, 45, 250000},  {40, -75, 30, 1000000}, {10, 179.9, 90, 50000},  {-10, -179.9, 270, 50000},
        {0, 0, 180, 5000},         {-33.9, 151.2, 300, 3.0e6}, {60, 10, 0, 2.0e6},    {1, 2, 123.4, 0},
    };
    std::string input;
    for (const Leg& l : legs)
        input += numbers({l.lat, l.lon, l.bearing, l.distance}) + "\n";
    const std::vector<Row> answers = geometrypeers::rows(geometrypeers::run(kGeodesic, input));
    ASSERT_EQ(answers.size(), std::size(legs));
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const Leg& l = legs[i];
        SCOPED_TRACE(numbers({l.lat, l.lon, l.bearing, l.distance}));
        double lat = NAN, lon = NAN;
        calcPointFromBrgDistance(l.lat, l.lon, l.bearing, l.distance, lat, lon);
        EXPECT_NEAR(lat, answers[i][0], 1e-9);
        EXPECT_NEAR(lon, answers[i][1], 1e-9);
        EXPECT_GE(lon, -180.0);
        EXPECT_LE(lon, 180.0);
    }
}

TEST(Geodesy, CartesianFrameMatchesGeocentricCoordinates)
{
    // The peer's X points to 0/0, Y to 0/90 E, Z north: they are our z, x, y.
    const std::vector<LatLon> list = {{0, 0}, {0, 90}, {90, 0}, {48.1, 11.5}, {-33.9, 151.2}, {12.3, -170.4}, {-89, 45}};
    std::string input;
    for (const LatLon& p : list)
        input += numbers({p.lat, p.lon, 0}) + "\n";
    const std::vector<Row> answers = geometrypeers::rows(geometrypeers::run("CartConvert -e 6378137 0 -p 9", input));
    ASSERT_EQ(answers.size(), list.size());
    std::string back;
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(points({list[i]}));
        double x = NAN, y = NAN, z = NAN;
        latLong2Cartesian(list[i].lat, list[i].lon, x, y, z);
        EXPECT_NEAR(x, answers[i][1], 1e-6);
        EXPECT_NEAR(y, answers[i][2], 1e-6);
        EXPECT_NEAR(z, answers[i][0], 1e-6);
        // Back from a direction of any length.
        back += numbers({z * 0.37, x * 0.37, y * 0.37}) + "\n";
    }
    const std::vector<Row> reverse = geometrypeers::rows(geometrypeers::run("CartConvert -r -e 6378137 0 -p 9", back));
    ASSERT_EQ(reverse.size(), list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        double x = NAN, y = NAN, z = NAN, lat = NAN, lon = NAN;
        latLong2Cartesian(list[i].lat, list[i].lon, x, y, z);
        cartesian2LatLong(x * 0.37, y * 0.37, z * 0.37, lat, lon);
        EXPECT_NEAR(lat, reverse[i][0], 1e-9);
        if (std::fabs(lat) < 90.0) {
            EXPECT_LT(angleBetween(lon, reverse[i][1]), 1e-9);
        }
    }
}

TEST(Geodesy, LocalGridIsTheEquirectangularProjection)
{
    struct Reference {
        LatLon origin;
        std::vector<LatLon> points;
    };
    const Reference references[] = {
        {{48.0, 11.0}, {{48.0, 11.0}, {50.0, 8.0}, {47.3, 11.9}, {48.0001, 10.9999}}},
        {{-33.9, 151.2}, {{-34.5, 150.1}, {-30.0, 155.0}}},
        {{0.0, -60.0}, {{1.0, -61.0}, {-5.0, -50.0}}},
        {{75.0, 20.0}, {{76.0, 25.0}, {74.5, 10.0}}},
    };
    for (const Reference& r : references) {
        SCOPED_TRACE(points({r.origin}));
        const std::vector<Row> grid = projectToGrid(r.origin.lat, r.origin.lon, r.points);
        ASSERT_EQ(grid.size(), r.points.size());
        std::vector<std::pair<double, double>> elsewhere;
        for (std::size_t i = 0; i < grid.size(); ++i) {
            double x = NAN, y = NAN;
            latLong2Grid(r.origin.lat, r.origin.lon, r.points[i].lat, r.points[i].lon, x, y);
            EXPECT_NEAR(x, grid[i][0], 1e-6);
            EXPECT_NEAR(y, grid[i][1], 1e-6);
            double lat = NAN, lon = NAN;
            grid2LatLong(r.origin.lat, r.origin.lon, x, y, lat, lon);
            EXPECT_NEAR(lat, r.points[i].lat, 1e-12);
            EXPECT_NEAR(lon, r.points[i].lon, 1e-12);
            elsewhere.push_back({grid[i][0] * 0.5 - 1234.5, grid[i][1] * 0.5 + 987.25});
        }
        // Inverse of grid positions the points never had.
        const std::vector<LatLon> expected = gridToLatLon(r.origin.lat, r.origin.lon, elsewhere);
        for (std::size_t i = 0; i < elsewhere.size(); ++i) {
            double lat = NAN, lon = NAN;
            grid2LatLong(r.origin.lat, r.origin.lon, elsewhere[i].first, elsewhere[i].second, lat, lon);
            EXPECT_NEAR(lat, expected[i].lat, 1e-10);
            EXPECT_NEAR(lon, expected[i].lon, 1e-10);
        }
    }
}

TEST(Geodesy, BearingLinesCrossWhereTheGridLinesCross)
{
    const LatLon p1{48.0, 11.0};
    struct Case {
        double bearing1;
        LatLon p2;
        double bearing2;
    };
    // Ahead of both, behind one, behind both, at a shallow angle far away.
    const Case cases[] = {
        {45, {48.2, 11.6}, 200},
        {90, {48.3, 11.2}, 10},
        {180, {48.5, 11.4}, 300},
        {350, {49.0, 14.0}, 260},
    };
    // PROJ places the second points in the grid of p1, Shapely crosses the
    // lines there (given by 1000 km of each), PROJ takes the crossings back.
    std::vector<LatLon> seconds;
    for (const Case& c : cases)
        seconds.push_back(c.p2);
    const std::vector<Row> grid = projectToGrid(p1.lat, p1.lon, seconds);
    ASSERT_EQ(grid.size(), std::size(cases));
    std::string requests;
    for (std::size_t i = 0; i < grid.size(); ++i) {
        const double b1 = cases[i].bearing1 * M_PI / 180, b2 = cases[i].bearing2 * M_PI / 180;
        requests += "segments " + numbers({0, 0, 1e6 * std::sin(b1), 1e6 * std::cos(b1), grid[i][0], grid[i][1],
                                           grid[i][0] + 1e6 * std::sin(b2), grid[i][1] + 1e6 * std::cos(b2)}) + "\n";
    }
    const std::vector<Row> crossings = geometrypeers::shapely(requests);
    ASSERT_EQ(crossings.size(), std::size(cases));
    std::vector<std::pair<double, double>> gridCrossings;
    for (const Row& r : crossings)
        gridCrossings.push_back({r[1], r[2]});
    const std::vector<LatLon> expected = gridToLatLon(p1.lat, p1.lon, gridCrossings);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(numbers({c.bearing1, c.p2.lat, c.p2.lon, c.bearing2}));
        double lat = NAN, lon = NAN;
        ASSERT_TRUE(calcIntersection(p1.lat, p1.lon, c.bearing1, c.p2.lat, c.p2.lon, c.bearing2, lat, lon));
        // Single precision, as the crossing once was, is kilometres out here.
        EXPECT_NEAR(lat, expected[i].lat, 1e-9);
        EXPECT_NEAR(lon, expected[i].lon, 1e-9);
    }
}

TEST(Geodesy, ParallelBearingLinesHaveNoCrossing)
{
    struct Case {
        double lat1, lon1, bearing1, lat2, lon2, bearing2;
    };
    // Equal and opposite bearings; the sine of 180 degrees is not quite 0,
    // which puts the crossing of opposite ones some 1e20 m away.
    const Case cases[] = {
        {48.0, 11.0, 0, 48.0, 11.5, 180},
        {48.0, 11.0, 90, 48.1, 11.0, 90},
        {48.0, 11.0, 90, 48.1, 11.0, 270},
    };
    for (const Case& c : cases) {
        double lat = 0, lon = 0;
        EXPECT_FALSE(calcIntersection(c.lat1, c.lon1, c.bearing1, c.lat2, c.lon2, c.bearing2, lat, lon))
            << numbers({c.bearing1, c.bearing2});
        EXPECT_TRUE(std::isnan(lat));
        EXPECT_TRUE(std::isnan(lon));
    }
}

TEST(Geodesy, DmeDistanceOnTheCourseLine)
{
    const LatLon station{48.0, 11.0};
    struct Case {
        LatLon from;
        double bearing, distance;
        bool ahead; // the point lies inside the circle: the crossing ahead
    };
    // Heading for the circle, leaving it (the nearer crossing lies
    // behind), and from inside it in several directions.
    const Case cases[] = {
        {{48.5, 11.0}, 180, 20000, false}, {{48.5, 11.2}, 190, 10000, false}, {{48.4, 11.0}, 0, 30000, false},
        {{48.05, 11.0}, 0, 20000, true},   {{48.05, 11.0}, 180, 20000, true}, {{47.95, 11.1}, 300, 15000, true},
    };
    std::vector<LatLon> ends;
    for (const Case& c : cases) {
        double lat = NAN, lon = NAN;
        EXPECT_TRUE(calcDmeDistIntersection(c.from.lat, c.from.lon, c.bearing, station.lat, station.lon, c.distance,
                                            lat, lon));
        ends.push_back(c.from);
        ends.push_back({lat, lon});
    }
    // Checked in the station's grid as PROJ makes it.
    const std::vector<Row> grid = projectToGrid(station.lat, station.lon, ends);
    ASSERT_EQ(grid.size(), ends.size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(numbers({c.from.lat, c.from.lon, c.bearing, c.distance}));
        const double px = grid[2 * i][0], py = grid[2 * i][1], hx = grid[2 * i + 1][0], hy = grid[2 * i + 1][1];
        const double ux = std::sin(c.bearing * M_PI / 180), uy = std::cos(c.bearing * M_PI / 180);
        EXPECT_NEAR(std::hypot(hx, hy), c.distance, 1e-6);
        // On the course line through the point.
        EXPECT_NEAR((hx - px) * uy - (hy - py) * ux, 0.0, 1e-6);
        const double t = (hx - px) * ux + (hy - py) * uy;
        const double foot = -(px * ux + py * uy);
        if (c.ahead) {
            EXPECT_GT(t, 0.0);
        } else {
            EXPECT_LE(std::fabs(t), std::fabs(2 * foot - t)) << "the farther crossing";
        }
    }
    // A course that misses the circle hands the point back.
    double lat = 0, lon = 0;
    EXPECT_FALSE(calcDmeDistIntersection(48.5, 11.0, 90, station.lat, station.lon, 20000, lat, lon));
    EXPECT_EQ(lat, 48.5);
    EXPECT_EQ(lon, 11.0);
}

TEST(Geodesy, HeadingDifferences)
{
    struct Case {
        double h1, h2, difference, clockwise, counterClockwise;
    };
    const Case cases[] = {
        {350, 10, 20, 20, -340},
        {10, 350, -20, 340, -20},
        {0, 180, 180, 180, -180},
        {180, 0, -180, 180, -180},
        {90, 90, 0, 0, 0},
        // -360 counts as 360, 720 as 0; any size wraps into range.
        {-360, 10, 10, 10, -350},
        {720, 350, -10, 350, -10},
        {-10, 10, 20, 20, -340},
        {1e300, 1e300, 0, 0, 0},
        {3.6e12 + 45, -3.6e12 - 45, -90, 270, -90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(numbers({c.h1, c.h2}));
        EXPECT_NEAR(getHeadingDifference(c.h1, c.h2), c.difference, 1e-9);
        EXPECT_NEAR(getHeadingDifference(c.h1, c.h2, true), c.clockwise, 1e-9);
        EXPECT_NEAR(getHeadingDifference(c.h1, c.h2, false), c.counterClockwise, 1e-9);
    }
    // Equal headings against the clock give a negative zero.
    EXPECT_TRUE(std::signbit(getHeadingDifference(42, 42, false)));
    EXPECT_TRUE(std::isnan(getHeadingDifference(NAN, 10)));
    EXPECT_TRUE(std::isnan(getHeadingDifference(10, INFINITY, true)));
}

TEST(Geodesy, OutboundPointEndsTheTurnOnTheOutboundHeading)
{
    const LatLon start{48.0, 11.0};
    struct Case {
        double inbound, radius, outbound;
        int turn;
        bool left;
    };
    const Case cases[] = {
        {0, 1000, 90, 1, false},   {0, 1000, 90, 0, true},     {350, 500, 20, 2, false},
        // Chosen sides: against the clock for a difference below 0 (-180
        // included), else with it.
        {20, 500, 350, 2, true},   {180, 2500, 0, 2, true},   {100, 800, 250, 5, false},
    };
    std::vector<LatLon> ends;
    for (const Case& c : cases) {
        double lat = NAN, lon = NAN;
        EXPECT_TRUE(calcOutboundPoint(start.lat, start.lon, c.inbound, c.radius, c.outbound, c.turn, lat, lon));
        ends.push_back({lat, lon});
    }
    const std::vector<Row> grid = projectToGrid(start.lat, start.lon, ends);
    ASSERT_EQ(grid.size(), ends.size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(numbers({c.inbound, c.radius, c.outbound, double(c.turn)}));
        // The centre lies abeam the start on the turn's side; the end lies on
        // the circle where the track, turning that way, has the outbound
        // heading.
        const double side = (c.left ? -90.0 : 90.0) + c.inbound;
        const double cx = c.radius * std::sin(side * M_PI / 180), cy = c.radius * std::cos(side * M_PI / 180);
        const double ex = grid[i][0] - cx, ey = grid[i][1] - cy;
        EXPECT_NEAR(std::hypot(ex, ey), c.radius, 1e-6);
        const double track = headingOf(ex, ey) + (c.left ? -90.0 : 90.0);
        EXPECT_LT(angleBetween(track, c.outbound), 1e-9);
    }
}

TEST(Geodesy, OutboundPointWithoutATurnLiesTenMetresAhead)
{
    double lat = NAN, lon = NAN;
    ASSERT_TRUE(calcOutboundPoint(48.0, 11.0, 359.5, 1000, 0.2, 1, lat, lon));
    const std::vector<Row> ahead = geometrypeers::rows(geometrypeers::run(kGeodesic, "48 11 359.5 10\n"));
    ASSERT_EQ(ahead.size(), 1u);
    EXPECT_NEAR(lat, ahead[0][0], 1e-12);
    EXPECT_NEAR(lon, ahead[0][1], 1e-12);
}

TEST(Geodesy, OutboundPointReportsWhenThereIsNone)
{
    double lat = 0, lon = 0;
    EXPECT_FALSE(calcOutboundPoint(48.0, 11.0, NAN, 1000, 90, 1, lat, lon));
    EXPECT_FALSE(calcOutboundPoint(48.0, 11.0, 0, NAN, 90, 1, lat, lon));
    EXPECT_FALSE(calcOutboundPoint(48.0, 11.0, 0, INFINITY, 90, 1, lat, lon));
}
