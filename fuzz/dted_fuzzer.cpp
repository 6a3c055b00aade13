// DTED reader on arbitrary bytes: registration, the data read, then the
// queries a height map and a shader make of a loaded tile, at the edges of
// its grid and beyond.
#include "FuzzTempDir.h"
#include "Geodetic/TerrainTile.h"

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    clearFuzzScratch();
    const std::string path = fuzzScratch().filePath("fuzz.DT1").toStdString();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    using ZOLT::Geodetic::TerrainTile;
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
        double h = 0;
        if (tile.getAltitude(lat, lon, h))
            check(h >= -32767.0 && h <= 32767.0);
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
