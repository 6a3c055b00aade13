/*
 * Implements the shared parts of a terrain tile: the load dispatch by kind, the freeing of
 * samples, key parts, origin and geometry, and height reads from the loaded grid. cellAt turns a
 * position into a base cell and fractions, which the bilinear getAltitude combines through the
 * column-major sample accessor. The integer getAltitude extends the grid past its edges. Height
 * reads require m_loaded, which clear resets.
 */
#include "Geodetic/TerrainTile.h"

#include "Geodetic/TerrainTileInternal.h"

#include <cmath>

namespace ZOLT {
namespace Geodetic {

TerrainTile::TerrainTile() = default;
TerrainTile::~TerrainTile() = default;

bool TerrainTile::loadAllData()
{
    switch (m_kind) {
    case KindDted: return loadAllDataDTED();
    case KindZippedHeights: return loadAllDataHGT();
    }
    return false;
}

bool TerrainTile::clear()
{
    m_samples.reset();
    m_normals.reset();
    m_loaded = false;
    return true;
}

std::uint32_t TerrainTile::latitudeIndex() const
{
    // Example: an origin latitude of -33 gives trunc(57.000001) = 57; the epsilon lets an origin
    // stored a hair below a whole degree still reach that degree.
    return m_hasOrigin ? static_cast<std::uint32_t>(90.0 + m_latitude + terrain::kKeyEpsilon) : 0;
}

std::uint32_t TerrainTile::longitudeIndex() const
{
    return m_hasOrigin ? static_cast<std::uint32_t>(180.0 + m_longitude + terrain::kKeyEpsilon) : 0;
}

void TerrainTile::setOrigin(double latitude, double longitude)
{
    // Out of range the key parts would be negative or wrap; such a tile
    // has no key at all.
    m_hasOrigin = latitude >= -90.0 && latitude < 90.0 && longitude >= -180.0 && longitude < 180.0;
    m_latitude = m_hasOrigin ? latitude : 0.0;
    m_longitude = m_hasOrigin ? longitude : 0.0;
}

void TerrainTile::setGeometry(std::uint32_t rows, std::uint32_t columns, double latitudeInterval,
                              double longitudeInterval)
{
    m_rows = rows;
    m_columns = columns;
    m_latitudeInterval = latitudeInterval;
    m_longitudeInterval = longitudeInterval;
    // The east-west spacing uses m_latitude, so setOrigin must run first, or the cosine of
    // latitude 0 is used.
    m_spacingNS = latitudeInterval * terrain::kMetresPerDegree;
    m_spacingEW = longitudeInterval * terrain::kMetresPerDegree * std::cos(m_latitude * M_PI / 180.0);
}

bool TerrainTile::cellAt(double latitude, double longitude, std::int64_t lastRow, std::int64_t lastColumn,
                         Cell& cell) const
{
    // Example: origin 46, interval 1/1200 degree, latitude 46.5 gives fr = 600, so row 600 with
    // fraction 0.
    const double fr = (latitude - m_latitude) / m_latitudeInterval;
    const double fc = (longitude - m_longitude) / m_longitudeInterval;
    // Truncation toward zero takes a position less than one interval south
    // or west of the origin into cell 0; anything further (or NaN) is out.
    if (!(fr > -1.0 && fr < static_cast<double>(lastRow) + 1.0))
        return false;
    if (!(fc > -1.0 && fc < static_cast<double>(lastColumn) + 1.0))
        return false;
    cell.row = static_cast<std::int64_t>(fr);
    cell.column = static_cast<std::int64_t>(fc);
    cell.rowFraction = fr - static_cast<double>(cell.row);
    cell.columnFraction = fc - static_cast<double>(cell.column);
    return true;
}

bool TerrainTile::getAltitude(double latitude, double longitude, double& altitude) const
{
    Cell cell;
    if (!m_loaded || !cellAt(latitude, longitude, std::int64_t(m_rows) - 1, std::int64_t(m_columns) - 1, cell))
        return false;
    const auto r = static_cast<std::uint32_t>(cell.row);
    const auto c = static_cast<std::uint32_t>(cell.column);
    const bool north = r + 1 < m_rows;
    const bool east = c + 1 < m_columns;
    const double h00 = sample(r, c);
    const double h01 = north ? sample(r + 1, c) : h00;
    const double h10 = east ? sample(r, c + 1) : h00;
    const double h11 = north && east ? sample(r + 1, c + 1) : h00;
    // Blend along the columns on the cell's south and north edges, then between the two by the row
    // fraction.
    const double a = h00 + cell.columnFraction * (h10 - h00);
    const double b = h01 + cell.columnFraction * (h11 - h01);
    altitude = a + cell.rowFraction * (b - a);
    return true;
}

double TerrainTile::getAltitude(int row, int column) const
{
    // Extrapolation needs an inner neighbour on each axis.
    if (!m_loaded || m_rows < 2 || m_columns < 2)
        return 0.0;
    const auto n = static_cast<std::int64_t>(m_rows);
    const auto m = static_cast<std::int64_t>(m_columns);
    const bool below = row < 0;
    const bool above = row >= n;
    const bool left = column < 0;
    const bool right = column >= m;
    // Edge sample and its inner neighbour along each axis that is outside.
    const std::uint32_t edgeRow = below ? 0 : above ? m_rows - 1 : static_cast<std::uint32_t>(row);
    const std::uint32_t edgeColumn = left ? 0 : right ? m_columns - 1 : static_cast<std::uint32_t>(column);
    const std::uint32_t innerRow = below ? 1 : above ? m_rows - 2 : edgeRow;
    const std::uint32_t innerColumn = left ? 1 : right ? m_columns - 2 : edgeColumn;
    if (!below && !above && !left && !right)
        return sample(edgeRow, edgeColumn);
    // Example: row -1 where rows 0 and 1 hold 100 and 110 gives 2 x 100 - 110 = 90; any row
    // further out gives the same value. A corner uses the diagonal inner sample.
    return 2.0 * sample(edgeRow, edgeColumn) - sample(innerRow, innerColumn);
}

} // namespace Geodetic
} // namespace ZOLT
