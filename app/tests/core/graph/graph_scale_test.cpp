// Tick steps, tick positions and label texts.
#include "GraphScale.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace QARN;

namespace {

TEST(GraphScale, TickStepTable)
{
    struct Case {
        double min, max, pixels, perTick;
        double step;
        int subdivisions;
    };
    const Case cases[] = {
        {0, 60, 700, 70, 10, 5},       // raw 6: p 1, m 6
        {0, 3, 700, 70, 0.5, 5},       // raw 0.3: p 0.1, m 3
        {0, 150, 700, 70, 20, 4},      // raw 15: p 10, m 1.5
        {0, 100, 700, 70, 10, 5},      // raw 10: e exactly 1 gives p 1
        {0, 5, 500, 25, 0.5, 5},       // raw 0.25: p 0.1, m 2.5
        {0, 1.2, 500, 25, 0.1, 5},     // raw 0.06: p 0.01, m 6
        {0, 0.9, 500, 25, 0.05, 5},    // raw 0.045: p 0.01, m 4.5
        {-0.5, 1.5, 280, 25, 0.2, 4},  // raw 0.179: p 0.1, m 1.79
        {0, 60, 50, 70, -1, 0},        // fewer pixels than one tick
        {5, 5, 700, 70, -1, 0},        // empty span
        {10, 0, 700, 70, -1, 0},       // reversed span
    };
    for (const Case& c : cases) {
        const GraphTickStep s = getAutoPara(c.min, c.max, c.pixels, c.perTick);
        EXPECT_NEAR(s.step, c.step, 1e-12) << c.min << ".." << c.max << " over " << c.pixels;
        if (c.step > 0) {
            EXPECT_EQ(s.subdivisions, c.subdivisions) << c.min << ".." << c.max;
        }
    }
}

TEST(GraphScale, LabelFormatHasTheStepsDecimals)
{
    struct Case {
        double step;
        const char* format;
    };
    for (const Case c : {Case{0.5, "%.1f"}, Case{10, "%.0f"}, Case{20, "%.0f"}, Case{1, "%.1f"},
                         Case{2, "%.1f"}, Case{0.05, "%.2f"}, Case{0.002, "%.3f"}}) {
        EXPECT_EQ(getAutoFormat(c.step), c.format) << c.step;
    }
    EXPECT_EQ(formatNumber(getAutoFormat(0.5), 2.25), "2.2");
    EXPECT_EQ(formatNumber(getAutoFormat(10), 30), "30");
}

std::vector<double> values(const std::vector<GraphTick>& ticks, bool major)
{
    std::vector<double> out;
    for (const GraphTick& t : ticks)
        if (t.major == major)
            out.push_back(t.value);
    return out;
}

TEST(GraphScale, TimeAxisTicks)
{
    const auto ticks = graphTicks(3, 45, {10, 5}, false);
    EXPECT_EQ(values(ticks, true), (std::vector<double>{10, 20, 30, 40}));
    const auto minor = values(ticks, false);
    // The minor ticks of the step below 10 reach into the window too.
    const std::vector<double> expected{4, 6, 8, 12, 14, 16, 18, 22, 24, 26, 28, 32, 34, 36, 38, 42, 44};
    ASSERT_EQ(minor.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(minor[i], expected[i], 1e-9);
}

TEST(GraphScale, ValueAxisTicksIncludeBothEnds)
{
    const auto ticks = graphTicks(-1, 1, {0.5, 5}, true);
    EXPECT_EQ(values(ticks, true), (std::vector<double>{-1, -0.5, 0, 0.5, 1}));
    EXPECT_EQ(values(ticks, false).size(), 16u);
}

TEST(GraphScale, NoTicksWithoutAStep)
{
    EXPECT_TRUE(graphTicks(0, 60, {-1, 0}, false).empty());
    EXPECT_TRUE(graphTicks(0, 60, {0, 5}, true).empty());
    // A step far below what doubles resolve at this time gives no ticks
    // instead of an endless loop.
    EXPECT_TRUE(graphTicks(36000, 36000.001, {1e-14, 5}, false).empty());
}

TEST(GraphScale, TimeTexts)
{
    EXPECT_EQ(formatAxisTime(3725.5), "1:02:05");
    EXPECT_EQ(formatAxisTime(0), "0:00:00");
    EXPECT_EQ(formatAxisTime(90061), "25:01:01");  // hours are not wrapped
    EXPECT_EQ(formatTimeOfDay(3725.5), "01:02:05.500");
    EXPECT_EQ(formatTimeOfDay(3725.9999), "01:02:05.999");
    EXPECT_EQ(formatTimeOfDay(0), "00:00:00.000");
    char line[64];
    std::snprintf(line, sizeof line, "%s/%.2f", formatTimeOfDay(3725.5).c_str(), 12.345);
    EXPECT_STREQ(line, "01:02:05.500/12.35");
}

} // namespace
