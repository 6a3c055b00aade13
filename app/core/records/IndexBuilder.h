#pragma once
// The per-second index of one record list, built while its records are
// appended. Slot s holds the position of the first record at which the
// running maximum of the stamps reaches s, so a lookup in second s skips
// every record before it, also in lists whose stamps run backwards
// somewhere; slots no record reaches hold the list's size. Records arrive
// in time order within a file, so nearly every record costs one comparison.
//
// The slot count depends on the data set's end and the list's size, known
// only when the load is over: slots are written in advance up to a bound,
// and finish() settles the count.

#include "RecordData.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace QARN {

// Where a scan for time t may start in an indexed list: every record
// before this position is stamped before t.
std::size_t indexStart(const RecordIdList& list, double t);

class IndexBuilder {
public:
    // `endBound`: no slot past the one of this time is written before
    // finish() (the data set's end cannot lie much later). `mostRecords`:
    // the most records the list can get, which bounds the slots reserved.
    explicit IndexBuilder(double endBound = std::numeric_limits<double>::infinity(),
                          std::size_t mostRecords = std::numeric_limits<std::size_t>::max())
        : mEndBound(endBound), mMostRecords(mostRecords)
    {
    }

    // Record `position` of `list`, stamped `time`, was appended.
    void add(RecordIdList& list, std::size_t position, double time)
    {
        if (!(time >= mHighest)) {
            mOrdered = false;
            return;
        }
        mHighest = time;
        if (time >= mUnwritten)
            reach(list, position, time);
    }

    // Gives the list its final `slots` slots and its ordered flag.
    void finish(RecordIdList& list, std::size_t slots);

private:
    // A record that is the first to reach some slot not yet written.
    struct Reach {
        std::size_t position;
        double time;
    };

    void reach(RecordIdList& list, std::size_t position, double time);
    // Makes room for the list's next slot.
    void grow(RecordIdList& list) const;
    // Writes slots up to `limit` (exclusive) from the pending reaches.
    void write(RecordIdList& list, std::size_t limit);

    double mEndBound;
    std::size_t mMostRecords;
    double mHighest = -std::numeric_limits<double>::infinity();
    double mUnwritten = 0.0;  // the first slot not yet written
    bool mOrdered = true;
    std::vector<Reach> mPending;
    std::size_t mPendingHead = 0;
};

} // namespace QARN
