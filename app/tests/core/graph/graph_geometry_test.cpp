// Bands, curves, ranges and the arithmetic of pointer and key gestures.
#include "GraphModel.h"

#include <gtest/gtest.h>

#include <vector>

using QARN::GraphModel;
using QARN::GraphVertex;

namespace {

// A 600 x 300 plot at (80, 20) showing 0..60 s.
GraphModel makePlot()
{
    GraphModel model;
    model.graphMode = QARN::GraphManual;
    model.xMin = 0;
    model.xMax = 60;
    model.plotX = 80;
    model.plotY = 20;
    model.plotWidth = 600;
    model.plotHeight = 300;
    return model;
}

// slot() yields a pointer to const, so the cast lets a test set one slot's own range directly.
GraphModel::ParStruct& edit(GraphModel& model, unsigned int slot)
{
    return const_cast<GraphModel::ParStruct&>(*model.slot(slot));
}

TEST(GraphGeometry, TransformsAreInverse)
{
    GraphModel model = makePlot();
    model.yMin = -10;
    model.yMax = 20;
    // Both axes scale at 10 px per unit here: 600 px over 60 s and 300 px over -10..20, so 30 s
    // lands at 80 + 300 and yMax at 20 + 300.
    EXPECT_DOUBLE_EQ(model.xToViewport(0), 80);
    EXPECT_DOUBLE_EQ(model.xToViewport(30), 380);
    EXPECT_DOUBLE_EQ(model.yToViewport(-10), 20);
    EXPECT_DOUBLE_EQ(model.yToViewport(20), 320);
    // The round trips include -5 and 99, outside 0..60, so neither direction clamps to the window.
    for (double t : {-5.0, 0.0, 12.25, 60.0, 99.0})
        EXPECT_NEAR(model.viewportToX(model.xToViewport(t)), t, 1e-9);
    for (double v : {-10.0, 0.0, 7.5, 33.0})
        EXPECT_NEAR(model.viewportToY(model.yToViewport(v)), v, 1e-9);
}

TEST(GraphGeometry, SplitBandsPutTheFirstActiveSlotOnTop)
{
    GraphModel model = makePlot();
    model.displayMode = QARN::DisplaySplit;
    model.setActive(1, true);
    model.setActive(3, true);
    model.setActive(4, true);
    model.layout();
    EXPECT_EQ(model.activeCount, 3u);
    // Three active slots split the 300 px into 100 px bands; the lowest-numbered active slot, 1,
    // gets the band starting at 220, and slot 4 the one starting at plotY.
    EXPECT_DOUBLE_EQ(model.slot(1)->bandY, 220);
    EXPECT_DOUBLE_EQ(model.slot(3)->bandY, 120);
    EXPECT_DOUBLE_EQ(model.slot(4)->bandY, 20);
    for (unsigned int s : {1u, 3u, 4u})
        EXPECT_DOUBLE_EQ(model.slot(s)->bandHeight, 100);

    // A slot's values map into its own band.
    edit(model, 3).yMin = 0;
    edit(model, 3).yMax = 10;
    // Slot 3's band runs 120..220 over its own 0..10, which is 10 px per unit, so 5 maps to 120 +
    // 50 = 170.
    EXPECT_DOUBLE_EQ(model.yToViewport(*model.slot(3), 5), 170);
    EXPECT_DOUBLE_EQ(model.viewportToY(*model.slot(3), 170), 5);

    // The band under a point counts from the bottom.
    EXPECT_EQ(model.getParaFromPos(300), 1u);
    EXPECT_EQ(model.getParaFromPos(170), 3u);
    EXPECT_EQ(model.getParaFromPos(30), 4u);
    EXPECT_EQ(model.getParaFromPos(5), 0u);  // below the plot
}

TEST(GraphGeometry, SingleGraphGivesEverySlotTheCommonRange)
{
    GraphModel model = makePlot();
    model.yMin = -2;
    model.yMax = 3;
    model.activeCount = 7;  // left as it was by a single-graph layout
    // Without split mode, layout() leaves activeCount alone and gives every slot the common
    // yMin..yMax and the whole plot, 20 with height 300, as its band.
    model.layout();
    EXPECT_EQ(model.activeCount, 7u);
    for (unsigned int s = 0; s < model.slotCount(); ++s) {
        EXPECT_DOUBLE_EQ(model.slot(s)->yMin, -2);
        EXPECT_DOUBLE_EQ(model.slot(s)->yMax, 3);
        EXPECT_DOUBLE_EQ(model.slot(s)->bandY, 20);
        EXPECT_DOUBLE_EQ(model.slot(s)->bandHeight, 300);
    }
}

TEST(GraphGeometry, CurveVisitsFrameValuesAndTracksShownRange)
{
    GraphModel model = makePlot();
    model.setActive(0, true);
    model.displayMode = QARN::DisplaySingle;
    model.yMin = 0;
    model.yMax = 30;
    model.layout();
    // One column holds 5, 3, 4, 8, 6; another holds 12 alone.
    for (const auto& s : std::vector<std::pair<double, double>>{{30, 5}, {30.02, 3}, {30.04, 4}, {30.06, 8}, {30.08, 6}, {45, 12}}) {
        model.setTime(s.first);
        model.putValue(0, s.second, false);
    }
    std::vector<GraphVertex> strip;
    ASSERT_TRUE(model.buildCurve(0, 0, strip, nullptr));
    // At 10 px per unit over 0..30, a value v lands at 20 + 10v; the five values 0.02 s apart
    // share the column at x 380, of which the strip keeps four, and the lone 12 at x 530 closes it
    // as two vertices.
    const std::vector<float> ys{5, 4, 8, 6, 12, 12};
    ASSERT_EQ(strip.size(), ys.size());
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(strip[i].x, 380);
    EXPECT_FLOAT_EQ(strip[4].x, 530);
    for (std::size_t i = 0; i < ys.size(); ++i)
        EXPECT_FLOAT_EQ(strip[i].y, 20 + ys[i] * 10) << i;
    EXPECT_DOUBLE_EQ(model.slot(0)->shownMin, 4);
    EXPECT_DOUBLE_EQ(model.slot(0)->shownMax, 12);

    // A drag offset moves the whole curve.
    ASSERT_TRUE(model.buildCurve(0, 15, strip, nullptr));
    // Without an offset the first vertex sits at 20 + 5 * 10 = 70; with 15 it sits at 85.
    EXPECT_FLOAT_EQ(strip[0].y, 20 + 50 + 15);
}

TEST(GraphGeometry, CurveSkipsFramesFarOutsideTheWindow)
{
    GraphModel model = makePlot();
    model.setActive(0, true);
    model.layout();
    for (int t = 0; t < 200; ++t) {
        model.setTime(t);
        model.putValue(0, t, false);
    }
    // The window is changed after layout(), yet the strip follows it, so buildCurve reads the x
    // range when it runs.
    model.xMin = 100;
    model.xMax = 110;
    std::vector<GraphVertex> strip;
    model.buildCurve(0, 0, strip, nullptr);
    // Frames at 99 .. 110: the one before the window, those inside, the end.
    EXPECT_EQ(strip.size(), 12u * 2u);
    EXPECT_DOUBLE_EQ(model.slot(0)->shownMin, 99);
    EXPECT_DOUBLE_EQ(model.slot(0)->shownMax, 110);
}

TEST(GraphGeometry, SampleDotsOnlyInShortWindowsAndOnRealSamples)
{
    // Dots appear with a 2 s window and not with a 3 s one, so the cut lies between those spans.
    for (double span : {2.0, 3.0}) {
        GraphModel model = makePlot();
        model.xMax = span;
        model.setActive(0, true);
        model.layout();
        model.setTime(0.5);
        model.putValue(0, 1, false);
        model.setTime(0.6);
        model.putValue(0, 2, false);
        model.setTime(1.0);
        model.putValue(0, 3, true);
        std::vector<GraphVertex> strip;
        std::vector<GraphVertex> dots;
        model.buildCurve(0, 0, strip, &dots);
        if (span < 3.0) {
            // Values 1 .. count-1 of the two real frames; the repeated one has none.
            EXPECT_EQ(dots.size(), 2u) << span;
        } else {
            EXPECT_TRUE(dots.empty()) << span;
        }
    }
}

TEST(GraphGeometry, AutomaticRangeFromShownValues)
{
    struct Case {
        bool any;
        double lo, hi;
        double expLo, expHi;
    };
    // A span gets 10 % of itself added at each end, so 0..10 becomes -1..11; a zero span and the
    // no-data case are widened by 0.0001 each way instead.
    for (const Case c : {Case{true, 0, 10, -1, 11}, Case{true, 5, 5, 4.9999, 5.0001},
                         Case{false, 0, 0, -0.0001, 0.0001}}) {
        GraphModel model;
        model.finishAutoRange(c.any, c.lo, c.hi);
        EXPECT_DOUBLE_EQ(model.autoYMin, c.expLo);
        EXPECT_DOUBLE_EQ(model.autoYMax, c.expHi);
    }
    GraphModel fixed;
    fixed.autoScale = false;
    // With autoScale off, the call leaves autoYMin at 0 and autoYMax at 1 and ignores the 0..10
    // passed in.
    fixed.finishAutoRange(true, 0, 10);
    EXPECT_DOUBLE_EQ(fixed.autoYMin, 0);
    EXPECT_DOUBLE_EQ(fixed.autoYMax, 1);
}

TEST(GraphGeometry, AverageOfTheLastFiveSeconds)
{
    GraphModel model = makePlot();
    model.setActive(0, true);
    model.setActive(1, true);
    for (const auto& s : std::vector<std::pair<double, double>>{{10, 100}, {14, 1}, {16, 2}, {19, 6}}) {
        model.setTime(s.first);
        model.putValue(0, s.second, false);
    }
    model.setTime(1);
    model.putValue(1, 5, false);
    model.setTime(19);
    model.updateAverages();
    // (1 + 2 + 6) / 3 = 3: the frames at 14, 16 and 19 lie within 5 s of 19, the bound at 14
    // included, while the 100 at 10 does not count.
    EXPECT_DOUBLE_EQ(model.slot(0)->average, 3);
    EXPECT_DOUBLE_EQ(model.slot(1)->average, 0);  // nothing in the last 5 s
}

TEST(GraphGesture, WheelZoomsAroundThePointer)
{
    GraphModel model = makePlot();
    model.xMin = 40;
    model.xMax = 160;
    model.hoverTime = 100;
    model.wheelZoom(true);
    // Zooming in scales the span by 0.9 about hoverTime: the 60 s on each side of 100 becomes 54,
    // giving 46..154.
    EXPECT_NEAR(model.xMin, 46, 1e-9);
    EXPECT_NEAR(model.xMax, 154, 1e-9);
    model.xMin = 40;
    model.xMax = 160;
    model.wheelZoom(false);
    // Zooming out divides by 0.9 rather than multiplying by 1.1, so each 60 s side becomes 66.67.
    EXPECT_NEAR(model.xMin, 33.3333333, 1e-6);
    EXPECT_NEAR(model.xMax, 166.6666667, 1e-6);
}

TEST(GraphGesture, PanFollowsThePointer)
{
    GraphModel model = makePlot();
    model.graphMode = QARN::GraphAuto;
    model.panTo(0, 60, 400, 300);  // 100 pixels to the left
    // At 10 px per second, moving the pointer 100 px to the left shifts the window 10 s later.
    EXPECT_DOUBLE_EQ(model.xMin, 10);
    EXPECT_DOUBLE_EQ(model.xMax, 70);
    // Panning switches an automatic graph to manual.
    EXPECT_EQ(model.graphMode, QARN::GraphManual);
    model.panTo(0, 60, 400, 460);
    // The first two arguments are the window at the start of the drag: moving 60 px right from 400
    // gives 0 - 6, not 10 - 6.
    EXPECT_DOUBLE_EQ(model.xMin, -6);
}

TEST(GraphGesture, HandlesAndTargetBands)
{
    GraphModel model = makePlot();
    model.displayMode = QARN::DisplaySplit;
    EXPECT_EQ(model.pickMover(10, 50), -1);  // no active slot, no band height
    model.setActive(0, true);
    model.setActive(1, true);
    model.setActive(2, true);
    model.layout();
    // h = 100: handles at y 50, 150, 250 from the top, x 10.
    EXPECT_EQ(model.pickMover(12, 148), 1);
    EXPECT_EQ(model.pickMover(10, 80), 0);      // 30 px away from slot 0
    EXPECT_EQ(model.pickMover(10, 100), -1);    // 50 px from both: 2500 px^2
    // A 50 px sideways offset is 2500 px² as well, so a pick needs a squared distance below 2500.
    EXPECT_EQ(model.pickMover(60, 50), -1);
    // The target-band cases fit y divided by the 100 px band height, rounded down, so 199 gives
    // band 1.
    EXPECT_EQ(model.targetBand(0), 0);
    EXPECT_EQ(model.targetBand(199), 1);
    EXPECT_EQ(model.targetBand(250), 2);

    // Bands of 50 px: a point between two handles is near both, and the
    // later slot wins.
    model.plotHeight = 150;
    model.layout();
    // The handles now sit at y 25, 75 and 125; y 50 is 25 px from the handles of slots 0 and 1,
    // and slot 1 is returned.
    EXPECT_EQ(model.pickMover(10, 50), 1);
}

TEST(GraphGesture, CursorPlacementAndKeys)
{
    GraphModel model = makePlot();
    model.yMin = 0;
    model.yMax = 300;
    model.layout();
    model.placeCursor(380, 120);
    // With 1 px per unit over 0..300, x 380 is 30 s and y 120 is the value 100.
    EXPECT_DOUBLE_EQ(model.cursorTime, 30);
    EXPECT_DOUBLE_EQ(model.cursorValue, 100);
    model.moveCursorTime(-1, 680);
    // One key step moves the time by the 60 s span divided by the second argument, which is 60 /
    // 680 s.
    EXPECT_NEAR(model.cursorTime, 30 - 60.0 / 680, 1e-12);
    model.moveCursorTime(10, 680);
    // Ten steps from one step below 30 end nine steps above it.
    EXPECT_NEAR(model.cursorTime, 30 + 9 * 60.0 / 680, 1e-12);
    model.moveCursorPixels(10);
    // Pixels count in the direction of the value: +10 px is +10 at 1 unit per px.
    EXPECT_NEAR(model.cursorValue, 110, 1e-9);

    // Split mode: the band under the pointer picks the slot and its range.
    model.displayMode = QARN::DisplaySplit;
    model.setActive(0, true);
    model.setActive(1, true);
    model.layout();  // slot 0: 170..320, slot 1: 20..170
    edit(model, 0).yMin = 0;
    edit(model, 0).yMax = 15;
    edit(model, 1).yMin = 100;
    edit(model, 1).yMax = 250;
    model.placeCursor(80, 180);
    EXPECT_EQ(model.cursorSlot, 0u);
    // y 180 is 10 px into slot 0's band 170..320, whose 0..15 range gives 10 px per unit, so the
    // value is 1.
    EXPECT_DOUBLE_EQ(model.cursorValue, 1);
    // Eleven pixels down crosses into slot 1's band.
    model.moveCursorPixels(-11);
    EXPECT_EQ(model.cursorSlot, 1u);
    // y 169 lies 149 px into slot 1's band 20..170, where 100..250 is 1 unit per px, so the value
    // is 249.
    EXPECT_NEAR(model.cursorValue, 100 + 149, 1e-9);
}

TEST(GraphGesture, RepaintIntervalIsSeventyPercentOfAColumn)
{
    GraphModel model = makePlot();
    // A column is span / plotWidth, here 60 / 600 = 0.1 s, and 70 % of that is 0.07; a 3600 s span
    // gives 6 s and 4.2.
    EXPECT_NEAR(model.repaintInterval(), 0.07, 1e-12);
    model.xMax = 3600;
    EXPECT_NEAR(model.repaintInterval(), 4.2, 1e-12);
}

} // namespace
