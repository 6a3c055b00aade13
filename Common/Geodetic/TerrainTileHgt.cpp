// Zipped SRTM height grids: the origin from the file name, the geometry
// from the size of the archive's first entry.
#include "Geodetic/TerrainTile.h"

#include "FileSystem/ZipFile.h"
#include "Geodetic/TerrainTileInternal.h"
#include "Misc/StringHelpers.h"

#include <cctype>
#include <new>

namespace ZOLT {
namespace Geodetic {

namespace {

struct GridSize
{
    std::uint64_t bytes;
    std::uint32_t rows;
    std::uint32_t columns;
    double interval;   // degrees, both ways
};

// The only entry sizes that are tiles: 3 and 1 arc-second squares and the
// 30 arc-second 40 x 50 degree tiles.
constexpr GridSize kGridSizes[] = {
    {2884802, 1201, 1201, 3.0 / 3600.0},
    {25934402, 3601, 3601, 1.0 / 3600.0},
    {57600000, 6000, 4800, 30.0 / 3600.0},
};

bool isHemisphere(char c, char positive, char negative)
{
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper == positive || upper == negative;
}

// Digits at text[from, from + count) as a number; -1 when one is not a digit.
int digits(const std::string& text, std::size_t from, std::size_t count)
{
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Hemisphere letter then degrees, e.g. "N47" or "w011"; false when the text
// there has another form.
bool degreesAt(const std::string& text, std::size_t at, std::size_t count, char positive, char negative,
               double& value)
{
    if (!isHemisphere(text[at], positive, negative))
        return false;
    const int number = digits(text, at + 1, count);
    if (number < 0)
        return false;
    const bool south = std::toupper(static_cast<unsigned char>(text[at])) == negative;
    value = south ? -number : number;
    return true;
}

} // namespace

bool TerrainTile::loadTileHGT(const std::string& path)
{
    if (path.size() < 7)
        return false;
    m_fileName = path;
    m_kind = KindZippedHeights;
    m_hasOrigin = originFromName();
    return true;
}

bool TerrainTile::originFromName()
{
    const std::string element = Misc::StringSection(m_fileName, "/", -1, -1);
    const std::string corner = Misc::StringSection(element, ".", 0, 0);
    const std::string product = Misc::StringSection(element, ".", 1, 1);
    m_lowRes = false;
    // The name must be exactly the corner before its product word, so that
    // a stray file cannot parse as N00E000 and shadow the real tile.
    if (corner.size() != 7)
        return false;
    double latitude = 0.0;
    double longitude = 0.0;
    if (product == "SRTMGL1" || product == "SRTMGL3") {
        if (!degreesAt(corner, 0, 2, 'N', 'S', latitude) || !degreesAt(corner, 3, 3, 'E', 'W', longitude))
            return false;
    } else if (product == "SRTMGL30") {
        // The name gives the north-west corner of a 50 degree high tile.
        if (!degreesAt(corner, 0, 3, 'E', 'W', longitude) || !degreesAt(corner, 4, 2, 'N', 'S', latitude))
            return false;
        latitude -= 50.0;
        m_lowRes = true;
    } else {
        return false;
    }
    setOrigin(latitude, longitude);
    return m_hasOrigin;
}

bool TerrainTile::loadAllDataHGT()
{
    FileSystem::ZipFile zip(m_fileName);
    if (!zip.exists())
        return false;
    unsigned int size = 0;
    const std::unique_ptr<unsigned char[]> content(zip.readFirstFile(size));
    if (!content)
        return false;
    const GridSize* grid = nullptr;
    for (const GridSize& g : kGridSizes)
        grid = g.bytes == size ? &g : grid;
    if (!grid)
        return false;

    const std::size_t count = std::size_t(grid->rows) * grid->columns;
    std::unique_ptr<std::int16_t[]> samples(new (std::nothrow) std::int16_t[count]);
    if (!samples)
        return false;
    setGeometry(grid->rows, grid->columns, grid->interval, grid->interval);
    // The file runs row by row from the north; samples run column by column
    // from the south.
    const unsigned char* b = content.get();
    for (std::uint32_t r = 0; r < m_rows; ++r) {
        std::int16_t* s = samples.get() + (m_rows - 1 - r);
        for (std::uint32_t c = 0; c < m_columns; ++c, b += 2, s += m_rows) {
            const auto height = static_cast<std::int16_t>(b[0] << 8 | b[1]);
            *s = height < terrain::kVoidLimit ? 0 : height;
        }
    }
    m_samples = std::move(samples);
    m_normals.reset();
    m_loaded = true;
    return true;
}

} // namespace Geodetic
} // namespace ZOLT
