#pragma once
// Constants and helpers shared by the terrain tile's readers, the normals
// and the height map.
#include <cstdint>

namespace ZOLT {
namespace Geodetic {
namespace terrain {

// One arc minute taken as one nautical mile.
constexpr double kMetresPerDegree = 60.0 * 1852.0;
// Keeps a position that lies on a whole degree, after rounding, in the tile
// whose origin is that degree.
constexpr double kKeyEpsilon = 1e-6;
// Heights below this are voids and read as 0.
constexpr int kVoidLimit = -9000;

// trunc((component + 1) x 127.5), the byte encoding of a normal component.
unsigned char encodeNormalComponent(float component);

} // namespace terrain
} // namespace Geodetic
} // namespace ZOLT
