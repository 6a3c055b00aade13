#include "TerrainRelief.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Tilvane {

using ZOLT::Geodetic::HeightMap;

namespace {

// A byte of an encoded normal component (0..255 for -1..1) on 16 bits.
constexpr std::uint16_t kByteTo16 = 257;
const std::uint16_t kUpright[4] = {32768, 32768, 65535, 0};

// The height map answers a square that no tile covers with this normal. No
// tile gives it: a tile's level ground is (127, 127, 255), and a tilt that
// lifts east or north to 128 takes up below 255.
bool isNoTileNormal(const unsigned char n[3])
{
    return n[0] == 128 && n[1] == 128 && n[2] == 255;
}

std::uint16_t heightChannel(double height)
{
    return static_cast<std::uint16_t>(std::lround(std::clamp(height / kReliefTopHeight, 0.0, 1.0) * 65535.0));
}

} // namespace

TerrainRelief::TerrainRelief(const std::string& directory)
{
    m_heights.setDataPath(directory);
    m_heights.loadData();
}

TerrainRelief::Square TerrainRelief::square(double latitude, double longitude)
{
    const std::uint32_t key = HeightMap::squareKey(latitude, longitude);
    if (key == m_lastKey)
        return m_last;
    auto it = m_squares.find(key);
    if (it == m_squares.end()) {
        // One look at the middle of the square reads its tile, once.
        const int south = static_cast<int>(key >> 16) - 90;
        const int west = static_cast<int>(key & 0xFFFF) - 180;
        unsigned char normal[3];
        Square found = Square::Data;
        if (!m_heights.getNormal(south + 0.5, west + 0.5, true, false, normal)) {
            found = Square::Unreadable;
            std::printf("TilvaneMap: the terrain of the square %d %d could not be read; it is drawn without "
                        "relief\n",
                        south, west);
        } else if (isNoTileNormal(normal)) {
            found = Square::None;
        }
        it = m_squares.emplace(key, found).first;
    }
    m_lastKey = key;
    m_last = it->second;
    return m_last;
}

bool TerrainRelief::relief(const TileKey& key, ReliefImage& image, const std::function<bool()>& cancel)
{
    if (!ready() || !key.valid() || key.z < kMinReliefZoom)
        return false;
    // Nothing to compute unless a square the tile touches holds terrain.
    const double north = rowLatitude(key.y, key.z);
    const double south = rowLatitude(key.y + 1, key.z);
    const double west = columnLongitude(key.x, key.z);
    const double east = columnLongitude(key.x + 1, key.z);
    bool any = false;
    for (double lat = std::floor(south); lat < north && !any; lat += 1.0)
        for (double lon = std::floor(west); lon < east && !any; lon += 1.0)
            any = square(lat + 0.5, lon + 0.5) == Square::Data;
    if (!any)
        return false;

    const int size = kReliefPixels;
    const std::size_t pixels = static_cast<std::size_t>(size) * size;
    image.size = size;
    image.normals.assign(pixels * 4, 0);
    image.coverage.assign(pixels * 4, 255);
    image.complete = true;
    any = false;
    for (int row = 0; row < size; ++row) {
        if (cancel && cancel())
            return false;
        // Pixel centres, as the texture is sampled.
        const double latitude = rowLatitude(key.y + (row + 0.5) / size, key.z);
        for (int column = 0; column < size; ++column) {
            const double longitude = columnLongitude(key.x + (column + 0.5) / size, key.z);
            const std::size_t at = (static_cast<std::size_t>(row) * size + column) * 4;
            std::uint16_t* out = &image.normals[at];
            unsigned char normal[3];
            if (square(latitude, longitude) == Square::Data
                && m_heights.getNormal(latitude, longitude, true, false, normal)) {
                for (int i = 0; i < 3; ++i)
                    out[i] = static_cast<std::uint16_t>(normal[i] * kByteTo16);
                out[3] = heightChannel(m_heights.getAltitude(latitude, longitude, true, false));
                any = true;
            } else {
                std::copy(kUpright, kUpright + 4, out);
                image.coverage[at + 3] = 0;
                image.complete = false;
            }
        }
    }
    return any;
}

} // namespace Tilvane
