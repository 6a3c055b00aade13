#include "ValueTableRows.h"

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
        for (const RecordEntry& sample : samples->second.entries)
            mKeys.push_back(sample.tenths);
    }
    std::sort(mKeys.begin(), mKeys.end());
    mKeys.erase(std::unique(mKeys.begin(), mKeys.end()), mKeys.end());
}

int ValueTableRows::rowOf(std::uint32_t key) const
{
    const auto it = std::lower_bound(mKeys.begin(), mKeys.end(), key);
    if (it == mKeys.end() || *it != key)
        return -1;
    return static_cast<int>(it - mKeys.begin());
}

QString ValueTableRows::timeText(int row) const
{
    return ReplayTime::clockTimeOfMs(static_cast<std::int64_t>(timeMs(row))).toString(QStringLiteral("hh:mm:ss.zzz"));
}

} // namespace QARN
