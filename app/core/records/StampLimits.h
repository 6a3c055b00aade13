#pragma once
// Bounds for everything whose size follows from time stamps (index slots,
// path grid, path index). Stamps come from files: one corrupt word can say
// 18,000 years, so sizes are held to what the records present can need, and
// stamps far from the bulk of their file are found for reporting.

#include "RecordData.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace QARN {
namespace stamps {

// Whole seconds of t truncated toward zero; saturated, NaN gives 0.
std::int64_t wholeSeconds(double t);
// The half-second key of t: t * 2 truncated toward zero as a 64-bit
// integer, of which the low 32 bits are the key.
std::uint32_t halfSecondKey(double t);

// A list of n records is given at most this many index slots per record
// (plus a few): a list sparser than one record in 16 s scans on from its
// last slot instead. Keeps the index within 64 bytes per record.
constexpr std::int64_t kSlotsPerRecord = 16;
constexpr std::int64_t kSlotsSlack = 64;
// Slots of a list of `records` records in a data set ending at `end`:
// (int)end + 2, bounded as above.
std::size_t indexSlots(double end, std::size_t records);

// The path is never resampled past the earliest of these: an hour past the
// data set's end (files listed out of time order), ten seconds per record
// present from its start (from 0 when the start lies past the week) and an
// hour, and a week (no power cycle lasts longer).
constexpr double kPathOverrun = 3600.0;
constexpr double kPathSecondsPerRecord = 10.0;
constexpr double kPathCeiling = 7.0 * 24.0 * 3600.0;
double pathLimit(const RecordData& data);
// Records in the data set's own lists (the kind lists repeat them).
std::size_t recordsPresent(const RecordData& data);
bool isKindList(std::uint32_t id);

// Where the bulk of a file's stamps lies: between the 1st and 99th
// percentile, widened by that spread and an hour. A stamp outside is far
// from every record near it and counts as corrupt. Files of fewer than
// kJudgedRecords records are not judged (from and to are infinite).
constexpr std::size_t kJudgedRecords = 16;
constexpr double kFarOutside = 3600.0;
struct Window {
    double from;
    double to;
};
// `times` is a sample of the file's stamps; it is reordered.
Window bulkWindow(std::vector<double>& times);

} // namespace stamps
} // namespace QARN
