/*
 * Builds and queries what the fault-matrix page shows. setData derives one bit mask per error type
 * from the matrix's bits and drops any record. updateRecord then decodes each frame's fault word
 * and turns the sequence of words into per-band change lists that run to the record's end. wordAt
 * and cellActive find the word in force at a time, while xOf and spans map band changes onto pixel
 * columns. Calling setData after updateRecord discards the record, so the record must be passed in
 * again.
 */
#include "FaultMatrixTimeline.h"

#include "RecordData.h"

#include <algorithm>

namespace QARN {

namespace {

// Bytes 4..7 of the frame: the fault word, big-endian.
std::uint32_t faultWord(const RecordEntry& entry)
{
    // Example: bytes 4..7 of 0x00 0x00 0x01 0x02 give 0x102, which sets bits 1 and 8.
    return static_cast<std::uint32_t>(entry.data[4]) << 24 | static_cast<std::uint32_t>(entry.data[5]) << 16 |
           static_cast<std::uint32_t>(entry.data[6]) << 8 | static_cast<std::uint32_t>(entry.data[7]);
}

} // namespace

void FaultMatrixTimeline::setData(const FaultMatrix& matrix)
{
    mId = matrix.id;
    mName = matrix.name;
    mBits = matrix.bits;
    mTypeMasks = {};
    for (const auto& [bit, parameter] : mBits) {
        // Bit numbers come from the profile file: only 0..31 name a bit.
        if (bit < 0 || bit >= kBits)
            continue;
        // Only types Info..Fault map to a band. For example, an Info parameter on bit 5 sets bit 5
        // of mTypeMasks[0].
        if (parameter.errorType >= TypeInfo && parameter.errorType <= TypeFault)
            mTypeMasks[static_cast<std::size_t>(parameter.errorType - TypeInfo)] |= 1u << bit;
    }
    // The bands depend on the masks just rebuilt, so any earlier record is dropped rather than
    // kept with stale bands.
    updateRecord(nullptr);
}

int FaultMatrixTimeline::bitType(int bit) const
{
    const auto it = mBits.find(bit);
    return it == mBits.end() ? TypeNone : it->second.errorType;
}

void FaultMatrixTimeline::updateRecord(const RecordData* record)
{
    mWords.clear();
    for (auto& band : mBands)
        band.clear();
    mHasRecord = record != nullptr;
    mOrdered = true;
    if (!record)
        return;
    mStart = record->start;
    mEnd = record->end;
    const auto list = record->ids.find(static_cast<std::uint32_t>(mId));
    // A record without words under this id still counts as a record, but the words and every band
    // stay empty.
    if (list == record->ids.end() || list->second.entries.empty())
        return;

    mWords.reserve(list->second.entries.size());
    for (const RecordEntry& entry : list->second.entries) {
        // Written as a negated >= so that a NaN time also marks the list as unordered, which makes
        // wordAt search linearly.
        if (!mWords.empty() && !(entry.time >= mWords.back().time))
            mOrdered = false;
        mWords.push_back({entry.time, faultWord(entry)});
    }

    std::array<bool, kBands> previous{};
    for (std::size_t i = 0; i < mWords.size(); ++i) {
        for (int b = 0; b < kBands; ++b) {
            const bool active = (mWords[i].bits & mTypeMasks[static_cast<std::size_t>(b)]) != 0;
            // Only changes are stored. Example: words 0x1, 0x3, 0x0 at times 1, 2, 3 with Info
            // mask 0x1 give Info changes (1, on) and (3, off).
            if (i == 0 || active != previous[static_cast<std::size_t>(b)])
                mBands[static_cast<std::size_t>(b)].push_back({mWords[i].time, active});
            previous[static_cast<std::size_t>(b)] = active;
        }
    }
    // The last word holds until the record ends, and so do the bands.
    const double close = std::max(mWords.back().time, mEnd);
    // The closing entry gives spans() an end column for the last state.
    for (int b = 0; b < kBands; ++b)
        mBands[static_cast<std::size_t>(b)].push_back({close, previous[static_cast<std::size_t>(b)]});
}

std::optional<std::uint32_t> FaultMatrixTimeline::wordAt(double t) const
{
    // Example: with kLead at 0.01, a word recorded at 5.008 already counts at t = 5.0.
    const double limit = t + kLead;
    const auto later = [limit](const Word& w) { return w.time > limit; };
    // The first word recorded after the limit; the one before it is in force.
    std::vector<Word>::const_iterator next;
    // Bisection needs sorted times; otherwise the first later word in file order is taken.
    if (mOrdered)
        next = std::upper_bound(mWords.begin(), mWords.end(), limit,
                                [](double l, const Word& w) { return l < w.time; });
    else
        next = std::find_if(mWords.begin(), mWords.end(), later);
    if (next == mWords.begin())
        return std::nullopt;
    // Past the last word, its state holds only up to mEnd; the negated test also rejects a NaN t.
    if (next == mWords.end() && !(t <= mEnd))
        return std::nullopt;
    return std::prev(next)->bits;
}

bool FaultMatrixTimeline::cellActive(int bit, double t) const
{
    if (bit < 0 || bit >= kBits)
        return false;
    const std::optional<std::uint32_t> word = wordAt(t);
    return word && (*word >> bit & 1u) != 0;
}

int FaultMatrixTimeline::xOf(double t, int width) const
{
    if (!mHasRecord || !(mEnd > mStart) || width <= 0)
        return 0;
    // Example: start 0, end 10, width 200 and t 2.5 give column 50. Times past the end clamp to
    // width, and negative or NaN results become 0.
    const double x = width / (mEnd - mStart) * (t - mStart);
    if (!(x >= 0.0))
        return 0;
    return x >= width ? width : static_cast<int>(x);
}

std::vector<FaultMatrixTimeline::Span> FaultMatrixTimeline::spans(Band band, int width) const
{
    std::vector<Span> result;
    const std::vector<Change>& changes = mBands[band];
    for (std::size_t i = 1; i < changes.size(); ++i) {
        const int x0 = xOf(changes[i - 1].time, width);
        // Each span stops one column before the next change's column, so neighbouring spans never
        // overlap, and two changes in one column give no span.
        const int x1 = xOf(changes[i].time, width) - 1;
        if (x1 >= x0)
            result.push_back({x0, x1, changes[i - 1].active});
    }
    return result;
}

QColor FaultMatrixTimeline::bandColour(Band band)
{
    switch (band) {
    case BandInfo:
        return QColor(150, 150, 255);
    case BandWarning:
        return QColor(255, 200, 150);
    case BandFault:
        return QColor(255, 150, 150);
    }
    return QColor(Qt::white);
}

std::optional<QColor> FaultMatrixTimeline::cellColour(int type, bool active)
{
    // A bit without a parameter is white in any state, and an inactive typed bit is pale green.
    if (type == TypeNone)
        return QColor(Qt::white);
    if (!active)
        return QColor(220, 255, 220);
    if (type >= TypeInfo && type <= TypeFault)
        return bandColour(static_cast<Band>(type - TypeInfo));
    // An active cell whose type is outside 0..3 is left unfilled.
    return std::nullopt;
}

} // namespace QARN
