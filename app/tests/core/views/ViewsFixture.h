#pragma once
// Small profiles and records built in memory for the analysis views' tests:
// devices and parameters in a chosen order, threshold lists, enumerations,
// and samples that decode to chosen values.

#include "Profile.h"
#include "RecordData.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <utility>

// Readable failures for texts and colours.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QColor& colour, std::ostream* out)
{
    *out << colour.name(QColor::HexArgb).toStdString();
}

namespace viewstest {

// CANaerospace type codes the decoder reads.
constexpr int kFloat = 2;
constexpr int kShort = 6;
constexpr int kBShort = 8;
constexpr int kUnknownType = 99;

extern const QColor kGreen;
extern const QColor kYellow;
extern const QColor kRed;

// Threshold list: 0 OK green, 100 WARNING yellow, 120 LIMIT red.
int addStandardThresholds(QARN::Profile& profile);
int addEnum(QARN::Profile& profile, const QString& name, std::initializer_list<std::pair<int, const char*>> values);

// Appends a device (numbered in order) and returns its number.
int addDevice(QARN::Profile& profile, const QString& name);
// Appends a parameter to a device and returns a reference to it in the
// profile. Float values at bytes 4..7 unless the type says otherwise.
QARN::ProfileParameter& addParameter(QARN::Profile& profile, int device, const QString& name, std::uint32_t canId,
                                     int dataType = kFloat, int thresholdId = 0, const QString& unit = QString());

// A frame of `canId` at `time` whose value bytes hold `value` as the type
// says (float; 16-bit integer in bytes 4..5 for SHORT and BSHORT).
QARN::RecordEntry sample(std::uint32_t canId, double time, double value, int dataType = kFloat);
// Appends samples to the record, keeping start and end up to date.
void add(QARN::RecordData& record, const QARN::RecordEntry& entry);
void addSeries(QARN::RecordData& record, std::uint32_t canId, double t0, double step,
               std::initializer_list<double> values, int dataType = kFloat);

} // namespace viewstest
