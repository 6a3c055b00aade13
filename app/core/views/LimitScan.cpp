#include "LimitScan.h"

#include "Profile.h"
#include "RecordData.h"
#include "ScanEntry.h"

namespace QARN {

namespace {

// The decoder prints a value that is not a number with its sign: "-nan" is
// no exceedance either.
bool isNotANumber(const QString& text)
{
    return text == QLatin1String("nan") || text == QLatin1String("-nan");
}

} // namespace

void LimitScan::scan(RecordData& record, Profile& profile)
{
    record.limits.clear();
    // Kept across samples and parameters: the profile sets no state for
    // enumerations and for types it cannot render, so such a parameter keeps
    // the state it found and never rises.
    int state = StateOk;
    for (const auto& device : profile.data().devices) {
        for (const auto& item : device.second.parameters) {
            const ProfileParameter& parameter = item.second;
            const auto samples = record.ids.find(static_cast<std::uint32_t>(parameter.canId));
            if (samples == record.ids.end())
                continue;
            int previous = StateLimit;
            for (const RecordEntry& sample : samples->second.entries) {
                QColor colour;
                const QString text = profile.getDataString(sample, parameter, state, colour);
                const bool rise = (previous == StateOk && state != StateOk)
                    || (previous == StateWarning && state == StateLimit);
                if (rise && !isNotANumber(text))
                    record.limits.push_back(makeScanEntry<RecordLimit>(device.second, parameter, sample, text, colour));
                previous = state;
            }
        }
    }
    record.limits.sort();
}

} // namespace QARN
