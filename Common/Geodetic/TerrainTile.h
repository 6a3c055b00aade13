#pragma once
// One rectangle of terrain heights: a DTED level 1 file or a zipped SRTM
// height grid. A tile is registered cheaply (DTED: header; zip: origin from
// the file name) and its samples are read on first use.
//
// Samples are stored column by column (index = column x rows + row), row 0
// the southernmost, column 0 the westernmost; the origin is the south-west
// sample. Terrain files are outside input: a header whose fields cannot
// describe a grid, or a file shorter than its declared data, is refused
// with one printed line and never read past its end.
//
// Not thread-safe: one thread at a time.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace ZOLT {
namespace Geodetic {

class TerrainTile
{
public:
    enum Kind : std::uint32_t { KindDted = 0, KindZippedHeights = 1 };

    // DTED counts beyond this (1 arc-second tiles are 3601 a side) are not
    // terrain tiles.
    static constexpr std::uint32_t kMaxDtedCount = 3601;
    // The fixed part of a DTED file before its first data record.
    static constexpr std::uint32_t kDtedHeaderSize = 3428;

    TerrainTile();
    ~TerrainTile();
    TerrainTile(const TerrainTile&) = delete;
    TerrainTile& operator=(const TerrainTile&) = delete;

    // Registration. DTED: remembers the path and reads the header; false
    // when the file does not open or its header is refused. Zipped heights:
    // remembers the path and takes the origin from the file name; false
    // only for a path shorter than 7 characters.
    bool loadTile(const std::string& path);
    bool loadTileHGT(const std::string& path);

    // Reads the samples by kind. A DTED file that failed once is not read
    // again; a zipped file is tried again on every call.
    bool loadAllData();
    bool loadAllDataDTED();
    bool loadAllDataHGT();
    // Frees samples and normals; name, origin and geometry stay.
    bool clear();

    bool loaded() const { return m_loaded; }
    bool isLowRes() const { return m_lowRes; }
    // False when the file's header or name gave no usable origin: such a
    // tile has no key.
    bool hasOrigin() const { return m_hasOrigin; }
    bool openFailed() const { return m_openFailed; }

    // Key parts: trunc(90 + latitude of origin + 1e-6), trunc(180 +
    // longitude of origin + 1e-6); 0 without an origin.
    std::uint32_t latitudeIndex() const;
    std::uint32_t longitudeIndex() const;

    // Bilinear height; false when not loaded or outside (a position less
    // than one interval past the last row or column takes the missing
    // neighbours from the base sample).
    bool getAltitude(double latitude, double longitude, double& altitude) const;
    // The sample, linearly extrapolated across the nearest edge or corner
    // outside the grid; 0 when not loaded.
    double getAltitude(int row, int column) const;

    // Normal from a bicubic fit, encoded east, north, up as
    // trunc((component + 1) x 127.5); flat terrain gives (127, 127, 255).
    // False (with 0, 0, 0) when not loaded or outside.
    bool getNormal(double latitude, double longitude, unsigned char normal[3]) const;
    // Per-sample normals from the grid-plane triangles of each cell, for
    // getNormalOld.
    void calcNormals();
    // Inverse-distance blend of the four stored corner normals of the cell.
    bool getNormalOld(double latitude, double longitude, unsigned char normal[3]) const;

    // DTED parts, from the file's current position: the 3428-byte header
    // block and the data records. False, with a printed line, when refused.
    bool loadHeader(FILE* file);
    bool loadData(FILE* file);

    // A fixed-size text field: up to its first NUL, then NUL-padded to size.
    // False (text unchanged for a negative size) when the bytes are not there.
    static bool readString(FILE* file, std::string& text, int size);
    // size (0..4) bytes into the low bytes of a zeroed int, in file order.
    static bool readBinary(FILE* file, int& value, int size);
    // A big-endian 16-bit value.
    static bool readBinary(FILE* file, short& value);
    static void swap2(void* twoBytes);

    // Read-only geometry.
    Kind kind() const { return m_kind; }
    const std::string& fileName() const { return m_fileName; }
    std::uint32_t rows() const { return m_rows; }
    std::uint32_t columns() const { return m_columns; }
    double latitudeOrigin() const { return m_latitude; }
    double longitudeOrigin() const { return m_longitude; }
    double latitudeInterval() const { return m_latitudeInterval; }
    double longitudeInterval() const { return m_longitudeInterval; }
    double spacingNorthSouth() const { return m_spacingNS; }
    double spacingEastWest() const { return m_spacingEW; }

private:
    struct Cell
    {
        std::int64_t row = 0;
        std::int64_t column = 0;
        double rowFraction = 0.0;     // 0..1 inside the cell (below 0 just south of the origin)
        double columnFraction = 0.0;
    };

    void setGeometry(std::uint32_t rows, std::uint32_t columns, double latitudeInterval, double longitudeInterval);
    bool originFromName();
    void setOrigin(double latitude, double longitude);
    // The cell holding the position, or false outside the grid the rules
    // allow (lastRow/lastColumn: the highest base index accepted).
    bool cellAt(double latitude, double longitude, std::int64_t lastRow, std::int64_t lastColumn, Cell& cell) const;
    std::int16_t sample(std::uint32_t row, std::uint32_t column) const
    {
        return m_samples[static_cast<std::size_t>(column) * m_rows + row];
    }

    Kind m_kind = KindDted;
    std::unique_ptr<std::int16_t[]> m_samples;
    std::unique_ptr<unsigned char[]> m_normals;
    double m_latitude = 0.0;
    double m_longitude = 0.0;
    std::uint32_t m_rows = 0;
    std::uint32_t m_columns = 0;
    double m_latitudeInterval = 0.0;
    double m_longitudeInterval = 0.0;
    double m_spacingNS = 0.0;
    double m_spacingEW = 0.0;
    bool m_loaded = false;
    bool m_openFailed = false;
    bool m_lowRes = false;
    bool m_hasOrigin = false;
    std::string m_fileName;
};

} // namespace Geodetic
} // namespace ZOLT
