#pragma once
// PROJ's command-line tools as the oracle for the map's projections: the
// same points through `proj` (forward) or `invproj` (inverse) with the
// given projection arguments.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tilvanetest {

using XY = std::pair<double, double>;

// Forward: (longitude, latitude) in degrees to (x, y) in metres; no value
// where PROJ has none (the far side of an orthographic view).
std::vector<std::optional<XY>> projForward(const std::string& projection, const std::vector<XY>& lonLat);
// Inverse: (x, y) in metres to (longitude, latitude).
std::vector<std::optional<XY>> projInverse(const std::string& projection, const std::vector<XY>& xy);

} // namespace tilvanetest
