// DTED files: the user header (the only block of the 3428-byte header that
// is used) and the data records, one per column, west to east.
#include "Geodetic/TerrainTile.h"

#include "FileSystem/RegularFile.h"
#include "FileSystem/ZipCursor.h"
#include "Geodetic/TerrainTileInternal.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace ZOLT {
namespace Geodetic {

namespace {

using FileSystem::ZipCursor;

// Why a DTED file was refused; one text per reason.
enum class DtedProblem { ShortHeader, Origin, Interval, Count, ShortData, NoMemory };

const char* problemText(DtedProblem problem)
{
    switch (problem) {
    case DtedProblem::ShortHeader: return "header cut short";
    case DtedProblem::Origin: return "origin outside the globe";
    case DtedProblem::Interval: return "sample interval not above 0";
    case DtedProblem::Count: return "rows or columns outside 2..3601";
    case DtedProblem::ShortData: return "file ends before its declared data";
    case DtedProblem::NoMemory: return "no memory for the samples";
    }
    return "";
}

bool refuse(const std::string& path, DtedProblem problem)
{
    std::printf("could not read data file <%s>: %s\n", path.c_str(), problemText(problem));
    return false;
}

// Bytes of one data record: sentinel, block count, longitude and latitude
// counts, the heights, the checksum.
constexpr std::size_t kRecordOverhead = 12;
constexpr std::size_t kRecordHeightsOffset = 8;

// A fixed-width number field read as base 10 (leading blanks and a sign
// allowed, reading stops at the first other character).
long numberField(const unsigned char* field, std::size_t width)
{
    char text[16] = {};
    std::memcpy(text, field, width < sizeof text - 1 ? width : sizeof text - 1);
    return std::strtol(text, nullptr, 10);
}

// DDDMMSSH; the hemisphere letter (upper case) that makes it negative.
double angleField(const unsigned char* field, char negative)
{
    const double value = numberField(field, 3) + numberField(field + 3, 2) / 60.0 + numberField(field + 5, 2) / 3600.0;
    return field[7] == static_cast<unsigned char>(negative) ? -value : value;
}

bool plausibleCount(long count)
{
    return count >= 2 && count <= static_cast<long>(TerrainTile::kMaxDtedCount);
}

} // namespace

bool TerrainTile::loadTile(const std::string& path)
{
    m_fileName = path;
    std::uint64_t size = 0;
    FILE* file = FileSystem::openRegularFile(path, size);
    if (!file) {
        std::printf("could not open data file <%s>\n", path.c_str());
        return false;
    }
    m_kind = KindDted;
    const bool ok = loadHeader(file);
    std::fclose(file);
    return ok;
}

bool TerrainTile::loadAllDataDTED()
{
    if (m_openFailed)
        return false;
    std::uint64_t size = 0;
    FILE* file = FileSystem::openRegularFile(m_fileName, size);
    if (!file) {
        std::printf("could not open data file <%s>\n", m_fileName.c_str());
        m_openFailed = true;
        return false;
    }
    const std::uint32_t rows = m_rows;
    const std::uint32_t columns = m_columns;
    bool ok = loadHeader(file);
    // Samples of another geometry (the file changed since) do not fit.
    if (ok && (rows != m_rows || columns != m_columns))
        clear();
    if (ok && !m_samples)
        ok = loadData(file);
    std::fclose(file);
    if (!ok) {
        // A broken file stays broken: it is not read again on every query.
        clear();
        m_openFailed = true;
        return false;
    }
    m_loaded = true;
    return true;
}

bool TerrainTile::loadHeader(FILE* file)
{
    unsigned char header[kDtedHeaderSize];
    ZipCursor cursor = ZipCursor::atCurrent(file);
    if (!cursor.read(header, sizeof header))
        return refuse(m_fileName, DtedProblem::ShortHeader);

    const double longitude = angleField(header + 4, 'W');
    const double latitude = angleField(header + 12, 'S');
    const long longitudeTenths = numberField(header + 20, 4);
    const long latitudeTenths = numberField(header + 24, 4);
    const long columns = numberField(header + 47, 4);
    const long rows = numberField(header + 51, 4);
    if (!(latitude >= -90.0 && latitude < 90.0 && longitude >= -180.0 && longitude < 180.0))
        return refuse(m_fileName, DtedProblem::Origin);
    if (longitudeTenths <= 0 || latitudeTenths <= 0)
        return refuse(m_fileName, DtedProblem::Interval);
    if (!plausibleCount(rows) || !plausibleCount(columns))
        return refuse(m_fileName, DtedProblem::Count);

    // Tenths of arc seconds to degrees.
    setOrigin(latitude, longitude);
    setGeometry(static_cast<std::uint32_t>(rows), static_cast<std::uint32_t>(columns), latitudeTenths / 36000.0,
                longitudeTenths / 36000.0);
    return true;
}

bool TerrainTile::loadData(FILE* file)
{
    if (!plausibleCount(m_rows) || !plausibleCount(m_columns))
        return refuse(m_fileName, DtedProblem::Count);
    const std::size_t recordSize = kRecordOverhead + 2 * std::size_t(m_rows);
    ZipCursor cursor = ZipCursor::atCurrent(file);
    if (!cursor.ok() || cursor.remaining() < recordSize * m_columns)
        return refuse(m_fileName, DtedProblem::ShortData);

    const std::size_t count = std::size_t(m_rows) * m_columns;
    std::unique_ptr<std::int16_t[]> samples(new (std::nothrow) std::int16_t[count]);
    std::vector<unsigned char> record;
    if (samples)
        record.resize(recordSize);
    if (!samples || record.size() != recordSize)
        return refuse(m_fileName, DtedProblem::NoMemory);

    for (std::uint32_t column = 0; column < m_columns; ++column) {
        if (!cursor.read(record.data(), recordSize))
            return refuse(m_fileName, DtedProblem::ShortData);
        std::int16_t* s = samples.get() + std::size_t(column) * m_rows;
        const unsigned char* b = record.data() + kRecordHeightsOffset;
        for (std::uint32_t j = 0; j < m_rows; ++j, b += 2) {
            // Signed magnitude: bit 15 the sign.
            const int magnitude = (b[0] & 0x7F) << 8 | b[1];
            const int height = b[0] & 0x80 ? -magnitude : magnitude;
            s[j] = static_cast<std::int16_t>(height < terrain::kVoidLimit ? 0 : height);
            // A repeated sample is taken as a step of the sensor: it moves
            // to the middle of its neighbours.
            if (j >= 2 && s[j - 2] == s[j - 1])
                s[j - 1] = static_cast<std::int16_t>(std::trunc((s[j] - s[j - 2]) * 0.5 + s[j - 2]));
        }
    }
    m_samples = std::move(samples);
    m_normals.reset();
    return true;
}

bool TerrainTile::readString(FILE* file, std::string& text, int size)
{
    if (size < 0)
        return false;
    ZipCursor cursor = ZipCursor::atCurrent(file);
    if (cursor.remaining() < static_cast<std::uint64_t>(size))
        return false;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!cursor.read(&bytes[0], bytes.size()))
        return false;
    text.assign(bytes.c_str());
    text.resize(bytes.size(), '\0');
    return true;
}

bool TerrainTile::readBinary(FILE* file, int& value, int size)
{
    value = 0;
    if (size < 0 || size > static_cast<int>(sizeof value))
        return false;
    return std::fread(&value, 1, static_cast<std::size_t>(size), file) == static_cast<std::size_t>(size);
}

bool TerrainTile::readBinary(FILE* file, short& value)
{
    value = 0;
    const bool ok = std::fread(&value, 1, sizeof value, file) == sizeof value;
    swap2(&value);
    return ok;
}

void TerrainTile::swap2(void* twoBytes)
{
    unsigned char* b = static_cast<unsigned char*>(twoBytes);
    const unsigned char first = b[0];
    b[0] = b[1];
    b[1] = first;
}

} // namespace Geodetic
} // namespace ZOLT
