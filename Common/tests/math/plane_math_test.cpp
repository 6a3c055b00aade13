// Offset lines, crossings, point-in-polygon, angle and winding against
// Shapely (shapely_peer.py).
#include "GeometryPeers.h"
#include "Math/PlaneMath.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZOLT::Math;
using geometrypeers::numbers;
using geometrypeers::polygon;
using geometrypeers::Row;
using V2 = Vector2<double>;
using V2f = Vector2<float>;

namespace {

struct SegmentPair {
    V2 a, b, c, d;
};

// Crossing inside both, outside one, at shared ends, behind the start,
// with a vertical first segment, one that is vertical but for rounding (as
// the sine of 180 degrees makes it), at irrational points, parallel,
// collinear and with a first segment of no length.
const SegmentPair kSegmentPairs[] = {
    {{0, 0}, {2, 0}, {1, -1}, {1, 3}},
    {{0, 0}, {2, 0}, {3, -1}, {3, 1}},
    {{0, 0}, {2, 0}, {2, 0}, {2, 5}},
    {{0, 0}, {2, 0}, {-1, 1}, {-1, 3}},
    {{1, -1}, {1, 3}, {0, 0}, {2, 0}},
    {{1, -1}, {1, 3}, {3, 2}, {4, 7}},
    {{0, 0}, {1.2246467991473532e-13, -1000}, {41877, 55597}, {41011, 56097}},
    {{0.1, 0.7}, {3.3, -2.9}, {-1.7, -4.4}, {2.2, 5.6}},
    {{0, 0}, {2, 0}, {0, 1}, {2, 1}},
    {{0, 0}, {2, 2}, {3, 3}, {5, 5}},
    {{1, 1}, {1, 1}, {0, 0}, {2, 2}},
};

std::vector<Row> segmentAnswers()
{
    std::string requests;
    for (const SegmentPair& p : kSegmentPairs)
        requests += "segments " + numbers({p.a.x(), p.a.y(), p.b.x(), p.b.y(), p.c.x(), p.c.y(), p.d.x(), p.d.y()}) + "\n";
    return geometrypeers::shapely(requests);
}

V2f toFloat(const V2& p) { return V2f(static_cast<float>(p.x()), static_cast<float>(p.y())); }

// The rounded point as doubles, through memory the optimiser must not look
// through: GCC 12 at -O2 and -O3 vectorises toFloat and this widening into
// one double -> float -> double conversion of both coordinates and folds
// it away (wrong code), which would hand the reference the unrounded point.
V2 widened(const V2f& p)
{
    volatile float x = p.x(), y = p.y();
    return V2(x, y);
}

} // namespace

TEST(CrossLines, MatchesShapelyInBothPrecisions)
{
    const std::vector<Row> answers = segmentAnswers();
    ASSERT_EQ(answers.size(), std::size(kSegmentPairs));
    for (std::size_t i = 0; i < answers.size(); ++i) {
        SCOPED_TRACE("pair " + std::to_string(i));
        const SegmentPair& p = kSegmentPairs[i];
        const Row& r = answers[i];
        const bool parallel = std::isnan(r[1]);

        const V2 untouched(-77, -77);
        V2 point = untouched;
        double t = -77, s = -77;
        EXPECT_EQ(crossLines(p.a, p.b, p.c, p.d, point, t, s), r[0] == 1.0);
        if (parallel) {
            // Nothing written.
            EXPECT_EQ(point, untouched);
            EXPECT_EQ(t, -77);
            EXPECT_EQ(s, -77);
        } else {
            // Written even when the segments miss each other.
            EXPECT_NEAR(point.x(), r[1], 1e-9);
            EXPECT_NEAR(point.y(), r[2], 1e-9);
            EXPECT_NEAR(t, r[3], 1e-9);
            EXPECT_NEAR(s, r[4], 1e-9);
        }

        // The float version computes in double from the rounded inputs and
        // rounds only the point.
        const V2f af = toFloat(p.a), bf = toFloat(p.b), cf = toFloat(p.c), df = toFloat(p.d);
        V2 fromFloats = untouched;
        double td = 0, sd = 0;
        const bool hitD = crossLines(widened(af), widened(bf), widened(cf), widened(df), fromFloats, td, sd);
        V2f pointF(-77, -77);
        double tf = -77, sf = -77;
        EXPECT_EQ(crossLines(af, bf, cf, df, pointF, tf, sf), hitD);
        if (parallel) {
            EXPECT_EQ(pointF, V2f(-77, -77));
            EXPECT_EQ(tf, -77);
        } else {
            EXPECT_EQ(pointF, toFloat(fromFloats));
            EXPECT_EQ(tf, td);
            EXPECT_EQ(sf, sd);
            EXPECT_NEAR(pointF.x(), r[1], 1e-6 * (1 + std::fabs(r[1])));
            EXPECT_NEAR(pointF.y(), r[2], 1e-6 * (1 + std::fabs(r[2])));
        }
    }
}

TEST(ParallelLine, MovesTheSegmentAndCornerLikeShapelyOffsets)
{
    struct Case {
        std::vector<V2> line;
        double distance;
        int side;
    };
    const Case cases[] = {
        {{{0, 0}, {10, 0}}, 2, 0},
        {{{0, 0}, {10, 0}}, 2, 1},
        {{{1.5, -2}, {-3.25, 7}}, 0.75, 0},
        {{{1.5, -2}, {-3.25, 7}}, 0.75, 7}, // any side but 0 is the right
        {{{0, 0}, {10, 0}, {10, 10}}, 1, 0},
        {{{0, 0}, {10, 0}, {10, 10}}, 1, 1},
        {{{-4, 1}, {2, 3}, {5, -6}}, 0.5, 0},
        {{{-4, 1}, {2, 3}, {5, -6}}, 0.5, 1},
    };
    std::string requests;
    for (const Case& c : cases) {
        std::vector<double> values;
        for (const V2& p : c.line) {
            values.push_back(p.x());
            values.push_back(p.y());
        }
        values.push_back(c.distance);
        values.push_back(c.side == 0 ? 0 : 1);
        requests += "offset " + numbers(values) + "\n";
    }
    const std::vector<Row> answers = geometrypeers::shapely(requests);
    ASSERT_EQ(answers.size(), std::size(cases));
    for (std::size_t i = 0; i < answers.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        const Case& c = cases[i];
        const Row& r = answers[i];
        ASSERT_EQ(r.size(), 2 * c.line.size());
        if (c.line.size() == 2) {
            V2f a, b;
            getParallelLine(toFloat(c.line[0]), toFloat(c.line[1]), c.distance, c.side, a, b);
            EXPECT_NEAR(a.x(), r[0], 1e-5);
            EXPECT_NEAR(a.y(), r[1], 1e-5);
            EXPECT_NEAR(b.x(), r[2], 1e-5);
            EXPECT_NEAR(b.y(), r[3], 1e-5);
        } else {
            V2f corner(-77, -77);
            getInnerCross(toFloat(c.line[0]), toFloat(c.line[1]), toFloat(c.line[2]), c.distance, c.side, corner);
            EXPECT_NEAR(corner.x(), r[2], 1e-5);
            EXPECT_NEAR(corner.y(), r[3], 1e-5);
        }
    }
}

TEST(ParallelLine, ParallelOffsetsLeaveTheCornerUnwritten)
{
    V2f corner(-77, -77);
    getInnerCross(V2f(0, 0), V2f(5, 0), V2f(10, 0), 1, 0, corner);
    EXPECT_EQ(corner, V2f(-77, -77));
}

TEST(PointInPolygon, ConvexClockwisePolygonsHoldWhatShapelyCovers)
{
    const std::vector<std::vector<V2>> polygons = {
        {{0, 0}, {0, 2}, {2, 2}, {2, 0}},
        {{0, 0}, {1, 3}, {4, 1}},
        {{1, 0}, {0.3, 1.1}, {1.2, 2.5}, {2.9, 2.2}, {3.1, 0.4}},
    };
    // Inside, outside, on every edge of the square (the left and bottom
    // ones fell outside when the side was taken through atan2, sin and
    // cos), on vertices and on slanted edges.
    const std::vector<V2> points = {{1, 1},   {0, 1}, {1, 2},   {2, 1},     {1, 0},   {0, 0},   {2, 2},
                                    {3, 1},   {-0.5, 1}, {1, 2.5}, {0.5, 1.5}, {2, 2}, {2.5, 1.5}, {1.6, 1.3},
                                    {0.65, 0.55}, {3, 1.3}, {2.05, 2.35}};
    const std::vector<std::vector<bool>> covered = geometrypeers::covers(polygons, points);
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        ASSERT_TRUE(getWindingDirection(polygons[i])) << "the fixture must run clockwise";
        for (std::size_t j = 0; j < points.size(); ++j)
            EXPECT_EQ(pointInPolygon(points[j], polygons[i]), covered[i][j])
                << "polygon " << polygon(polygons[i]) << " point " << points[j].x() << " " << points[j].y();
    }
}

TEST(PointInPolygon, CounterClockwiseOrEmptyPolygons)
{
    // Exact only for clockwise polygons: the reversed square holds nothing
    // strictly inside, and an empty polygon holds everything.
    const std::vector<V2> counterClockwise = {{2, 0}, {2, 2}, {0, 2}, {0, 0}};
    EXPECT_FALSE(pointInPolygon(V2(1, 1), counterClockwise));
    EXPECT_TRUE(pointInPolygon(V2(1, 1), {}));
    EXPECT_TRUE(pointInPolygon(V2(-50, 3), {}));
}

TEST(Angle, DegreesBetweenVectors)
{
    struct Case {
        V2f u, v;
        double degrees;
    };
    const Case cases[] = {
        {{1, 0}, {0, 1}, 90},
        {{1, 0}, {1, 1}, 45},
        {{1, 0}, {-1, 0}, 180},
        {{3, 4}, {-4, 3}, 90},
        {{2, 0}, {-1, 1.7320508f}, 120},
        // A vector with itself and its opposite: rounding puts the cosine
        // just past 1, which acos turns into NaN unless it is held in range.
        {{0.37f, 0.41f}, {0.37f, 0.41f}, 0},
        {{0.37f, 0.41f}, {-0.37f, -0.41f}, 180},
    };
    for (const Case& c : cases) {
        // atan2 of cross and dot as the independent measure
        const double reference = std::atan2(std::fabs(double(c.u.x()) * c.v.y() - double(c.u.y()) * c.v.x()),
                                            double(c.u.x()) * c.v.x() + double(c.u.y()) * c.v.y()) * 180.0 / M_PI;
        EXPECT_NEAR(reference, c.degrees, 1e-5);
        EXPECT_NEAR(angle(c.u, c.v), c.degrees, 0.05) << c.u.x() << "," << c.u.y() << " " << c.v.x() << "," << c.v.y();
    }
}

TEST(WindingDirection, ClockwiseIsWhatShapelyCallsNotCounterClockwise)
{
    const std::vector<std::vector<V2>> polygons = {
        {{0, 0}, {0, 1}, {1, 1}, {1, 0}},
        {{1, 0}, {1, 1}, {0, 1}, {0, 0}},
        {{0, 0}, {4, 0}, {4, 3}, {2, 1}, {0, 3}},
        {{0, 3}, {2, 1}, {4, 3}, {4, 0}, {0, 0}},
        {{-1.5, 0.2}, {0.7, 2.9}, {3.3, -0.4}},
        {{100000.1, 5}, {100000.3, 5}, {100000.2, 5.1}},
    };
    std::string requests;
    for (const auto& p : polygons)
        requests += "ccw " + polygon(p) + "\n";
    const std::vector<Row> answers = geometrypeers::shapely(requests);
    ASSERT_EQ(answers.size(), polygons.size());
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        const bool clockwise = answers[i][0] == 0.0;
        EXPECT_EQ(getWindingDirection(polygons[i]), clockwise) << "polygon " << i;
        std::vector<V2f> floats;
        for (const V2& v : polygons[i])
            floats.push_back(toFloat(v));
        EXPECT_EQ(getWindingDirection(floats), clockwise) << "polygon " << i << " in float";
    }
}

TEST(WindingDirection, NoAreaCountsAsClockwise)
{
    EXPECT_TRUE(getWindingDirection(std::vector<V2>{}));
    EXPECT_TRUE(getWindingDirection(std::vector<V2>{{3, 4}}));
    EXPECT_TRUE(getWindingDirection(std::vector<V2f>{{3, 4}}));
    EXPECT_TRUE(getWindingDirection(std::vector<V2>{{0, 0}, {1, 1}, {2, 2}}));
}
