/*
 * Turns double time stamps into bounded integer counts and sizes. wholeSeconds is the only
 * double-to-integer cast, so NaN and out-of-range stamps never reach an undefined conversion;
 * indexSlots and pathLimit keep the smaller of a bound from the stamps and one from the record
 * count.
 */
#include "StampLimits.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace QARN {
namespace stamps {

std::int64_t wholeSeconds(double t)
{
    if (std::isnan(t))
        return 0;
    // 2^63 is exact in double; anything at or past it saturates.
    if (t >= 9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::max();
    if (t <= -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    // In range the cast truncates toward zero: 2.9 gives 2 and -1.7 gives -1.
    return static_cast<std::int64_t>(t);
}

std::uint32_t halfSecondKey(double t)
{
    // 3.7 gives 7; -0.6 gives -1, whose low 32 bits are 0xFFFFFFFF.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(wholeSeconds(t * 2.0)));
}

std::size_t indexSlots(double end, std::size_t records)
{
    const std::int64_t wanted = wholeSeconds(end);
    const std::int64_t bySeconds = wanted > std::numeric_limits<std::int64_t>::max() - 2 ? wanted : wanted + 2;
    const std::int64_t byRecords = kSlotsPerRecord * static_cast<std::int64_t>(std::min<std::size_t>(records, 1u << 30))
        + kSlotsSlack;
    // Capping records at 2^30 keeps the product in range. End 100.5 with 3 records gives 102 by
    // seconds and 112 by records, so 102; a negative end yields 0.
    return static_cast<std::size_t>(std::max<std::int64_t>(0, std::min(bySeconds, byRecords)));
}

bool isKindList(std::uint32_t id)
{
    return id == kKind0ListId || id == kKind1ListId;
}

std::size_t recordsPresent(const RecordData& data)
{
    std::size_t n = 0;
    for (const auto& [id, list] : data.ids)
        if (!isKindList(id))
            n += list.entries.size();
    return n;
}

double pathLimit(const RecordData& data)
{
    // A start past the ceiling is a corrupt stamp, no offset of the records.
    const double start = data.start > 0.0 && data.start <= kPathCeiling ? data.start : 0.0;
    // Start 0, end 50 and 100 records give 4600 by records and 3650 by end, so 3650.
    const double byRecords = start + kPathSecondsPerRecord * static_cast<double>(recordsPresent(data)) + kPathOverrun;
    // fmin passes over a NaN end.
    return std::fmin(std::fmin(data.end + kPathOverrun, byRecords), kPathCeiling);
}

Window bulkWindow(std::vector<double>& times)
{
    const double infinity = std::numeric_limits<double>::infinity();
    const std::size_t n = times.size();
    if (n < kJudgedRecords)
        return {-infinity, infinity};
    const std::size_t low = n / 100;
    const std::size_t high = n - 1 - n / 100;
    // With n of 200 the positions are 2 and 197; lo 10 and hi 110 give a margin of 3700 and a
    // window from -3690 to 3810.
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(low), times.end());
    const double lo = times[low];
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(high), times.end());
    const double hi = times[high];
    const double margin = (hi - lo) + kFarOutside;
    return {lo - margin, hi + margin};
}

} // namespace stamps
} // namespace QARN
