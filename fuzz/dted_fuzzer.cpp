// DTED reader on arbitrary bytes: registration, the data read, then the
// queries a height map and a shader make of a loaded tile, at the edges of
// its grid and beyond, the heights checked against the bilinear rule.
#include "FuzzTempDir.h"
#include "Geodetic/TerrainTile.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

using ZOLT::Geodetic::TerrainTile;

// A height query checked against the bilinear rule: a position less than one
// interval south or west of the origin truncates toward zero into cell 0,
// where the fractions are negative and the rule extrapolates; anywhere else
// in the grid the height lies within its cell's four samples. A neighbour
// beyond the last row or column takes the base sample's value.
void checkAltitude(const TerrainTile& tile, double latitude, double longitude)
{
    double h = 0;
    const bool answered = tile.getAltitude(latitude, longitude, h);
    const double fr = (latitude - tile.latitudeOrigin()) / tile.latitudeInterval();
    const double fc = (longitude - tile.longitudeOrigin()) / tile.longitudeInterval();
    const double rows = tile.rows(), columns = tile.columns();
    check(answered == (fr > -1.0 && fr < rows && fc > -1.0 && fc < columns));
    if (!answered)
        return;
    const int r = static_cast<int>(fr), c = static_cast<int>(fc);
    const bool north = r + 1 < rows, east = c + 1 < columns;
    const double h00 = tile.getAltitude(r, c);
    const double h01 = north ? tile.getAltitude(r + 1, c) : h00;
    const double h10 = east ? tile.getAltitude(r, c + 1) : h00;
    const double h11 = north && east ? tile.getAltitude(r + 1, c + 1) : h00;
    if (fr >= 0.0 && fc >= 0.0) {
        const double low = std::min({h00, h01, h10, h11}), high = std::max({h00, h01, h10, h11});
        check(h >= low - 1e-6 && h <= high + 1e-6);
        return;
    }
    const double a = h00 + (fc - c) * (h10 - h00);
    const double b = h01 + (fc - c) * (h11 - h01);
    const double expected = a + (fr - r) * (b - a);
    check(std::fabs(h - expected) <= 1e-9 * (1.0 + std::fabs(expected)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    clearFuzzScratch();
    const std::string path = fuzzScratch().filePath("fuzz.DT1").toStdString();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    TerrainTile tile;
    const bool registered = tile.loadTile(path);
    check(registered == tile.hasOrigin());
    const bool loaded = tile.loadAllDataDTED();
    check(loaded == tile.loaded() && loaded != tile.openFailed());
    if (!loaded)
        return 0;

    // Accepted: a grid the file holds in full.
    const std::uint64_t rows = tile.rows();
    const std::uint64_t columns = tile.columns();
    check(registered && rows >= 2 && columns >= 2 && rows <= TerrainTile::kMaxDtedCount &&
          columns <= TerrainTile::kMaxDtedCount);
    check(size >= TerrainTile::kDtedHeaderSize + columns * (12 + 2 * rows));

    tile.calcNormals();
    for (double f : {-1.5, -0.5, 0.0, 0.5, 0.999, 1.0, 1.5}) {
        const double lat = tile.latitudeOrigin() + f * (rows - 1) * tile.latitudeInterval();
        const double lon = tile.longitudeOrigin() + f * (columns - 1) * tile.longitudeInterval();
        checkAltitude(tile, lat, lon);
        unsigned char n[3];
        if (tile.getNormal(lat, lon, n))
            check(n[2] >= 127);     // never pointing down
        tile.getNormalOld(lat, lon, n);
    }
    const int r = static_cast<int>(rows);
    const int c = static_cast<int>(columns);
    for (int row : {-2, 0, r - 1, r + 1})
        for (int column : {-2, 0, c - 1, c + 1})
            tile.getAltitude(row, column);
    return 0;
}
