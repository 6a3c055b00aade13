#pragma once
// The sample terrain: a smooth synthetic landscape around the sample card's
// airfield, written as DTED level 1 tiles so that a new user sees the
// sample flights over relief. The airfield lies flat at its elevation in a
// valley along the runway; a ridge rises west of it, hills east of it
// under the circuit and the cross-country flight, all below the flights'
// paths; farther out the land rolls gently.
#include "DtedWriter.h"

#include <string>
#include <vector>

namespace sampleterrain {

// DTED level 1 at these latitudes: 3 arc seconds both ways, 1201 samples a side.
constexpr int kIntervalTenths = 30;
constexpr int kSamples = 1201;
// What every point of a flight keeps between itself and the ground: half
// its height above the field, up to this much.
constexpr double kClearance = 150.0;

// Height in metres above sea level.
double height(double latitude, double longitude);

// A one-degree tile by its south-west corner.
struct Square {
    int latitude = 0;
    int longitude = 0;
    bool operator<(const Square& o) const
    {
        return latitude != o.latitude ? latitude < o.latitude : longitude < o.longitude;
    }
};

// The tiles under the airfield and every point of the sample cycles.
std::vector<Square> squares();
// "N47E012.DT1".
std::string fileName(const Square& square);
// The tile's samples: the landscape at each, rounded to the metre.
terraintest::DtedGrid grid(const Square& square);

// The tile's sample at (row, column), row 0 south, column 0 west.
int sample(const Square& square, int row, int column);
// The highest of the four samples around a position: no ground read from
// the tiles lies higher there.
int groundAbove(double latitude, double longitude);

// Checks every point of the sample cycles against the tiles' samples; false
// with the first point that comes too close to the ground.
bool flightsClear(std::string& why);

} // namespace sampleterrain
