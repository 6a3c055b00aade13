/*
 * Converts the flight path to earth-centred points once, then runs an iterative Douglas-Peucker
 * simplification for each tolerance from fine to coarse, stopping when one keeps as many points as
 * the level before. Each kept level is cut into chunks of at most kChunkPoints vertices, stored as
 * float offsets from a middle point and given a radius. levelFor then picks a level by the metres
 * per pixel of the view.
 */
#include "PathLevels.h"

#include "Geodetic/Geodetic.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace QARN {

namespace {

double distance(const PathLevels::Point& a, const PathLevels::Point& b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Distance of p from the segment a-b.
double fromSegment(const PathLevels::Point& p, const PathLevels::Point& a, const PathLevels::Point& b)
{
    double ab[3], ap[3];
    double length = 0.0, along = 0.0;
    for (int i = 0; i < 3; ++i) {
        ab[i] = b[i] - a[i];
        ap[i] = p[i] - a[i];
        length += ab[i] * ab[i];
        along += ab[i] * ap[i];
    }
    if (length <= 0.0)
        return distance(p, a);
    // The projection of p onto the line, held to the segment: beyond either end the nearest point
    // is that end.
    const double f = std::clamp(along / length, 0.0, 1.0);
    const PathLevels::Point nearest{a[0] + ab[0] * f, a[1] + ab[1] * f, a[2] + ab[2] * f};
    return distance(p, nearest);
}

} // namespace

const std::vector<double>& PathLevels::tolerances()
{
    static const std::vector<double> values = {0.0, 1.0, 4.0, 16.0, 64.0, 256.0, 1024.0, 4096.0, 16384.0};
    return values;
}

std::vector<std::size_t> simplifyPath(const std::vector<PathLevels::Point>& points, double tolerance)
{
    const std::size_t n = points.size();
    if (n <= 2 || tolerance <= 0.0) {
        std::vector<std::size_t> all(n);
        for (std::size_t i = 0; i < n; ++i)
            all[i] = i;
        return all;
    }
    std::vector<bool> keep(n, false);
    keep.front() = keep.back() = true;
    // Spans still to split, on a stack of our own (a long path would be
    // too deep for recursion).
    std::vector<std::pair<std::size_t, std::size_t>> spans = {{0, n - 1}};
    while (!spans.empty()) {
        const auto [first, last] = spans.back();
        spans.pop_back();
        // Starting at −1 lets even a distance of 0 mark a point; a span with no interior point
        // leaves farthest at −1 and is dropped.
        double farthest = -1.0;
        std::size_t at = first;
        for (std::size_t i = first + 1; i < last; ++i) {
            const double d = fromSegment(points[i], points[first], points[last]);
            if (d > farthest) {
                farthest = d;
                at = i;
            }
        }
        // Points exactly at the tolerance are dropped; the farthest point splits the span into two
        // that share it.
        if (farthest > tolerance) {
            keep[at] = true;
            spans.emplace_back(first, at);
            spans.emplace_back(at, last);
        }
    }
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < n; ++i)
        if (keep[i])
            kept.push_back(i);
    return kept;
}

void PathLevels::build(const std::vector<FlightPathPoint>& path)
{
    mLevels.clear();
    if (path.empty())
        return;
    std::vector<Point> points(path.size());
    for (std::size_t i = 0; i < path.size(); ++i)
        ZOLT::Geodetic::latLong2Cartesian(path[i].latitude, path[i].longitude, points[i][0], points[i][1], points[i][2]);

    for (double tolerance : tolerances()) {
        const std::vector<std::size_t> kept = simplifyPath(points, tolerance);
        // Coarser copies would keep the same points.
        if (!mLevels.empty() && mLevels.back().points == kept.size())
            break;
        Level level;
        level.tolerance = tolerance;
        level.points = kept.size();
        // Example: 2,500 kept points give chunks over kept indices 0–1023, 1023–2046 and
        // 2046–2499, each starting at the previous chunk's last point so the drawn line has no
        // gaps.
        for (std::size_t begin = 0; begin < kept.size();) {
            const std::size_t end = std::min(kept.size(), begin + kChunkPoints);
            Chunk chunk;
            // The middle kept point of the chunk becomes its origin, keeping the offsets small;
            // its latitude and longitude come from the path at that index.
            const std::size_t middle = kept[begin + (end - begin) / 2];
            chunk.origin = points[middle];
            chunk.latitude = path[middle].latitude;
            chunk.longitude = path[middle].longitude;
            for (std::size_t k = begin; k < end; ++k) {
                const Point& p = points[kept[k]];
                chunk.vertices.emplace_back(static_cast<float>(p[0] - chunk.origin[0]),
                                            static_cast<float>(p[1] - chunk.origin[1]),
                                            static_cast<float>(p[2] - chunk.origin[2]));
                chunk.radius = std::max(chunk.radius, distance(p, chunk.origin));
            }
            level.chunks.push_back(std::move(chunk));
            // The next chunk starts where this one ended.
            begin = end == kept.size() ? end : end - 1;
        }
        mLevels.push_back(std::move(level));
    }
}

// Levels run finest first, so the last one that passes is the coarsest allowed; at 10 m per pixel
// the limit is 5 m, which picks tolerance 4 (index 2) when that level was built. With no levels
// the result is 0 as well.
std::size_t PathLevels::levelFor(double metresPerPixel) const
{
    std::size_t chosen = 0;
    for (std::size_t i = 0; i < mLevels.size(); ++i)
        if (mLevels[i].tolerance <= 0.5 * metresPerPixel)
            chosen = i;
    return chosen;
}

} // namespace QARN
