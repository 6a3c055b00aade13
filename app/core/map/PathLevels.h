#pragma once
// The flight path prepared for drawing: coarser copies of it for wider
// views (Douglas-Peucker on the earth-centred points, so no dropped point
// lies farther than the copy's tolerance from the line kept), each cut into
// chunks whose vertices are stored relative to a point of their own. A
// frame draws the coarsest copy that stays within half a pixel of the path,
// and only the chunks near the window; the chunk origins keep single
// precision exact to millimetres at any range. Plain data; no GL.
#include "RecordData.h"

#include "Math/Vector.h"

#include <array>
#include <cstddef>
#include <vector>

namespace QARN {

class PathLevels {
public:
    using Point = std::array<double, 3>;  // earth-centred metres

    // Points per chunk; neighbouring chunks share their end point.
    static constexpr std::size_t kChunkPoints = 1024;
    // Tolerances in metres of the copies, finest first (0: every point).
    static const std::vector<double>& tolerances();

    struct Chunk {
        Point origin{};             // the vertices are relative to it
        double latitude = 0.0;      // where the origin lies
        double longitude = 0.0;
        double radius = 0.0;        // metres: every point lies within it of the origin
        std::vector<ZOLT::Math::Vector3<float>> vertices;
    };
    struct Level {
        double tolerance = 0.0;
        std::size_t points = 0;     // points kept
        std::vector<Chunk> chunks;
    };

    void build(const std::vector<FlightPathPoint>& path);
    const std::vector<Level>& levels() const { return mLevels; }
    bool empty() const { return mLevels.empty(); }
    // The coarsest level whose tolerance is at most half a pixel.
    std::size_t levelFor(double metresPerPixel) const;

private:
    std::vector<Level> mLevels;
};

// The indices Douglas-Peucker keeps of the points at the tolerance (metres
// from the chord), first and last always, in order.
std::vector<std::size_t> simplifyPath(const std::vector<PathLevels::Point>& points, double tolerance);

} // namespace QARN
