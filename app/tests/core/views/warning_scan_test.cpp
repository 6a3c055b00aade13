// Changes of the warning lamps become the record's warning list.
#include "WarningScan.h"
#include "ViewsFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace QARN;
using namespace viewstest;

namespace {

// Checks that a warning scan fills the record's warning list with the changes of warning lamps to
// non-zero values, each entry in the colour of its value. A lamp is a byte-short parameter tied to
// the WarningLamp enumeration that SetUp creates. Each test adds samples, runs WarningScan::scan
// and reads record.warnings. The cases cover repeated and returning values, a lamp already on at
// the first sample, which parameters count as lamps, the order of entries at one time, and bit
// fields that share one identifier.
const QColor kAmber(255, 150, 100);
const QColor kLampRed(255, 100, 100);
const QColor kWhite(255, 255, 255);

class Lamps : public testing::Test {
protected:
    void SetUp() override
    {
        lampEnum = addEnum(profile, "WarningLamp", {{0, "Off"}, {1, "Amber"}, {2, "Red"}});
        device = addDevice(profile, "Lane A");
    }

    // Adds a lamp to the shared device with the enumeration from SetUp; the reference it returns
    // lets a test set bit ranges.
    ProfileParameter& lamp(const QString& name, std::uint32_t canId)
    {
        ProfileParameter& p = addParameter(profile, device, name, canId, kBShort);
        p.enumId = lampEnum;
        return p;
    }

    Profile profile;
    RecordData record;
    int lampEnum = 0;
    int device = 0;
};

struct LampCase {
    const char* name;
    // Sample i (from 0) is at t = i + 1 with identifier 1800.
    std::vector<int> values;  // one sample a second from t = 1
    std::vector<std::pair<double, QColor>> entries;
};

class LampChanges : public Lamps, public testing::WithParamInterface<LampCase> {};

TEST_P(LampChanges, NewNonZeroValuesAreListedInTheirColours)
{
    const LampCase& c = GetParam();
    lamp("Oil Lamp", 1800);
    double t = 1.0;
    for (int v : c.values) {
        add(record, sample(1800, t, v, kBShort));
        t += 1.0;
    }
    WarningScan::scan(record, profile);
    std::vector<std::pair<double, QColor>> got;
    for (const RecordWarning& w : record.warnings)
        got.emplace_back(w.time, w.colour);
    EXPECT_EQ(got, c.entries);
}

// Unlike a limit rise, a lamp that is already on at the first sample is listed; a lamp that goes
// off and comes back to the same value is not listed again.
INSTANTIATE_TEST_SUITE_P(Values, LampChanges, testing::Values(
    LampCase{"OffAndOnAgainIsNotListedAgain", {0, 1, 1, 0, 1}, {{2, kAmber}}},
    LampCase{"AmberRedAmber", {0, 1, 2, 1}, {{2, kAmber}, {3, kLampRed}, {4, kAmber}}},
    LampCase{"OnAtFirstSample", {1, 1}, {{1, kAmber}}},
    // Value 3 takes the profile's colour: white for an enumeration.
    LampCase{"OtherValueInProfileColour", {0, 3}, {{2, kWhite}}},
    LampCase{"NeverOn", {0, 0, 0}, {}}),
    [](const testing::TestParamInfo<LampCase>& info) { return std::string(info.param.name); });

TEST_F(Lamps, EntryTextsComeFromTheEnumeration)
{
    lamp("Oil Lamp", 1800);
    // Samples fall at 10.0, 10.04 and 10.08, and only the third is non-zero.
    addSeries(record, 1800, 10.0, 0.04, {0, 0, 2}, kBShort);
    WarningScan::scan(record, profile);
    ASSERT_EQ(record.warnings.size(), 1u);
    const RecordWarning& w = record.warnings.front();
    EXPECT_DOUBLE_EQ(w.time, 10.08);
    EXPECT_EQ(w.designation, "Lane A Oil Lamp");
    EXPECT_EQ(w.valueText, "2: Red ");  // the lamp has no unit text
    EXPECT_EQ(w.text, QString("Lane A Oil Lamp 2: Red "));
    // 10.08 s is 100.8 tenths of a second, and the key is 101.
    EXPECT_EQ(w.key, 101u);
}

TEST_F(Lamps, OnlyParametersOfTheWarningLampEnumerationAreScanned)
{
    lamp("Oil Lamp", 1800);
    ProfileParameter& otherCase = addParameter(profile, device, "Lower Case", 1801, kBShort);
    // The enumeration name must match exactly, so the lower-case one does not make a lamp.
    otherCase.enumId = addEnum(profile, "warninglamp", {{1, "On"}});
    ProfileParameter& noEnum = addParameter(profile, device, "No Enum", 1802, kBShort);
    // An enumeration id that the profile does not hold gives no entry, and the scan must not add
    // an enumeration under that id.
    noEnum.enumId = 4711;
    addSeries(record, 1800, 1, 1, {1}, kBShort);
    addSeries(record, 1801, 1, 1, {1}, kBShort);
    addSeries(record, 1802, 1, 1, {1}, kBShort);
    WarningScan::scan(record, profile);
    ASSERT_EQ(record.warnings.size(), 1u);
    EXPECT_EQ(record.warnings.front().designation, "Lane A Oil Lamp");
    EXPECT_EQ(profile.data().enums.count(4711), 0u);
}

TEST_F(Lamps, LampsOfOneTimeStayInProfileOrderAndTheListIsSortedByTime)
{
    lamp("Second In Profile", 1900);
    lamp("First Lamp Word", 1800);  // later in the profile, smaller identifier
    addSeries(record, 1800, 1, 1, {0, 1, 0, 2}, kBShort);
    addSeries(record, 1900, 1, 1, {0, 1, 2, 0}, kBShort);
    WarningScan::scan(record, profile);
    // At 2 both lamps rise and keep profile order; Second In Profile goes from 1 to 2 at 3; First
    // Lamp Word goes off at 3 and comes on as 2 at 4.
    std::vector<std::string> order;
    for (const RecordWarning& w : record.warnings)
        order.push_back(w.designation + "@" + std::to_string(static_cast<int>(w.time)));
    EXPECT_EQ(order, (std::vector<std::string>{"Lane A Second In Profile@2", "Lane A First Lamp Word@2",
                                               "Lane A Second In Profile@3", "Lane A First Lamp Word@4"}));
}

TEST_F(Lamps, BitFieldsOfOneWordAreLampsOfTheirOwn)
{
    // Two 2-bit lamps in one 16-bit word: bits 0..1 and 2..3.
    ProfileParameter& low = lamp("Low", 1800);
    low.startBit = 0;
    low.endBit = 1;
    ProfileParameter& high = lamp("High", 1800);
    high.startBit = 2;
    high.endBit = 3;
    addSeries(record, 1800, 1, 1, {0x0, 0x1, 0x9, 0x8}, kBShort);  // low 0,1,1,0; high 0,0,2,2
    WarningScan::scan(record, profile);
    std::vector<std::string> got;
    for (const RecordWarning& w : record.warnings)
        got.push_back(w.designation + "=" + w.valueText + "@" + std::to_string(static_cast<int>(w.time)));
    // Each field is followed on its own: Low staying 1 at 3 and High staying 2 at 4 give no
    // further entries.
    EXPECT_EQ(got, (std::vector<std::string>{"Lane A Low=1: Amber @2", "Lane A High=2: Red @3"}));
}

} // namespace
