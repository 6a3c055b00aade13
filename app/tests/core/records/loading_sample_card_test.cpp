// The sample card loaded end to end through the sample profile: the flights
// found, their statistics and the flight path against the generator's plan,
// simulated again here.
#include "CardContainer.h"
#include "FlightPlan.h"
#include "FrameEncoder.h"
#include "Profile.h"
#include "StampLimits.h"
#include "TestPaths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>

using namespace QARN;
using namespace samplecard;

namespace {

constexpr double kPi = 3.14159265358979323846;

// One simulated power cycle: the state at every 0.1 s step.
struct Simulated {
    // One state per simulator step, in order: index k holds the state at k * kStep seconds, so
    // index and time convert both ways without searching.
    std::vector<EngineState> states;
    // Leg timings from the simulator; expectPathFollowsThePlan skips the track check within 1 s of
    // any leg's start.
    std::vector<LegTiming> timings;
    const CyclePlan* plan = nullptr;

    // Nearest state to a time: t / kStep is rounded, then clamped into the vector, so times before
    // 0 give the first state and times past the end give the last. With 0.1 s steps, t = 12.34
    // gives 123.4, rounded to index 123.
    const EngineState& at(double t) const
    {
        const auto k = static_cast<std::size_t>(std::clamp(std::lround(t / kStep), 0L, static_cast<long>(states.size()) - 1));
        return states[k];
    }
    double time(std::size_t k) const { return static_cast<double>(k) * kStep; }
    // First step at or after `from` where the condition holds.
    template <typename Fn>
    double first(double from, Fn condition) const
    {
        // Starts at ceil(from / kStep), so a time between steps begins at the next step and a
        // negative from begins at 0; returns -1 when no step meets the condition.
        for (std::size_t k = static_cast<std::size_t>(std::max(0.0, std::ceil(from / kStep))); k < states.size(); ++k)
            if (condition(states[k]))
                return time(k);
        return -1.0;
    }
};

// Stores the state after each kStep step until step() returns false; the state carries over from
// step to step, starting value-initialised.
Simulated simulate(const CyclePlan& plan)
{
    Simulated s;
    s.plan = &plan;
    Simulator sim(plan);
    s.timings = sim.timings();
    EngineState state{};
    while (sim.step(kStep, state))
        s.states.push_back(state);
    return s;
}

// Metres between two positions on a flat patch of earth.
double metres(double lat1, double lon1, double lat2, double lon2)
{
    // One minute of latitude counts as 1852 m, so 1 / 60 degree north gives 1852 m; eastward
    // distance shrinks by the cosine of the first latitude. Fit only for short distances.
    const double north = (lat2 - lat1) * 60.0 * 1852.0;
    const double east = (lon2 - lon1) * 60.0 * 1852.0 * std::cos(lat1 * kPi / 180.0);
    return std::hypot(north, east);
}

class LoadingSampleCard : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("TZ", "UTC", 1);
        tzset();
        const QString base = QString::fromStdString(testpaths::binaryDir()) + "/sample";
        QFile file(base + "/manifest.json");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "build the sample_card target first";
        manifest = QJsonDocument::fromJson(file.readAll()).object();
        Profile& profile = Profile::instance();
        ASSERT_TRUE(profile.loadProfile(base + "/Profile.xml")) << "build the sample_profile target first";
        profile.setCurrentVariant(QStringLiteral("V2"));
        ASSERT_TRUE(card.readContainer(base + "/card"));
        plans = sampleCycles();
        // Manifest cycles and simulated plans are paired by index, so their counts must match.
        ASSERT_EQ(static_cast<std::size_t>(manifest["cycles"].toArray().size()), plans.size());
    }

    std::uint32_t number(std::size_t index) const
    {
        return static_cast<std::uint32_t>(manifest["cycles"].toArray().at(static_cast<int>(index)).toObject()["number"].toInt());
    }

    // The path points against the positions written at their times; track
    // is left out near a turn, where it jumps.
    void expectPathFollowsThePlan(const Simulated& s, double from, double to)
    {
        const RecordData& d = card.data;
        std::size_t compared = 0;
        // Only points inside [from, to] are compared, each against the simulated state nearest its
        // time for position, altitude and ground speed.
        for (const FlightPathPoint& p : d.flightPath) {
            if (p.time < from || p.time > to)
                continue;
            const EngineState& e = s.at(p.time);
            SCOPED_TRACE(p.time);
            EXPECT_LT(metres(e.latitude, e.longitude, p.latitude, p.longitude), 8.0);
            EXPECT_NEAR(p.altitude, e.altitude, 1.5);
            EXPECT_NEAR(p.groundSpeed, e.groundSpeed, 1.5);
            const bool nearTurn = std::any_of(s.timings.begin(), s.timings.end(),
                                              [&](const LegTiming& l) { return std::fabs(l.start - p.time) < 1.0; });
            if (!nearTurn) {
                // The track difference is folded into 0..180: 359 against 1 gives 358, and
                // min(358, 2) is 2, so crossing north is not a large turn.
                const double turn = std::fmod(std::fabs(p.track - e.track), 360.0);
                EXPECT_LT(std::min(turn, 360.0 - turn), 1.0);
            }
            ++compared;
        }
        // Path points come about every half second, so (to - from) seconds should yield about
        // twice that many, less a margin of 4: from 0.5 to 100.5 that means more than 196.
        EXPECT_GT(compared, static_cast<std::size_t>((to - from) * 2.0) - 4);
    }

    CardContainer& card = CardContainer::instance();
    QJsonObject manifest;
    std::vector<CyclePlan> plans;
};

} // namespace

TEST_F(LoadingSampleCard, FlightsAndStatisticsFollowThePlan)
{
    for (std::size_t i = 0; i < plans.size(); ++i) {
        SCOPED_TRACE(i);
        const QJsonObject m = manifest["cycles"].toArray().at(static_cast<int>(i)).toObject();
        ASSERT_TRUE(card.loadCycle(number(i), -1));
        const RecordCycle& cycle = card.cycles.at(number(i));
        const QJsonArray planned = m["flights"].toArray();
        // Flights are compared with the manifest by index, so their number and order must match.
        ASSERT_EQ(cycle.flights.size(), static_cast<std::size_t>(planned.size()));
        const Simulated s = simulate(plans[i]);

        for (std::size_t f = 0; f < cycle.flights.size(); ++f) {
            SCOPED_TRACE(f);
            const RecordFlight& got = cycle.flights[f];
            const QJsonObject moments = planned.at(static_cast<int>(f)).toObject();
            const double rollStart = moments["rollStart"].toDouble();
            const double touchDown = moments["touchDown"].toDouble();

            // Take-off: the twelfth 5 Hz record from the first above 50 km/h;
            // landing: the eleventh from the first below 40 km/h.
            const double above50 = s.first(rollStart, [](const EngineState& e) { return e.groundSpeed > 50.0; });
            const double below40 = s.first(touchDown, [](const EngineState& e) { return e.groundSpeed < 40.0; });
            // At 5 Hz the twelfth record lies 11 intervals of 0.2 s, 2.2 s, after the first one
            // above 50; the eleventh below 40 lies 2.0 s later. The 0.45 s tolerance covers a
            // little over two record periods.
            EXPECT_NEAR(got.takeOffDetect, above50 + 11 * 0.2, 0.45);
            EXPECT_NEAR(got.landingDetect, below40 + 10 * 0.2, 0.45);
            // The window reaches 30 s before the detected take-off and 30 s after the detected
            // landing.
            EXPECT_DOUBLE_EQ(got.takeOff, got.takeOffDetect - 30.0);
            EXPECT_DOUBLE_EQ(got.landing, got.landingDetect + 30.0);
            EXPECT_EQ(got.date, cycle.date.addSecs(static_cast<qint64>(got.takeOffDetect)));
            EXPECT_TRUE(got.valid);

            // Statistics against the simulated states of the window.
            double speedMax = 0.0, altMin = 1e9, altMax = -1e9, fuelA = 0.0, fuelB = 0.0;
            for (std::size_t k = 0; k < s.states.size(); ++k) {
                const double t = s.time(k);
                if (t < got.takeOff || t > got.landing)
                    continue;
                const EngineState& e = s.states[k];
                speedMax = std::max(speedMax, e.groundSpeed);
                altMin = std::min(altMin, e.altitude);
                altMax = std::max(altMax, e.altitude);
                // Fuel flow is per hour and split 49 to 51 between lanes A and B; multiplying by
                // kStep / 3600 gives each step's share.
                fuelA += e.fuelFlow * 0.49 * kStep / 3600.0;
                fuelB += e.fuelFlow * 0.51 * kStep / 3600.0;
            }
            EXPECT_NEAR(got.groundSpeedMax, speedMax, 0.6);
            EXPECT_NEAR(got.altitudeMin, altMin, 0.9);
            EXPECT_NEAR(got.altitudeMax, altMax, 0.9);
            EXPECT_NEAR(got.climbTotal, got.altitudeMax - got.altitudeMin, 1e-9);
            EXPECT_NEAR(got.fuelLaneA, fuelA, 0.01 * fuelA + 0.005);
            EXPECT_NEAR(got.fuelLaneB, fuelB, 0.01 * fuelB + 0.005);
            EXPECT_DOUBLE_EQ(got.fuelTotal, got.fuelLaneA + got.fuelLaneB);
            // Both per-100 m figures divide by the climb from the lowest to the highest altitude;
            // the time is the span between the detection moments, not the window.
            EXPECT_DOUBLE_EQ(got.timePer100m, (got.landingDetect - got.takeOffDetect) / got.climbTotal * 100.0);
            EXPECT_DOUBLE_EQ(got.fuelPer100m, got.fuelTotal / got.climbTotal * 100.0);
            // The rates divide by the time of the highest altitude: one time
            // for both, where the plan is at its top.
            const double topByClimb = got.takeOffDetect + got.climbTotal / got.climbRate;
            const double topByDescent = got.landingDetect - got.climbTotal / got.descendRate;
            EXPECT_NEAR(topByClimb, topByDescent, 1e-6);
            EXPECT_GT(s.at(topByClimb).altitude, altMax - 1.5);

            // Take-off roll: from the first throttle above 90 % to the first
            // altitude 1 m (and 15 m) above the field, once above 80 km/h.
            const double rolling = s.first(rollStart, [](const EngineState& e) { return e.throttle > 90.0; });
            const double at80 = s.first(rollStart, [](const EngineState& e) { return e.groundSpeed > 80.0; });
            // The field altitude is taken when ground speed first exceeds 80; lift-off and the 15
            // m point are searched only from that moment and measured from it.
            const double field = s.at(at80).altitude;
            const double lifted = s.first(at80, [&](const EngineState& e) { return e.altitude > field + 1.0; });
            const double at15 = s.first(at80, [&](const EngineState& e) { return e.altitude > field + 15.0; });
            const EngineState &r = s.at(rolling), &l = s.at(lifted), &o = s.at(at15);
            // Distances from the roll start to lift-off and to the 15 m point, each within 20 m of
            // the flat-earth distance between the simulated positions.
            EXPECT_NEAR(got.takeOffDistance, metres(r.latitude, r.longitude, l.latitude, l.longitude), 20.0);
            EXPECT_NEAR(got.takeOffDistance15m, metres(r.latitude, r.longitude, o.latitude, o.longitude), 20.0);
            EXPECT_GT(got.takeOffDistance15m, got.takeOffDistance);
        }
    }
}

TEST_F(LoadingSampleCard, WholeCyclePathFollowsThePositionsWritten)
{
    const std::size_t flying = 1;  // the cycle with two flights
    ASSERT_TRUE(card.loadCycle(number(flying), -1));
    const Simulated s = simulate(plans[flying]);
    const RecordData& d = card.data;
    ASSERT_FALSE(d.flightPath.empty());
    EXPECT_EQ(d.flightPath.front().time, 0.0);
    EXPECT_NEAR(d.flightPath.back().time, d.end, 0.6);
    expectPathFollowsThePlan(s, 0.5, d.end - 0.5);
    // The index: every half second up to the end finds its point.
    const std::uint32_t e = stamps::halfSecondKey(d.end);
    EXPECT_EQ(d.pathIndex.at(e), d.flightPath.size());
    for (std::uint32_t k = 0; k < e; k += 7)
        EXPECT_EQ(d.flightPath.at(d.pathIndex.at(k)).time, std::min(0.5 * k, d.flightPath.back().time)) << k;
}

TEST_F(LoadingSampleCard, FlightCutKeepsItsWindowAndPath)
{
    const std::size_t flying = 1;
    ASSERT_TRUE(card.loadCycle(number(flying), -1));
    // A copy of the whole cycle's data, used to count for each identifier the records a flight's
    // window should keep.
    const RecordData whole = card.data;
    const Simulated s = simulate(plans[flying]);
    for (std::int32_t f = 0; f < 2; ++f) {
        SCOPED_TRACE(f);
        testing::internal::CaptureStdout();
        ASSERT_TRUE(card.loadCycle(number(flying), f));
        const std::string out = testing::internal::GetCapturedStdout();
        // Loading a flight of the cycle already loaded must print no load Files line.
        EXPECT_EQ(out.find("load Files"), std::string::npos);
        const RecordFlight& flight = card.cycles.at(number(flying)).flights.at(static_cast<std::size_t>(f));
        const RecordData& d = card.data;
        EXPECT_EQ(d.start, flight.takeOff);
        EXPECT_EQ(d.end, flight.landing);
        EXPECT_TRUE(d.flight.valid);
        EXPECT_EQ(d.flight.altitudeMax, flight.altitudeMax);
        // Every record of the window, and only those.
        for (const auto& [id, list] : whole.ids) {
            const auto inWindow = std::count_if(list.entries.begin(), list.entries.end(), [&](const RecordEntry& r) {
                return r.time >= flight.takeOff && r.time <= flight.landing;
            });
            EXPECT_EQ(d.ids.at(id).entries.size(), static_cast<std::size_t>(inWindow)) << id;
        }
        // The path from 0 repeats the first position up to the window, then
        // follows the plan.
        ASSERT_FALSE(d.flightPath.empty());
        const FlightPathPoint& first = d.flightPath.front();
        const EngineState& atTakeOff = s.at(flight.takeOff);
        EXPECT_LT(metres(atTakeOff.latitude, atTakeOff.longitude, first.latitude, first.longitude), 8.0);
        // Key 10 is 5 s into the cycle; its point carries the first point's latitude.
        EXPECT_EQ(d.flightPath.at(d.pathIndex.at(10)).latitude, first.latitude);
        expectPathFollowsThePlan(s, flight.takeOff + 0.5, flight.landing - 0.5);
        // Values come from the flight's own records.
        const ProfileParameter speed = Profile::instance().getParameterFromQarnType(QStringLiteral("GroundSpeed"));
        const double mid = (flight.takeOffDetect + flight.landingDetect) / 2.0;
        // The value at the middle of the detected flight comes from this flight's cut data and
        // must match the simulated ground speed within 3.
        EXPECT_NEAR(card.getValue(speed, mid), s.at(mid).groundSpeed, 3.0);
    }
}

TEST_F(LoadingSampleCard, RawFilesLoadWithoutFlights)
{
    ASSERT_TRUE(card.loadCycle(number(1), -1));
    const std::size_t flights = card.cycles.at(number(1)).flights.size();
    std::list<QString> paths;
    for (const RecordFile& f : card.cycles.at(number(1)).files)
        paths.push_back(f.recordInfo().path);
    // Dropping the cycle's first file makes the data start at the second file's own start, while
    // they still end at the cycle's end.
    paths.pop_front();
    ASSERT_TRUE(card.loadFiles(paths));
    // Raw files leave the data's flight invalid and do not change the flights recorded for the
    // cycle.
    EXPECT_FALSE(card.data.flight.valid);
    EXPECT_EQ(card.cycles.at(number(1)).flights.size(), flights);
    EXPECT_EQ(card.data.start, card.files[paths.front().split('/').last()].recordInfo().start);
    EXPECT_EQ(card.data.end, card.cycles.at(number(1)).end);
    EXPECT_FALSE(card.data.flightPath.empty());
}
