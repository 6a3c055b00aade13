#pragma once
#include "Math/Vector.h"

#include <cstdint>

namespace ZOLT {
namespace Math {

// One crossing of an edge of a first polygon with an edge of a second, as
// the polygon boolean operation records it. Edges are given by the node
// indices of their ends; positions refer to the edges before any splicing
// (0 at the start node, 1 at the end node).
struct Cross {
    std::uint32_t index = 0;
    std::uint32_t firstStart = 0;
    std::uint32_t firstEnd = 0;
    double firstPosition = 0.0;
    std::uint32_t secondStart = 0;
    std::uint32_t secondEnd = 0;
    double secondPosition = 0.0;
    std::uint32_t node = 0;
    Vector2<float> point;
};

// Orders crossings along the first polygon's edge.
inline bool operator<(const Cross& a, const Cross& b) { return a.firstPosition < b.firstPosition; }

} // namespace Math
} // namespace ZOLT
