/*
 * Tests Profile's decoding of record frames into numbers, texts, threshold states and colours, its
 * unit conversion, and its degree-and-minute coordinates with their jump filter. frame() puts a
 * type code in byte 1 and value bytes from byte 4, and parameter() says where and how to read
 * them. The Decode fixture fills profile.data() with threshold lists, enumerations and
 * conversions. getDataString and the five-argument getDouble write the fixture's state and colour,
 * which several cases preset to a marker so they can see whether a call wrote them.
 */
#include "Profile.h"
#include "RecordData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <map>

using namespace QARN;

namespace {

// Expected colour when no threshold entry applies, as with no list or a value below the first
// entry.
const QColor kWhite(255, 255, 255, 255);
const QColor kGreen(0, 192, 0);
const QColor kYellow(255, 208, 0);
const QColor kRed(255, 0, 0);

// A record whose frame names typeByte and carries the value bytes at 4..7.
RecordEntry frame(int typeByte, std::initializer_list<int> valueBytes, uint32_t canId = 100)
{
    RecordEntry entry;
    entry.data[0] = 10;
    entry.data[1] = static_cast<uint8_t>(typeByte);
    // Value bytes go most significant first: {0xFF, 0x38} is read as the 16-bit value -200.
    int i = 4;
    for (int b : valueBytes)
        entry.data[i++] = static_cast<uint8_t>(b);
    entry.canId = canId;
    return entry;
}

ProfileParameter parameter(int dataType, int startByte = 4, double factor = 1.0, double offset = 0.0)
{
    ProfileParameter p;
    p.dataType = dataType;
    p.startByte = startByte;
    p.factor = factor;
    p.offset = offset;
    return p;
}

class Decode : public testing::Test {
protected:
    // Threshold list 1: 0 OK green, 100 WARNING yellow, 120 LIMIT red.
    int addThresholds(std::initializer_list<std::tuple<double, QColor, int>> entries)
    {
        ProfileThr list;
        // Ids run 1, 2, ... in order of addition, which stays collision-free only while lists are
        // added through this function alone.
        list.id = static_cast<int>(profile.data().thresholds.size()) + 1;
        for (const auto& e : entries) {
            ProfileThrValue v;
            v.value = std::get<0>(e);
            v.colour = std::get<1>(e);
            v.state = std::get<2>(e);
            list.values.push_back(v);
        }
        profile.data().thresholds[list.id] = list;
        return list.id;
    }

    int addEnum(std::initializer_list<std::pair<int, const char*>> entries)
    {
        ProfileEnum e;
        e.id = static_cast<int>(profile.data().enums.size()) + 1;
        for (const auto& entry : entries) {
            ProfileEnumValue v;
            v.value = entry.first;
            v.label = QString::fromUtf8(entry.second);
            // Keyed by value, so a repeated value replaces the earlier label.
            e.values[v.value] = v;
        }
        profile.data().enums[e.id] = e;
        return e.id;
    }

    void addConversion(const char* metric, const char* imperial, double factor, double offset)
    {
        ProfileUnit unit;
        unit.factor = factor;
        unit.offset = offset;
        // The conversion key is the metric and imperial labels joined by an underscore, as "m_ft".
        profile.data().units[QString::fromUtf8(metric) + "_" + QString::fromUtf8(imperial)] = unit;
    }

    QString text(const RecordEntry& entry, const ProfileParameter& p)
    {
        // Writes the fixture's state and colour as a side effect.
        return profile.getDataString(entry, p, state, colour);
    }

    Profile profile;
    int state = -1;
    QColor colour;
};

} // namespace

// scaled is the raw value times factor plus offset, unscaled is the raw value, and text is what
// getDataString shows.
struct NumberCase {
    const char* what;
    int dataType;
    std::initializer_list<int> bytes;
    double factor;
    double offset;
    double scaled;
    double unscaled;
    const char* text;
};

TEST_F(Decode, ScaledTypesGiveValuesAndTexts)
{
    // SHORT {0xFF, 0x38} is -200, so -200 * 0.5 + 10 = -90. Texts are narrowed back to the type:
    // USHORT_2 shows 130672 wrapped to 65136, UCHAR_4 shows 400 as 144, CHAR shows 200 as -56, and
    // fractions are cut toward zero (-1.5 as -1, 0.5 as 0). ULONG and LONG pass through single
    // precision, so 123456789 becomes 123456792 and 16777217 becomes 16777216.
    const NumberCase cases[] = {
        {"SHORT", 6, {0xFF, 0x38}, 0.5, 10.0, -90.0, -200.0, "-90"},
        {"SHORT_2", 12, {0xFF, 0x38}, 0.5, 10.0, -90.0, -200.0, "-90"},
        {"USHORT", 7, {0xFF, 0x38}, 1.0, 0.0, 65336.0, 65336.0, "65336"},
        {"USHORT_2 wraps", 13, {0xFF, 0x38}, 2.0, 0.0, 130672.0, 65336.0, "65136"},
        {"UCHAR", 10, {100}, 2.0, 0.0, 200.0, 100.0, "200"},
        {"UCHAR_4", 16, {200}, 2.0, 0.0, 400.0, 200.0, "144"},
        {"CHAR narrowed", 9, {100}, 2.0, 0.0, 200.0, 100.0, "-56"},
        {"CHAR_2", 18, {0xFE}, 1.0, 0.5, -1.5, -2.0, "-1"},
        {"CHAR_3", 26, {0x80}, 1.0, 0.0, -128.0, -128.0, "-128"},
        {"CHAR_4", 15, {0x7F}, 1.0, 0.0, 127.0, 127.0, "127"},
        {"UCHAR_2", 19, {0xFF}, 1.0, 0.0, 255.0, 255.0, "255"},
        {"UCHAR_3", 27, {0x01}, 0.5, 0.0, 0.5, 1.0, "0"},
        {"ULONG", 4, {0x00, 0x01, 0x00, 0x00}, 1.0, 0.0, 65536.0, 65536.0, "65536"},
        {"ULONG general notation", 4, {0x07, 0x5B, 0xCD, 0x15}, 1.0, 0.0, 123456792.0, 123456792.0, "1.23457e+08"},
        {"LONG single precision", 3, {0x01, 0x00, 0x00, 0x01}, 1.0, 0.0, 16777216.0, 16777216.0, "16777216"},
        {"LONG negative", 3, {0xFF, 0xFF, 0xFF, 0x9C}, 0.5, 0.0, -50.0, -100.0, "-50"},
        {"FLOAT", 2, {0x41, 0x45, 0x87, 0x94}, 2.0, 1.0, 25.691200256347656, 12.345600128173828, "25.691200"},
    };
    for (const NumberCase& c : cases) {
        const RecordEntry entry = frame(c.dataType, c.bytes);
        const ProfileParameter p = parameter(c.dataType, 4, c.factor, c.offset);
        // true applies factor and offset; false returns the raw decoded value.
        EXPECT_DOUBLE_EQ(profile.getDouble(entry, p, true), c.scaled) << c.what;
        EXPECT_DOUBLE_EQ(profile.getDouble(entry, p, false), c.unscaled) << c.what;
        EXPECT_EQ(text(entry, p).toStdString(), c.text) << c.what;
        // No threshold list is set, so every case is OK and white.
        EXPECT_EQ(state, StateOk) << c.what;
        EXPECT_EQ(colour, kWhite) << c.what;
    }
}

TEST_F(Decode, NarrowedValueIsWhatTheThresholdSees)
{
    // Below -100 nothing applies, from -100 up to 0 is a warning, and 0 and above is OK.
    const int list = addThresholds({{-100.0, kYellow, StateWarning}, {0.0, kGreen, StateOk}});
    ProfileParameter p = parameter(9, 4, 2.0);
    p.thresholdId = list;
    const RecordEntry entry = frame(9, {100});

    // The number judged here is the scaled 200, so the result is OK and green.
    EXPECT_DOUBLE_EQ(profile.getDouble(entry, p, state, colour, true), 200.0);
    EXPECT_EQ(state, StateOk);
    EXPECT_EQ(colour, kGreen);

    // The text narrows 200 to a signed byte, -56, and the threshold judges that -56, which gives a
    // warning.
    EXPECT_EQ(text(entry, p), QStringLiteral("-56"));
    EXPECT_EQ(state, StateWarning);
    EXPECT_EQ(colour, kYellow);
}

TEST_F(Decode, ThresholdStopsAtFirstEntryAbove)
{
    // ascending has 0, 100 and 120 in order; unordered lists 120 before 100.
    const int ascending = addThresholds({{0.0, kGreen, StateOk}, {100.0, kYellow, StateWarning}, {120.0, kRed, StateLimit}});
    const int unordered = addThresholds({{120.0, kRed, StateLimit}, {100.0, kYellow, StateWarning}});
    struct Case { int list; double value; int state; QColor colour; };
    // Each entry at or below the value is taken, and the scan stops at the first entry above it.
    // So 100.0 takes 100's warning, and -1.0 takes none (OK, white). NaN is never found above an
    // entry, so it runs to the last one, red. In the unordered list, 110 stops at 120 before
    // taking anything, while 130 passes both and ends on 100's yellow. Ids 0 and 99 name no list.
    const Case cases[] = {
        {ascending, 99.9, StateOk, kGreen},
        {ascending, 100.0, StateWarning, kYellow},
        {ascending, 150.0, StateLimit, kRed},
        {ascending, -1.0, StateOk, kWhite},
        {ascending, std::nan(""), StateLimit, kRed},
        {unordered, 110.0, StateOk, kWhite},
        {unordered, 130.0, StateWarning, kYellow},
        {0, 150.0, StateOk, kWhite},
        {99, 150.0, StateOk, kWhite},
    };
    for (const Case& c : cases) {
        ProfileParameter p;
        p.thresholdId = c.list;
        // Preset to values no case expects, so each case proves that getThreshold writes both.
        state = 7;
        colour = Qt::black;
        profile.getThreshold(p, c.value, state, colour);
        EXPECT_EQ(state, c.state) << c.list << " " << c.value;
        EXPECT_EQ(colour, c.colour) << c.list << " " << c.value;
    }
}

TEST_F(Decode, BitFieldsGiveEnumerationTexts)
{
    const int lamps = addEnum({{10, "Run"}, {3, "Stop"}});
    const int other = addEnum({{1, "One"}});
    // Type 5 reads bytes 4..7 as 0x000000A5; bits 4..7 of that are 0xA, which is 10.
    const RecordEntry blong = frame(5, {0x00, 0x00, 0x00, 0xA5});
    struct Case { int dataType; int startByte; int enumId; const char* text; };
    // Type 8 from byte 6 reads 0x00A5 and gives the same 10. With a list lacking 10, type 5 adds
    // the Invalid ENUM Value suffix; with no list it adds Invalid ENUM Type. Type 8 then shows
    // only the number.
    const Case cases[] = {
        {5, 4, lamps, "10: Run"},
        {5, 4, other, "10: Invalid ENUM Value"},
        {5, 4, 0, "10: Invalid ENUM Type"},
        {8, 6, lamps, "10: Run"},
        {8, 6, other, "10"},
        {8, 6, 0, "10"},
    };
    for (const Case& c : cases) {
        ProfileParameter p = parameter(c.dataType, c.startByte, 100.0, 7.0);  // never scaled
        p.startBit = 4;
        p.endBit = 7;
        p.enumId = c.enumId;
        // Every case gets a red list, yet the text leaves the preset state and gives white.
        p.thresholdId = addThresholds({{0.0, kRed, StateLimit}});
        state = StateWarning;
        colour = Qt::black;
        EXPECT_EQ(text(blong, p).toStdString(), c.text);
        EXPECT_EQ(state, StateWarning) << "bit-field texts leave the state";
        EXPECT_EQ(colour, kWhite);
        // Neither factor 100 nor offset 7 is applied to the field.
        EXPECT_DOUBLE_EQ(profile.getDouble(blong, p, true), 10.0);
    }
}

struct BitCase { int dataType; std::initializer_list<int> bytes; int startBit; int endBit; double field; };

TEST_F(Decode, BitFieldEdges)
{
    // Bit 0 is the least significant. 0x800000A5 from bit 4 with end 40 keeps the upper 28 bits,
    // 0x0800000A. Type 8 reads 16 bits, so 0xF00F from bit 8 is 0xF0, which is 240. A start of 16
    // or more on that width, a start below 0, or an end before the start gives 0.
    const BitCase cases[] = {
        {5, {0x00, 0x00, 0x00, 0xA5}, 4, 3, 0.0},                  // start = end + 1: width 0
        {5, {0x00, 0x00, 0x00, 0xA5}, 4, 1, 0.0},                  // negative width
        {5, {0x80, 0x00, 0x00, 0xA5}, 4, 40, 134217738.0},         // width above 32 keeps all
        {5, {0x80, 0x00, 0x00, 0xA5}, 0, 31, 2147483813.0},        // exactly 32 bits
        {5, {0x80, 0x00, 0x00, 0x00}, 31, 31, 1.0},
        {5, {0xFF, 0xFF, 0xFF, 0xFF}, 32, 40, 0.0},                // start outside the value
        {5, {0xFF, 0xFF, 0xFF, 0xFF}, -1, 3, 0.0},
        {8, {0xF0, 0x0F}, 8, 30, 240.0},                           // 16-bit field
        {8, {0xF0, 0x0F}, 16, 20, 0.0},
        {8, {0xF0, 0x0F}, 0, 15, 61455.0},
    };
    for (const BitCase& c : cases) {
        ProfileParameter p = parameter(c.dataType);
        p.startBit = c.startBit;
        p.endBit = c.endBit;
        EXPECT_DOUBLE_EQ(profile.getDouble(frame(c.dataType, c.bytes), p, true), c.field)
            << c.dataType << " bits " << c.startBit << ".." << c.endBit;
    }
    // A 32-bit field prints as a signed integer.
    ProfileParameter p = parameter(5);
    p.endBit = 31;
    // All 32 bits of 0xFFFFFFFF read back as -1, and with no enumeration the text takes the
    // Invalid ENUM Type suffix.
    EXPECT_EQ(text(frame(5, {0xFF, 0xFF, 0xFF, 0xFF}), p), QStringLiteral("-1: Invalid ENUM Type"));
}

TEST_F(Decode, TypesWithoutRuleDecodeToNothing)
{
    const int list = addThresholds({{0.0, kRed, StateLimit}});
    // None of these codes has a decoding rule. Each gives 0 and leaves the preset state and
    // colour, and the text names the frame's type byte 2 rather than the parameter's code.
    for (int code : {0, 1, 11, 14, 17, 20, 21, 22, 23, 24, 25, 28, 29, 30, -1, 255, 1000}) {
        ProfileParameter p = parameter(code, 4, 2.0, 1.0);
        p.thresholdId = list;
        const RecordEntry entry = frame(2, {0x3F, 0x80, 0x00, 0x00});
        state = StateWarning;
        colour = Qt::black;
        EXPECT_EQ(profile.getDouble(entry, p, state, colour, true), 0.0) << code;
        EXPECT_EQ(text(entry, p), QStringLiteral("Datatype 2 not implemented")) << code;
        EXPECT_EQ(state, StateWarning) << code;
        EXPECT_EQ(colour, QColor(Qt::black)) << code;
    }
    // The text names the frame's own type byte, whatever the parameter says.
    EXPECT_EQ(text(frame(200, {}), parameter(0)), QStringLiteral("Datatype 200 not implemented"));
}

TEST_F(Decode, FloatPrecisionAndUnitConversion)
{
    addConversion("m", "ft", 3.28084, 0.0);
    // From 12 up to 13 is a warning; 13 and above is the limit.
    const int list = addThresholds({{12.0, kYellow, StateWarning}, {13.0, kRed, StateLimit}});
    ProfileParameter p = parameter(2);
    p.precision = 2;
    p.unit[UnitMetric] = "m";
    p.unit[UnitImperial] = "ft";
    p.thresholdId = list;
    const RecordEntry entry = frame(2, {0x41, 0x45, 0x87, 0x94});  // 12.3456f

    // 12.3456 shown to two decimals.
    EXPECT_EQ(text(entry, p), QStringLiteral("12.35"));
    EXPECT_EQ(state, StateWarning);

    profile.setCurrentUnit(UnitImperial);
    // 12.3456 * 3.28084 = 40.504, shown to two decimals.
    EXPECT_EQ(text(entry, p), QStringLiteral("40.50"));
    EXPECT_EQ(state, StateWarning) << "threshold sees the metric value";
    EXPECT_NEAR(profile.getDouble(entry, p, state, colour, true), 12.3456 * 3.28084, 1e-5);
    EXPECT_EQ(state, StateWarning);

    p.precision = 0;
    // Precision 0 rounds 40.50 up to 41.
    EXPECT_EQ(text(entry, p), QStringLiteral("41"));
}

// In the imperial system every numeric type is shown converted, after
// scaling: the number and the text alike (an integer type as the converted
// value rounded to a whole number), while the thresholds still judge the
// metric value. Codes
// (bit fields, enumerations) are not converted.
TEST_F(Decode, ImperialConvertsEveryNumericTypeButNotCodes)
{
    addConversion("m", "ft", 3.28084, 0.0);
    addConversion("\xC2\xB0" "C", "\xC2\xB0" "F", 1.8, 32.0);
    const int list = addThresholds({{100.0, kYellow, StateWarning}, {120.0, kRed, StateLimit}});
    const int lamp = addEnum({{2, "Red"}});
    // Example: 0x0421 tenths is 105.7 C. In imperial, 105.7 * 1.8 + 32 = 222.26, which shows as
    // 222, while the metric text cuts 105.7 to 105. 3 m converts to 9.84252, which shows as 10.
    // States come from the metric value against 100 and 120; -10 lies below every entry and counts
    // as OK.
    const struct {
        const char* what;
        int dataType;
        std::initializer_list<int> bytes;
        double factor;
        const char* unit;     // metric label; its imperial one follows
        double metric;        // getDouble in the metric system
        double imperial;      // getDouble in the imperial system
        const char* metricText;
        const char* imperialText;
        int state;            // in both systems
    } cases[] = {
        {"SHORT altitude", 6, {0x27, 0x10}, 1.0, "m", 10000.0, 32808.4, "10000", "32808", StateLimit},
        {"SHORT tenths", 6, {0x04, 0x21}, 0.1, "\xC2\xB0" "C", 105.7, 222.26, "105", "222", StateWarning},
        {"SHORT below zero", 6, {0xFF, 0x9C}, 0.1, "\xC2\xB0" "C", -10.0, 14.0, "-10", "14", StateOk},
        {"USHORT", 7, {0x00, 0x64}, 1.0, "m", 100.0, 328.084, "100", "328", StateWarning},
        {"USHORT rounded", 7, {0x00, 0x03}, 1.0, "m", 3.0, 9.84252, "3", "10", StateOk},
        {"CHAR", 9, {0x32}, 1.0, "m", 50.0, 164.042, "50", "164", StateOk},
        {"UCHAR", 10, {0xC8}, 1.0, "\xC2\xB0" "C", 200.0, 392.0, "200", "392", StateLimit},
        {"LONG", 3, {0x00, 0x00, 0x01, 0x2C}, 1.0, "m", 300.0, 984.252, "300", "984", StateLimit},
        {"ULONG", 4, {0x00, 0x00, 0x00, 0x0A}, 1.0, "m", 10.0, 32.8084, "10", "32.8084", StateOk},
        {"FLOAT", 2, {0x42, 0xC8, 0x00, 0x00}, 1.0, "m", 100.0, 328.084, "100", "328", StateWarning},
    };
    // Maps each metric label to the imperial label of the conversions added above.
    const std::map<QString, QString> imperialOf = {{"m", "ft"}, {QString::fromUtf8("\xC2\xB0" "C"), QString::fromUtf8("\xC2\xB0" "F")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProfileParameter p = parameter(c.dataType, 4, c.factor);
        // The integer texts stay whole at precision 6, and ULONG's 32.8084 is general notation,
        // not six decimals; the float case gets precision 0 so its text is whole as well.
        p.precision = 6;
        p.unit[UnitMetric] = QString::fromUtf8(c.unit);
        p.unit[UnitImperial] = imperialOf.at(p.unit[UnitMetric]);
        p.thresholdId = list;
        if (c.dataType == 2)
            p.precision = 0;
        const RecordEntry entry = frame(c.dataType, c.bytes);
        for (const EUnit unit : {UnitMetric, UnitImperial}) {
            profile.setCurrentUnit(unit);
            const bool imperial = unit == UnitImperial;
            EXPECT_NEAR(profile.getDouble(entry, p, state, colour, true), imperial ? c.imperial : c.metric, 1e-3);
            EXPECT_EQ(state, c.state) << "getDouble, imperial " << imperial;
            EXPECT_EQ(text(entry, p), QString::fromUtf8(imperial ? c.imperialText : c.metricText));
            EXPECT_EQ(state, c.state) << "text, imperial " << imperial;
        }
    }

    // A lamp word stays the same number and the same label in either system.
    for (const int type : {5, 8}) {
        ProfileParameter p = parameter(type, 4);
        // Bits 0..1 of the value 2 give field 2, labelled Red in both systems.
        p.startBit = 0;
        p.endBit = 1;
        p.enumId = lamp;
        p.unit[UnitMetric] = "m";
        p.unit[UnitImperial] = "ft";
        const RecordEntry entry = type == 5 ? frame(type, {0x00, 0x00, 0x00, 0x02}) : frame(type, {0x00, 0x02});
        for (const EUnit unit : {UnitMetric, UnitImperial}) {
            profile.setCurrentUnit(unit);
            EXPECT_DOUBLE_EQ(profile.getDouble(entry, p, true), 2.0) << type << " " << unit;
            EXPECT_EQ(text(entry, p), QStringLiteral("2: Red")) << type << " " << unit;
        }
    }
}

TEST_F(Decode, PrecisionExtremesStayBounded)
{
    ProfileParameter p = parameter(2);
    const RecordEntry entry = frame(2, {0x3F, 0xC0, 0x00, 0x00});  // 1.5f
    // A negative precision gives no decimals: 1.5 shows as 2.
    p.precision = -3;
    EXPECT_EQ(text(entry, p), QStringLiteral("2"));
    // A huge precision is capped: the text starts with 1.5000 and stays under 64 characters.
    p.precision = 2000000000;
    const QString wide = text(entry, p);
    EXPECT_TRUE(wide.startsWith(QStringLiteral("1.5000")));
    EXPECT_LT(wide.size(), 64);

    // The cap holds for the ULONG text too.
    ProfileParameter u = parameter(4);
    u.precision = 2000000000;
    EXPECT_LT(text(frame(4, {0x07, 0x5B, 0xCD, 0x15}), u).size(), 64);
}

TEST_F(Decode, HostileScalingNeverCrashes)
{
    const double nan = std::nan("");
    struct Case { int dataType; double factor; const char* text; };
    // Integer types with a NaN factor show 0, out-of-range scaled values still give a fixed text
    // for each type, and the float types print nan and inf.
    const Case cases[] = {
        {6, nan, "0"}, {7, nan, "0"}, {9, nan, "0"}, {10, nan, "0"}, {3, nan, "0"},
        {6, 1e300, "-1"}, {3, -1e300, "0"}, {10, HUGE_VAL, "255"},
        {2, nan, "nan"}, {2, 1e300, "inf"}, {4, nan, "nan"},
    };
    for (const Case& c : cases) {
        const ProfileParameter p = parameter(c.dataType, 4, c.factor);
        const RecordEntry entry = frame(c.dataType, {0x01, 0x01, 0x01, 0x01});
        EXPECT_EQ(text(entry, p).toStdString(), c.text) << c.dataType << " " << c.factor;
        // Only that the call returns is checked, not its value.
        profile.getDouble(entry, p, true);
    }
}

TEST_F(Decode, ValueOutsideTheStoredBytesDecodesAsNoData)
{
    const int list = addThresholds({{0.0, kRed, StateLimit}});
    struct Case { int dataType; int startByte; };
    // Each start puts part of the value past byte 27 or before byte 0, including the int extremes.
    // Each decodes like an unknown type: 0, the not-implemented text for frame type 2, and state
    // and colour untouched.
    const Case cases[] = {{2, 25}, {3, 26}, {5, 27}, {6, 27}, {8, 100}, {10, 28}, {9, -1}, {7, -2147483647 - 1}, {4, 2147483647}};
    RecordEntry entry = frame(2, {1, 2, 3, 4});
    for (const Case& c : cases) {
        ProfileParameter p = parameter(c.dataType, c.startByte);
        p.thresholdId = list;
        state = StateWarning;
        colour = Qt::black;
        EXPECT_EQ(profile.getDouble(entry, p, state, colour, true), 0.0);
        EXPECT_EQ(text(entry, p), QStringLiteral("Datatype 2 not implemented"));
        EXPECT_EQ(state, StateWarning);
        EXPECT_EQ(colour, QColor(Qt::black));
    }
    // The last bytes are reachable: stampLow at 24..27.
    entry.stampLow = 0;
    // Type byte 10 makes getInt read one unsigned byte.
    entry.data[1] = 10;
    // Bytes 24..27 of the entry, stampLow, are zeroed, then byte 27, the last a value may use, is
    // set to 42.
    std::memset(reinterpret_cast<unsigned char*>(&entry) + 24, 0, 4);
    reinterpret_cast<unsigned char*>(&entry)[27] = 0x2A;
    EXPECT_DOUBLE_EQ(profile.getDouble(entry, parameter(10, 27), true), 42.0);
    // LONG from byte 24 reads 0x0000002A, which is 42.
    EXPECT_DOUBLE_EQ(profile.getDouble(entry, parameter(3, 24), true), 42.0);
    EXPECT_EQ(profile.getInt(entry, parameter(0, 27)), 42);
    // Byte 28 is beyond the readable bytes, so the result is 0.
    EXPECT_EQ(profile.getInt(entry, parameter(0, 28)), 0);
}

struct IntCase { int typeByte; std::initializer_list<int> bytes; int startBit; int endBit; int expected; };

TEST_F(Decode, GetIntFollowsTheFrameTypeByte)
{
    // getInt decodes by the frame's type byte and does not scale. 0x80000001 as ULONG gives
    // -2147483647, the bit pattern as an int. Type 8 reads 0x1234, and bits 4..11 give 0x23. Types
    // 9, 15, 18 and 26 read 0xF0 as -16, and types 10, 16, 19 and 27 read it as 240. The float
    // type and unknown types give 0.
    const IntCase cases[] = {
        {3, {0xFF, 0xFF, 0xFF, 0xFE}, 0, 0, -2},
        {4, {0x80, 0x00, 0x00, 0x01}, 0, 0, -2147483647},
        {5, {0x00, 0x00, 0x00, 0xA5}, 4, 7, 10},
        {6, {0xFF, 0x38}, 0, 0, -200},
        {12, {0xFF, 0x38}, 0, 0, -200},
        {7, {0xFF, 0x38}, 0, 0, 65336},
        {13, {0xFF, 0x38}, 0, 0, 65336},
        {8, {0x12, 0x34}, 4, 11, 0x23},
        {9, {0xF0}, 0, 0, -16}, {15, {0xF0}, 0, 0, -16}, {18, {0xF0}, 0, 0, -16}, {26, {0xF0}, 0, 0, -16},
        {10, {0xF0}, 0, 0, 240}, {16, {0xF0}, 0, 0, 240}, {19, {0xF0}, 0, 0, 240}, {27, {0xF0}, 0, 0, 240},
        {2, {0x3F, 0x80, 0x00, 0x00}, 0, 0, 0},
        {0, {0x01}, 0, 0, 0}, {11, {0x01}, 0, 0, 0}, {99, {0x01}, 0, 0, 0},
    };
    for (const IntCase& c : cases) {
        // The parameter's own type must not matter.
        ProfileParameter p = parameter(2, 4, 100.0, 5.0);
        p.startBit = c.startBit;
        p.endBit = c.endBit;
        EXPECT_EQ(profile.getInt(frame(c.typeByte, c.bytes), p), c.expected) << c.typeByte;
    }
}

TEST_F(Decode, LookupByIdentifierAddsDefaultParameter)
{
    ProfileParameter known = parameter(7, 4, 0.5);
    known.canId = 500;
    // USHORT with factor 0.5, stored under identifier 500.
    profile.data().parametersById[500] = known;

    // 0x0010 is 16: 8 scaled, 16 raw, and 16 from getInt.
    EXPECT_DOUBLE_EQ(profile.getDouble(frame(7, {0x00, 0x10}, 500), true), 8.0);
    EXPECT_DOUBLE_EQ(profile.getDouble(frame(7, {0x00, 0x10}, 500), false), 16.0);
    EXPECT_EQ(profile.getInt(frame(7, {0x00, 0x10}, 500)), 16);

    EXPECT_EQ(profile.data().parametersById.count(777), 0u);
    // An unknown identifier decodes as 0 and leaves a default parameter of type 0 in the map.
    EXPECT_EQ(profile.getDouble(frame(7, {0x00, 0x10}, 777), true), 0.0);
    ASSERT_EQ(profile.data().parametersById.count(777), 1u);
    EXPECT_EQ(profile.data().parametersById[777].dataType, 0);
    // The default parameter starts at byte 0 and getInt reads by the frame's
    // type: node id 10 and type byte 7 as one unsigned 16-bit value.
    EXPECT_EQ(profile.getInt(frame(7, {0x00, 0x10}, 778)), 0x0A07);
    EXPECT_EQ(profile.data().parametersById.count(778), 1u);
}

TEST_F(Decode, ConvertUnitAddsIdentityForUnknownPairs)
{
    ProfileParameter p;
    p.unit[UnitMetric] = "m";
    p.unit[UnitImperial] = "yd";
    // In the metric system the value comes back unchanged, without a lookup.
    EXPECT_DOUBLE_EQ(profile.convertUnit(p, 5.0), 5.0);
    EXPECT_EQ(profile.data().units.count("m_yd"), 0u) << "metric system: no lookup";

    profile.setCurrentUnit(UnitImperial);
    // In the imperial system an unknown pair returns the value unchanged and inserts factor 1
    // under "m_yd".
    EXPECT_DOUBLE_EQ(profile.convertUnit(p, 5.0), 5.0);
    ASSERT_EQ(profile.data().units.count("m_yd"), 1u);
    EXPECT_DOUBLE_EQ(profile.data().units["m_yd"].factor, 1.0);
    addConversion("m", "yd", 1.0936, 0.0);
    addConversion("\xC2\xB0" "C", "\xC2\xB0" "F", 1.8, 32.0);
    // Once a real conversion replaces it: 10 * 1.0936 = 10.936, and 100 * 1.8 + 32 = 212.
    EXPECT_DOUBLE_EQ(profile.convertUnit(p, 10.0), 10.936);
    p.unit[UnitMetric] = QString::fromUtf8("\xC2\xB0" "C");
    p.unit[UnitImperial] = QString::fromUtf8("\xC2\xB0" "F");
    EXPECT_DOUBLE_EQ(profile.convertUnit(p, 100.0), 212.0);
}

TEST_F(Decode, CoordinateFromDegreesAndMinutes)
{
    // 4807.038 is 48 degrees and 7.038 minutes, so 48 + 7.038 / 60 = 48.1173; the sign applies to
    // the whole value.
    EXPECT_NEAR(profile.calcCoordinate(4807.038), 48.0 + 7.038 / 60.0, 1e-6);
    EXPECT_NEAR(profile.calcCoordinate(-4807.038), -(48.0 + 7.038 / 60.0), 1e-6);
    // The minutes pass through single precision.
    EXPECT_NEAR(profile.calcCoordinate(1130.0), 11.5, 1e-6);
    EXPECT_NE(profile.calcCoordinate(1130.0), 11.5);
    EXPECT_DOUBLE_EQ(profile.calcCoordinate(0.0), 0.0);
}

TEST_F(Decode, LatitudeFilterHoldsJumps)
{
    // This call and the five below pass freely. After them, a jump of one degree returns the last
    // value kept, while a step of 0.003 minutes is taken.
    const double first = profile.calcCoordinateLat(4807.038, 0.0);
    EXPECT_NEAR(first, 48.1173, 1e-4);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(profile.calcCoordinateLat(4807.040, i), 48.1173, 1e-4);
    const double held = profile.calcCoordinateLat(4907.0, 6.0);
    EXPECT_NEAR(held, 48.1173, 1e-4) << "a jump of one degree is held";
    EXPECT_NEAR(profile.calcCoordinateLat(4807.041, 7.0), 48.0 + 7.041 / 60.0, 1e-6);

    // After a reset the next five values pass whatever they are.
    profile.resetCoordinates();
    // The reset reopens the filter, so the far value is taken: 49 + 7 / 60.
    EXPECT_NEAR(profile.calcCoordinateLat(4907.0, 8.0), 49.1166, 1e-4);
}

TEST_F(Decode, ZeroLatitudesDoNotCloseTheFilter)
{
    // Zeros pass but do not count toward the calls that close the filter.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(profile.calcCoordinateLat(0.0, i), 0.0);
    // Still open: a far value is taken.
    EXPECT_NEAR(profile.calcCoordinateLat(4807.0, 6.0), 48.1166, 1e-4);
}

TEST_F(Decode, LongitudeLimitWidensWithLatitude)
{
    for (int i = 0; i < 5; ++i) {
        // Five calls hold the latitude at 60 degrees and the longitude at 10.
        profile.calcCoordinateLat(6000.0, i);
        profile.calcCoordinateLong(1000.0, i);
    }
    // Limit at 60 degrees: about 0.17999 degrees of longitude.
    EXPECT_NEAR(profile.calcCoordinateLong(1010.79, 5.0), 10.0 + 10.79 / 60.0, 1e-6);  // +0.1798
    EXPECT_NEAR(profile.calcCoordinateLong(1000.0, 6.0), 10.0, 1e-6);                  // back, -0.1798
    // The last value kept, 10.0, is returned.
    EXPECT_NEAR(profile.calcCoordinateLong(1010.81, 7.0), 10.0, 1e-6) << "+0.18017 is held";
}

TEST_F(Decode, FloatCoordinatesGoThroughTheSharedFilter)
{
    ProfileParameter lat = parameter(2);
    lat.role = "Latitude";
    lat.precision = 4;
    // Same parameter with another role.
    ProfileParameter other = lat;
    other.role = "Altitude";
    // 4807.038 as a single-precision float: 0x45963A4E.
    const RecordEntry near = frame(2, {0x45, 0x96, 0x38, 0x4E});
    // Computed from the float of 4807.038 so it matches what the frame holds; the reset then
    // reopens the shared filter for the calls below.
    const double expected = profile.calcCoordinate(static_cast<float>(4807.038));
    profile.resetCoordinates();
    EXPECT_NEAR(profile.getDouble(near, lat, true), expected, 1e-3);
    EXPECT_EQ(text(near, lat), QStringLiteral("48.1173"));
    // Only the Latitude role is converted; Altitude shows the raw float.
    EXPECT_NEAR(profile.getDouble(near, other, true), 4807.038, 1e-3) << "other roles are not converted";

    // Five more calls close the filter, so the far frame below returns the last latitude kept, in
    // the number and the text alike.
    for (int i = 0; i < 5; ++i)
        profile.getDouble(near, lat, true);
    const RecordEntry far = frame(2, {0x45, 0x99, 0x58, 0x00});  // 4907.0
    EXPECT_NEAR(profile.getDouble(far, lat, true), expected, 1e-3);
    EXPECT_EQ(text(far, lat), QStringLiteral("48.1173"));
}
