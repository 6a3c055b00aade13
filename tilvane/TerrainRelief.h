#pragma once
// The relief of map tiles: for one tile of the web-map layout, a normal map
// of the terrain under it, computed from the terrain directory's height map
// (DTED ".DT1" and zipped SRTM tiles). The normal map lies over the tile as
// its image does, so both are drawn with the same texture coordinates.
//
// Terrain files are read on first use; one that cannot be read is said
// once and its square of the globe is left without relief. One thread at
// a time (the relief worker); the height map's scan runs on its own thread
// and is waited for by the destructor.
#include "TileGrid.h"

#include "Geodetic/HeightMap.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Tilvane {

// Relief is computed from this zoom on: a coarser tile spans too many
// terrain files for one normal map, and its pixels too much ground for
// the terrain's slopes to show.
constexpr int kMinReliefZoom = 8;
// Pixels a side of a normal map: the tiles' own.
constexpr int kReliefPixels = kTilePixels;
// Heights from 0 to this many metres span the alpha channel.
constexpr double kReliefTopHeight = 9000.0;

struct ReliefImage {
    int size = 0;
    // RGBA, 16 bits a channel, top (north) row first: the surface normal
    // (east, north, up) scaled from -1..1 to 0..65535, the height in alpha.
    // Where no terrain answers, the normal points straight up.
    std::vector<std::uint16_t> normals;
    // RGBA bytes: white, opaque where terrain answered and clear elsewhere.
    std::vector<std::uint8_t> coverage;
    bool complete = false;  // terrain answered under every pixel
};

class TerrainRelief
{
public:
    // Starts the scan of the directory's terrain files.
    explicit TerrainRelief(const std::string& directory);
    TerrainRelief(const TerrainRelief&) = delete;
    TerrainRelief& operator=(const TerrainRelief&) = delete;

    // The scan has finished: relief can be computed.
    bool ready() const { return m_heights.ready(); }

    // The normal map of the tile; false when no terrain lies under any of
    // it, before the scan has finished, below kMinReliefZoom, or when
    // `cancel` said so between rows.
    bool relief(const TileKey& key, ReliefImage& image, const std::function<bool()>& cancel);

private:
    enum class Square { None, Data, Unreadable };

    // What the height map holds for the one-degree square of a position.
    Square square(double latitude, double longitude);

    ZOLT::Geodetic::HeightMap m_heights;
    std::unordered_map<std::uint32_t, Square> m_squares;
    std::uint32_t m_lastKey = ZOLT::Geodetic::HeightMap::kNoKey;
    Square m_last = Square::None;
};

} // namespace Tilvane
