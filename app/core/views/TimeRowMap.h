#pragma once
// The time-ordered tables key their rows by time in tenths of a second. The
// replay clock asks for a row every 20 ms, so the lookup is a search in a
// sorted map, never a walk over the rows.

#include <cstddef>
#include <cstdint>
#include <map>

namespace QARN {

class TimeRowMap {
public:
    void clear() { mRows.clear(); }
    // A later row under the same key replaces the earlier one.
    void set(std::uint32_t key, int row) { mRows[key] = row; }

    // The row of the last key not above `key`; row 0 when no key qualifies
    // or the map is empty.
    int rowAt(std::uint32_t key) const;
    // The same for a replay time in seconds (key = t * 10 + 0.5, truncated).
    int rowAtTime(double t) const;

    bool empty() const { return mRows.empty(); }
    std::size_t size() const { return mRows.size(); }

private:
    std::map<std::uint32_t, int> mRows;
};

} // namespace QARN
