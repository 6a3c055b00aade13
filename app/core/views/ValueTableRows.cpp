/*
 * Builds the value table's row keys and each parameter's cells. build merges the tenth-of-a-second
 * keys of all the given parameters' samples into one sorted list without repeats. cellsOf then
 * places each sample of one parameter on its row in that list and keeps the last sample per row.
 * build must run before cellsOf, rowOf, rowAtOrBefore and the time texts, since all of them read
 * the keys.
 */
#include "ValueTableRows.h"

#include "ListWalk.h"
#include "ReplayTime.h"

namespace QARN {

std::vector<ProfileParameter> ValueTableRows::selectedParameters(ProfileInfo& info)
{
    std::vector<ProfileParameter> selected;
    for (const auto& device : info.devices)
        for (const auto& item : device.second.parameters)
            if (item.second.selected)
                selected.push_back(item.second);
    return selected;
}

QString ValueTableRows::head(const ProfileParameter& parameter)
{
    if (parameter.currentUnit.isEmpty())
        return parameter.name;
    return parameter.name + QStringLiteral(" [") + parameter.currentUnit + QLatin1Char(']');
}

void ValueTableRows::build(const RecordData& record, const std::vector<ProfileParameter>& parameters)
{
    mKeys.clear();
    for (const ProfileParameter& parameter : parameters) {
        const auto samples = record.ids.find(static_cast<std::uint32_t>(parameter.canId));
        if (samples == record.ids.end())
            continue;
        const auto& entries = samples->second.entries;
        walkRecords(entries.cbegin(), entries.cend(), [&](const RecordEntry& sample) {
            mKeys.push_back(sample.tenths);
            return true;
        });
    }
    std::sort(mKeys.begin(), mKeys.end());
    // Sorted so that equal keys are adjacent, which unique needs: keys 30, 10, 30 become 10, 30.
    mKeys.erase(std::unique(mKeys.begin(), mKeys.end()), mKeys.end());
}

int ValueTableRows::rowOf(std::uint32_t key) const
{
    const auto it = std::lower_bound(mKeys.begin(), mKeys.end(), key);
    if (it == mKeys.end() || *it != key)
        return -1;
    return static_cast<int>(it - mKeys.begin());
}

int ValueTableRows::rowAtOrBefore(std::uint32_t key) const
{
    const auto after = std::upper_bound(mKeys.begin(), mKeys.end(), key);
    // Keys 10, 20, 30 and key 25: upper_bound lands on 30 at index 2, so the row is 1. A key below
    // 10 gives 0.
    return after == mKeys.begin() ? 0 : static_cast<int>(after - mKeys.begin()) - 1;
}

std::vector<ValueTableRows::Cell> ValueTableRows::cellsOf(const RecordData& record, const ProfileParameter& parameter) const
{
    std::vector<Cell> cells;
    const auto samples = record.ids.find(static_cast<std::uint32_t>(parameter.canId));
    if (samples == record.ids.end())
        return cells;
    const auto& entries = samples->second.entries;
    const std::size_t count = std::min<std::size_t>(entries.size(), UINT32_MAX);
    cells.reserve(count);
    bool inOrder = true;
    std::size_t at = 0;  // the row of the sample before: samples mostly come in time order
    std::uint32_t j = 0;
    walkRecords(entries.cbegin(), entries.cbegin() + static_cast<std::ptrdiff_t>(count), [&](const RecordEntry& sample) {
        const std::uint32_t key = sample.tenths;
        // Fast path for samples in time order: same key as the previous sample, or the next key.
        // Anything else falls back to binary search.
        if (at >= mKeys.size() || mKeys[at] != key) {
            if (at + 1 < mKeys.size() && mKeys[at + 1] == key)
                ++at;
            else
                at = static_cast<std::size_t>(std::lower_bound(mKeys.begin(), mKeys.end(), key) - mKeys.begin());
        }
        const int row = static_cast<int>(at);
        // Consecutive samples in one tenth share a cell, and the later one replaces the earlier.
        if (!cells.empty() && cells.back().row == row)
            cells.back().sample = j;  // a later sample in the same tenth wins
        else {
            // Once a row arrives below the one before it, the cells need sorting afterwards: rows
            // 3, 5, 4 clear the flag at 4.
            inOrder = inOrder && (cells.empty() || cells.back().row < row);
            cells.push_back({row, j});
        }
        ++j;
        return true;
    });
    if (!inOrder) {
        // Stamps running backwards: by row, the last sample of each.
        std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.row < b.row; });
        std::size_t kept = 0;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (kept > 0 && cells[kept - 1].row == cells[i].row)
                cells[kept - 1] = cells[i];
            else
                cells[kept++] = cells[i];
        }
        cells.resize(kept);
    }
    return cells;
}

QString ValueTableRows::timeText(int row) const
{
    // clockTimeOfMs wraps at 24 hours, so key 864001 (86400.1 s) reads 00:00:00.100.
    return ReplayTime::clockTimeOfMs(static_cast<std::int64_t>(timeMs(row))).toString(QStringLiteral("hh:mm:ss.zzz"));
}

} // namespace QARN
