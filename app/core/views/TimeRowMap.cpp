/*
 * Finds a row with upper_bound on the sorted map, then steps back one entry to reach the last key
 * at or below the one asked.
 */
#include "TimeRowMap.h"

#include "RecordData.h"

namespace QARN {

int TimeRowMap::rowAt(std::uint32_t key) const
{
    auto after = mRows.upper_bound(key);
    if (after == mRows.begin())
        return 0;
    return std::prev(after)->second;
}

int TimeRowMap::rowAtTime(double t) const
{
    return rowAt(tenthsOf(t));
}

} // namespace QARN
