#pragma once
// Writes small DTED files field by field as the format lays them out (user
// header, blank data set and accuracy records, one data record per column
// with its checksum), for tests, the fuzz seeds, the benchmark and the
// sample terrain. Header only, so that these can use it without the test
// libraries.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace terraintest {

struct DtedGrid
{
    int latitudeSeconds = 0;        // origin (south-west sample), whole arc seconds
    int longitudeSeconds = 0;
    int latitudeTenths = 30;        // sample intervals, tenths of arc seconds
    int longitudeTenths = 30;
    int rows = 0;                   // latitude points per column
    int columns = 0;                // longitude lines
    // Column by column from the south-west: index = column x rows + row.
    // Stored in signed magnitude; -32767 is the void value.
    std::vector<int> heights;

    int& at(int row, int column) { return heights[static_cast<std::size_t>(column) * rows + row]; }
};

// Header field offsets, for tests that break one.
constexpr std::size_t kDtedLongitudeOffset = 4;
constexpr std::size_t kDtedLatitudeOffset = 12;
constexpr std::size_t kDtedLongitudeIntervalOffset = 20;
constexpr std::size_t kDtedLatitudeIntervalOffset = 24;
constexpr std::size_t kDtedColumnsOffset = 47;
constexpr std::size_t kDtedRowsOffset = 51;
constexpr std::size_t kDtedHeaderBytes = 3428;

inline std::string dtedNumber(int value, int width)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", width, value);
    return text;
}

// DDDMMSSH from whole arc seconds.
inline std::string dtedAngle(int seconds, char positive, char negative)
{
    const int a = std::abs(seconds);
    return dtedNumber(a / 3600, 3) + dtedNumber(a / 60 % 60, 2) + dtedNumber(a % 60, 2) +
           (seconds < 0 ? negative : positive);
}

// The data set identification record: level, datums, corners, intervals
// and counts filled in, the rest blank.
inline std::string dtedDataSetRecord(const DtedGrid& g)
{
    std::string dsi(648, ' ');
    auto put = [&dsi](std::size_t at, const std::string& text) { dsi.replace(at, text.size(), text); };
    auto corner = [](int latitude, int longitude) {
        return dtedAngle(latitude, 'N', 'S').substr(1) + dtedAngle(longitude, 'E', 'W');
    };
    const int north = g.latitudeSeconds + (g.rows - 1) * g.latitudeTenths / 10;
    const int east = g.longitudeSeconds + (g.columns - 1) * g.longitudeTenths / 10;
    put(0, "DSIU");
    put(59, "DTED1");
    put(87, "01A000000000000");
    put(141, "MSLWGS84");
    put(185, dtedAngle(g.latitudeSeconds, 'N', 'S').substr(1, 6) + ".0" +
                 dtedAngle(g.latitudeSeconds, 'N', 'S').substr(7));
    put(194, dtedAngle(g.longitudeSeconds, 'E', 'W').substr(0, 7) + ".0" +
                 dtedAngle(g.longitudeSeconds, 'E', 'W').substr(7));
    put(204, corner(g.latitudeSeconds, g.longitudeSeconds) + corner(north, g.longitudeSeconds) +
                 corner(north, east) + corner(g.latitudeSeconds, east));
    put(264, "0000000.0");
    put(273, dtedNumber(g.latitudeTenths, 4) + dtedNumber(g.longitudeTenths, 4) + dtedNumber(g.rows, 4) +
                 dtedNumber(g.columns, 4) + "00");
    return dsi;
}

inline std::string dtedBytes(const DtedGrid& g)
{
    std::string header = "UHL1" + dtedAngle(g.longitudeSeconds, 'E', 'W') + dtedAngle(g.latitudeSeconds, 'N', 'S') +
                         dtedNumber(g.longitudeTenths, 4) + dtedNumber(g.latitudeTenths, 4) + "NA  U  " +
                         std::string(12, ' ') + dtedNumber(g.columns, 4) + dtedNumber(g.rows, 4) + "0" +
                         std::string(24, ' ');
    header += dtedDataSetRecord(g);
    header += "ACC" + std::string(2697, ' ');
    std::string bytes = header;
    for (int c = 0; c < g.columns; ++c) {
        const std::size_t start = bytes.size();
        bytes += '\xAA';
        bytes += std::string{0, static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)};
        bytes += std::string{static_cast<char>(c >> 8), static_cast<char>(c & 0xFF), 0, 0};
        for (int r = 0; r < g.rows; ++r) {
            const int h = g.heights[static_cast<std::size_t>(c) * g.rows + r];
            const int word = h < 0 ? 0x8000 | (-h & 0x7FFF) : h & 0x7FFF;
            bytes += static_cast<char>(word >> 8);
            bytes += static_cast<char>(word & 0xFF);
        }
        // The record's checksum: the sum of its bytes before it.
        std::uint32_t sum = 0;
        for (std::size_t i = start; i < bytes.size(); ++i)
            sum += static_cast<unsigned char>(bytes[i]);
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += static_cast<char>(sum >> shift & 0xFF);
    }
    return bytes;
}

// A grid of the given size filled by height(row, column).
template <typename F>
DtedGrid dtedGrid(int latitudeSeconds, int longitudeSeconds, int rows, int columns, int latitudeTenths,
                  int longitudeTenths, F height)
{
    DtedGrid g;
    g.latitudeSeconds = latitudeSeconds;
    g.longitudeSeconds = longitudeSeconds;
    g.latitudeTenths = latitudeTenths;
    g.longitudeTenths = longitudeTenths;
    g.rows = rows;
    g.columns = columns;
    g.heights.resize(static_cast<std::size_t>(rows) * columns);
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r)
            g.at(r, c) = height(r, c);
    return g;
}

// 3 rows x 4 columns at 10N 20E, 0.125 by 0.25 degrees (exact in binary),
// S(row, column) = 100 column + 10 row + row x column:
//   row 2:  20 122 224 326
//   row 1:  10 111 212 313
//   row 0:   0 100 200 300
inline DtedGrid smallDtedGrid()
{
    return dtedGrid(10 * 3600, 20 * 3600, 3, 4, 4500, 9000, [](int r, int c) { return 100 * c + 10 * r + r * c; });
}

// A ridge running north-south through the middle of the one-degree square
// at (latitude, longitude), 121 x 121 samples at 30 arc seconds: the land at
// 200 m, the crest 3000 m above it, each flank falling in a plane to the
// land 0.05 degrees from the crest. For the terrain shading tests.
inline DtedGrid ridgeDtedGrid(int latitude, int longitude)
{
    return dtedGrid(latitude * 3600, longitude * 3600, 121, 121, 300, 300, [](int, int c) {
        const double fromCrest = std::fabs(c / 120.0 - 0.5);
        return 200 + static_cast<int>(std::lround(std::max(0.0, 3000.0 * (1.0 - fromCrest / 0.05))));
    });
}

inline bool writeFile(const std::string& path, const std::string& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace terraintest
