// Rises of the threshold state become the record's limit list.
#include "LimitScan.h"
#include "ViewsFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace QARN;
using namespace viewstest;

namespace {

// Checks that a limit scan fills the record's limit list with one entry for each rise of a
// thresholded parameter's state, where the state of the first sample is the starting point and is
// never listed. Each test builds a profile with the fixture helpers, adds samples to a record,
// calls LimitScan::scan and then reads record.limits. The tests look at the listed times, the
// text, colour and key of an entry, which parameters are skipped, the sort order of ties, and that
// a second scan replaces the list instead of adding to it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Reduces the limit list to its times so that a case compares it with one vector; the order is
// kept, so the comparison also checks the list order.
std::vector<double> times(const RecordData& record)
{
    std::vector<double> t;
    for (const RecordLimit& l : record.limits)
        t.push_back(l.time);
    return t;
}

// One parameterised case: the name becomes the suffix of the test name, and the values become
// samples of identifier 580.
struct RiseCase {
    const char* name;
    std::vector<double> values;     // one sample a second from t = 1
    std::vector<double> entryTimes; // times of the expected entries
};

class LimitRises : public testing::TestWithParam<RiseCase> {};

TEST_P(LimitRises, OnlyRisesOfTheStateAreListed)
{
    const RiseCase& c = GetParam();
    Profile profile;
    const int device = addDevice(profile, "Lane A");
    addParameter(profile, device, "Coolant", 580, kFloat, addStandardThresholds(profile), "C");
    RecordData record;
    // Sample i (from 0) lands at t = i + 1, so an entry time is the 1-based position of its
    // sample; in OkWarnLimitOkLimit, 50 is OK, 110 rises to WARNING at 2, 130 rises to LIMIT at 3,
    // 50 falls, and the last 130 rises again at 5.
    double t = 1.0;
    for (double v : c.values) {
        add(record, sample(580, t, v));
        t += 1.0;
    }
    LimitScan::scan(record, profile);
    EXPECT_EQ(times(record), c.entryTimes);
}

// Thresholds: below 100 OK, from 100 WARNING, from 120 LIMIT.
INSTANTIATE_TEST_SUITE_P(States, LimitRises, testing::Values(
    RiseCase{"OkWarnLimitOkLimit", {50, 110, 130, 50, 130}, {2, 3, 5}},
    RiseCase{"RaisedAtFirstSample", {110, 50}, {}},
    RiseCase{"WarningThenLimitFromStart", {110, 130}, {2}},
    RiseCase{"LimitAtFirstSample", {130, 130, 50}, {}},
    RiseCase{"FallsAreNotListed", {50, 130, 110, 50}, {2}},
    RiseCase{"WarningOkWarning", {110, 50, 110}, {3}},
    // A value that is not a number takes the last threshold (LIMIT): that
    // rise is not listed, and the next sample is judged against it.
    RiseCase{"NanRiseSkipped", {50, kNaN, 130, 50, 110}, {5}},
    RiseCase{"NegativeNanRiseSkipped", {50, -kNaN, 130}, {}},
    RiseCase{"AllOk", {0, 50, 99.9}, {}}),
    [](const testing::TestParamInfo<RiseCase>& info) { return std::string(info.param.name); });

TEST(LimitScan, EntryCarriesDesignationValueColourAndKey)
{
    Profile profile;
    const int device = addDevice(profile, "Lane A");
    addParameter(profile, device, "Coolant", 580, kFloat, addStandardThresholds(profile), QString::fromUtf8("\xC2\xB0" "C"));
    RecordData record;
    // The rise is at the second sample, so the entry takes that sample's exact stamp of 13.04.
    add(record, sample(580, 12.3456, 50));
    add(record, sample(580, 13.04, 125));
    LimitScan::scan(record, profile);
    ASSERT_EQ(record.limits.size(), 1u);
    const RecordLimit& l = record.limits.front();
    EXPECT_DOUBLE_EQ(l.time, 13.04);
    EXPECT_EQ(l.designation, "Lane A Coolant");
    // The value is written with one decimal, then a space and the unit text; the unit bytes come
    // through unchanged.
    EXPECT_EQ(l.valueText, "125.0 \xC2\xB0" "C");
    EXPECT_EQ(l.text, QString::fromUtf8("Lane A Coolant 125.0 \xC2\xB0" "C"));
    EXPECT_EQ(l.colour, kRed);
    // 13.04 s is 130.4 tenths of a second, and the key is 130.
    EXPECT_EQ(l.key, 130u);
}

TEST(LimitScan, ParametersWithoutThresholdsEnumerationsAndUnknownTypesGiveNothing)
{
    Profile profile;
    const int device = addDevice(profile, "Lane A");
    // A threshold set of 0 leaves the parameter without thresholds, so values of 500 give no
    // entry.
    addParameter(profile, device, "Plain", 100, kFloat, 0);
    ProfileParameter& lamp = addParameter(profile, device, "Lamp", 101, kBShort, addStandardThresholds(profile));
    // An enumerated parameter is skipped even though it has the standard thresholds and values of
    // 150.
    lamp.enumId = addEnum(profile, "WarningLamp", {{0, "Off"}, {1, "Amber"}});
    // A type the scan cannot decode gives no entry either.
    addParameter(profile, device, "Odd", 102, kUnknownType, 1);
    RecordData record;
    addSeries(record, 100, 1, 1, {0, 500, 0, 500});
    addSeries(record, 101, 1, 1, {0, 150, 0, 150}, kBShort);
    addSeries(record, 102, 1, 1, {0, 150, 0, 150}, kUnknownType);
    LimitScan::scan(record, profile);
    EXPECT_TRUE(record.limits.empty());
}

TEST(LimitScan, SortedByTimeWithEqualTimesInProfileOrder)
{
    Profile profile;
    const int thresholds = addStandardThresholds(profile);
    const int a = addDevice(profile, "Lane A");
    const int b = addDevice(profile, "Lane B");
    // Profile order: Lane A/Oil, Lane A/Coolant, Lane B/Oil.
    addParameter(profile, a, "Oil", 300, kFloat, thresholds);
    addParameter(profile, a, "Coolant", 200, kFloat, thresholds);
    addParameter(profile, b, "Oil", 100, kFloat, thresholds);
    RecordData record;
    addSeries(record, 100, 1, 1, {0, 110, 0, 0, 0});      // Lane B rises at 2
    addSeries(record, 200, 1, 1, {0, 0, 0, 130, 0});      // Lane A Coolant at 4
    addSeries(record, 300, 1, 1, {0, 110, 0, 130, 0});    // Lane A Oil at 2 and 4
    LimitScan::scan(record, profile);
    // Lane A Oil and Lane B Oil both rise at 2, and Lane A Oil comes first although its identifier
    // 300 is the largest, so ties follow profile order, not identifier order.
    std::vector<std::string> order;
    for (const RecordLimit& l : record.limits)
        order.push_back(l.designation + "@" + std::to_string(static_cast<int>(l.time)));
    EXPECT_EQ(order, (std::vector<std::string>{"Lane A Oil@2", "Lane B Oil@2", "Lane A Oil@4", "Lane A Coolant@4"}));
}

TEST(LimitScan, RescanReplacesTheListAndFollowsTheUnitText)
{
    Profile profile;
    const int device = addDevice(profile, "Lane A");
    ProfileParameter& p = addParameter(profile, device, "Coolant", 580, kFloat, addStandardThresholds(profile), "C");
    RecordData record;
    addSeries(record, 580, 1, 1, {50, 110});
    // An entry already in the list must not survive the scan.
    RecordLimit stale;
    stale.designation = "left over";
    record.limits.push_back(stale);
    LimitScan::scan(record, profile);
    ASSERT_EQ(record.limits.size(), 1u);
    EXPECT_EQ(record.limits.front().valueText, "110.0 C");

    // After the unit changes, a second scan writes the new unit, so the value text is built from
    // currentUnit at scan time.
    p.currentUnit = "F";
    LimitScan::scan(record, profile);
    ASSERT_EQ(record.limits.size(), 1u);
    EXPECT_EQ(record.limits.front().valueText, "110.0 F");
}

TEST(LimitScan, IdentifiersWithoutSamplesAreNotAddedToTheRecord)
{
    Profile profile;
    const int device = addDevice(profile, "Lane A");
    addParameter(profile, device, "Missing", 777, kFloat, addStandardThresholds(profile));
    RecordData record;
    LimitScan::scan(record, profile);
    EXPECT_TRUE(record.limits.empty());
    // Scanning a parameter that has no samples must not leave an empty series for its identifier
    // in record.ids.
    EXPECT_EQ(record.ids.count(777), 0u);
}

} // namespace
