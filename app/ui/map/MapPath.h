#pragma once
// The flight path as the map draws it: a red line with smoothed edges
// through every point of the path, from the coarsest of its prepared copies
// that stays within half a pixel at the current range, chunk by chunk where
// a chunk reaches into the window. Needs the GL context it draws in for
// every call but build's preparation; the owner clears it with that
// context current.
#include "MapContext.h"
#include "PathLevels.h"

#include <memory>
#include <vector>

namespace Tilvane {
class TilvaneMap;
}
namespace ZOLT {
namespace OpenGL {
class LineStrips;
}
} // namespace ZOLT

namespace QARN {

class MapPath {
public:
    MapPath();
    ~MapPath();

    // Prepares the path's copies and their strips (uploaded at their first
    // draw), with smoothed edges unless `smooth` is false (for comparison).
    void build(const std::vector<FlightPathPoint>& path, float lineWidth, bool smooth = true);
    // Deletes the strips and their GL objects.
    void clear();
    bool empty() const { return mLevels.empty(); }

    // Draws in the earth view of the context on a window of that many
    // device pixels; `map` tells where a chunk lies. Sets the SDK's matrix.
    void draw(const MapContext& view, const Tilvane::TilvaneMap& map, double width, double height) const;

private:
    PathLevels mLevels;
    std::vector<std::vector<std::unique_ptr<ZOLT::OpenGL::LineStrips>>> mStrips;  // by level, by chunk
    float mLineWidth = 1.0f;
};

} // namespace QARN
