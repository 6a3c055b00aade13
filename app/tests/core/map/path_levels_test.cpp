// The flight path prepared for drawing: every copy stays within its
// tolerance of every point of the path, chunks join end to end and hold
// their points within their radius, the copy chosen keeps to half a pixel,
// and vertices relative to a chunk origin stay exact where earth-centred
// single-precision ones do not.
#include "MapProjection.h"
#include "PathLevels.h"

#include "Geodetic/Geodetic.h"
#include "TilvaneMap.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace QARN;

namespace {

// A 6-hour flight at one point a half second: turns, straight legs, loops.
std::vector<FlightPathPoint> longFlight()
{
    std::vector<FlightPathPoint> path(43200);
    for (std::size_t i = 0; i < path.size(); ++i) {
        const double t = i * 0.5;
        path[i].time = t;
        path[i].latitude = 48.2 + 1.2 * std::sin(t / 1900.0) * std::cos(t / 700.0);
        path[i].longitude = 11.4 + 1.8 * std::sin(t / 2300.0) + 0.002 * std::sin(t / 15.0);
    }
    return path;
}

PathLevels::Point earth(const FlightPathPoint& p)
{
    PathLevels::Point e;
    ZOLT::Geodetic::latLong2Cartesian(p.latitude, p.longitude, e[0], e[1], e[2]);
    return e;
}

// Distance of p from the segment a-b (metres).
double fromSegment(const PathLevels::Point& p, const PathLevels::Point& a, const PathLevels::Point& b)
{
    double ab2 = 0, t = 0;
    for (int k = 0; k < 3; ++k) {
        ab2 += (b[k] - a[k]) * (b[k] - a[k]);
        t += (b[k] - a[k]) * (p[k] - a[k]);
    }
    t = ab2 > 0 ? std::clamp(t / ab2, 0.0, 1.0) : 0.0;
    double d2 = 0;
    for (int k = 0; k < 3; ++k) {
        const double c = a[k] + (b[k] - a[k]) * t - p[k];
        d2 += c * c;
    }
    return std::sqrt(d2);
}

TEST(PathLevels, EveryDroppedPointLiesWithinTheToleranceOfTheLineKept)
{
    const std::vector<FlightPathPoint> path = longFlight();
    std::vector<PathLevels::Point> points;
    for (const FlightPathPoint& p : path)
        points.push_back(earth(p));
    std::size_t previous = points.size() + 1;
    for (double tolerance : PathLevels::tolerances()) {
        const std::vector<std::size_t> kept = simplifyPath(points, tolerance);
        ASSERT_GE(kept.size(), 2u);
        EXPECT_EQ(kept.front(), 0u);
        EXPECT_EQ(kept.back(), points.size() - 1);
        EXPECT_LE(kept.size(), previous) << tolerance;
        previous = kept.size();
        double worst = 0.0;
        for (std::size_t k = 0; k + 1 < kept.size(); ++k) {
            ASSERT_LT(kept[k], kept[k + 1]);
            for (std::size_t i = kept[k] + 1; i < kept[k + 1]; ++i)
                worst = std::max(worst, fromSegment(points[i], points[kept[k]], points[kept[k + 1]]));
        }
        EXPECT_LE(worst, tolerance) << tolerance;
    }
    // The finest copy is the path itself; the coarse ones are small.
    EXPECT_EQ(simplifyPath(points, 0.0).size(), points.size());
    EXPECT_LT(simplifyPath(points, 256.0).size(), points.size() / 20);
}

TEST(PathLevels, ChunksJoinEndToEndAndKeepTheirPointsWithinTheirRadius)
{
    const std::vector<FlightPathPoint> path = longFlight();
    PathLevels levels;
    levels.build(path);
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(levels.levels()[0].points, path.size());
    for (const PathLevels::Level& level : levels.levels()) {
        std::size_t vertices = 0;
        for (std::size_t c = 0; c < level.chunks.size(); ++c) {
            const PathLevels::Chunk& chunk = level.chunks[c];
            ASSERT_GE(chunk.vertices.size(), 2u);
            EXPECT_LE(chunk.vertices.size(), PathLevels::kChunkPoints);
            vertices += chunk.vertices.size();
            double x = 0, y = 0, z = 0;
            ZOLT::Geodetic::latLong2Cartesian(chunk.latitude, chunk.longitude, x, y, z);
            EXPECT_NEAR(x, chunk.origin[0], 1e-6);
            for (const auto& v : chunk.vertices)
                EXPECT_LE(std::sqrt(double(v.x()) * v.x() + double(v.y()) * v.y() + double(v.z()) * v.z()),
                          chunk.radius * (1 + 1e-6) + 1e-3);
            if (c + 1 < level.chunks.size()) {
                const PathLevels::Chunk& next = level.chunks[c + 1];
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(chunk.origin[k] + chunk.vertices.back()[k], next.origin[k] + next.vertices.front()[k], 0.01);
            }
        }
        // Shared end points counted once.
        EXPECT_EQ(vertices - (level.chunks.size() - 1), level.points);
    }
    // The first and last points of the path are in every copy.
    const PathLevels::Level& coarsest = levels.levels().back();
    const auto first = earth(path.front());
    const auto& c0 = coarsest.chunks.front();
    EXPECT_NEAR(c0.origin[0] + c0.vertices.front().x(), first[0], 0.01);
}

TEST(PathLevels, TheCopyDrawnKeepsToHalfAPixel)
{
    PathLevels levels;
    levels.build(longFlight());
    const struct {
        double metresPerPixel, tolerance;
    } cases[] = {{0.05, 0.0}, {1.9, 0.0}, {2.0, 1.0}, {10.0, 4.0}, {312.5, 64.0}, {1.0e5, 16384.0}};
    for (const auto& c : cases) {
        const std::size_t index = levels.levelFor(c.metresPerPixel);
        EXPECT_EQ(levels.levels()[index].tolerance, c.tolerance) << c.metresPerPixel;
    }
    PathLevels empty;
    empty.build({});
    EXPECT_TRUE(empty.empty());
    PathLevels one;
    one.build({FlightPathPoint{0, 48.0, 11.0, 0, 0, 0}});
    ASSERT_EQ(one.levels().size(), 1u);
    EXPECT_EQ(one.levels()[0].chunks[0].vertices.size(), 1u);
}

// At 50 m across the window, a point 10 m from the centre: through a chunk
// origin next to it the matrix puts it within a twentieth of a pixel of the
// exact position; as earth-centred floats it lands pixels away.
TEST(PathLevels, ChunkOriginsKeepClosePointsExact)
{
    const double latitude = 48.137, longitude = 11.575, range = 50.0, width = 800.0;
    const double lat = latitude + 10.0 / 111120.0;
    double p[3], o[3];
    ZOLT::Geodetic::latLong2Cartesian(lat, longitude, p[0], p[1], p[2]);
    ZOLT::Geodetic::latLong2Cartesian(latitude, longitude + 3.0 / 74000.0, o[0], o[1], o[2]);
    // Exact: the map library's conversion in double precision.
    Tilvane::TilvaneMap map;
    map.setWindowSize(int(width), int(width));
    map.setVisibleRange(range, range);
    map.setPosition(latitude, longitude, 0.0);
    double exactX = 0, exactY = 0;
    ASSERT_TRUE(map.latLong2Window(lat, longitude, exactX, exactY));

    const auto relative = earthProjection(range, range, latitude, longitude, o)
        * ZOLT::Math::Vector4<float>(float(p[0] - o[0]), float(p[1] - o[1]), float(p[2] - o[2]), 1.0f);
    EXPECT_NEAR((relative.x() + 1) / 2 * width, exactX, 0.05);
    EXPECT_NEAR((relative.y() + 1) / 2 * width, exactY, 0.05);

    const auto absolute = earthProjection(range, range, latitude, longitude)
        * ZOLT::Math::Vector4<float>(float(p[0]), float(p[1]), float(p[2]), 1.0f);
    EXPECT_GT(std::fabs((absolute.y() + 1) / 2 * width - exactY), 1.0);
}

} // namespace
