// Value decoding of the profile: frame bytes to engineering values, display
// texts and threshold states.
#include "Profile.h"
#include "ProfileDecoding.h"

#include "ByteOrder.h"
#include "RecordData.h"

#include <cmath>
#include <cstring>

namespace QARN {

using decoding::Rule;

namespace {

// 10 km in degrees of latitude: 10000 / (60 * 1852).
constexpr double kCoordinateJump = 0.08999280057595392;
constexpr double kRadiansPerDegree = 0.017453292519943295;
// Display precision beyond this only prints noise (and a hostile profile
// could ask for millions of digits).
constexpr int kMaxPrecision = 30;

const QColor kNeutralColour(255, 255, 255, 255);

// A copy of a record's stored bytes with checked, big-endian reads.
class FrameBytes {
public:
    explicit FrameBytes(const RecordEntry& entry) { std::memcpy(mBytes, &entry, decoding::kStoredBytes); }

    uint8_t byte(int at) const { return mBytes[at]; }
    uint16_t u16(int at) const
    {
        uint16_t v;
        std::memcpy(&v, mBytes + at, sizeof v);
        swap2(&v);
        return v;
    }
    uint32_t u32(int at) const
    {
        uint32_t v;
        std::memcpy(&v, mBytes + at, sizeof v);
        swap4(&v);
        return v;
    }

private:
    unsigned char mBytes[decoding::kStoredBytes];
};

float asFloat(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// The raw value of a rule as the number getDouble starts from (before
// scaling); bit fields are already cut out.
double rawValue(Rule rule, const FrameBytes& bytes, const ProfileParameter& p)
{
    const int at = p.startByte;
    switch (rule) {
    case Rule::Float: return asFloat(bytes.u32(at));
    case Rule::Long: return static_cast<float>(static_cast<int32_t>(bytes.u32(at)));
    case Rule::ULong: return static_cast<float>(bytes.u32(at));
    case Rule::BLong: return decoding::bitField(bytes.u32(at), p.startBit, p.endBit, 32);
    case Rule::Short: return static_cast<int16_t>(bytes.u16(at));
    case Rule::UShort: return bytes.u16(at);
    case Rule::BShort: return decoding::bitField(bytes.u16(at), p.startBit, p.endBit, 16);
    case Rule::Char: return static_cast<int8_t>(bytes.byte(at));
    case Rule::UChar: return bytes.byte(at);
    case Rule::None: break;
    }
    return 0.0;
}

// The rule a parameter decodes with, or None when its value would lie
// outside the stored bytes.
Rule readableRule(int code, int32_t startByte)
{
    const Rule rule = decoding::ruleOf(code);
    return decoding::insideRecord(startByte, decoding::valueWidth(rule)) ? rule : Rule::None;
}

bool isBitField(Rule rule)
{
    return rule == Rule::BLong || rule == Rule::BShort;
}

// The jump filter of one coordinate: the first five values away from 0 are
// taken as they come; after them a jump beyond `limit` degrees keeps the
// last value.
double filterCoordinate(double c, uint32_t& accepted, double& last, double limit)
{
    if (accepted < 5) {
        if (std::fabs(c) > 0.001)
            ++accepted;
        last = c;
        return c;
    }
    if (std::fabs(c - last) > limit)
        return last;
    last = c;
    return c;
}

int displayPrecision(int32_t precision)
{
    return precision < 0 ? 0 : (precision > kMaxPrecision ? kMaxPrecision : precision);
}

} // namespace

double Profile::getDouble(const RecordEntry& entry, const ProfileParameter& parameter, int& state, QColor& colour, bool scale)
{
    const Rule rule = readableRule(parameter.dataType, parameter.startByte);
    if (rule == Rule::None)
        return 0.0;
    const FrameBytes bytes(entry);
    double value = rawValue(rule, bytes, parameter);
    if (scale && !isBitField(rule))
        value = value * parameter.factor + parameter.offset;
    if (rule == Rule::Float) {
        if (parameter.role == QLatin1String("Latitude"))
            value = calcCoordinateLat(value, entry.time);
        else if (parameter.role == QLatin1String("Longitude"))
            value = calcCoordinateLong(value, entry.time);
    }
    getThreshold(parameter, value, state, colour);
    // Bit fields are codes, not quantities: never converted.
    return isBitField(rule) ? value : convertUnit(parameter, value);
}

double Profile::getDouble(const RecordEntry& entry, const ProfileParameter& parameter, bool scale)
{
    int state = StateOk;
    QColor colour;
    return getDouble(entry, parameter, state, colour, scale);
}

double Profile::getDouble(const RecordEntry& entry, bool scale)
{
    const ProfileParameter& parameter = mInfo.parametersById[entry.canId];
    return getDouble(entry, parameter, scale);
}

QString Profile::getDataString(const RecordEntry& entry, const ProfileParameter& parameter, int& state, QColor& colour)
{
    const Rule rule = readableRule(parameter.dataType, parameter.startByte);
    if (rule == Rule::None)
        return QString::asprintf("Datatype %d not implemented", static_cast<int>(entry.data[1]));

    const FrameBytes bytes(entry);
    const double factor = parameter.factor;
    const double offset = parameter.offset;
    const int at = parameter.startByte;

    // The integer forms print the scaled value narrowed back into the raw
    // field's type (that of `rawField`), and that narrowed value is what the
    // thresholds see. In
    // the imperial system the text is the converted value rounded to a whole
    // number instead (a conversion rarely lands on one, and truncating would
    // turn 13.999... into 13); thresholds stay metric. It is not narrowed
    // into the raw field, which a converted value may outgrow (10 km is
    // 32808 ft).
    auto integerText = [&](double scaled, auto rawField) {
        const int32_t narrowed = decoding::narrow<decltype(rawField)>(scaled);
        getThreshold(parameter, narrowed, state, colour);
        if (mCurrentUnit == UnitImperial)
            return QString::asprintf("%lld", static_cast<long long>(decoding::narrow<int64_t>(
                                                 std::round(convertUnit(parameter, scaled)))));
        return QString::asprintf("%d", narrowed);
    };

    switch (rule) {
    case Rule::Float: {
        float value = static_cast<float>(asFloat(bytes.u32(at)) * factor + offset);
        if (parameter.role == QLatin1String("Latitude"))
            value = static_cast<float>(calcCoordinateLat(value, entry.time));
        else if (parameter.role == QLatin1String("Longitude"))
            value = static_cast<float>(calcCoordinateLong(value, entry.time));
        getThreshold(parameter, value, state, colour);
        const QByteArray format = QByteArray("%.") + QByteArray::number(displayPrecision(parameter.precision)) + "f";
        return QString::asprintf(format.constData(), convertUnit(parameter, value));
    }
    case Rule::Long:
        return integerText(static_cast<float>(static_cast<int32_t>(bytes.u32(at))) * factor + offset, int32_t{});
    case Rule::ULong: {
        const double scaled = static_cast<double>(bytes.u32(at)) * factor + offset;
        getThreshold(parameter, scaled, state, colour);
        const QByteArray format = QByteArray("%.") + QByteArray::number(displayPrecision(parameter.precision)) + "g";
        return QString::asprintf(format.constData(), convertUnit(parameter, scaled));
    }
    case Rule::Short:
        return integerText(static_cast<int16_t>(bytes.u16(at)) * factor + offset, int16_t{});
    case Rule::UShort:
        return integerText(bytes.u16(at) * factor + offset, uint16_t{});
    case Rule::Char:
        return integerText(static_cast<int8_t>(bytes.byte(at)) * factor + offset, int8_t{});
    case Rule::UChar:
        return integerText(bytes.byte(at) * factor + offset, uint8_t{});
    case Rule::BLong:
    case Rule::BShort: {
        const bool longForm = rule == Rule::BLong;
        const int32_t field = static_cast<int32_t>(longForm
            ? decoding::bitField(bytes.u32(at), parameter.startBit, parameter.endBit, 32)
            : decoding::bitField(bytes.u16(at), parameter.startBit, parameter.endBit, 16));
        colour = kNeutralColour;
        auto enumeration = mInfo.enums.find(parameter.enumId);
        if (enumeration == mInfo.enums.end())
            return longForm ? QString::asprintf("%d: Invalid ENUM Type", field) : QString::asprintf("%d", field);
        auto value = enumeration->second.values.find(field);
        if (value == enumeration->second.values.end())
            return longForm ? QString::asprintf("%d: Invalid ENUM Value", field) : QString::asprintf("%d", field);
        return QString::asprintf("%d: ", field) + value->second.label;
    }
    case Rule::None:
        break;
    }
    return QString();
}

int Profile::getInt(const RecordEntry& entry, const ProfileParameter& parameter)
{
    // The frame names its own type here, not the parameter.
    Rule rule = readableRule(entry.data[1], parameter.startByte);
    if (rule == Rule::Float)
        rule = Rule::None;
    if (rule == Rule::None)
        return 0;
    const FrameBytes bytes(entry);
    const int at = parameter.startByte;
    switch (rule) {
    case Rule::Long:
    case Rule::ULong: return static_cast<int32_t>(bytes.u32(at));
    case Rule::BLong: return static_cast<int32_t>(decoding::bitField(bytes.u32(at), parameter.startBit, parameter.endBit, 32));
    case Rule::Short: return static_cast<int16_t>(bytes.u16(at));
    case Rule::UShort: return bytes.u16(at);
    case Rule::BShort: return static_cast<int32_t>(decoding::bitField(bytes.u16(at), parameter.startBit, parameter.endBit, 16));
    case Rule::Char: return static_cast<int8_t>(bytes.byte(at));
    case Rule::UChar: return bytes.byte(at);
    case Rule::Float:
    case Rule::None: break;
    }
    return 0;
}

int Profile::getInt(const RecordEntry& entry)
{
    const ProfileParameter& parameter = mInfo.parametersById[entry.canId];
    return getInt(entry, parameter);
}

void Profile::getThreshold(const ProfileParameter& parameter, double value, int& state, QColor& colour)
{
    colour = kNeutralColour;
    state = StateOk;
    auto list = mInfo.thresholds.find(parameter.thresholdId);
    if (list == mInfo.thresholds.end())
        return;
    for (const ProfileThrValue& entry : list->second.values) {
        if (entry.value > value)
            break;
        colour = entry.colour;
        state = entry.state;
    }
}

double Profile::convertUnit(const ProfileParameter& parameter, double value)
{
    if (mCurrentUnit != UnitImperial)
        return value;
    // Every decoded value passes here: the key is built in a buffer kept
    // from call to call instead of a new string each time.
    const QString& metric = parameter.unit[UnitMetric];
    const QString& imperial = parameter.unit[UnitImperial];
    mUnitKey.resize(0);
    mUnitKey.reserve(metric.size() + 1 + imperial.size());
    mUnitKey.append(metric).append(QLatin1Char('_')).append(imperial);
    auto it = mInfo.units.find(mUnitKey);
    if (it == mInfo.units.end())
        it = mInfo.units.emplace(unitConversionKey(metric, imperial), ProfileUnit()).first;
    return value * it->second.factor + it->second.offset;
}

double Profile::calcCoordinate(double value)
{
    double whole = 0.0;
    const double fraction = std::modf(value / 100.0, &whole);
    const double minutes = static_cast<float>(fraction);
    return whole + minutes * 100.0 / 60.0;
}

double Profile::calcCoordinateLat(double value, double /*time*/)
{
    return filterCoordinate(calcCoordinate(value), mLatitudeCount, mLastLatitude, kCoordinateJump);
}

double Profile::calcCoordinateLong(double value, double /*time*/)
{
    // The jump limit is 10 km along the parallel of the last latitude.
    const double limit = kCoordinateJump / std::cos(kRadiansPerDegree * mLastLatitude);
    return filterCoordinate(calcCoordinate(value), mLongitudeCount, mLastLongitude, limit);
}

void Profile::resetCoordinates()
{
    mLatitudeCount = 0;
    mLongitudeCount = 0;
}

QString Profile::getEnumValue(int /*enumId*/, int /*value*/)
{
    return QString();
}

} // namespace QARN
