/*
 * Fills the record's warning list from every profile parameter whose enumeration is named
 * WarningLamp, then sorts it. It walks each such parameter's samples in list order and adds an
 * entry when a sample's non-zero value differs from the last one listed. Only those samples are
 * rendered as text, and their colour comes from lampColour. Values 0, 1, 1, 2 give entries at the
 * second and fourth samples.
 */
#include "WarningScan.h"

#include "Profile.h"
#include "RecordData.h"
#include "ScanEntry.h"

namespace QARN {

namespace {

bool isWarningLamp(ProfileInfo& info, const ProfileParameter& parameter)
{
    // An enumId with no enumeration in the profile counts as no lamp.
    const auto enumeration = info.enums.find(parameter.enumId);
    return enumeration != info.enums.end() && enumeration->second.name == QLatin1String("WarningLamp");
}

} // namespace

QColor WarningScan::lampColour(int value, const QColor& profileColour)
{
    // Values 1 and 2 get fixed colours; any other value keeps the colour the profile gave.
    if (value == 1)
        return QColor(255, 150, 100);
    if (value == 2)
        return QColor(255, 100, 100);
    return profileColour;
}

void WarningScan::scan(RecordData& record, Profile& profile)
{
    record.warnings.clear();
    ProfileInfo& info = profile.data();
    for (const auto& device : info.devices) {
        for (const auto& item : device.second.parameters) {
            const ProfileParameter& parameter = item.second;
            if (!isWarningLamp(info, parameter))
                continue;
            const auto samples = record.ids.find(static_cast<std::uint32_t>(parameter.canId));
            if (samples == record.ids.end())
                continue;
            // Starting at 0 means the first non-zero value always makes an entry.
            int previous = 0;
            for (const RecordEntry& sample : samples->second.entries) {
                const int value = profile.getInt(sample, parameter);
                if (value == 0 || value == previous)
                    continue;
                // Only samples that make an entry are rendered as text.
                int state = StateOk;
                QColor colour;
                const QString text = profile.getDataString(sample, parameter, state, colour);
                record.warnings.push_back(makeScanEntry<RecordWarning>(device.second, parameter, sample, text,
                                                                       lampColour(value, colour)));
                previous = value;
            }
        }
    }
    record.warnings.sort();
}

} // namespace QARN
