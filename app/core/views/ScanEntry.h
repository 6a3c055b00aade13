#pragma once
// Fills one entry of the limit or warning list: both lists carry the same
// fields, built the same way from a device, a parameter and one sample.

#include "ProfileTypes.h"
#include "RecordData.h"

#include <QColor>
#include <QString>

namespace QARN {

template <typename Entry>
Entry makeScanEntry(const ProfileDevice& device, const ProfileParameter& parameter, const RecordEntry& sample,
                    const QString& valueText, const QColor& colour)
{
    Entry entry;
    entry.time = sample.time;
    const QString designation = device.name + QLatin1Char(' ') + parameter.name;
    const QString value = valueText + QLatin1Char(' ') + parameter.currentUnit;
    entry.designation = designation.toStdString();
    entry.valueText = value.toStdString();
    entry.text = designation + QLatin1Char(' ') + value;
    entry.colour = colour;
    entry.key = tenthsOf(sample.time);
    return entry;
}

} // namespace QARN
