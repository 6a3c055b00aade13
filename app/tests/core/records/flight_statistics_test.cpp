#include "CardContainer.h"
#include "LoadingFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace QARN;
using namespace loading;

TEST(FlightDistance, SphericalLawOfCosines)
{
    EXPECT_NEAR(CardContainer::calcDistance(0.0, 0.0, 0.0, 1.0), 111120.0, 1e-6);
    EXPECT_NEAR(CardContainer::calcDistance(47.82, 12.975, 47.82 + 1.0 / 60.0, 12.975), 1852.0, 1e-3);
    EXPECT_NEAR(CardContainer::calcDistance(-33.0, 151.0, -33.0, 151.0 + 1.0 / 60.0), 1852.0 * std::cos(33.0 * M_PI / 180.0),
                0.01);
    // Equal points: 0, a few centimetres, or NaN when rounding lifts the sum over 1.
    const double same = CardContainer::calcDistance(47.82, 12.975, 47.82, 12.975);
    EXPECT_TRUE(std::isnan(same) || std::fabs(same) < 0.1) << same;
}

namespace {

constexpr double kLatitude0 = 47.0;
constexpr double kLatitudePerSecond = 1e-4;  // about 11 m a second, northwards
constexpr double kLongitude0 = 12.5;
const double kMetresPerSecond = CardContainer::calcDistance(kLatitude0, kLongitude0, kLatitude0 + kLatitudePerSecond, kLongitude0);

// One flight window of 200 s with a record a second of every role: roll
// start at 21 s (throttle 95 after exactly 90 at 20 s), ground speed above
// 80 first at 29 s (exactly 80 at 28 s), altitude 430 m until 32 s, then
// 5 m/s up to 770 m at 100 s, level to 110 s, down 4 m/s.
class FlightStatistics : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(loadTestProfile(dir));
        flight.takeOff = 5.0;
        flight.landing = 205.0;
        flight.takeOffDetect = 30.0;
        flight.landingDetect = 170.0;
        for (int i = 0; i <= 210; ++i) {
            const double t = i;
            throttle.emplace_back(t, t < 20.0 ? 10.0f : t < 21.0 ? 90.0f : 95.0f);
            speed.emplace_back(t, static_cast<float>(std::clamp((t - 20.0) * 10.0, 0.0, 150.0)));
            double a = 430.0;
            if (t > 32.0)
                a = t <= 100.0 ? 430.0 + 5.0 * (t - 32.0) : t <= 110.0 ? 770.0 : std::max(430.0, 770.0 - 4.0 * (t - 110.0));
            altitude.emplace_back(t, static_cast<float>(a));
            fuelA.emplace_back(t, 36.0f);
            fuelB.emplace_back(t, 18.0f);
        }
    }

    // Puts the records into the working set and computes.
    RecordFlight compute()
    {
        fill(kThrottle, throttle);
        fill(kSpeed, speed);
        fill(kAltitude, altitude);
        fill(kFuelA, fuelA);
        fill(kFuelB, fuelB);
        for (int i = 0; i <= 210; ++i) {
            add(kLatitude, i, degreesMinutes(kLatitude0 + kLatitudePerSecond * i));
            add(loading::kLongitude, i, degreesMinutes(kLongitude0));
        }
        card.data.end = 210.0;
        card.calcIndex();
        Profile::instance().resetCoordinates();
        RecordFlight f = flight;
        card.calcFlightStatistic(f);
        return f;
    }

    static void set(std::vector<std::pair<double, float>>& list, double t, float v)
    {
        for (auto& r : list)
            if (r.first == t)
                r.second = v;
    }

public:
    CardContainer& card = CardContainer::instance();
    RecordFlight flight;
    std::vector<std::pair<double, float>> throttle, speed, altitude, fuelA, fuelB;
    QTemporaryDir dir;
};

} // namespace

TEST_F(FlightStatistics, FiguresOfTheFlight)
{
    const RecordFlight f = compute();
    EXPECT_TRUE(f.valid);
    EXPECT_DOUBLE_EQ(f.altitudeMin, 430.0);
    EXPECT_DOUBLE_EQ(f.altitudeMax, 770.0);
    EXPECT_DOUBLE_EQ(f.climbTotal, 340.0);
    // Highest first at 100 s.
    EXPECT_DOUBLE_EQ(f.climbRate, 340.0 / 70.0);
    EXPECT_DOUBLE_EQ(f.descendRate, 340.0 / 70.0);
    EXPECT_DOUBLE_EQ(f.groundSpeedMax, 150.0);
    // 201 records in the window, 200 one-second intervals at 36 and 18 l/h.
    EXPECT_NEAR(f.fuelLaneA, 2.0, 1e-12);
    EXPECT_NEAR(f.fuelLaneB, 1.0, 1e-12);
    EXPECT_NEAR(f.fuelTotal, 3.0, 1e-12);
    EXPECT_DOUBLE_EQ(f.timePer100m, 140.0 / 340.0 * 100.0);
    EXPECT_NEAR(f.fuelPer100m, 3.0 / 340.0 * 100.0, 1e-12);
    // Positions are those of the records before: roll start at 21 s (the
    // record of 20 s), lift-off at 33 s (first above the reference 430 m of
    // 28 s by more than 1), the 15 m point at 36 s (445 m at 35 s is not
    // above 15). One second is 11 m.
    EXPECT_NEAR(f.takeOffDistance, 12.0 * kMetresPerSecond, 2.0);
    EXPECT_NEAR(f.takeOffDistance15m, 15.0 * kMetresPerSecond, 2.0);
}

TEST_F(FlightStatistics, EdgesOfTheRules)
{
    // Lift-off takes the position of 32 s.
    const double fromNowhere = CardContainer::calcDistance(0.0, 0.0, kLatitude0 + 32.0 * kLatitudePerSecond, kLongitude0);
    const struct {
        const char* title;
        std::function<void(FlightStatistics&)> change;
        std::function<void(const RecordFlight&)> check;
    } cases[] = {
        {"throttle of exactly 90 starts no roll: distances from 0, 0",
         [](FlightStatistics& s) { for (auto& r : s.throttle) r.second = std::min(r.second, 90.0f); },
         [&](const RecordFlight& f) {
             EXPECT_NEAR(f.takeOffDistance, fromNowhere, 3.0);
         }},
        {"ground speed never above 80: reference at 0 s and 0 m, lift-off at the first altitude",
         [](FlightStatistics& s) { for (auto& r : s.speed) r.second = std::min(r.second, 80.0f); },
         [](const RecordFlight& f) {
             // The first in-window altitude (5 s) is lift-off and 15 m point: 16 s before 21 s.
             EXPECT_NEAR(f.takeOffDistance, 16.0 * kMetresPerSecond, 2.0);
             EXPECT_DOUBLE_EQ(f.takeOffDistance, f.takeOffDistance15m);
             EXPECT_DOUBLE_EQ(f.groundSpeedMax, 80.0);
         }},
        {"first above 15 without one above 1: both points equal",
         [](FlightStatistics& s) { for (double t = 33.0; t <= 35.0; t += 1.0) set(s.altitude, t, 430.5f); },
         [](const RecordFlight& f) {
             EXPECT_NEAR(f.takeOffDistance, 15.0 * kMetresPerSecond, 2.0);
             EXPECT_DOUBLE_EQ(f.takeOffDistance, f.takeOffDistance15m);
         }},
        {"altitudes below 0.1 count for nothing",
         [](FlightStatistics& s) { set(s.altitude, 60.0, 0.05f); set(s.altitude, 6.0, 0.0f); },
         [](const RecordFlight& f) { EXPECT_DOUBLE_EQ(f.altitudeMin, 430.0); }},
        {"highest at the first record: its time counts, a negative span",
         [](FlightStatistics& s) { set(s.altitude, 5.0, 900.0f); },
         [](const RecordFlight& f) {
             EXPECT_DOUBLE_EQ(f.altitudeMax, 900.0);
             EXPECT_DOUBLE_EQ(f.climbRate, 470.0 / (5.0 - 30.0));
             EXPECT_DOUBLE_EQ(f.descendRate, 470.0 / (170.0 - 5.0));
         }},
        {"no climb: infinite and undefined rates",
         [](FlightStatistics& s) { for (auto& r : s.altitude) r.second = 430.0f; },
         [](const RecordFlight& f) {
             EXPECT_DOUBLE_EQ(f.climbTotal, 0.0);
             EXPECT_DOUBLE_EQ(f.climbRate, 0.0);  // highest at the first record, 5 s
             EXPECT_DOUBLE_EQ(f.descendRate, 0.0);
             EXPECT_TRUE(std::isinf(f.timePer100m));
             EXPECT_TRUE(std::isinf(f.fuelPer100m));
             EXPECT_TRUE(f.valid);
         }},
        {"records outside the window are not counted",
         [](FlightStatistics& s) { set(s.speed, 4.0, 300.0f); set(s.speed, 206.0, 300.0f); set(s.fuelA, 206.0, 1e6f); },
         [](const RecordFlight& f) {
             EXPECT_DOUBLE_EQ(f.groundSpeedMax, 150.0);
             EXPECT_NEAR(f.fuelLaneA, 2.0, 1e-12);
         }},
        {"a record listed after later ones still counts",
         [](FlightStatistics& s) { s.speed.emplace_back(100.5, 170.0f); },
         [](const RecordFlight& f) { EXPECT_DOUBLE_EQ(f.groundSpeedMax, 170.0); }},
        {"no records of a role: its figures stay 0",
         [](FlightStatistics& s) { s.fuelB.clear(); s.altitude.clear(); },
         [](const RecordFlight& f) {
             EXPECT_DOUBLE_EQ(f.fuelLaneB, 0.0);
             EXPECT_DOUBLE_EQ(f.altitudeMax, 0.0);
             EXPECT_DOUBLE_EQ(f.altitudeMin, 0.0);
             EXPECT_NEAR(f.fuelTotal, 2.0, 1e-12);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        SetUp();
        card.data.ids.clear();
        c.change(*this);
        c.check(compute());
    }
}

// The flight computed before leaves nothing behind in the next one.
TEST_F(FlightStatistics, ReusedFlightIsRecomputed)
{
    RecordFlight f = compute();
    f.groundSpeedMax = 999.0;
    f.altitudeMax = 999.0;
    f.fuelLaneA = 999.0;
    card.calcFlightStatistic(f);
    EXPECT_DOUBLE_EQ(f.groundSpeedMax, 150.0);
    EXPECT_DOUBLE_EQ(f.altitudeMax, 770.0);
    EXPECT_NEAR(f.fuelLaneA, 2.0, 1e-12);
}

// The position filter of the profile has seen the end of the cycle, far
// from where the flight began: the take-off points are still where the
// flight was.
TEST_F(FlightStatistics, PositionsOfAFlightEndingFarAway)
{
    const RecordFlight here = compute();
    card.data.ids.clear();
    Profile& profile = Profile::instance();
    const ProfileParameter lat = parameter(kLatitude);
    const ProfileParameter lon = parameter(kLongitude);
    const RecordEntry farLat = entry(kLatitude, 500.0, degreesMinutes(48.5));
    const RecordEntry farLon = entry(loading::kLongitude, 500.0, degreesMinutes(13.5));
    RecordFlight f = flight;
    fill(kThrottle, throttle);
    fill(kSpeed, speed);
    fill(kAltitude, altitude);
    for (int i = 0; i <= 210; ++i) {
        add(kLatitude, i, degreesMinutes(kLatitude0 + kLatitudePerSecond * i));
        add(loading::kLongitude, i, degreesMinutes(kLongitude0));
    }
    card.data.end = 210.0;
    card.calcIndex();
    profile.resetCoordinates();
    for (int i = 0; i < 6; ++i) {
        profile.getDouble(farLat, lat, true);
        profile.getDouble(farLon, lon, true);
    }
    card.calcFlightStatistic(f);
    EXPECT_NEAR(f.takeOffDistance, here.takeOffDistance, 1e-6);
    EXPECT_NEAR(f.takeOffDistance, 12.0 * kMetresPerSecond, 2.0);
}
