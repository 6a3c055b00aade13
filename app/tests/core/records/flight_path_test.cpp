#include "CardContainer.h"
#include "LoadingFixture.h"
#include "StampLimits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

using namespace QARN;
using namespace loading;

using Samples = std::vector<CardContainer::Sample>;

namespace QARN {

bool operator==(const CardContainer::Sample& a, const CardContainer::Sample& b)
{
    return std::fabs(a.time - b.time) < 1e-12 && std::fabs(a.value - b.value) < 1e-12;
}

std::ostream& operator<<(std::ostream& out, const CardContainer::Sample& s)
{
    return out << "(" << s.time << ", " << s.value << ")";
}

} // namespace QARN

TEST(Resampler, LinearOnAHalfSecondGridFromZero)
{
    const struct {
        const char* title;
        double step;
        Samples in;
        Samples out;
    } cases[] = {
        {"between two samples", 0.5, {{0.2, 1.0}, {1.0, 2.0}}, {{0.0, 1.0}, {0.5, 1.375}, {1.0, 2.0}}},
        {"a single sample keeps its own time", 0.5, {{3.7, 5.0}}, {{3.7, 5.0}}},
        {"nothing from nothing", 0.5, {}, {}},
        {"the last grid time at most the last sample", 0.5, {{0.0, 0.0}, {1.2, 12.0}},
         {{0.0, 0.0}, {0.5, 5.0}, {1.0, 10.0}}},
        {"a grid time on a sample takes its value", 1.0, {{0.0, 4.0}, {1.0, 6.0}, {2.0, 2.0}, {3.0, 1.0}},
         {{0.0, 4.0}, {1.0, 6.0}, {2.0, 2.0}, {3.0, 1.0}}},
        {"before the first sample its value", 1.0, {{2.5, 7.0}, {3.5, 9.0}}, {{0.0, 7.0}, {1.0, 7.0}, {2.0, 7.0}, {3.0, 8.0}}},
        {"a last sample before 0 gives nothing", 0.5, {{-3.0, 1.0}, {-1.0, 2.0}}, {}},
        {"a step that does not advance gives nothing", 0.0, {{0.0, 1.0}, {5.0, 2.0}}, {}},
        {"nor one that is not a number", std::nan(""), {{0.0, 1.0}, {5.0, 2.0}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        Samples out;
        CardContainer::resampleData(c.step, c.in, out);
        EXPECT_EQ(out, c.out);
    }
}

namespace {

constexpr float kLat = 4730.0f;  // 47.5 deg
constexpr float kLon = 1215.0f;  // 12.25 deg

class FlightPath : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(loadTestProfile(dir)); }

    // Positions (and altitude) every 0.2 s from `from` to `to`; the latitude
    // climbs a minute per 100 s.
    void positions(double from, double to)
    {
        const int steps = static_cast<int>(std::lround((to - from) / 0.2));
        for (int i = 0; i <= steps; ++i) {
            const double t = from + (to - from) * i / steps;
            add(kLatitude, t, static_cast<float>(kLat + (t - from) / 100.0));
            add(kLongitude, t, kLon);
            add(kAltitude, t, static_cast<float>(500.0 + t));
        }
    }

    // The index by the steps that define it, entry by entry on a map.
    static std::map<std::uint32_t, std::uint32_t> definedIndex(const RecordData& d)
    {
        std::map<std::uint32_t, std::uint32_t> index;
        for (std::uint32_t i = 0; i < d.flightPath.size(); ++i)
            index[stamps::halfSecondKey(d.flightPath[i].time)] = i;
        const std::uint32_t e = stamps::halfSecondKey(d.end);
        index[e] = static_cast<std::uint32_t>(d.flightPath.size());
        const std::uint32_t fillTo = std::min(e, stamps::halfSecondKey(stamps::pathLimit(d)));
        for (std::uint32_t k = 1; k < fillTo; ++k) {
            std::uint32_t& entry = index[k];
            if (entry == 0)
                entry = index[k - 1];
        }
        return index;
    }

    // The index as every reader relies on it.
    void expectIndexInvariants()
    {
        const RecordData& d = card.data;
        EXPECT_EQ(d.pathIndex, definedIndex(d));
        const std::uint32_t n = static_cast<std::uint32_t>(d.flightPath.size());
        const std::uint32_t e = stamps::halfSecondKey(d.end);
        ASSERT_EQ(d.pathIndex.count(e), 1u);
        EXPECT_EQ(d.pathIndex.at(e), n);
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint32_t key = stamps::halfSecondKey(d.flightPath[i].time);
            if (i) {
                EXPECT_LT(d.flightPath[i - 1].time, d.flightPath[i].time);
            }
            if (key != e) {
                EXPECT_EQ(d.pathIndex.at(key), i);
            }
        }
        if (e < 2)
            return;
        std::uint32_t at = 0;
        for (std::uint32_t k = 0; k < e; ++k) {
            while (at + 1 < n && stamps::halfSecondKey(d.flightPath[at + 1].time) <= k)
                ++at;
            ASSERT_EQ(d.pathIndex.count(k), 1u) << k;
            EXPECT_EQ(d.pathIndex.at(k), at) << k;
        }
    }

    CardContainer& card = CardContainer::instance();
    QTemporaryDir dir;
};

} // namespace

TEST_F(FlightPath, GridFromZeroAndIndexUpToTheEnd)
{
    positions(100.0, 200.0);
    card.data.end = 300.0;
    card.calcFlightPath();
    const auto& path = card.data.flightPath;
    ASSERT_EQ(path.size(), 401u);  // 0 .. 200 s
    EXPECT_DOUBLE_EQ(path.front().time, 0.0);
    EXPECT_DOUBLE_EQ(path.back().time, 200.0);
    EXPECT_NEAR(path[0].latitude, 47.5, 1e-6);  // the first position repeated
    EXPECT_NEAR(path[199].latitude, 47.5, 1e-6);
    EXPECT_NEAR(path[300].latitude, 47.5 + 0.5 / 60.0, 1e-5);
    EXPECT_NEAR(path[300].longitude, 12.25, 1e-6);
    EXPECT_NEAR(path[300].altitude, 650.0, 1e-3);
    EXPECT_DOUBLE_EQ(path[300].groundSpeed, 0.0);  // no records
    for (std::uint32_t k : {401u, 500u, 599u})
        EXPECT_EQ(card.data.pathIndex.at(k), 400u);
    EXPECT_EQ(card.data.pathIndex.at(600), 401u);
    EXPECT_EQ(card.data.pathIndex.size(), 601u);
    expectIndexInvariants();
}

// Roles on their own sample times meet on one grid; a role with fewer grid
// points leaves its field 0 later on; positions of 0 before the first fix
// are not collected, so the path starts at the first fix.
TEST_F(FlightPath, RolesJoinOnTheGrid)
{
    positions(0.0, 20.0);
    for (auto& e : card.data.ids[kLatitude].entries)
        if (e.time < 1.0)
            e = entry(kLatitude, e.time, 0.0f);
    fill(kSpeed, {{0.3, 10.0f}, {4.3, 50.0f}, {9.9, 90.0f}});
    fill(kTrack, {{1.0, 300.0f}, {3.0, 320.0f}});
    card.data.end = 20.0;
    Profile::instance().resetCoordinates();
    card.calcFlightPath();
    const auto& path = card.data.flightPath;
    ASSERT_EQ(path.size(), 41u);
    EXPECT_NEAR(path[2].groundSpeed, 10.0 + 40.0 * 0.7 / 4.0, 1e-4);        // 1.0 s
    EXPECT_NEAR(path[19].groundSpeed, 50.0 + 40.0 * 5.2 / 5.6, 1e-4);       // 9.5 s
    EXPECT_DOUBLE_EQ(path[20].groundSpeed, 0.0);                             // past its last grid point
    EXPECT_NEAR(path[4].track, 310.0, 1e-4);
    EXPECT_DOUBLE_EQ(path[7].track, 0.0);
    const double firstFix = 47.5 + 0.01 / 60.0;  // the record of 1.0 s
    EXPECT_NEAR(path[0].latitude, firstFix, 1e-5);
    EXPECT_NEAR(path[1].latitude, firstFix, 1e-5);
    EXPECT_NEAR(path[12].latitude, 47.5 + 0.06 / 60.0, 1e-5);
    expectIndexInvariants();
}

TEST_F(FlightPath, PointsWithoutPositionAreDropped)
{
    // A single latitude sample goes to grid point 0; longitude runs on.
    fill(kLatitude, {{3.7, kLat}});
    fill(kLongitude, {{0.0, kLon}, {5.0, kLon}});
    card.data.end = 5.0;
    card.calcFlightPath();
    ASSERT_EQ(card.data.flightPath.size(), 1u);
    EXPECT_DOUBLE_EQ(card.data.flightPath[0].time, 0.0);
    EXPECT_EQ(card.data.pathIndex.at(10), 1u);
    expectIndexInvariants();
}

TEST_F(FlightPath, ShortRecordsFillNoIndex)
{
    const struct {
        double end;
        std::uint32_t key;
    } cases[] = {{0.3, 0}, {0.7, 1}};
    for (const auto& c : cases) {
        card.data.end = c.end;
        card.calcFlightPath();
        EXPECT_TRUE(card.data.flightPath.empty());
        ASSERT_EQ(card.data.pathIndex.size(), 1u) << c.end;
        EXPECT_EQ(card.data.pathIndex.at(c.key), 0u);
    }
    // Without positions every entry up to the end is 0.
    card.data.end = 10.0;
    card.calcFlightPath();
    EXPECT_EQ(card.data.pathIndex.size(), 21u);
    expectIndexInvariants();
}

// One corrupt stamp among the positions sizes neither the grid nor the
// index: the path stops an hour past the end and says so.
TEST_F(FlightPath, CorruptStampsAreBounded)
{
    positions(0.0, 100.0);
    add(kLatitude, 5.8e11, kLat);
    card.data.start = 0.0;
    card.data.end = 100.0;
    testing::internal::CaptureStdout();
    card.calcFlightPath();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("1 Latitude records stamped past"), std::string::npos) << out;
    EXPECT_EQ(card.data.flightPath.size(), 201u);
    expectIndexInvariants();

    // A corrupt end among few records: grid and index held to the records.
    card.data.ids.clear();
    positions(0.0, 2.0);
    card.data.end = 5.8e11;
    testing::internal::CaptureStdout();
    card.calcFlightPath();
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("index filled up to there"), std::string::npos) << out;
    EXPECT_EQ(card.data.flightPath.size(), 5u);
    const double limit = stamps::pathLimit(card.data);
    EXPECT_LT(limit, 4000.0);
    EXPECT_LE(card.data.pathIndex.size(), 2u * 4000u);
    EXPECT_EQ(card.data.pathIndex.at(stamps::halfSecondKey(5.8e11)), 5u);
    EXPECT_EQ(card.data.pathIndex.at(100), 4u);
}

// A start stamped past a week (no power cycle lasts that long) is corrupt
// as well: it moves neither the grid nor the index, which stay within ten
// seconds per record and an hour, as for a data set starting at 0.
TEST_F(FlightPath, StartPastAWeekMovesNothing)
{
    positions(0.0, 2.0);
    const double starts[] = {7.0 * 24.0 * 3600.0 + 1.0, 1.0e7, 5.8e11};
    for (const double start : starts) {
        SCOPED_TRACE(start);
        card.data.start = start;
        card.data.end = 5.8e11;
        testing::internal::CaptureStdout();
        card.calcFlightPath();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(card.data.flightPath.size(), 5u);
        const double reach = stamps::kPathSecondsPerRecord * static_cast<double>(stamps::recordsPresent(card.data))
            + stamps::kPathOverrun;
        EXPECT_EQ(stamps::pathLimit(card.data), reach);
        EXPECT_LE(card.data.pathIndex.size(), 2u * static_cast<std::size_t>(reach) + 2u);
        EXPECT_EQ(card.data.pathIndex, definedIndex(card.data));
    }
}
