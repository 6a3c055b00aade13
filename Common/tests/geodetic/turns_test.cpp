// Turn arcs checked by their geometry: centres and tangent points are
// found here from first principles, not by the construction the turns use.
#include "Geodetic/Geodetic.h"
#include "GeometryPeers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZOLT::Geodetic;
using geometrypeers::numbers;
using geometrypeers::polygon;

namespace {

constexpr double kDegree = M_PI / 180.0;

Point unit(const Point& v) { return v * (1.0 / v.length()); }

double cross(const Point& a, const Point& b) { return a.x() * b.y() - a.y() * b.x(); }

// Angle of a point around a centre in the turn's sense, measured from
// `from`, in radians 0..2 pi.
double progress(const Point& centre, const Point& from, const Point& p, bool left)
{
    const double a0 = std::atan2(from.y() - centre.y(), from.x() - centre.x());
    const double a = std::atan2(p.y() - centre.y(), p.x() - centre.x());
    const double d = left ? a - a0 : a0 - a;
    return std::fmod(std::fmod(d, 2 * M_PI) + 2 * M_PI, 2 * M_PI);
}

// Point of the circle where a track flown round it in the turn's sense
// heads straight for the outside point p.
Point tangentTowards(const Point& centre, double radius, const Point& p, bool left)
{
    const Point toP = p - centre;
    const double base = std::atan2(toP.y(), toP.x());
    const double spread = std::acos(radius / toP.length());
    for (double a : {base + spread, base - spread}) {
        const Point t = centre + Point(std::cos(a), std::sin(a)) * radius;
        const Point velocity = left ? Point(-std::sin(a), std::cos(a)) : Point(std::sin(a), -std::cos(a));
        if ((p - t).dot(velocity) > 0)
            return t;
    }
    return Point(NAN, NAN);
}

// A turn from p1 over p2 towards p3, and the side it should take.
struct TurnCase {
    Point p1, p2, p3;
    double radius;
    int turn;
    bool left;
};

void expectArc(const std::vector<Point>& points, std::size_t first, const Point& centre, double radius)
{
    for (std::size_t i = first; i < points.size(); ++i)
        EXPECT_NEAR((points[i] - centre).length(), radius, 1e-9 * radius) << "point " << i;
}

} // namespace

TEST(Turns, TriangleAreaAndCircumradius)
{
    struct Case {
        Point a, b, c;
    };
    const Case cases[] = {
        {{0, 0}, {3, 0}, {0, 4}},
        {{1.5, -2}, {7.25, 3}, {-4, 6.5}},
        {{100000, 200000}, {100350, 200120}, {99800, 200410}},
    };
    std::string requests;
    for (const Case& c : cases)
        requests += "area " + polygon({c.a, c.b, c.c}) + "\n";
    const std::vector<geometrypeers::Row> areas = geometrypeers::shapely(requests);
    ASSERT_EQ(areas.size(), std::size(cases));
    for (std::size_t i = 0; i < areas.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_NEAR(calcTriangleArea(c.a, c.b, c.c), areas[i][0], 1e-9 * areas[i][0]);
        // The circumcentre is as far from every corner.
        const double r = calcRadius(c.a, c.b, c.c);
        const Point ab = (c.a + c.b) * 0.5, ac = (c.a + c.c) * 0.5;
        const Point nab(-(c.b - c.a).y(), (c.b - c.a).x()), nac(-(c.c - c.a).y(), (c.c - c.a).x());
        const double k = cross(ac - ab, nac) / cross(nab, nac);
        const Point centre = ab + nab * k;
        for (const Point& corner : {c.a, c.b, c.c})
            EXPECT_NEAR((corner - centre).length(), r, 1e-6 * r);
    }
    EXPECT_DOUBLE_EQ(calcRadius({0, 0}, {3, 0}, {0, 4}), 2.5);
    EXPECT_EQ(calcTriangleArea({0, 0}, {1, 0}, {2, 0}), 0.0);
    EXPECT_TRUE(std::isinf(calcRadius({0, 0}, {1, 0}, {2, 0})));
}

TEST(Turns, FlyOverArcRunsFromTheWaypointToTheOutboundLeg)
{
    const TurnCase cases[] = {
        {{0, -1000}, {0, 0}, {1000, 1000}, 300, 1, false},
        {{0, -1000}, {0, 0}, {1000, 1000}, 300, 2, false},
        {{0, -1000}, {0, 0}, {-1000, 1000}, 300, 7, true},
        // Turning back, and the long way round when told the other side.
        {{0, -1000}, {0, 0}, {500, -200}, 100, 1, false},
        {{0, -1000}, {0, 0}, {1000, 1000}, 300, 0, true},
        {{123.4, -567.8}, {1000.5, 250.25}, {-300, 2100}, 450, 2, true},
        {{5000, 5000}, {4000, 4200}, {4100, 2000}, 800, 2, true},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(numbers({c.p1.x(), c.p1.y(), c.p2.x(), c.p2.y(), c.p3.x(), c.p3.y(), c.radius, double(c.turn)}));
        bool reduced = true;
        const std::vector<Point> points = calcFlyOverPoints(c.p1, c.p2, c.p3, c.radius, c.turn, reduced);
        EXPECT_FALSE(reduced);
        ASSERT_GE(points.size(), 2u);
        EXPECT_EQ(points[0], c.p2);
        // The circle touches the inbound leg at the waypoint, on the turn's side.
        const Point in = unit(c.p2 - c.p1);
        const Point abeam = c.left ? Point(-in.y(), in.x()) : Point(in.y(), -in.x());
        const Point centre = c.p2 + abeam * c.radius;
        expectArc(points, 1, centre, c.radius);
        for (std::size_t i = 1; i < points.size(); ++i)
            EXPECT_NEAR(progress(centre, c.p2, points[i], c.left), i * kDegree, 1e-9) << "point " << i;
        // It ends up to one degree past where the track heads for p3.
        const double exit = progress(centre, c.p2, tangentTowards(centre, c.radius, c.p3, c.left), c.left);
        const double last = progress(centre, c.p2, points.back(), c.left);
        EXPECT_GE(last, exit - 1e-9);
        EXPECT_LT(last, exit + kDegree);
    }
}

TEST(Turns, FlyOverRadiusTooLargeIsReduced)
{
    // The circle tangent to the inbound leg at p2 through p3 has the radius
    // D^2 / (2 h): D the distance to p3, h its distance from the leg's line.
    // The turn measures it through a point about a metre along the leg,
    // which makes it a little smaller.
    const Point p1(0, -1000), p2(0, 0), p3(1000, 1000);
    const double largest = (p3 - p2).dot(p3 - p2) / (2 * 1000.0);
    bool reduced = false;
    std::vector<Point> points = calcFlyOverPoints(p1, p2, p3, 5000, 1, reduced);
    EXPECT_TRUE(reduced);
    ASSERT_GE(points.size(), 2u);
    // The radius it flies, from the first arc point (the centre lies abeam p2).
    const Point first = points[1] - p2;
    const double radius = first.dot(first) / (2 * first.x());
    EXPECT_LE(radius, 0.999 * largest);
    EXPECT_GT(radius, 0.998 * largest);
    expectArc(points, 1, Point(radius, 0), radius);
    EXPECT_GT((p3 - Point(radius, 0)).length(), radius) << "the outbound leg cannot be reached";

    points = calcFlyOverPoints(p1, p2, p3, 0.99 * largest, 1, reduced);
    EXPECT_FALSE(reduced);
    expectArc(points, 1, Point(0.99 * largest, 0), 0.99 * largest);
}

TEST(Turns, FlyOverWithoutATurnIsTheWaypoint)
{
    struct Case {
        Point p1, p2, p3;
        double radius;
    };
    const Case cases[] = {
        {{0, -1000}, {0, 0}, {40, 1000}, 300},    // under 3 degrees of heading change
        {{0, -1000}, {0, 0}, {1000, 1000}, 0.0005}, // no radius
        // Coincident first points: no inbound heading, and the end point
        // lies inside the turn circle, so no tangent leaves it.
        {{0, 0}, {0, 0}, {10, 10}, 100},
    };
    for (const Case& c : cases) {
        bool reduced = true;
        EXPECT_EQ(calcFlyOverPoints(c.p1, c.p2, c.p3, c.radius, 2, reduced), std::vector<Point>{c.p2})
            << numbers({c.p3.x(), c.p3.y(), c.radius});
    }
}

TEST(Turns, FlyByArcCutsTheCornerTangentToBothLegs)
{
    const TurnCase cases[] = {
        {{0, -1000}, {0, 0}, {1000, 0}, 200, 2, false},
        {{0, -1000}, {0, 0}, {-1000, 0}, 200, 1 - 1, true},
        {{0, -1000}, {0, 0}, {600, -800}, 150, 1, false},
        {{123.4, -567.8}, {1000.5, 250.25}, {-300, 2100}, 450, 9, true},
        {{-2000, 300}, {0, 0}, {1500, 900}, 333.3, 2, true},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(numbers({c.p1.x(), c.p1.y(), c.p2.x(), c.p2.y(), c.p3.x(), c.p3.y(), c.radius, double(c.turn)}));
        bool reduced = true;
        const std::vector<Point> points = calcFlyByPoints(c.p1, c.p2, c.p3, c.radius, c.turn, reduced);
        EXPECT_FALSE(reduced);
        ASSERT_FALSE(points.empty());
        // The centre lies on the bisector of the corner, the radius from
        // both legs; the arc runs between the feet on the legs.
        const Point back = unit(c.p1 - c.p2), out = unit(c.p3 - c.p2);
        const double half = std::acos(back.dot(out)) / 2;
        const Point centre = c.p2 + unit(back + out) * (c.radius / std::sin(half));
        const Point t1 = c.p2 + back * (c.radius / std::tan(half));
        const Point t2 = c.p2 + out * (c.radius / std::tan(half));
        ASSERT_NEAR((t1 - centre).length(), c.radius, 1e-9 * c.radius);
        expectArc(points, 0, centre, c.radius);
        for (std::size_t i = 0; i < points.size(); ++i)
            EXPECT_NEAR(progress(centre, t1, points[i], c.left), (i + 1) * kDegree, 1e-9) << "point " << i;
        const double end = progress(centre, t1, t2, c.left);
        const double last = progress(centre, t1, points.back(), c.left);
        EXPECT_LT(last, end);
        EXPECT_GE(last, end - kDegree - 1e-9);
    }
}

TEST(Turns, FlyByRadiusTooLargeEndsOnTheShorterLeg)
{
    // A right angle: the largest radius is the shorter leg, 100 m, and the
    // turn then starts at p1.
    const Point p1(0, -100), p2(0, 0), p3(1000, 0);
    bool reduced = false;
    const std::vector<Point> points = calcFlyByPoints(p1, p2, p3, 500, 1, reduced);
    EXPECT_TRUE(reduced);
    ASSERT_FALSE(points.empty());
    const Point centre(100, -100);
    expectArc(points, 0, centre, 100);
    EXPECT_NEAR(progress(centre, p1, points.front(), false), kDegree, 1e-9);
    EXPECT_EQ(points.size(), 89u);
}

TEST(Turns, FlyByWithoutATurnIsTheWaypoint)
{
    struct Case {
        Point p1, p2, p3;
        double radius;
    };
    const Case cases[] = {
        {{0, -0.5}, {0, 0}, {100, 0}, 50},        // inbound leg under 1 m
        {{0, -100}, {0, 0}, {0.7, 0}, 50},        // outbound leg under 1 m
        {{0, -100}, {0, 0}, {0.3, -99.5}, 50},    // back to within 1 m of p1
        {{-100, -100}, {0, 0}, {250, 250}, 50},   // straight on
        {{0, -100}, {0, 0}, {0, 300}, 50},        // straight on, north
        {{0, -100}, {0, 0}, {0, -300}, 50},       // straight back
        {{0, -100}, {0, 0}, {100, 0}, 0.0001},    // no radius
    };
    for (const Case& c : cases) {
        bool reduced = true;
        EXPECT_EQ(calcFlyByPoints(c.p1, c.p2, c.p3, c.radius, 2, reduced), std::vector<Point>{c.p2})
            << numbers({c.p1.x(), c.p1.y(), c.p3.x(), c.p3.y(), c.radius});
        EXPECT_FALSE(reduced);
    }
}
