// Surface normals of a tile, encoded as three bytes (east, north, up) for
// shading.
#include "Geodetic/TerrainTile.h"

#include "Geodetic/Geodetic.h"
#include "Geodetic/TerrainTileInternal.h"
#include "Math/Cubic.h"
#include "Math/Vector.h"

#include <cmath>
#include <cstring>
#include <new>

namespace ZOLT {
namespace Geodetic {

namespace terrain {

unsigned char encodeNormalComponent(float component)
{
    // Rounding can step just past +-1; NaN takes the lowest code.
    if (!(component >= -1.0f))
        component = -1.0f;
    if (component > 1.0f)
        component = 1.0f;
    return static_cast<unsigned char>((component + 1.0f) * 127.5f);
}

} // namespace terrain

namespace {

using Normal = Math::Vector3<float>;

void encode(const Normal& n, unsigned char out[3])
{
    for (int i = 0; i < 3; ++i)
        out[i] = terrain::encodeNormalComponent(n[i]);
}

Normal normalised(const Normal& n)
{
    const float length = n.length();
    return length > 0.0f ? n * (1.0f / length) : Normal(0.0f, 0.0f, 1.0f);
}

Normal decode(const unsigned char* bytes)
{
    return Normal(bytes[0] / 127.5f - 1.0f, bytes[1] / 127.5f - 1.0f, bytes[2] / 127.5f - 1.0f);
}

} // namespace

bool TerrainTile::getNormal(double latitude, double longitude, unsigned char normal[3]) const
{
    std::memset(normal, 0, 3);
    Cell cell;
    if (m_openFailed || !m_loaded)
        return false;
    // A row up to the last one is accepted, a column only up to the last
    // but one.
    if (!cellAt(latitude, longitude, std::int64_t(m_rows) - 1, std::int64_t(m_columns) - 2, cell))
        return false;

    const int r = static_cast<int>(cell.row);
    const int c = static_cast<int>(cell.column);
    double h[4][4];
    const bool interior = r >= 1 && c >= 1 && std::uint32_t(r) + 2 < m_rows && std::uint32_t(c) + 2 < m_columns;
    for (int j = 0; j < 4; ++j) {
        // Inside the grid the samples are read directly; at the edges
        // through the extrapolation.
        const std::int16_t* column = interior ? &m_samples[std::size_t(c - 1 + j) * m_rows + (r - 1)] : nullptr;
        for (int i = 0; i < 4; ++i)
            h[i][j] = column ? column[i] : getAltitude(r - 1 + i, c - 1 + j);
    }

    // Values along each column at the row position, differentiated across
    // the columns: the east-west slope, over the east-west spacing; and the
    // other way round for the north-south slope.
    double alongColumns[4];
    double alongRows[4];
    for (int k = 0; k < 4; ++k) {
        const double column[4] = {h[0][k], h[1][k], h[2][k], h[3][k]};
        alongColumns[k] = Math::getCubicValue(column, cell.rowFraction);
        alongRows[k] = Math::getCubicValue(h[k], cell.columnFraction);
    }
    const double dEW = Math::getCubicDerivate(alongColumns, cell.columnFraction) / m_spacingEW;
    const double dNS = Math::getCubicDerivate(alongRows, cell.rowFraction) / m_spacingNS;

    const auto fx = static_cast<float>(dEW);
    const auto fy = static_cast<float>(dNS);
    const float length = std::sqrt(fx * fx + fy * fy + 1.0f);
    encode(Normal(-fx / length, -fy / length, 1.0f / length), normal);
    return true;
}

void TerrainTile::calcNormals()
{
    if (m_rows == 0 || m_columns == 0) {
        m_openFailed = true;
        std::printf("TerrainTile::calcNormals load failed\n");
        return;
    }
    if (!m_loaded) {
        std::printf("TerrainTile::calcNormals load failed\n");
        return;
    }
    const std::size_t count = std::size_t(m_rows) * m_columns * 3;
    m_normals.reset(new (std::nothrow) unsigned char[count]());
    if (!m_normals || m_rows < 2 || m_columns < 2)
        return;

    auto at = [this](std::uint32_t i, std::uint32_t j) {
        double x = 0.0;
        double y = 0.0;
        latLong2Grid(m_latitude, m_longitude, m_latitude + i * m_latitudeInterval,
                     m_longitude + j * m_longitudeInterval, x, y);
        return Normal(static_cast<float>(x), static_cast<float>(y), static_cast<float>(sample(i, j)));
    };
    auto bytesOf = [this](std::uint32_t i, std::uint32_t j) {
        return m_normals.get() + (std::size_t(j) * m_rows + i) * 3;
    };

    for (std::uint32_t j = 0; j + 1 < m_columns; ++j) {
        for (std::uint32_t i = 0; i + 1 < m_rows; ++i) {
            const Normal p = at(i, j);
            const Normal east = at(i, j + 1) - p;
            const Normal diagonal = at(i + 1, j + 1) - p;
            const Normal north = at(i + 1, j) - p;
            unsigned char* out = bytesOf(i, j);
            encode(normalised(east.cross(diagonal) + diagonal.cross(north)), out);
            // The last row and column have no cell of their own: they take
            // the normal of the cell beside them, the far corner included.
            const bool lastRow = i + 2 == m_rows;
            const bool lastColumn = j + 2 == m_columns;
            if (lastRow)
                std::memcpy(bytesOf(i + 1, j), out, 3);
            if (lastColumn)
                std::memcpy(bytesOf(i, j + 1), out, 3);
            if (lastRow && lastColumn)
                std::memcpy(bytesOf(i + 1, j + 1), out, 3);
        }
    }
}

bool TerrainTile::getNormalOld(double latitude, double longitude, unsigned char normal[3]) const
{
    std::memset(normal, 0, 3);
    Cell cell;
    if (m_openFailed || !m_loaded || !m_normals)
        return false;
    if (!cellAt(latitude, longitude, std::int64_t(m_rows) - 1, std::int64_t(m_columns) - 2, cell))
        return false;

    const auto r = static_cast<std::uint32_t>(cell.row);
    const auto c = static_cast<std::uint32_t>(cell.column);
    // In the last row the cell's north corners are the row itself.
    const std::uint32_t north = r + 1 < m_rows ? r + 1 : r;
    const std::uint32_t corners[4][2] = {{r, c}, {r, c + 1}, {north, c + 1}, {north, c}};
    const double offsets[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};

    Normal corner[4];
    double distance[4];
    double sum = 0.0;
    for (int k = 0; k < 4; ++k) {
        corner[k] = decode(m_normals.get() + (std::size_t(corners[k][1]) * m_rows + corners[k][0]) * 3);
        distance[k] = std::hypot(cell.rowFraction - offsets[k][0], cell.columnFraction - offsets[k][1]);
        sum += distance[k];
        // On a sample its own normal is the answer (the weight would be
        // a division by zero).
        if (distance[k] < 1e-9) {
            encode(normalised(corner[k]), normal);
            return true;
        }
    }
    Normal blend;
    for (int k = 0; k < 4; ++k)
        blend += corner[k] * static_cast<float>(sum / distance[k]);
    encode(normalised(blend), normal);
    return true;
}

} // namespace Geodetic
} // namespace ZOLT
