/*
 * Builds profile and record contents in memory for view tests. Threshold lists, enumerations and
 * devices get the current count plus one as their id, so ids follow call order starting at 1.
 * Parameters go under their device, keyed by uid. Samples put the chosen value big-endian into the
 * value bytes that the parameters' start byte points at.
 */
#include "ViewsFixture.h"

#include <cstring>

using namespace QARN;

namespace viewstest {

const QColor kGreen(0, 192, 0);
const QColor kYellow(255, 208, 0);
const QColor kRed(255, 0, 0);

int addStandardThresholds(Profile& profile)
{
    ProfileThr list;
    list.id = static_cast<int>(profile.data().thresholds.size()) + 1;
    const struct {
        double value;
        QColor colour;
        int state;
    } entries[] = {{0.0, kGreen, StateOk}, {100.0, kYellow, StateWarning}, {120.0, kRed, StateLimit}};
    for (const auto& e : entries) {
        ProfileThrValue v;
        v.value = e.value;
        v.colour = e.colour;
        v.state = e.state;
        list.values.push_back(v);
    }
    profile.data().thresholds[list.id] = list;
    return list.id;
}

int addEnum(Profile& profile, const QString& name, std::initializer_list<std::pair<int, const char*>> values)
{
    ProfileEnum e;
    e.id = static_cast<int>(profile.data().enums.size()) + 1;
    e.name = name;
    for (const auto& value : values) {
        ProfileEnumValue v;
        v.value = value.first;
        v.label = QString::fromUtf8(value.second);
        // Values are keyed by number, so a repeated number replaces the earlier label.
        e.values[v.value] = v;
    }
    profile.data().enums[e.id] = e;
    return e.id;
}

int addDevice(Profile& profile, const QString& name)
{
    ProfileDevice device;
    device.id = static_cast<int>(profile.data().devices.size()) + 1;
    device.name = name;
    profile.data().devices[device.id] = device;
    return device.id;
}

ProfileParameter& addParameter(Profile& profile, int device, const QString& name, std::uint32_t canId, int dataType,
                               int thresholdId, const QString& unit)
{
    // `device` must be an id returned by addDevice for this profile.
    ProfileDevice& d = profile.data().devices.at(device);
    ProfileParameter p;
    p.name = name;
    p.path = d.name + "/" + name;
    p.canId = static_cast<std::int32_t>(canId);
    p.dataType = dataType;
    // Byte 4 is where sample writes the value.
    p.startByte = 4;
    p.thresholdId = thresholdId;
    p.unit[UnitMetric] = unit;
    p.unit[UnitImperial] = unit;
    p.currentUnit = unit;
    p.precision = 1;
    if (dataType == kBShort)
        p.endBit = 15;
    const int key = p.uid.value();
    // emplace keeps any parameter already stored under the same uid and returns that one.
    return d.parameters.emplace(key, p).first->second;
}

RecordEntry sample(std::uint32_t canId, double time, double value, int dataType)
{
    RecordEntry e;
    e.canId = canId;
    e.time = time;
    e.tenths = tenthsOf(time);
    // Byte 1 carries the type code; byte 0 is always 10.
    e.data[0] = 10;
    e.data[1] = static_cast<std::uint8_t>(dataType);
    if (dataType == kFloat) {
        const float f = static_cast<float>(value);
        std::uint32_t bits;
        // Copies the float's bit pattern, then stores it most significant byte first. For example,
        // 1.0f is 0x3F800000, which gives bytes 4 to 7 of 3F 80 00 00.
        std::memcpy(&bits, &f, 4);
        for (int i = 0; i < 4; ++i)
            e.data[4 + i] = static_cast<std::uint8_t>(bits >> (24 - 8 * i));
    } else {
        // Truncates toward zero to 16 bits: -2.7 becomes -2, which is 0xFFFE, so byte 4 is FF and
        // byte 5 is FE.
        const auto word = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
        e.data[4] = static_cast<std::uint8_t>(word >> 8);
        e.data[5] = static_cast<std::uint8_t>(word);
    }
    return e;
}

void add(RecordData& record, const RecordEntry& entry)
{
    // Checked before the insert, since operator[] makes `ids` non-empty. The first sample then
    // sets both start and end, whatever they held before.
    const bool first = record.ids.empty();
    record.ids[entry.canId].entries.push_back(entry);
    record.start = first ? entry.time : std::min(record.start, entry.time);
    record.end = first ? entry.time : std::max(record.end, entry.time);
}

void addSeries(RecordData& record, std::uint32_t canId, double t0, double step, std::initializer_list<double> values,
               int dataType)
{
    // Times are t0, t0+step and so on, built by repeated addition.
    double t = t0;
    for (double v : values) {
        add(record, sample(canId, t, v, dataType));
        t += step;
    }
}

} // namespace viewstest
