#pragma once
// In-memory records of a card: header facts of one file, one recorded CAN
// frame, the records of one identifier, the working data set, one flight and
// the entries of the limit and warning-lamp lists. Plain value types.

#include <QColor>
#include <QDateTime>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <string>
#include <vector>

namespace QARN {

// Pseudo-identifiers under which records of kind 0 and kind 1 are filed too.
constexpr std::uint32_t kKind0ListId = 0x7FFFFFFFu;
constexpr std::uint32_t kKind1ListId = 0x7FFFFFFEu;

// The header facts of one record file.
struct RecordInfo {
    QString path;                 // full path of the file
    QDateTime date;               // power-on date (local time); invalid when the header has none
    double start = 0.0;           // time of the first record
    double end = 0.0;             // time of the last record
    std::int32_t recordCount = 0; // records the file's size holds (below 1 for short files)
    bool newCycle = false;        // set by the card container: the file begins a power cycle
    std::int32_t busType = 0;
    std::uint32_t ecuSerial = 0;
    char softwarePartA[32] = {};
    char ecuType[32] = {};
    char engineSerial[32] = {};
    char engineType[32] = {};
    char softwarePartB[32] = {};
    char dezSwVersion[32] = {};
};

// One record as loaded. The first 28 bytes mirror the stored record field by
// field (multi-byte fields in host order), so the value decoder can address
// the frame's bytes by their position in the record.
struct RecordEntry {
    std::uint8_t data[8] = {};    // CAN frame: node, data type, service, message code, value
    std::uint8_t byte8 = 0;
    std::uint8_t byte9 = 0;
    std::uint16_t kind = 0;
    std::uint32_t canId = 0;
    std::uint16_t word16 = 0;
    std::uint16_t word18 = 0;
    std::uint32_t stampHigh = 0;
    std::uint32_t stampLow = 0;
    double time = 0.0;            // stamp in seconds since power-on
    std::uint32_t tenths = 0;     // time * 10 + 0.5, truncated
    std::uint8_t flag = 0;
};

static_assert(offsetof(RecordEntry, kind) == 10 && offsetof(RecordEntry, canId) == 12
                  && offsetof(RecordEntry, word16) == 16 && offsetof(RecordEntry, stampHigh) == 20
                  && offsetof(RecordEntry, stampLow) == 24,
              "the first 28 bytes of RecordEntry must mirror the stored record");

// The records of one CAN identifier.
struct RecordIdList {
    std::deque<RecordEntry> entries;       // in reading order
    std::vector<std::uint32_t> index;      // one slot per whole second of the data set
    RecordEntry last;                      // the entry the file reader appended last
    bool ordered = false;                  // stamps never decrease; set with the index
};

// One detected flight with its statistics.
struct RecordFlight {
    QDateTime date;
    double takeOff = 0.0;
    double landing = 0.0;
    double takeOffDetect = 0.0;
    double landingDetect = 0.0;
    bool valid = false;
    double altitudeMin = 0.0;
    double altitudeMax = 0.0;
    double climbTotal = 0.0;
    double climbRate = 0.0;
    double descendRate = 0.0;
    double groundSpeedMax = 0.0;
    double fuelLaneA = 0.0;
    double fuelLaneB = 0.0;
    double fuelTotal = 0.0;
    double timePer100m = 0.0;
    double fuelPer100m = 0.0;
    double takeOffDistance = 0.0;
    double takeOffDistance15m = 0.0;
};

// One point of the flight path on the 0.5 s grid.
struct FlightPathPoint {
    double time = 0.0;
    double latitude = 0.0;
    double longitude = 0.0;
    double altitude = 0.0;
    double groundSpeed = 0.0;
    double track = 0.0;
};

// An entry of the limit list; RecordWarning has the same fields.
struct RecordLimit {
    double time = 0.0;
    std::string designation;      // UTF-8
    std::string valueText;        // UTF-8
    QString text;
    QColor colour;
    std::uint32_t key = 0;        // (unsigned)(time * 10 + 0.5)

    bool operator<(const RecordLimit& other) const { return time < other.time; }
};

struct RecordWarning {
    double time = 0.0;
    std::string designation;
    std::string valueText;
    QString text;
    QColor colour;
    std::uint32_t key = 0;

    bool operator<(const RecordWarning& other) const { return time < other.time; }
};

// The data set the analysis pages and exports work on.
struct RecordData {
    std::map<std::uint32_t, RecordIdList> ids;  // subscript creates an empty list
    std::int32_t entryCount = 0;                // records read by the current file load
    std::list<RecordLimit> limits;
    std::list<RecordWarning> warnings;
    std::vector<FlightPathPoint> flightPath;
    std::map<std::uint32_t, std::uint32_t> pathIndex;  // half-second key -> path position
    RecordFlight flight;
    QDateTime date;
    double start = 0.0;
    double end = 0.0;
};

// Time in tenths of a second, as the tables key their rows. Stamps of a
// hostile file reach 5.8e11 s, past 32 bits of tenths: the value wraps like
// an unsigned 32-bit field instead of being an undefined conversion.
inline std::uint32_t tenthsOf(double time)
{
    const double v = time * 10.0 + 0.5;
    if (!(v >= 0.0) || v >= 18446744073709551616.0)
        return 0;
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(v));
}

} // namespace QARN
