// The replay time's read-outs and the time-key row lookup.
#include "ReplayTime.h"
#include "TimeRowMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace QARN;

namespace {

TEST(TimeRowMap, LastKeyAtOrBeforeTheTime)
{
    TimeRowMap rows;
    EXPECT_EQ(rows.rowAtTime(12.0), 0);  // empty
    rows.set(100, 0);
    rows.set(101, 1);
    rows.set(105, 2);
    rows.set(105, 3);  // two entries in one tenth: the later row
    const struct {
        double t;
        int row;
    } cases[] = {{1.0, 0},  {10.04, 0}, {10.05, 1}, {10.07, 1}, {10.2, 1},
                 {10.45, 3}, {10.5, 3},  {99.0, 3},  {-5.0, 0}, {std::nan(""), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(rows.rowAtTime(c.t), c.row) << c.t;
    rows.clear();
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(rows.rowAt(200), 0);
}

TEST(ReplayTime, ClockAndDateTexts)
{
    EXPECT_EQ(ReplayTime::clockText(0.0), "00:00:00.000");
    EXPECT_EQ(ReplayTime::clockText(3723.4567), "01:02:03.456");  // truncated
    EXPECT_EQ(ReplayTime::clockText(86400.0 + 61.0), "00:01:01.000");  // wraps at 24 h
    EXPECT_EQ(ReplayTime::clockText(-1.0), "23:59:59.000");
    // Hostile stamps: clamped, not an undefined conversion.
    EXPECT_EQ(ReplayTime::milliseconds(5.8e11), 580000000000000LL);
    EXPECT_GT(ReplayTime::milliseconds(1e300), 0);
    EXPECT_LT(ReplayTime::milliseconds(-1e300), 0);
    EXPECT_EQ(ReplayTime::milliseconds(std::nan("")), 0);
    EXPECT_FALSE(ReplayTime::clockText(1e300).isEmpty());

    const QDateTime powerOn(QDate(2024, 5, 17), QTime(9, 12, 4));
    EXPECT_EQ(ReplayTime::dateTimeText(powerOn, 0.0), "17.05.2024 09:12:04");
    EXPECT_EQ(ReplayTime::dateTimeText(powerOn, 60000.9), "18.05.2024 01:52:04");
    EXPECT_EQ(ReplayTime::dateTimeText(QDateTime(), 10.0), "");
}

TEST(ReplayTime, SliderPositionAndTime)
{
    const struct {
        double t, start, end;
        int position;
    } cases[] = {
        {100.0, 100.0, 200.0, 0},     {200.0, 100.0, 200.0, 10000}, {150.0, 100.0, 200.0, 5000},
        {150.004, 100.0, 200.0, 5000}, {150.00999, 100.0, 200.0, 5001}, {199.996, 100.0, 200.0, 10000},
        {50.0, 100.0, 200.0, 0},      {3723.0, 100.0, 200.0, 10000},
        {150.0, 100.0, 100.0, 0},     {150.0, 200.0, 100.0, 0},     {std::nan(""), 100.0, 200.0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplayTime::sliderPosition(c.t, c.start, c.end), c.position) << c.t << " " << c.start << " " << c.end;
    EXPECT_DOUBLE_EQ(ReplayTime::sliderTime(0, 100.0, 200.0), 100.0);
    EXPECT_DOUBLE_EQ(ReplayTime::sliderTime(10000, 100.0, 200.0), 200.0);
    EXPECT_DOUBLE_EQ(ReplayTime::sliderTime(2500, 100.0, 200.0), 125.0);
}

// A position turned into a time and back is the same position, over record
// spans and offsets of every kind; otherwise the slider jumps back when the
// window writes the time back to it.
TEST(ReplayTime, SliderPositionSurvivesTheRoundTripThroughTheTime)
{
    const struct {
        double start, end;
    } spans[] = {{100.0, 200.0}, {0.0, 1.0}, {0.0, 173.0}, {36000.0, 39600.0},
                 {12.3, 12345.678}, {1.0e5, 1.0e5 + 3 * 86400.0}, {7.0, 7.0001}};
    for (const auto& span : spans) {
        int wrong = 0;
        for (int position = 0; position <= ReplayTime::kSliderRange; ++position) {
            const double t = ReplayTime::sliderTime(position, span.start, span.end);
            wrong += ReplayTime::sliderPosition(t, span.start, span.end) != position;
        }
        EXPECT_EQ(wrong, 0) << span.start << " .. " << span.end;
    }
}

} // namespace
