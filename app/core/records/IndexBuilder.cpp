#include "IndexBuilder.h"

#include "StampLimits.h"

#include <algorithm>
#include <cmath>

namespace QARN {

namespace {

// Slots reserved at once: the data set's seconds as far as known, at most
// about ten days of them, and no more than the list's records can fill.
// A list takes them only once it outgrows its first few minutes.
constexpr std::size_t kReservedSlots = 1u << 20;
constexpr std::size_t kReservedRecords = kReservedSlots;
constexpr std::size_t kFirstSlots = 256;

std::uint32_t slotValue(std::size_t position)
{
    return static_cast<std::uint32_t>(std::min<std::size_t>(position, UINT32_MAX));
}

} // namespace

std::size_t indexStart(const RecordIdList& list, double t)
{
    if (!(t >= 0.0) || list.index.empty())
        return 0;
    // Records before slot s's position never reach s, so lie before t.
    const double second = std::floor(t);
    const std::size_t slot = second < static_cast<double>(list.index.size())
        ? static_cast<std::size_t>(second) : list.index.size() - 1;
    return std::min<std::size_t>(list.index[slot], list.entries.size());
}

void IndexBuilder::reach(RecordIdList& list, std::size_t position, double time)
{
    // An earlier reach that gets as far (to the same whole second) is first
    // for every slot this one could fill.
    if (mPendingHead == mPending.size() || std::floor(time) > std::floor(mPending.back().time))
        mPending.push_back({position, time});
    // The slots of a corrupt stamp far ahead stay pending: at most
    // kSlotsPerRecord per record present are written before the end is known.
    write(list, stamps::indexSlots(mEndBound, position + 1));
}

void IndexBuilder::grow(RecordIdList& list) const
{
    // Grown in two steps, the second to all the list may need: a vector
    // doubling among the lists' record blocks scatters the allocator's free
    // memory, and every block then costs more.
    const std::size_t most = std::min<std::size_t>(
        stamps::indexSlots(mEndBound, std::min(mMostRecords, kReservedRecords)), kReservedSlots);
    list.index.reserve(list.index.capacity() == 0 ? std::min(most, kFirstSlots) : most);
}

void IndexBuilder::write(RecordIdList& list, std::size_t limit)
{
    std::size_t next = list.index.size();
    while (next < limit && mPendingHead < mPending.size()) {
        const Reach& r = mPending[mPendingHead];
        if (r.time < static_cast<double>(next)) {
            ++mPendingHead;  // it reaches no slot from here on
            continue;
        }
        if (list.index.size() == list.index.capacity())
            grow(list);
        list.index.push_back(slotValue(r.position));
        ++next;
    }
    if (mPendingHead == mPending.size()) {
        mPending.clear();
        mPendingHead = 0;
    }
    mUnwritten = static_cast<double>(next);
}

void IndexBuilder::finish(RecordIdList& list, std::size_t slots)
{
    write(list, slots);
    const std::uint32_t past = slotValue(list.entries.size());
    list.index.resize(slots, past);
    list.index.shrink_to_fit();
    list.ordered = mOrdered;
}

} // namespace QARN
