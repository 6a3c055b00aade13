#pragma once
// The standard web-map tile layout: Web Mercator on the sphere, zoom level
// z holding 2^z x 2^z square tiles numbered from the north-west corner,
// stored as "<z>/<x>/<y>.png". Which tiles cover a view, at which zoom, and
// the spacing of the latitude and longitude grid. Plain arithmetic; any thread.
#include "OrthoView.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tilvane {

constexpr int kMaxZoom = 19;
// Tiles are drawn this many pixels across at their own zoom.
constexpr int kTilePixels = 256;
// The latitude at which the Mercator square ends.
constexpr double kMercatorLimit = 85.05112877980659;

struct TileKey {
    int z = 0;
    int x = 0;  // 0 .. 2^z - 1
    int y = 0;  // 0 .. 2^z - 1, north first

    bool operator==(const TileKey& o) const { return z == o.z && x == o.x && y == o.y; }
    bool operator!=(const TileKey& o) const { return !(*this == o); }
    bool operator<(const TileKey& o) const { return id() < o.id(); }
    // Unique over every valid key.
    std::uint64_t id() const
    {
        return (std::uint64_t(std::uint32_t(z)) << 48) | (std::uint64_t(std::uint32_t(x)) << 24) | std::uint32_t(y);
    }
    bool valid() const { return z >= 0 && z <= kMaxZoom && x >= 0 && y >= 0 && x < (1 << z) && y < (1 << z); }
    // The tile one level up that holds this one (itself at level 0).
    TileKey parent() const { return z == 0 ? *this : TileKey{z - 1, x / 2, y / 2}; }
};

// Fractional tile coordinates of a position; the column is not wrapped
// (longitude 180 + 10 gives the column of -170 plus 2^z), the row is
// held to the Mercator square.
double tileColumn(double longitude, int z);
double tileRow(double latitude, int z);
// Longitude of the west edge of a (fractional, unwrapped) column and
// latitude of the north edge of a fractional row.
double columnLongitude(double column, int z);
double rowLatitude(double row, int z);
// The tile holding a position.
TileKey tileAt(double latitude, double longitude, int z);
// Column x wrapped into 0 .. 2^z - 1.
int wrapColumn(long long x, int z);

// The zoom whose tile pixels are about as large as the view's device
// pixels at its centre (0 for an invalid view).
int zoomForView(const OrthoView& view);

// A tile of a view: its key, and the unwrapped column at which it lies
// next to the view's centre (differs from key.x by a multiple of 2^z
// across the date line).
struct ViewTile {
    TileKey key;
    long long column = 0;
};

// The tiles of zoom `zoom`, or of a coarser one when more than `cap` would
// be needed, that cover the part of the globe the window shows, nearest to
// the centre first. `zoom` receives the level used.
std::vector<ViewTile> visibleTiles(const OrthoView& view, int& zoom, std::size_t cap);

// What the window shows of the globe, in degrees: the longitudes lie within
// 180 degrees of the centre's and may pass +-180; a visible pole widens the
// longitudes to the whole circle.
struct LatLonBox {
    double south = 0.0;
    double north = 0.0;
    double west = 0.0;
    double east = 0.0;
};
LatLonBox visibleBox(const OrthoView& view);

// A step of 1, 2 or 5 times a power of ten (at most 30) degrees that
// divides `span` degrees into at most 10 parts.
double gridStep(double span);

} // namespace Tilvane
