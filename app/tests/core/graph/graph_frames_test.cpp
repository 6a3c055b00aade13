// Samples, the per-second index and the per-pixel frame reduction.
#include "GraphModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <random>
#include <vector>

using QARN::GraphModel;

namespace {

// One input sample: the time given to setTime and the value and repeated flag given to putValue.
struct Sample {
    double time;
    double value;
    bool repeated;
};

// A model whose window maps one second to one pixel column: 0..100 s over
// 100 pixels, manual window so that setTime does not move it.
GraphModel makeModel(double xMin = 0.0, double xMax = 100.0, double plotWidth = 100.0)
{
    // Manual mode keeps setTime from sliding the window, as GraphTime.AutomaticWindowEndsAtTheTime
    // shows the automatic mode does; only slot 0 is switched on.
    GraphModel model;
    model.graphMode = QARN::GraphManual;
    model.xMin = xMin;
    model.xMax = xMax;
    model.plotWidth = plotWidth;
    model.setActive(0, true);
    return model;
}

// setTime must come before each putValue because putValue files the value under the model's
// current time, and nothing is stored before the first setTime.
void feed(GraphModel& model, unsigned int slot, const std::vector<Sample>& samples)
{
    for (const Sample& s : samples) {
        model.setTime(s.time);
        model.putValue(slot, s.value, s.repeated);
    }
}

// One expected frame of a slot's per-column reduction; a lone sample gives count 2 with its value
// twice, and values[0] is the frame's first value.
struct ExpectedFrame {
    unsigned int count;
    double time;
    std::vector<double> values;  // the first count values
    bool repeated;
};

void expectFrames(const GraphModel& model, unsigned int slot, const std::vector<ExpectedFrame>& expected)
{
    // Compares the slot's frames vector entry by entry; the size check stops the loop from reading
    // past either side.
    const auto& frames = model.slot(slot)->frames;
    ASSERT_EQ(frames.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_EQ(frames[i].count, expected[i].count);
        EXPECT_DOUBLE_EQ(frames[i].time, expected[i].time);
        // Guards the test table itself: each expected frame must list exactly count values.
        ASSERT_EQ(expected[i].values.size(), expected[i].count);
        for (unsigned int v = 0; v < expected[i].count; ++v)
            EXPECT_DOUBLE_EQ(frames[i].values[v], expected[i].values[v]) << "value " << v;
        EXPECT_EQ(frames[i].repeated, expected[i].repeated);
    }
}

struct ReductionCase {
    const char* name;
    std::vector<Sample> samples;
    std::vector<ExpectedFrame> frames;
};

// googletest uses this to print a case by its name instead of its raw bytes.
void PrintTo(const ReductionCase& c, std::ostream* os) { *os << c.name; }

class FrameReduction : public ::testing::TestWithParam<ReductionCase> {};

TEST_P(FrameReduction, SamplesReduceToExpectedFrames)
{
    // The default window of 0..100 s over 100 pixels gives one frame per second.
    GraphModel model = makeModel();  // frame span 1 s
    feed(model, 0, GetParam().samples);
    expectFrames(model, 0, GetParam().frames);

    // A rebuild over the same window yields the same frames as the
    // incremental path (the samples all lie inside the window).
    model.recalcFrameBuffer();
    // recalcFrameBuffer rebuilds the frames from the stored entries; it must reproduce the
    // incremental result.
    expectFrames(model, 0, GetParam().frames);
}

// The naming lambda turns each case name into the test-name suffix, so names must be unique and
// valid identifiers.
INSTANTIATE_TEST_SUITE_P(
    Table, FrameReduction,
    ::testing::Values(
        ReductionCase{"single",
                      {{10.0, 7.0, false}},
                      {{2, 10.0, {7.0, 7.0}, false}}},
        ReductionCase{"two_in_a_column",
                      {{10.0, 7.0, false}, {10.5, 9.0, false}},
                      {{3, 10.0, {7.0, 7.0, 9.0}, false}}},
        // The second sample joins as value 2 and is then replaced by the
        // maximum; the low value never sees it.
        ReductionCase{"five_in_a_column",
                      {{10.0, 5.0, false}, {10.2, 3.0, false}, {10.4, 4.0, false},
                       {10.6, 8.0, false}, {10.8, 6.0, false}},
                      {{4, 10.0, {5.0, 4.0, 8.0, 6.0}, false}}},
        // A sample exactly one span after the frame start still joins it;
        // more than one span opens a new frame.
        ReductionCase{"column_edges",
                      {{10.0, 1.0, false}, {11.0, 2.0, false}, {12.01, 3.0, false}},
                      {{3, 10.0, {1.0, 1.0, 2.0}, false}, {2, 12.01, {3.0, 3.0}, false}}},
        ReductionCase{"separate_columns",
                      {{10.0, 1.0, false}, {20.0, 2.0, false}, {30.0, -3.0, false}},
                      {{2, 10.0, {1.0, 1.0}, false},
                       {2, 20.0, {2.0, 2.0}, false},
                       {2, 30.0, {-3.0, -3.0}, false}}},
        // Only repeated samples in a later column mark it repeated; a real
        // sample joining clears the mark; the very first frame is never
        // repeated.
        ReductionCase{"repeated_marks",
                      {{10.0, 1.0, true}, {20.0, 1.0, true}, {30.0, 1.0, true}, {30.5, 2.0, false}},
                      {{2, 10.0, {1.0, 1.0}, false},
                       {2, 20.0, {1.0, 1.0}, true},
                       {3, 30.0, {1.0, 1.0, 2.0}, false}}}),
    [](const ::testing::TestParamInfo<ReductionCase>& info) { return std::string(info.param.name); });

// Before any setTime the time is not valid, so putValue stores neither an entry nor a frame.
TEST(GraphSamples, NothingIsStoredBeforeTheFirstSetTime)
{
    GraphModel model = makeModel();
    model.putValue(0, 1.0, false);
    EXPECT_TRUE(model.slot(0)->entries.empty());
    EXPECT_TRUE(model.slot(0)->frames.empty());

    model.setTime(5.0);
    model.putValue(0, 1.0, false);
    EXPECT_EQ(model.slot(0)->entries.size(), 1u);
}

// Index 6 lies outside the default slot count: slot(6) is nullptr, getValue returns false and
// zeroes its output, and the setters do nothing.
TEST(GraphSamples, SlotIndexesOutOfRangeAreIgnored)
{
    GraphModel model = makeModel();
    model.setTime(1.0);
    model.putValue(6, 1.0, false);
    model.setActive(99, true);
    model.setParameterName(6, "x", "y");
    double v = 42.0;
    EXPECT_FALSE(model.getValue(6, 1.0, v));
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(model.slot(6), nullptr);
}

// secondIndex[k] counts the samples stored before second firstSecond + k: seconds 10..15 give 0, 2
// (after 10.2 and 10.7), 2, 4 (after 12.1 and 12.5), 4 and 4, and the sample at 15.0 is index 4.
TEST(GraphSamples, PerSecondIndexCountsSamplesBeforeEachSecond)
{
    GraphModel model = makeModel();
    feed(model, 0, {{10.2, 0, false}, {10.7, 0, false}, {12.1, 0, false}, {12.5, 0, false}, {15.0, 0, false}});
    const auto* slot = model.slot(0);
    EXPECT_EQ(slot->firstSecond, 10u);
    EXPECT_EQ(slot->secondIndex, (std::vector<uint32_t>{0, 2, 2, 4, 4, 4}));
    EXPECT_DOUBLE_EQ(slot->lastTime, 15.0);
    EXPECT_DOUBLE_EQ(slot->lastValue, 0.0);
    // fresh marks a slot that got a value at the current time.
    EXPECT_TRUE(slot->fresh);
}

TEST(GraphSamples, SampleLimitDropsTheStoredSampleButStillDrawsIt)
{
    // The constructor argument caps the stored entries at 3: the fourth sample (7 s, value 4) is
    // not kept, but it still adds a frame and becomes lastValue.
    GraphModel model(3);
    model.graphMode = QARN::GraphManual;
    model.plotWidth = 100.0;
    model.setActive(0, true);
    feed(model, 0, {{1, 1, false}, {3, 2, false}, {5, 3, false}, {7, 4, false}});
    EXPECT_EQ(model.slot(0)->entries.size(), 3u);
    EXPECT_DOUBLE_EQ(model.slot(0)->entries.back().value, 3.0);
    ASSERT_EQ(model.slot(0)->frames.size(), 4u);
    EXPECT_DOUBLE_EQ(model.slot(0)->frames.back().values[0], 4.0);
    EXPECT_DOUBLE_EQ(model.slot(0)->lastValue, 4.0);
}

TEST(GraphSlots, SetMaxParametersLimitsAndResetsSlots)
{
    struct Case {
        unsigned int asked;
        std::size_t made;
    };
    // Requests are clamped to 1..50 slots: 0 gives 1 and 80 gives 50, and every call rebuilds the
    // slots inactive, empty and named "NoName" with unit "-".
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{30, 30}, Case{50, 50}, Case{80, 50}}) {
        GraphModel model;
        model.setActive(0, true);
        model.setTime(1.0);
        model.putValue(0, 2.0, false);
        model.setMaxParameters(c.asked);
        ASSERT_EQ(model.slotCount(), c.made) << c.asked;
        for (unsigned int i = 0; i < c.made; ++i) {
            const auto* s = model.slot(i);
            EXPECT_FALSE(s->active);
            EXPECT_TRUE(s->entries.empty());
            EXPECT_EQ(s->name, "NoName");
            EXPECT_EQ(s->unit, "-");
        }
    }
}

TEST(GraphSlots, ColoursCycleThroughSix)
{
    GraphModel model;
    model.setMaxParameters(8);
    // Slot i takes colour i % 6, so slots 6 and 7 reuse red and green.
    const float expected[6][3] = {{1, 0, 0}, {0, 0.7f, 0}, {0, 0, 0.7f}, {0.5f, 0.5f, 0}, {0, 0.5f, 0.5f}, {0.5f, 0, 0.5f}};
    for (unsigned int i = 0; i < 8; ++i) {
        const auto c = model.slot(i)->color;
        EXPECT_FLOAT_EQ(c.r, expected[i % 6][0]) << i;
        EXPECT_FLOAT_EQ(c.g, expected[i % 6][1]) << i;
        EXPECT_FLOAT_EQ(c.b, expected[i % 6][2]) << i;
    }
}

TEST(GraphSlots, SwitchingOffEmptiesTheSlot)
{
    GraphModel model = makeModel();
    feed(model, 0, {{1, 1, false}, {2, 2, false}});
    // Switching a slot off discards its stored entries and frames.
    model.setActive(0, false);
    EXPECT_FALSE(model.slot(0)->active);
    EXPECT_TRUE(model.slot(0)->entries.empty());
    EXPECT_TRUE(model.slot(0)->frames.empty());
}

TEST(GraphSlots, ClearEmptiesSlotsAndMarker)
{
    GraphModel model = makeModel();
    feed(model, 0, {{1, 1, false}, {2, 2, false}});
    model.markerStart = 3;
    model.markerEnd = 4;
    // clear drops data, last time, fresh flags and markers but keeps each slot's active flag.
    model.clear();
    const auto* s = model.slot(0);
    EXPECT_TRUE(s->entries.empty());
    EXPECT_TRUE(s->frames.empty());
    EXPECT_EQ(s->lastTime, 0.0);
    EXPECT_FALSE(s->fresh);
    EXPECT_EQ(model.markerStart, 0.0);
    EXPECT_EQ(model.markerEnd, 0.0);
    EXPECT_TRUE(s->active);
}

// --- rebuild over a window ---------------------------------------------------

struct RebuildCase {
    const char* name;
    // Sample i gets value i, so the first value of each frame names the sample index it came from.
    std::vector<double> times;  // values are the sample indexes
    double xMin;
    double xMax;
    std::vector<double> frameValues;  // first value of each frame
};

void PrintTo(const RebuildCase& c, std::ostream* os) { *os << c.name; }

class Rebuild : public ::testing::TestWithParam<RebuildCase> {};

TEST_P(Rebuild, StartsAndStopsAtTheRightSample)
{
    const RebuildCase& c = GetParam();
    // The feed window is wide enough to hold every sample; it is then narrowed, with ten pixel
    // columns per second so each sample in range lands in a frame of its own.
    GraphModel model = makeModel(0.0, 1000.0, 1000.0);
    for (std::size_t i = 0; i < c.times.size(); ++i) {
        model.setTime(c.times[i]);
        model.putValue(0, static_cast<double>(i), false);
    }
    model.xMin = c.xMin;
    model.xMax = c.xMax;
    model.plotWidth = (c.xMax - c.xMin) * 10.0;  // columns much finer than the samples
    model.recalcFrameBuffer();
    std::vector<double> firsts;
    for (const auto& f : model.slot(0)->frames)
        firsts.push_back(f.values[0]);
    EXPECT_EQ(firsts, c.frameValues);
}

// The rebuild starts at the last sample before xMin and stops at the first at or after xMax: for
// times 10..70 and window 35..55 the frames come from samples 2 (30 s) to 5 (60 s). With the
// window wholly after the data only the last sample is used, a single such sample gives no frame,
// and a window wholly before the data gives the first sample alone.
INSTANTIATE_TEST_SUITE_P(
    Table, Rebuild,
    ::testing::Values(
        // Starts one sample before the window and ends with the first sample
        // at or after its end.
        RebuildCase{"inner", {10, 20, 30, 40, 50, 60, 70}, 35, 55, {2, 3, 4, 5}},
        RebuildCase{"end_sample_on_edge", {10, 20, 30, 40, 50, 60, 70}, 35, 50, {2, 3, 4}},
        // First sample inside at index 1: the curve still starts from the
        // sample before the window, index 0, so the left edge has its
        // segment.
        RebuildCase{"first_inside_at_one", {10, 20, 30}, 15, 40, {0, 1, 2}},
        RebuildCase{"first_inside_at_two", {10, 20, 30, 40}, 25, 50, {1, 2, 3}},
        RebuildCase{"first_inside_at_zero", {10, 20, 30}, 5, 40, {0, 1, 2}},
        // Everything before the window: the last sample alone.
        RebuildCase{"all_before", {10, 20, 30}, 100, 200, {2}},
        RebuildCase{"one_sample_before", {10}, 100, 200, {}},
        // The window begins many seconds after the first sample: the
        // per-second index takes the search close to it.
        RebuildCase{"index_jump", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 12.5, 13.5, {12, 13, 14}},
        RebuildCase{"window_before_all", {10, 20, 30}, 0, 5, {0}}),
    [](const ::testing::TestParamInfo<RebuildCase>& info) { return std::string(info.param.name); });

TEST(GraphRebuild, InactiveSlotsKeepTheirFrames)
{
    // makeModel switches on slot 0 only; slot 1 stays inactive but still stores samples and
    // frames.
    GraphModel model = makeModel();
    // Samples reach a slot whether it is shown or not.
    feed(model, 0, {{10, 1, false}, {20, 2, false}, {30, 3, false}});
    feed(model, 1, {{10, 1, false}, {20, 2, false}, {30, 3, false}});
    ASSERT_FALSE(model.slot(1)->active);
    ASSERT_EQ(model.slot(1)->frames.size(), 3u);

    model.xMin = 25;
    model.xMax = 26;
    // The rebuild touches active slots only: slot 0 narrows to the samples at 20 and 30 around
    // 25..26, while slot 1 keeps all three frames.
    model.recalcFrameBuffer();
    EXPECT_EQ(model.slot(0)->frames.size(), 2u);
    EXPECT_EQ(model.slot(1)->frames.size(), 3u);
}

// --- value lookup ------------------------------------------------------------

TEST(GraphValue, LookupTable)
{
    // getValue returns the last sample at or before t and fails outside the first and last sample
    // times; on failure it writes 0.
    GraphModel model = makeModel();
    feed(model, 0, {{10, 1, false}, {11, 2, false}, {12, 3, false}, {12.5, 4, false}});
    struct Case {
        double t;
        bool ok;
        double value;
    };
    // At a sample's own time that sample's value holds, not the one before.
    for (const Case c : {Case{9.99, false, 0}, Case{10, true, 1}, Case{10.5, true, 1}, Case{11, true, 2},
                         Case{11.9, true, 2}, Case{12, true, 3}, Case{12.2, true, 3}, Case{12.5, true, 4},
                         Case{12.51, false, 0}, Case{20, false, 0}}) {
        double v = -1;
        EXPECT_EQ(model.getValue(0, c.t, v), c.ok) << c.t;
        EXPECT_DOUBLE_EQ(v, c.value) << c.t;
    }
    double v = -1;
    EXPECT_FALSE(model.getValue(1, 10, v));  // empty slot
    EXPECT_EQ(v, 0.0);
}

TEST(GraphValue, IndexedLookupAgreesWithALinearSearch)
{
    // A fixed seed keeps the random samples and probes the same on every run.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> gap(0.0, 2.5);
    std::uniform_real_distribution<double> val(-100, 100);
    GraphModel model = makeModel();
    std::vector<Sample> samples;
    // Gaps of 0..2.5 s leave some seconds empty and put several samples in others, exercising the
    // per-second index.
    double t = 3.3;
    for (int i = 0; i < 400; ++i) {
        t += gap(rng);
        samples.push_back({t, val(rng), false});
    }
    feed(model, 0, samples);

    auto oracle = [&](double at, double& value) {
        value = 0.0;
        if (at < samples.front().time || at > samples.back().time)
            return false;
        // The last sample at or before the time.
        for (std::size_t k = samples.size(); k-- > 0;)
            if (samples[k].time <= at) {
                value = samples[k].value;
                return true;
            }
        return false;
    };
    std::uniform_real_distribution<double> probe(0.0, t + 3.0);
    for (int i = 0; i < 2000; ++i) {
        // The first 400 probes hit sample times exactly; the rest fall at random, including before
        // the first and after the last sample.
        const double at = i < 400 ? samples[i].time : probe(rng);
        double expected = 0;
        double got = 0;
        const bool ok = oracle(at, expected);
        ASSERT_EQ(model.getValue(0, at, got), ok) << at;
        // Exact equality holds because the value returned is the stored sample value, not an
        // interpolation.
        ASSERT_EQ(got, expected) << at;
    }
}

// --- time --------------------------------------------------------------------

TEST(GraphTime, SetTimeIsLimitedToOneDay)
{
    GraphModel model = makeModel();
    // setTime clamps to 0..86400 s and turns NaN into 0; the time counts as valid even when it was
    // clamped.
    for (const auto& c : std::vector<std::pair<double, double>>{{-5, 0}, {90000, 86400}, {12.5, 12.5}, {NAN, 0}}) {
        model.setTime(c.first);
        EXPECT_EQ(model.currentTime, c.second) << c.first;
        EXPECT_TRUE(model.timeValid);
    }
}

TEST(GraphTime, AutomaticWindowEndsAtTheTime)
{
    GraphModel model;
    model.xMin = 0;
    model.xMax = 60;
    // The default automatic mode keeps the window's 60 s width and moves its end to the time,
    // giving 40..100; manual mode leaves it alone.
    model.setTime(100);
    EXPECT_DOUBLE_EQ(model.xMin, 40);
    EXPECT_DOUBLE_EQ(model.xMax, 100);

    model.graphMode = QARN::GraphManual;
    model.setTime(200);
    EXPECT_DOUBLE_EQ(model.xMin, 40);
    EXPECT_DOUBLE_EQ(model.xMax, 100);
}

TEST(GraphTime, SetTimeClearsFreshAndRebuildsAfterAModeChange)
{
    GraphModel model = makeModel();
    feed(model, 0, {{10, 1, false}, {20, 2, false}, {30, 3, false}});
    EXPECT_TRUE(model.slot(0)->fresh);
    model.xMin = 25;
    model.xMax = 26;
    // Changing to manual mode only flags a rebuild: frames stay at 3 until the next setTime
    // rebuilds for 25..26 and clears both the flag and fresh.
    model.setGraphMode(QARN::GraphManual);
    EXPECT_TRUE(model.recalcOnTime);
    EXPECT_EQ(model.slot(0)->frames.size(), 3u);
    model.setTime(30);
    EXPECT_FALSE(model.recalcOnTime);
    EXPECT_FALSE(model.slot(0)->fresh);
    EXPECT_EQ(model.slot(0)->frames.size(), 2u);  // 20 and 30 around the window
}

// --- per-paint preparation ---------------------------------------------------

TEST(GraphCalcFrame, AutoScaleRangesFollowTheShownValues)
{
    GraphModel model = makeModel();
    model.setActive(1, true);
    model.autoYMin = -3;
    model.autoYMax = 7;
    // The slots are reached through const_cast so the test can set the shown ranges that calcFrame
    // reads.
    auto& s0 = const_cast<GraphModel::ParStruct&>(*model.slot(0));
    auto& s1 = const_cast<GraphModel::ParStruct&>(*model.slot(1));
    s0.shownMin = 0;
    s0.shownMax = 10;
    s1.shownMin = 5;
    s1.shownMax = 5.0005;
    // With autoScale the model range comes from autoYMin and autoYMax, and each slot's range is
    // padded by a tenth of its shown span (0..10 gives -1..11); for span 0.0005 the pad is 0.0001,
    // more than a tenth.
    model.calcFrame();
    EXPECT_DOUBLE_EQ(model.yMin, -3);
    EXPECT_DOUBLE_EQ(model.yMax, 7);
    EXPECT_DOUBLE_EQ(s0.yMin, -1);
    EXPECT_DOUBLE_EQ(s0.yMax, 11);
    EXPECT_DOUBLE_EQ(s1.yMin, 5 - 0.0001);
    EXPECT_DOUBLE_EQ(s1.yMax, 5.0005 + 0.0001);

    model.autoScale = false;
    model.yMin = -100;
    model.yMax = 100;
    // Without autoScale the model range is kept and copied into every slot.
    model.calcFrame();
    EXPECT_DOUBLE_EQ(model.yMin, -100);
    EXPECT_DOUBLE_EQ(s0.yMin, -100);
    EXPECT_DOUBLE_EQ(s1.yMax, 100);
}

TEST(GraphCalcFrame, AutomaticModeCarriesLastValuesForward)
{
    // The default model is automatic; there calcFrame repeats each active slot's last value at the
    // current time when the slot got nothing new, marking it repeated.
    GraphModel model;
    model.plotWidth = 600;
    model.setActive(0, true);
    model.setActive(1, true);
    model.setActive(2, true);  // never gets a sample
    model.setTime(10);
    model.putValue(0, 4, false);
    model.putValue(1, 8, false);
    model.setTime(12);
    // Slot 2 never had a sample, so calcFrame has nothing to carry for it.
    model.putValue(1, 9, false);  // slot 1 is fresh at 12, slot 0 is not
    model.calcFrame();
    const auto* s0 = model.slot(0);
    ASSERT_EQ(s0->entries.size(), 2u);
    EXPECT_DOUBLE_EQ(s0->entries.back().time, 12);
    EXPECT_DOUBLE_EQ(s0->entries.back().value, 4);
    EXPECT_TRUE(s0->entries.back().repeated);
    EXPECT_EQ(model.slot(1)->entries.size(), 2u);
    EXPECT_TRUE(model.slot(2)->entries.empty());

    // Once carried, the next paint at the same time adds nothing.
    model.calcFrame();
    EXPECT_EQ(s0->entries.size(), 2u);

    // In manual mode calcFrame carries nothing forward.
    model.graphMode = QARN::GraphManual;
    model.setTime(14);
    model.calcFrame();
    EXPECT_EQ(s0->entries.size(), 2u);
}

// --- window setters ------------------------------------------------------------

TEST(GraphWindow, RangeAndMarkerZoom)
{
    GraphModel model;
    model.xMin = 100;
    model.xMax = 160;
    // setXrange in automatic mode keeps xMax and moves xMin (160 - 30 = 130); in manual mode it
    // keeps xMin and moves xMax (130 + 10 = 140).
    model.setXrange(30);  // automatic: the end edge stays
    EXPECT_DOUBLE_EQ(model.xMin, 130);
    EXPECT_DOUBLE_EQ(model.xMax, 160);
    model.graphMode = QARN::GraphManual;
    model.setXrange(10);  // manual: the start edge stays
    EXPECT_DOUBLE_EQ(model.xMin, 130);
    EXPECT_DOUBLE_EQ(model.xMax, 140);

    model.graphMode = QARN::GraphAuto;
    model.markerStart = 50;
    model.markerEnd = 50;
    // Equal markers give a window widened by 0.000001 at the end, and zooming switches the model
    // to manual mode.
    model.zoomToMarker();
    EXPECT_DOUBLE_EQ(model.xMin, 50);
    EXPECT_DOUBLE_EQ(model.xMax, 50.000001);
    EXPECT_EQ(model.graphMode, QARN::GraphManual);

    model.markerStart = 20;
    model.markerEnd = 25;
    model.zoomToMarker();
    EXPECT_DOUBLE_EQ(model.xMin, 20);
    EXPECT_DOUBLE_EQ(model.xMax, 25);
}

TEST(GraphWindow, CentredCursorMovesTheWindowAndRebuilds)
{
    GraphModel model = makeModel(0, 60, 600);
    feed(model, 0, {{10, 1, false}, {100, 2, false}, {110, 3, false}});
    // In the default cursor mode only cursorTime changes and the call returns false.
    EXPECT_FALSE(model.setCursorPosition(105));
    EXPECT_DOUBLE_EQ(model.cursorTime, 105);
    EXPECT_DOUBLE_EQ(model.xMin, 0);

    model.cursorMode = QARN::CursorCenter;
    // CursorCenter centres the 60 s window on 105 (75..135), returns true and rebuilds the frames.
    EXPECT_TRUE(model.setCursorPosition(105));
    EXPECT_DOUBLE_EQ(model.xMin, 75);
    EXPECT_DOUBLE_EQ(model.xMax, 135);
    // Rebuilt for the new window: the first sample inside sits at index 1,
    // and the curve comes in from the one before it.
    ASSERT_EQ(model.slot(0)->frames.size(), 3u);
    EXPECT_DOUBLE_EQ(model.slot(0)->frames[0].values[0], 1);
    EXPECT_DOUBLE_EQ(model.slot(0)->frames[1].values[0], 2);
}

TEST(GraphWindow, ZeroSpanWindowStaysFinite)
{
    // xMin equals xMax, so the mapping and curve building must avoid dividing by the zero span and
    // produce only finite coordinates.
    GraphModel model = makeModel(50, 50, 600);
    feed(model, 0, {{49, 1, false}, {50, 2, false}, {51, 3, false}});
    model.recalcFrameBuffer();
    EXPECT_TRUE(std::isfinite(model.xToViewport(50)));
    EXPECT_TRUE(std::isfinite(model.viewportToX(300)));
    std::vector<QARN::GraphVertex> strip;
    model.buildCurve(0, 0, strip, nullptr);
    for (const auto& v : strip) {
        EXPECT_TRUE(std::isfinite(v.x));
        EXPECT_TRUE(std::isfinite(v.y));
    }
}

} // namespace
