#pragma once
// The rows and cells of the value table: one row for every tenth of a second
// at which any selected parameter has a sample, one column per selected
// parameter after the time column.

#include "Profile.h"
#include "ProfileTypes.h"
#include "RecordData.h"

#include <QColor>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace QARN {

class ValueTableRows {
public:
    // The parameters whose selected flag is set, device by device and within
    // a device parameter by parameter, in profile order (copies: a profile
    // reload replaces the originals).
    static std::vector<ProfileParameter> selectedParameters(ProfileInfo& info);
    // "name [unit]", or the bare name when the unit text is empty.
    static QString head(const ProfileParameter& parameter);

    // Collects the sorted, distinct time keys of the parameters' samples.
    void build(const RecordData& record, const std::vector<ProfileParameter>& parameters);
    const std::vector<std::uint32_t>& keys() const { return mKeys; }
    // The row of a key that build() collected; -1 for any other key.
    int rowOf(std::uint32_t key) const;
    // The row of the last key not above `key`; 0 when there is none.
    int rowAtOrBefore(std::uint32_t key) const;

    // Which sample a row of a parameter's column shows: the last in file
    // order of those in the row's tenth, as its position in the list.
    struct Cell {
        std::int32_t row;
        std::uint32_t sample;
    };
    // The cells of a parameter's column, by row; rows without a sample of
    // it have none. (A list of 2^32 records would take 200 GB: positions
    // past that are not shown.)
    std::vector<Cell> cellsOf(const RecordData& record, const ProfileParameter& parameter) const;
    // Time-column text of a row: midnight plus key * 100 ms, "hh:mm:ss.zzz".
    QString timeText(int row) const;
    // User data of a row's time item: its time in whole milliseconds.
    std::uint64_t timeMs(int row) const { return mKeys[static_cast<std::size_t>(row)] * std::uint64_t(100); }

private:
    std::vector<std::uint32_t> mKeys;
};

} // namespace QARN
