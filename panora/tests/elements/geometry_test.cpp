// The geometric tests of the editor and picker against Shapely (through the
// SDK tests' peer script), and the line styles.
#include "elements/coord.h"
#include "elements/utility.h"

#include "GeometryPeers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

struct Segments {
    float x1, y1, x2, y2, x3, y3, x4, y4;
};

bool parallel(const Segments& s)
{
    const double cross = (double(s.x2) - s.x1) * (double(s.y4) - s.y3) - (double(s.y2) - s.y1) * (double(s.x4) - s.x3);
    return cross == 0;
}

std::string request(const Segments& s)
{
    return "segments " + geometrypeers::numbers({s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, s.x4, s.y4}) + "\n";
}

// Distance from a point to the nearest edge of an outline (x, y pairs).
double edgeDistance(const std::vector<float>& outline, double px, double py)
{
    double nearest = INFINITY;
    for (size_t i = 0; i + 3 < outline.size(); i += 2) {
        const double ax = outline[i], ay = outline[i + 1];
        const double dx = outline[i + 2] - ax, dy = outline[i + 3] - ay;
        const double length2 = dx * dx + dy * dy;
        const double u = length2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / length2, 0.0, 1.0) : 0.0;
        nearest = std::min(nearest, std::hypot(ax + u * dx - px, ay + u * dy - py));
    }
    return nearest;
}

} // namespace

TEST(Geometry, LineStyles)
{
    struct Case {
        int style;
        uint16_t pattern;
    };
    const Case cases[] = {{0, 0xFFFF}, {1, 0xAAAA}, {2, 0xCCCC}, {3, 0xF0F0}, {4, 0xFF00}, {5, 0x8888}, {6, 0x8080},
                          {7, 0x8181}, {8, 0xEEEE}, {9, 0x0C0F}, {10, 0xFFFF}, {-1, 0xFFFF}, {1000, 0xFFFF}};
    for (const Case& c : cases) {
        int factor = 0;
        uint16_t pattern = 0;
        EXPECT_EQ(getLineStipple(c.style, &factor, &pattern), 0);
        EXPECT_EQ(factor, 1) << c.style;
        EXPECT_EQ(pattern, c.pattern) << c.style;
    }
    EXPECT_EQ(getLineStipple(3, nullptr, nullptr), 0);
}

TEST(Geometry, PointInRectIsClosedAndOrderFree)
{
    struct Case {
        float px, py;
        int expected;
    };
    const Case cases[] = {{5, 5, 1}, {0, 0, 1}, {10, 4, 1}, {10.001f, 4, 0}, {-0.001f, 5, 0}, {5, 10, 1}, {5, 11, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(pointInRect(c.px, c.py, 0, 0, 10, 10), c.expected) << c.px << ", " << c.py;
        EXPECT_EQ(pointInRect(c.px, c.py, 10, 10, 0, 0), c.expected) << "corners swapped";
        EXPECT_EQ(pointInRect(c.px, c.py, 0, 10, 10, 0), c.expected) << "other diagonal";
    }
}

// Random segment pairs and hand-made touching ones against Shapely's
// intersects, and the crossing point of the lines against Shapely's.
TEST(Geometry, LineCrossAgreesWithShapely)
{
    std::vector<Segments> pairs = {
        {0, 0, 10, 0, 5, 0, 5, 5},    // T: touching at an inner point
        {0, 0, 10, 0, 10, 0, 15, 5},  // end to end
        {0, 0, 10, 10, 0, 10, 10, 0}, // X
        {0, 0, 0, 10, -5, 5, 5, 5},   // vertical first segment
        {0, 0, 0, 10, 1, 5, 5, 5},    // vertical, missing
        {0, 0, 4, 0, 5, -1, 5, 1},    // short of the other
        {2, 2, 2, 8, 2, 8, 6, 9},     // vertical, touching at its end
        {-3, 1, 7, 1, 0, -4, 0, 1},   // touching at the other's end
    };
    std::mt19937 random(29);
    std::uniform_real_distribution<float> coordinate(-50, 50);
    for (int i = 0; i < 400; ++i) {
        Segments s{coordinate(random), coordinate(random), coordinate(random), coordinate(random),
                   coordinate(random), coordinate(random), coordinate(random), coordinate(random)};
        if (i % 5 == 0)
            s.x2 = s.x1; // vertical first segments take the other branch
        pairs.push_back(s);
    }
    std::string requests;
    for (const Segments& s : pairs)
        requests += request(s);
    const auto answers = geometrypeers::shapely(requests);
    ASSERT_EQ(answers.size(), pairs.size());
    int crossings = 0;
    for (size_t i = 0; i < pairs.size(); ++i) {
        const Segments& s = pairs[i];
        ASSERT_FALSE(parallel(s)) << i;
        const int expected = answers[i][0] == 1.0 ? 1 : 0;
        crossings += expected;
        EXPECT_EQ(lineCross(s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, s.x4, s.y4), expected) << "pair " << i;
        double x = NAN, y = NAN;
        EXPECT_EQ(PLineCross2(&x, &y, s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, s.x4, s.y4), expected) << "pair " << i;
        // The crossing of the lines, on the segments or not (the peer
        // finds it within 10,000 segment lengths).
        if (std::isnan(answers[i][1]))
            continue;
        const double scale = 1 + std::fabs(answers[i][1]) + std::fabs(answers[i][2]);
        EXPECT_NEAR(x, answers[i][1], 1e-7 * scale) << "pair " << i;
        EXPECT_NEAR(y, answers[i][2], 1e-7 * scale) << "pair " << i;
    }
    EXPECT_GT(crossings, 40) << "the sample holds crossings";
    EXPECT_LT(crossings, int(pairs.size()) - 40) << "and misses";
}

// Parallel segments never cross, not even collinear overlapping ones, and
// the crossing point is then left unwritten.
TEST(Geometry, ParallelSegmentsNeverCross)
{
    const Segments cases[] = {
        {0, 0, 10, 0, 0, 1, 10, 1}, {0, 0, 10, 0, 5, 0, 15, 0}, {0, 0, 0, 10, 0, 5, 0, 20},
        {0, 0, 1, 1, 2, 2, 3, 3},   {0, 0, 0, 0, 0, 0, 1, 1},   // a point as first segment
    };
    for (const Segments& s : cases) {
        EXPECT_EQ(lineCross(s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, s.x4, s.y4), 0);
        double x = 123, y = 456;
        EXPECT_EQ(PLineCross2(&x, &y, s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, s.x4, s.y4), 0);
        EXPECT_EQ(x, 123);
        EXPECT_EQ(y, 456);
    }
}

TEST(Geometry, PointInPolygonAgreesWithShapely)
{
    // Closed outlines repeat their first point: the last edge is not implied.
    const std::vector<std::vector<float>> outlines = {
        {0, 0, 40, 0, 40, 30, 0, 30, 0, 0},
        {0, 0, 60, 0, 60, 60, 30, 10, 0, 60, 0, 0}, // concave
        {-20, -20, 20, -15, 25, 25, 0, 5, -25, 20, -20, -20},
    };
    std::mt19937 random(2);
    std::uniform_real_distribution<float> coordinate(-30, 70);
    std::vector<std::pair<float, float>> points;
    for (int i = 0; i < 300; ++i)
        points.emplace_back(coordinate(random), coordinate(random));
    std::string requests;
    for (const auto& outline : outlines) {
        std::vector<double> ring;
        for (float v : outline)
            ring.push_back(v);
        const int n = int(outline.size() / 2);
        for (const auto& p : points)
            requests += "covers " + geometrypeers::numbers({p.first, p.second, double(n)})
                + geometrypeers::numbers(ring) + "\n";
    }
    const auto answers = geometrypeers::shapely(requests);
    ASSERT_EQ(answers.size(), outlines.size() * points.size());
    size_t k = 0;
    int inside = 0;
    size_t compared = 0;
    for (const auto& outline : outlines) {
        std::vector<float> xs, ys;
        for (size_t i = 0; i < outline.size(); i += 2) {
            xs.push_back(outline[i]);
            ys.push_back(outline[i + 1]);
        }
        for (const auto& p : points) {
            const int expected = answers[k++][0] == 1.0 ? 1 : 0;
            // The ray runs in single precision from the point to (0, 1,000,000):
            // where it crosses an edge is known along it only to about 1e6 times
            // the coordinates' last place (2^-17 below 64) over |x|, a quarter
            // of a unit at x = 30 and more near x = 0. A point closer to an
            // edge than twice that falls on either side by rounding.
            const double resolution = 1e6 * std::ldexp(1.0, -17) / std::max(std::fabs(double(p.first)), 1e-6);
            if (edgeDistance(outline, p.first, p.second) < 2 * resolution)
                continue;
            ++compared;
            inside += expected;
            EXPECT_EQ(pointInPolygon(xs.data(), ys.data(), int(xs.size()), p.first, p.second), expected)
                << "(" << p.first << ", " << p.second << ") in outline of " << xs.size() << " points";
        }
    }
    EXPECT_GT(inside, 50);
    EXPECT_GT(compared, answers.size() * 9 / 10) << "only the points at an edge are left out";
    const float x = 1, y = 1;
    EXPECT_EQ(pointInPolygon(&x, &y, 1, 1, 1), 0) << "fewer than two points";
    EXPECT_EQ(pointInPolygon(nullptr, nullptr, 5, 1, 1), 0);
}

TEST(Geometry, PointsCountTheirIds)
{
    COORD_STRUCT* list = nullptr;
    for (int i = 0; i < 3; ++i)
        appendCoord(&list, createCoord());
    EXPECT_EQ(list->id, 0) << "the counter starts at 0 in a fresh process";
    EXPECT_EQ(list->next->id, 1);
    EXPECT_EQ(list->next->next->id, 2);
    EXPECT_EQ(list->x, 0.0f);
    EXPECT_EQ(list->length, 0.0f);
    EXPECT_EQ(list->v[2], 0.0);
    COORD_STRUCT* copy = nullptr;
    ASSERT_EQ(coordCopyList(list, &copy), 0);
    EXPECT_EQ(copy->next->next->id, 2);
    EXPECT_EQ(copy->next->next->prev, copy->next);
    coordDeleteAll(&copy);
    coordDeleteAll(&list);
    EXPECT_EQ(list, nullptr);
}
