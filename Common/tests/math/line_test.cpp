// The segment class against Shapely: distances, feet and crossings.
#include "GeometryPeers.h"
#include "Math/Line.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZOLT::Math;
using geometrypeers::numbers;
using geometrypeers::Row;
using V2 = Vector2<double>;

TEST(Line, KeepsAndReplacesItsEnds)
{
    Line line(V2(1, 2), V2(3, 4));
    EXPECT_EQ(line.p1(), V2(1, 2));
    EXPECT_EQ(line.p2(), V2(3, 4));
    line.setP1(V2(-1, 0));
    line.setP2(V2(5, 6));
    EXPECT_EQ(line.p1(), V2(-1, 0));
    EXPECT_EQ(line.p2(), V2(5, 6));
}

TEST(Line, DistanceToPointMatchesShapely)
{
    const Line line(V2(0, 0), V2(10, 0));
    const Line slanted(V2(-2.5, 1.25), V2(4.75, -3.5));
    struct Case {
        Line line;
        V2 point;
    };
    // Beside the middle, beyond either end, on the line, and exactly
    // above the ends.
    const Case cases[] = {
        {line, {5, 3}},     {line, {12, 0}},  {line, {-3, -4}},     {line, {7, 0}},       {line, {0, 2}},
        {line, {10, -2}},   {slanted, {0, 0}}, {slanted, {6, 1.5}}, {slanted, {-4, -1}}, {slanted, {1.3, -0.9}},
    };
    std::string requests;
    for (const Case& c : cases)
        requests += "distance " + numbers({c.point.x(), c.point.y(), c.line.p1().x(), c.line.p1().y(),
                                           c.line.p2().x(), c.line.p2().y()}) + "\n";
    const std::vector<Row> answers = geometrypeers::shapely(requests);
    // ASSERT stops the test before answers is indexed, in case the peer returned a different
    // number of rows.
    ASSERT_EQ(answers.size(), std::size(cases));
    for (std::size_t i = 0; i < answers.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        bool within = true;
        // Seeded with -77 so that a parameter left unwritten would fail the comparison.
        double parameter = -77;
        const double distance = cases[i].line.distanceToPoint(cases[i].point, within, parameter);
        EXPECT_NEAR(distance, answers[i][0], 1e-9);
        // The second column is the foot's position along the segment, 0 at p1 and 1 at p2.
        // Example: point (5,3) against the segment from (0,0) to (10,0) gives distance 3 and
        // parameter 0.5.
        EXPECT_NEAR(parameter, answers[i][1], 1e-9);
        // Strictly between the ends: a foot on an end is not within.
        EXPECT_EQ(within, answers[i][1] > 1e-9 && answers[i][1] < 1 - 1e-9);
    }
}

TEST(Line, DistanceFromASegmentWithoutLength)
{
    // 0 / 0 would make every answer NaN; the point itself is what is left.
    const Line point(V2(2, 3), V2(2, 3));
    bool within = true;
    double parameter = -77;
    // The distance from (2,3) to (5,7) is sqrt(3² + 4²) = 5, and the parameter must come back as
    // 0.
    EXPECT_DOUBLE_EQ(point.distanceToPoint(V2(5, 7), within, parameter), 5.0);
    EXPECT_FALSE(within);
    EXPECT_EQ(parameter, 0.0);
}

TEST(Line, CrossingsMatchShapely)
{
    struct Case {
        Line first, second;
    };
    const Case cases[] = {
        {{{0, 0}, {2, 0}}, {{1, -1}, {1, 3}}},
        {{{0, 0}, {2, 0}}, {{3, -1}, {3, 1}}},
        {{{0, 0}, {2, 0}}, {{2, 0}, {2, 5}}},
        {{{1, -1}, {1, 3}}, {{3, 2}, {4, 7}}},
        {{{0.1, 0.7}, {3.3, -2.9}}, {{-1.7, -4.4}, {2.2, 5.6}}},
        {{{0, 0}, {2, 0}}, {{0, 1}, {2, 1}}},
    };
    std::string requests;
    for (const Case& c : cases)
        requests += "segments " + numbers({c.first.p1().x(), c.first.p1().y(), c.first.p2().x(), c.first.p2().y(),
                                           c.second.p1().x(), c.second.p1().y(), c.second.p2().x(),
                                           c.second.p2().y()}) + "\n";
    const std::vector<Row> answers = geometrypeers::shapely(requests);
    ASSERT_EQ(answers.size(), std::size(cases));
    for (std::size_t i = 0; i < answers.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        const Row& r = answers[i];
        // r[0] is 1 when the peer finds that the segments intersect. r[1] and r[2] hold the
        // crossing point, or NaN where the peer gives none; crossLine must report ok in exactly
        // the non-NaN cases.
        EXPECT_EQ(cases[i].first.cross(cases[i].second), r[0] == 1.0);
        bool ok = false;
        const V2 point = cases[i].first.crossLine(cases[i].second, ok);
        EXPECT_EQ(ok, !std::isnan(r[1]));
        if (ok) {
            EXPECT_NEAR(point.x(), r[1], 1e-9);
            EXPECT_NEAR(point.y(), r[2], 1e-9);
        } else {
            // When it reports no crossing, crossLine returns the zero vector.
            EXPECT_EQ(point, V2(0, 0));
        }
    }
}

TEST(Line, ParallelLimitsDifferBetweenLineAndSegmentCrossings)
{
    // Direction cross product 1e-9: a crossing for the segments, parallel
    // for the unbounded lines.
    const Line first(V2(0, 0), V2(1, 0));
    // The second segment passes through y = 0 at x = 0.5, inside both segments.
    const Line second(V2(0, -0.5e-9), V2(1, 0.5e-9));
    EXPECT_TRUE(first.cross(second));
    bool ok = true;
    EXPECT_EQ(first.crossLine(second, ok), V2(0, 0));
    EXPECT_FALSE(ok);

    // Below 1e-12 the segments count as parallel as well.
    const Line flatter(V2(0, -0.5e-13), V2(1, 0.5e-13));
    // Here the cross product is 1e-13, so cross reports no crossing even though the segments still
    // meet at x = 0.5.
    EXPECT_FALSE(first.cross(flatter));
}
