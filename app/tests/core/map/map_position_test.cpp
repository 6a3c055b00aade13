// The aircraft's position at a replay time from the flight path built at
// load: exact points at the ends and where the half-second index says so,
// interpolation between grid points, the track the short way round.
#include "MapPosition.h"

#include "StampLimits.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace QARN;

namespace {

// Four points on the half-second grid from 100 s and the index as the
// loader fills it: every key up to the end finds the point at or before
// it, the end's key holds one past the last point.
RecordData fixture()
{
    RecordData record;
    record.flightPath = {
        {100.0, 48.0, 11.0, 500.0, 100.0, 340.0},
        {100.5, 48.1, 11.2, 520.0, 110.0, 350.0},
        {101.0, 48.3, 11.3, 560.0, 130.0, 10.0},
        {101.5, 48.4, 11.5, 600.0, 150.0, 350.0},
    };
    record.end = 102.0;
    for (std::uint32_t i = 0; i < record.flightPath.size(); ++i)
        record.pathIndex[stamps::halfSecondKey(record.flightPath[i].time)] = i;
    const std::uint32_t endKey = stamps::halfSecondKey(record.end);
    record.pathIndex[endKey] = static_cast<std::uint32_t>(record.flightPath.size());
    for (std::uint32_t k = 1; k < endKey; ++k) {
        std::uint32_t& entry = record.pathIndex[k];
        if (entry == 0)
            entry = record.pathIndex[k - 1];
    }
    return record;
}

void expectPoint(const FlightPathPoint& got, const FlightPathPoint& want, const char* what)
{
    EXPECT_DOUBLE_EQ(got.time, want.time) << what;
    EXPECT_NEAR(got.latitude, want.latitude, 1e-12) << what;
    EXPECT_NEAR(got.longitude, want.longitude, 1e-12) << what;
    EXPECT_NEAR(got.altitude, want.altitude, 1e-9) << what;
    EXPECT_NEAR(got.groundSpeed, want.groundSpeed, 1e-9) << what;
    EXPECT_NEAR(got.track, want.track, 1e-9) << what;
}

TEST(MapPosition, PointsAtTheEndsAndWhereTheIndexGivesTheFirst)
{
    const RecordData record = fixture();
    const FlightPathPoint& first = record.flightPath.front();
    const FlightPathPoint& last = record.flightPath.back();
    const struct {
        const char* what;
        double t;
        FlightPathPoint want;
    } cases[] = {
        {"before the path: the index gives 0", 20.0, first},
        {"inside the first half second: index 0, no interpolation", 100.3, first},
        {"the last point", 101.6, last},
        {"the record's end: one past the last point", 102.0, last},
        {"past the end: a key the index lacks", 103.0, first},
        {"a negative time", -1.0, first},
        {"not a number", std::nan(""), first},
    };
    for (const auto& c : cases)
        expectPoint(calcPositionAtTime(&record, c.t), c.want, c.what);
}

TEST(MapPosition, BetweenGridPointsEverythingIsInterpolatedAndTheTimeIsTheReplayTime)
{
    const RecordData record = fixture();
    const struct {
        double t;
        FlightPathPoint want;
    } cases[] = {
        {100.5, {100.5, 48.1, 11.2, 520.0, 110.0, 350.0}},
        {100.625, {100.625, 48.15, 11.225, 530.0, 115.0, 355.0}},
        // 350 to 10 turns through north: +20, and may pass 360.
        {100.75, {100.75, 48.2, 11.25, 540.0, 120.0, 360.0}},
        {100.875, {100.875, 48.25, 11.275, 550.0, 125.0, 365.0}},
        // 10 to 350 turns back through north: -20, and may pass 0.
        {101.125, {101.125, 48.325, 11.35, 570.0, 135.0, 5.0}},
        {101.375, {101.375, 48.375, 11.45, 590.0, 145.0, -5.0}},
    };
    for (const auto& c : cases)
        expectPoint(calcPositionAtTime(&record, c.t), c.want, std::to_string(c.t).c_str());
}

TEST(MapPosition, NoRecordOrNoPathGivesTheZeroPoint)
{
    const FlightPathPoint zero;
    expectPoint(calcPositionAtTime(nullptr, 100.0), zero, "no record");
    RecordData empty;
    empty.pathIndex[200] = 0;
    expectPoint(calcPositionAtTime(&empty, 100.0), zero, "no path");
}

} // namespace
