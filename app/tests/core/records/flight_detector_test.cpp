/*
 * Checks a flight detector fed one ground speed per call, and the container's flight calculation
 * over the speed records of a cycle. The table test drives FlightDetector directly and compares
 * each non-None event, paired with its zero-based record index, plus the final state and counter.
 * The fixture fills the shared CardContainer singleton's speed list at one-second spacing and
 * calls calcFlights on a local cycle, whose flight list it replaces. The cases cover padded
 * take-off and landing times, the flight date, maximum ground speed per flight, printed lines,
 * unit conversion and the thread variant.
 */
#include "CardContainer.h"
#include "FlightDetector.h"
#include "LoadingFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace QARN;
using namespace loading;

namespace {

using Event = FlightDetector::Event;
using State = FlightDetector::State;

std::vector<double> repeat(double v, int n)
{
    return std::vector<double>(static_cast<std::size_t>(n), v);
}

std::vector<double> join(std::initializer_list<std::vector<double>> parts)
{
    std::vector<double> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Fed as a speed to show how the detector treats a value that compares false against every
// threshold.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
// Ground, then a take-off completed at the last of these 12 records.
const std::vector<double> kTakeOff = join({{0.0, 51.0}, repeat(50.0, 11)});

} // namespace

TEST(FlightDetector, HysteresisOnSpeedAndRecordCount)
{
    const struct {
        const char* title;
        std::vector<double> speeds;
        std::vector<std::pair<std::size_t, Event>> events;
        State state;
        int counter;
    } cases[] = {
        {"take-off at the twelfth record from the first above 50", kTakeOff, {{12, Event::TakeOff}}, State::Airborne, 11},
        {"one record short of a take-off", join({{0.0, 51.0}, repeat(50.0, 10), {49.0}}), {}, State::Ground, 1},
        {"the count starts again from 0", join({{51.0}, repeat(50.0, 10), {49.0, 51.0}, repeat(50.0, 10)}), {},
         State::TakeOffCheck, 10},
        {"exactly 50 never leaves the ground", repeat(50.0, 40), {}, State::Ground, 0},
        {"landing at the eleventh record from the first below 40", join({kTakeOff, {60.0, 39.0}, repeat(40.0, 10)}),
         {{12, Event::TakeOff}, {24, Event::Landing}}, State::Ground, 11},
        {"a value above 40 returns to the air", join({kTakeOff, {60.0, 39.0}, repeat(40.0, 9), {41.0}}),
         {{12, Event::TakeOff}}, State::Airborne, 1},
        {"exactly 40 right after the take-off lands at once", join({kTakeOff, {40.0}}),
         {{12, Event::TakeOff}, {13, Event::Landing}}, State::Ground, 12},
        {"exactly 40 counts toward landing while airborne", join({kTakeOff, {45.0}, repeat(40.0, 10)}),
         {{12, Event::TakeOff}, {23, Event::Landing}}, State::Ground, 11},
        {"not a number stays on the ground", repeat(kNaN, 20), {}, State::Ground, 0},
        {"not a number counts toward take-off", join({{51.0}, repeat(kNaN, 11)}), {{11, Event::TakeOff}},
         State::Airborne, 11},
        {"not a number counts toward landing", join({kTakeOff, {60.0}, repeat(kNaN, 10)}),
         {{12, Event::TakeOff}, {23, Event::Landing}}, State::Ground, 11},
        {"two flights", join({kTakeOff, {90.0, 30.0}, repeat(30.0, 10), kTakeOff, {40.0}}),
         {{12, Event::TakeOff}, {24, Event::Landing}, {37, Event::TakeOff}, {38, Event::Landing}}, State::Ground, 12},
    };
    // A fresh detector per case, so no state or counter carries over from the previous row.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        FlightDetector detector;
        std::vector<std::pair<std::size_t, Event>> events;
        for (std::size_t i = 0; i < c.speeds.size(); ++i) {
            const Event e = detector.feed(c.speeds[i]);
            // Only real events are kept, indexed by position in the speed list, so the expected
            // lists compare directly.
            if (e != Event::None)
                events.emplace_back(i, e);
        }
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(detector.state(), c.state);
        EXPECT_EQ(detector.counter(), c.counter);
    }
}

namespace {

class FlightDetection : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(loadTestProfile(dir));
        // A fixed UTC date lets flight dates be checked as plain offsets in seconds from it.
        cycle.date = QDateTime(QDate(2024, 5, 17), QTime(9, 0, 0), Qt::UTC);
    }

    // Ground speeds one second apart from t0.
    void speeds(double t0, const std::vector<double>& values)
    {
        for (std::size_t i = 0; i < values.size(); ++i)
            add(kSpeed, t0 + static_cast<double>(i), static_cast<float>(values[i]));
    }

    // The container is a process-wide instance, so its record lists outlive each test and must be
    // cleared where a test loads data more than once.
    CardContainer& card = CardContainer::instance();
    RecordCycle cycle;
    QTemporaryDir dir;
};

} // namespace

TEST_F(FlightDetection, FlightTimesAndDate)
{
    const struct {
        double firstRecord;
        double takeOffDetect;
        double takeOff;
        int dateSeconds;
    } cases[] = {
        {0.5, 12.5, 0.0, 12},
        {88.9, 100.9, 70.9, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstRecord);
        // Without this the second case would append to the first case's speeds and give two
        // flights.
        card.data.ids.clear();
        // Take-off at the 13th record, landing 20 records later.
        speeds(c.firstRecord, join({kTakeOff, repeat(100.0, 9), repeat(30.0, 11)}));
        card.calcFlights(cycle);
        ASSERT_EQ(cycle.flights.size(), 1u);
        const RecordFlight& f = cycle.flights[0];
        EXPECT_DOUBLE_EQ(f.takeOffDetect, c.takeOffDetect);
        EXPECT_DOUBLE_EQ(f.takeOff, c.takeOff);
        // Nine records at 100 and eleven at 30 put landing detection 20 records after take-off;
        // landing is padded 30 s past it.
        EXPECT_DOUBLE_EQ(f.landingDetect, c.takeOffDetect + 20.0);
        EXPECT_DOUBLE_EQ(f.landing, c.takeOffDetect + 50.0);
        EXPECT_EQ(f.date, cycle.date.addSecs(c.dateSeconds));
        EXPECT_TRUE(f.valid);
        EXPECT_DOUBLE_EQ(f.groundSpeedMax, 100.0);
    }
}

// Flights in detection order, each with statistics of its own window; a
// flight still open at the end of the records is dropped.
TEST_F(FlightDetection, FlightsInOrderOpenFlightDropped)
{
    // From t0 = 10, the first take-off is at index 12 (t = 22) and landing at index 28 (t = 38 +
    // 30 = 68). The second take-off is at index 141 (t = 151, printed 151 - 30 = 121). The third
    // never lands.
    speeds(10.0, join({kTakeOff, repeat(100.0, 5), repeat(30.0, 11), repeat(0.0, 100), kTakeOff,
                       repeat(140.0, 5), repeat(20.0, 11), repeat(0.0, 100), kTakeOff, repeat(120.0, 30)}));
    // Stale entries put in beforehand show that calcFlights rebuilds the list rather than
    // appending to it.
    cycle.flights.resize(5);  // flights of an earlier load go
    testing::internal::CaptureStdout();
    card.calcFlights(cycle);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(cycle.flights.size(), 2u);
    EXPECT_DOUBLE_EQ(cycle.flights[0].takeOffDetect, 22.0);
    EXPECT_DOUBLE_EQ(cycle.flights[0].groundSpeedMax, 100.0);
    EXPECT_DOUBLE_EQ(cycle.flights[1].takeOffDetect, 151.0);
    EXPECT_DOUBLE_EQ(cycle.flights[1].groundSpeedMax, 140.0);
    EXPECT_NE(out.find("Flight 0.000000 -> 68.000000 <09:00:22>\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Flight 121.000000 -> 197.000000 <09:02:31>\n"), std::string::npos) << out;
}

// The thresholds apply to converted values: 80 km/h is 43 kt.
TEST_F(FlightDetection, UnitSystemDecidesWhatIsAFlight)
{
    speeds(0.0, join({kTakeOff, repeat(80.0, 5), repeat(30.0, 11)}));
    // Records at 1..12 s become 80, which is enough for take-off in metric units but not once
    // converted to knots.
    for (auto& v : card.data.ids[kSpeed].entries)
        if (v.time > 0.5 && v.time < 13.0)
            v = entry(kSpeed, v.time, 80.0f);
    card.calcFlights(cycle);
    EXPECT_EQ(cycle.flights.size(), 1u);
    Profile::instance().setCurrentUnit(UnitImperial);
    card.calcFlights(cycle);
    EXPECT_TRUE(cycle.flights.empty());
    // The profile is shared too, so the unit is reset for the tests that follow.
    Profile::instance().setCurrentUnit(UnitMetric);
}

TEST_F(FlightDetection, NoSpeedRecordsNoFlights)
{
    add(kAltitude, 1.0, 500.0f);
    cycle.flights.resize(2);
    card.calcFlights(cycle);
    EXPECT_TRUE(cycle.flights.empty());
    EXPECT_EQ(card.data.ids.count(kSpeed), 1u);  // looked up, so listed
}

TEST_F(FlightDetection, ThreadVariantPrintsAndChangesNothing)
{
    speeds(0.5, join({kTakeOff, repeat(100.0, 9), repeat(30.0, 11)}));
    const std::size_t lists = card.data.ids.size();
    testing::internal::CaptureStdout();
    // Uses the container's own data rather than this cycle. Take-off is max(0, 12.5 - 30) = 0 and
    // landing is 32.5 + 30 = 62.5, printed without a date.
    card.runThreadFlight();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Start Flight read thread\nFlight 0.000000 -> 62.500000\n");
    EXPECT_EQ(card.data.ids.size(), lists);
    EXPECT_TRUE(cycle.flights.empty());
}
