#pragma once
// Walks the records of a list in order while fetching records further on
// into the cache. A list's blocks lie scattered in memory among those of
// the other lists, so a walk that decodes each record would otherwise wait
// for memory at every block.

#include <iterator>

namespace QARN {

// visit(record) returns false to stop.
template <typename Iterator, typename Visit>
void walkRecords(Iterator first, Iterator last, Visit visit)
{
    constexpr int kAhead = 24;  // records, a little over two blocks
    Iterator ahead = first;
    for (int i = 0; i < kAhead && ahead != last; ++i)
        ++ahead;
    for (; first != last; ++first) {
        if (ahead != last) {
            __builtin_prefetch(&*ahead);
            ++ahead;
        }
        if (!visit(*first))
            return;
    }
}

} // namespace QARN
