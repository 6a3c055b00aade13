// Both graph widgets on a real GL context: pixels of known curves, and the
// pointer, wheel and key gestures. Every case runs on the fixed-function
// widget and on the one drawn through the SDK's batches: what they share
// must behave the same in both.
#include "GraphTestLayout.h"
#include "WidgetGraph.h"
#include "WidgetGraphES.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <set>

namespace {

using namespace graphtest;

bool isColor(QRgb p, int r, int g, int b, int tolerance = 40)
{
    return std::abs(qRed(p) - r) <= tolerance && std::abs(qGreen(p) - g) <= tolerance &&
           std::abs(qBlue(p) - b) <= tolerance;
}

int topDown(double glY)
{
    return kHeight - static_cast<int>(glY);
}

template <typename Widget>
class GraphWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        graph.resize(kWidth, kHeight);
        graph.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
        graphtest::setUp(graph);
        graph.grabFramebuffer();  // first paint lays out the plot
    }

    void feed(unsigned int slot, double from, double to, double step, const std::function<double(double)>& value)
    {
        graphtest::feed(graph, slot, from, to, step, value);
    }

    QImage render()
    {
        graph.recalcFrameBuffer();
        graph.grabFramebuffer();  // settles automatic ranges from the last drawing
        return graph.grabFramebuffer();
    }

    static bool red(QRgb p) { return isColor(p, 255, 0, 0); }

    Widget graph;
};

using Widgets = ::testing::Types<WidgetGraph, WidgetGraphES>;

struct WidgetName {
    template <typename Widget>
    static std::string GetName(int)
    {
        return std::is_same<Widget, WidgetGraph>::value ? "FixedFunction" : "SdkBatches";
    }
};

TYPED_TEST_SUITE(GraphWidgetTest, Widgets, WidgetName);

TYPED_TEST(GraphWidgetTest, PlotLayoutAfterTheFirstPaint)
{
    EXPECT_DOUBLE_EQ(this->graph.model().plotX, kPlotX);
    EXPECT_DOUBLE_EQ(this->graph.model().plotWidth, kPlotWidth);
    EXPECT_DOUBLE_EQ(this->graph.model().plotY, kPlotY);
    EXPECT_DOUBLE_EQ(this->graph.model().plotHeight, kPlotHeight);

    const QImage image = this->graph.grabFramebuffer();
    EXPECT_TRUE(isColor(image.pixel(200, 150), 255, 255, 255, 2));  // plot background
    EXPECT_TRUE(isColor(image.pixel(10, 10), 204, 204, 204, 2));    // around the plot
    EXPECT_TRUE(isColor(image.pixel(200, 295), 204, 204, 204, 2));  // below the plot

    // Value labels stand left of the ticks, time labels below the plot, in
    // the label colour.
    auto darkIn = [&](const QImage& img, const QRect& area) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += qGray(img.pixel(x, y)) < 100;
        return n;
    };
    EXPECT_GT(darkIn(image, QRect(0, 0, kPlotX - 16, kPlotHeight)), 30);
    EXPECT_GT(darkIn(image, QRect(kPlotX, kHeight - 12, kPlotWidth, 12)), 30);

    this->graph.setBackColor(0, 0, 0);
    this->graph.setLabelBackColor(0, 0, 1);
    const QImage recoloured = this->graph.grabFramebuffer();
    EXPECT_TRUE(isColor(recoloured.pixel(200, 150), 0, 0, 0, 2));
    EXPECT_TRUE(isColor(recoloured.pixel(10, 10), 0, 0, 255, 2));
}

TYPED_TEST(GraphWidgetTest, ConstantCurveIsAHorizontalLine)
{
    this->feed(0, 0, 100, 1, [](double) { return 50.0; });
    const QImage image = this->render();
    const int expected = topDown(kPlotY + 0.5 * kPlotHeight);
    for (int x = kPlotX + 5; x < kPlotX + kPlotWidth - 5; x += 7) {
        const auto rows = rowsWith(image, x, TestFixture::red);
        ASSERT_FALSE(rows.empty()) << "x " << x;
        EXPECT_LE(rows.front(), expected + 1) << "x " << x;
        EXPECT_GE(rows.back(), expected - 1) << "x " << x;
        EXPECT_LE(rows.size(), 2u) << "x " << x;
    }
    // No curve in the label area left of the plot.
    EXPECT_TRUE(rowsWith(image, kPlotX - 30, TestFixture::red).empty());
}

TYPED_TEST(GraphWidgetTest, StepCurveShowsLevelsAndTheRise)
{
    this->feed(0, 0, 100, 0.5, [](double t) { return t < 50 ? 20.0 : 80.0; });
    const QImage image = this->render();
    const int low = topDown(kPlotY + 0.2 * kPlotHeight);
    const int high = topDown(kPlotY + 0.8 * kPlotHeight);

    const auto left = rowsWith(image, kPlotX + 0.25 * kPlotWidth, TestFixture::red);
    ASSERT_FALSE(left.empty());
    EXPECT_NEAR(left.front(), low, 1);
    const auto right = rowsWith(image, kPlotX + 0.75 * kPlotWidth, TestFixture::red);
    ASSERT_FALSE(right.empty());
    EXPECT_NEAR(right.front(), high, 1);

    // The column of the rise holds a vertical stroke from low to high.
    const int riseX = kPlotX + kPlotWidth / 2;
    std::set<int> stroke;
    for (int x = riseX - 2; x <= riseX + 2; ++x)
        for (int r : rowsWith(image, x, TestFixture::red))
            stroke.insert(r);
    ASSERT_FALSE(stroke.empty());
    EXPECT_NEAR(*stroke.begin(), high, 1);
    EXPECT_NEAR(*stroke.rbegin(), low, 1);
    EXPECT_GE(stroke.size(), static_cast<std::size_t>(low - high - 2));  // no gap
}

TYPED_TEST(GraphWidgetTest, ManySamplesPerColumnDrawTheirExtremes)
{
    // 100 samples per pixel column alternating between 10 and 90: every
    // column is a stroke between the two.
    this->feed(0, 0, 100, 0.003, [](double t) { return static_cast<long>(t / 0.003) % 2 ? 90.0 : 10.0; });
    const QImage image = this->render();
    const int low = topDown(kPlotY + 0.1 * kPlotHeight);
    const int high = topDown(kPlotY + 0.9 * kPlotHeight);
    for (int x = kPlotX + 10; x < kPlotX + kPlotWidth - 10; x += 13) {
        const auto rows = rowsWith(image, x, TestFixture::red);
        ASSERT_FALSE(rows.empty()) << x;
        EXPECT_NEAR(rows.front(), high, 1) << x;
        EXPECT_NEAR(rows.back(), low, 1) << x;
    }
    // One frame per pixel column at most (plus the edges), whatever the
    // number of samples.
    EXPECT_LE(this->graph.model().slot(0)->frames.size(), static_cast<std::size_t>(kPlotWidth + 2));
    EXPECT_GT(this->graph.model().slot(0)->entries.size(), 30000u);
}

TYPED_TEST(GraphWidgetTest, SplitModeGivesEachSlotItsBandFirstOnTop)
{
    this->graph.setAutoScaleY(true);
    this->graph.setDisplayMode(QARN::DisplaySplit);
    this->feed(0, 0, 100, 1, [](double t) { return t; });
    this->feed(1, 0, 100, 1, [](double t) { return 1000 - t; });
    this->feed(2, 0, 100, 1, [](double) { return 7.0; });
    const QImage image = this->render();
    const double band = kPlotHeight / 3.0;
    auto inBand = [&](const std::vector<int>& rows, int k) {
        // Band k counted from the top, in top-down rows.
        const double top = k * band;
        for (int r : rows)
            if (r < top - 1 || r > top + band + 1)
                return false;
        return !rows.empty();
    };
    const int x = kPlotX + kPlotWidth / 2;
    EXPECT_TRUE(inBand(rowsWith(image, x, TestFixture::red), 0));
    EXPECT_TRUE(inBand(rowsWith(image, x, [](QRgb p) { return isColor(p, 0, 178, 0); }), 1));
    const auto blue = rowsWith(image, x, [](QRgb p) { return isColor(p, 0, 0, 178); });
    EXPECT_TRUE(inBand(blue, 2));
    // A constant slot sits in the middle of its band.
    ASSERT_FALSE(blue.empty());
    EXPECT_NEAR(blue.front(), 2.5 * band, 2);
    // A rising slot spans most of its band from left to right.
    const auto start = rowsWith(image, kPlotX + 3, TestFixture::red);
    const auto end = rowsWith(image, kPlotX + kPlotWidth - 3, TestFixture::red);
    ASSERT_FALSE(start.empty());
    ASSERT_FALSE(end.empty());
    EXPECT_GT(start.front() - end.front(), band * 0.6);
}

TYPED_TEST(GraphWidgetTest, CursorAndMarkerAreDrawnWhereTheyStand)
{
    this->graph.activateCursor(true);
    this->graph.setCursorPosition(25);
    QImage image = this->graph.grabFramebuffer();
    const int cursorX = kPlotX + kPlotWidth / 4;
    auto magenta = [](QRgb p) { return isColor(p, 255, 0, 255); };
    bool found = false;
    for (int x = cursorX - 1; x <= cursorX + 1; ++x)
        found = found || rowsWith(image, x, magenta).size() > static_cast<std::size_t>(kPlotHeight - 5);
    EXPECT_TRUE(found);
    EXPECT_TRUE(rowsWith(image, kPlotX + kPlotWidth / 2, magenta).empty());

    // A left drag from 50 s to 75 s marks the span in translucent yellow.
    sendMouse(&this->graph, QEvent::MouseButtonPress, {kPlotX + 160, 100}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(&this->graph, QEvent::MouseMove, {kPlotX + 240, 100}, Qt::NoButton, Qt::LeftButton);
    sendMouse(&this->graph, QEvent::MouseButtonRelease, {kPlotX + 240, 100}, Qt::LeftButton, Qt::NoButton);
    EXPECT_DOUBLE_EQ(this->graph.model().markerStart, 50);
    EXPECT_DOUBLE_EQ(this->graph.model().markerEnd, 75);
    image = this->graph.grabFramebuffer();
    EXPECT_TRUE(isColor(image.pixel(kPlotX + 200, 50), 255, 255, 178, 3));
    EXPECT_TRUE(isColor(image.pixel(kPlotX + 100, 50), 255, 255, 255, 2));
}

TYPED_TEST(GraphWidgetTest, SampleDotsOnlyInShortWindows)
{
    this->feed(0, 10, 12, 0.5, [](double) { return 50.0; });
    auto black = [](QRgb p) { return isColor(p, 0, 0, 0, 30); };
    for (float span : {2.0f, 3.0f}) {
        this->graph.setXmin(10);
        this->graph.setXmax(10 + span);
        const QImage image = this->render();
        // The sample at 11 s.
        const int x = kPlotX + static_cast<int>(kPlotWidth / span);
        const int row = topDown(kPlotY + 0.5 * kPlotHeight);
        bool dot = false;
        for (int dx = -3; dx <= 3; ++dx)
            for (int dy = -3; dy <= 3; ++dy)
                dot = dot || black(image.pixel(x + dx, row + dy));
        EXPECT_EQ(dot, span < 3.0f) << span;
    }
}

TYPED_TEST(GraphWidgetTest, LegendBoxInSingleGraphMode)
{
    this->graph.setBackColor(0, 0, 0);
    this->graph.activateLegend(true);
    this->feed(0, 0, 100, 1, [](double) { return 1.0; });
    this->feed(1, 0, 100, 1, [](double) { return 2.0; });
    const QImage image = this->render();
    const int fh = QFontMetrics(this->graph.font()).height();
    const int boxTop = 5;                     // top-down, below the top of the plot
    const int boxBottom = boxTop + 2 * fh + 5;
    // Near the right end of the box, where no text stands.
    auto boxColumn = [&](int x) { return rowsWith(image, x, [](QRgb p) { return isColor(p, 230, 230, 230, 4); }); };
    int column = -1;
    for (int x = kPlotX + kPlotWidth - 1; x > kPlotX && column < 0; --x)
        if (!boxColumn(x).empty())
            column = x;
    ASSERT_GT(column, kPlotX);
    const auto rows = boxColumn(column - 3);
    ASSERT_FALSE(rows.empty());
    EXPECT_NEAR(rows.front(), boxTop, 1);
    EXPECT_NEAR(rows.back(), boxBottom, 1);
}

// --- gestures ------------------------------------------------------------------

void sendWheel(QWidget* w, QPoint at, int delta, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWheelEvent event(QPointF(at), QPointF(w->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
}

TYPED_TEST(GraphWidgetTest, RightDragPansTheWindowAndLeavesAutomaticMode)
{
    this->graph.setXmin(0);
    this->graph.setXmax(64);  // 0.2 s per pixel over 320 pixels
    this->graph.setGraphMode(QARN::GraphAuto);
    QSignalSpy manual(&this->graph, &WidgetGraphBase::signalManMode);
    sendMouse(&this->graph, QEvent::MouseButtonPress, {300, 100}, Qt::RightButton, Qt::RightButton);
    sendMouse(&this->graph, QEvent::MouseMove, {250, 100}, Qt::NoButton, Qt::RightButton);
    EXPECT_NEAR(this->graph.xMin(), 10, 1e-4);
    EXPECT_NEAR(this->graph.xMax(), 74, 1e-4);
    EXPECT_EQ(this->graph.graphMode(), QARN::GraphManual);
    EXPECT_EQ(manual.count(), 1);
    sendMouse(&this->graph, QEvent::MouseMove, {350, 100}, Qt::NoButton, Qt::RightButton);
    EXPECT_NEAR(this->graph.xMin(), -10, 1e-4);
    sendMouse(&this->graph, QEvent::MouseButtonRelease, {350, 100}, Qt::RightButton, Qt::NoButton);
    // Once released, moving the pointer pans no more.
    sendMouse(&this->graph, QEvent::MouseMove, {100, 100}, Qt::NoButton, Qt::NoButton);
    EXPECT_NEAR(this->graph.xMin(), -10, 1e-4);
    EXPECT_EQ(manual.count(), 2);
}

TYPED_TEST(GraphWidgetTest, WheelZoomsAtThePointerUnlessShiftIsHeld)
{
    this->graph.setXmin(40);
    this->graph.setXmax(160);
    this->feed(0, 0, 200, 0.5, [](double t) { return t / 2; });
    // Pointer at 100 s: the middle of the plot.
    sendMouse(&this->graph, QEvent::MouseMove, {kPlotX + kPlotWidth / 2, 100}, Qt::NoButton, Qt::NoButton);
    EXPECT_NEAR(this->graph.model().hoverTime, 100, 1e-9);

    sendWheel(&this->graph, {kPlotX + kPlotWidth / 2, 100}, 120, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(this->graph.xMin(), 40);

    sendWheel(&this->graph, {kPlotX + kPlotWidth / 2, 100}, 120);
    EXPECT_NEAR(this->graph.xMin(), 46, 1e-4);
    EXPECT_NEAR(this->graph.xMax(), 154, 1e-4);
    // The frames follow with the delayed rebuild.
    const auto* slot = this->graph.model().slot(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return slot->frames.size() > 0 && slot->frames.front().time >= 45; }, 2000));
}

TYPED_TEST(GraphWidgetTest, LeftClickSetsAZeroLengthSpanAndShiftMovesTheNearerEdge)
{
    QSignalSpy marker(&this->graph, &WidgetGraphBase::signalMarker);
    sendMouse(&this->graph, QEvent::MouseButtonPress, {kPlotX + 64, 100}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(&this->graph, QEvent::MouseButtonRelease, {kPlotX + 64, 100}, Qt::LeftButton, Qt::NoButton);
    EXPECT_DOUBLE_EQ(this->graph.model().markerStart, 20);
    EXPECT_DOUBLE_EQ(this->graph.model().markerEnd, 20);
    ASSERT_EQ(marker.count(), 1);
    EXPECT_FLOAT_EQ(marker.at(0).at(0).toFloat(), 20.f);

    // Shift-click later than the middle moves the end edge.
    sendMouse(&this->graph, QEvent::MouseButtonPress, {kPlotX + 192, 100}, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    sendMouse(&this->graph, QEvent::MouseButtonRelease, {kPlotX + 192, 100}, Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(this->graph.model().markerStart, 20);
    EXPECT_DOUBLE_EQ(this->graph.model().markerEnd, 60);
    // And earlier than the middle the start edge.
    sendMouse(&this->graph, QEvent::MouseButtonPress, {kPlotX + 32, 100}, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    sendMouse(&this->graph, QEvent::MouseButtonRelease, {kPlotX + 32, 100}, Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(this->graph.model().markerStart, 10);
    EXPECT_DOUBLE_EQ(this->graph.model().markerEnd, 60);

    // A drag backwards past the start leaves an ordered span after release.
    sendMouse(&this->graph, QEvent::MouseButtonPress, {kPlotX + 160, 100}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(&this->graph, QEvent::MouseMove, {kPlotX + 96, 100}, Qt::NoButton, Qt::LeftButton);
    sendMouse(&this->graph, QEvent::MouseButtonRelease, {kPlotX + 96, 100}, Qt::LeftButton, Qt::NoButton);
    EXPECT_DOUBLE_EQ(this->graph.model().markerStart, 30);
    EXPECT_DOUBLE_EQ(this->graph.model().markerEnd, 50);
    EXPECT_DOUBLE_EQ(this->graph.model().cursorTime, 30);
}

TYPED_TEST(GraphWidgetTest, MiddleButtonAndCtrlPlaceTheCursor)
{
    QSignalSpy cursor(&this->graph, &WidgetGraphBase::signalCursor);
    QSignalSpy finished(&this->graph, &WidgetGraphBase::signalMoveCursorFinished);
    // 160 pixels into the plot: 50 s; GL y 160: value 50.
    sendMouse(&this->graph, QEvent::MouseButtonPress, {kPlotX + 160, kHeight - 160}, Qt::MiddleButton, Qt::MiddleButton);
    EXPECT_TRUE(this->graph.model().showCursorValues);
    ASSERT_EQ(cursor.count(), 1);
    EXPECT_FLOAT_EQ(cursor.at(0).at(0).toFloat(), 50.f);
    EXPECT_NEAR(cursor.at(0).at(1).toDouble(), 50, 1e-9);
    sendMouse(&this->graph, QEvent::MouseMove, {kPlotX + 192, kHeight - 160}, Qt::NoButton, Qt::MiddleButton);
    EXPECT_EQ(cursor.count(), 2);
    EXPECT_DOUBLE_EQ(this->graph.model().cursorTime, 60);
    sendMouse(&this->graph, QEvent::MouseButtonRelease, {kPlotX + 192, kHeight - 160}, Qt::MiddleButton, Qt::NoButton);
    EXPECT_FALSE(this->graph.model().showCursorValues);
    EXPECT_EQ(finished.count(), 1);

    sendMouse(&this->graph, QEvent::MouseButtonPress, {kPlotX + 32, kHeight - 20}, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(this->graph.model().cursorTime, 10);
    EXPECT_NEAR(this->graph.model().cursorValue, 0, 1e-9);
    EXPECT_EQ(cursor.count(), 3);
    // Ctrl-click does not touch the marked span.
    EXPECT_DOUBLE_EQ(this->graph.model().markerStart, 0);
}

// The elements drawn in no colour of their own (cursor line and read-outs,
// sample dots) must stand out on whatever background the setup dialog set;
// the dialog's own default background is black.
TYPED_TEST(GraphWidgetTest, CursorAndDotsContrastWithTheBackground)
{
    const struct {
        float r, g, b;
        int contrast;  // grey level expected of the fixed elements
    } backgrounds[] = {{1, 1, 1, 0}, {0, 0, 0, 255}, {0, 0, 0.5f, 255}, {1, 1, 0, 0}, {0.2f, 0.2f, 0.2f, 255}};
    for (const auto& back : backgrounds) {
        SCOPED_TRACE(testing::Message() << back.r << "," << back.g << "," << back.b);
        this->graph.setBackColor(back.r, back.g, back.b);
        auto contrast = [&](QRgb p) { return isColor(p, back.contrast, back.contrast, back.contrast, 40); };
        auto count = [&](const QImage& image, const QRect& area) {
            int n = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    n += contrast(image.pixel(x, y));
            return n;
        };

        // The cursor held at 50 s and value 50: its horizontal line and the
        // read-out of time and value beside the cross.
        this->graph.activateCursor(true);
        sendMouse(&this->graph, QEvent::MouseButtonPress, {kPlotX + 160, kHeight - 160}, Qt::MiddleButton, Qt::MiddleButton);
        const QImage cursor = this->graph.grabFramebuffer();
        const int row = topDown(kPlotY + 0.5 * kPlotHeight);
        EXPECT_TRUE(contrast(cursor.pixel(kPlotX + 40, row)) || contrast(cursor.pixel(kPlotX + 40, row - 1)));
        EXPECT_GT(count(cursor, QRect(kPlotX + 165, row - 20, 120, 16)), 20) << "cursor read-out";
        sendMouse(&this->graph, QEvent::MouseButtonRelease, {kPlotX + 160, kHeight - 160}, Qt::MiddleButton, Qt::NoButton);
        this->graph.activateCursor(false);

        // Sample dots in a window shorter than 3 s.
        this->graph.setActive(0, false);
        this->feed(0, 10, 12, 0.5, [](double) { return 25.0; });
        this->graph.setXmin(10);
        this->graph.setXmax(12);
        const QImage dots = this->render();
        const int x = kPlotX + kPlotWidth / 2;  // the sample at 11 s
        EXPECT_GT(count(dots, QRect(x - 3, topDown(kPlotY + 0.25 * kPlotHeight) - 3, 7, 7)), 0) << "sample dot";
        this->graph.setXmin(0);
        this->graph.setXmax(100);
    }
}

TYPED_TEST(GraphWidgetTest, ArrowKeysMoveTheCursor)
{
    this->graph.setCursorPosition(50);
    QSignalSpy cursor(&this->graph, &WidgetGraphBase::signalCursor);
    QTest::keyClick(&this->graph, Qt::Key_Right);
    EXPECT_NEAR(this->graph.model().cursorTime, 50 + 100.0 / kWidth, 1e-9);
    QTest::keyClick(&this->graph, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_NEAR(this->graph.model().cursorTime, 50 - 9 * 100.0 / kWidth, 1e-9);
    QTest::keyClick(&this->graph, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_NEAR(this->graph.model().cursorValue, 10 * 100.0 / kPlotHeight, 1e-9);
    EXPECT_EQ(cursor.count(), 3);
    EXPECT_TRUE(this->graph.model().showCursorValues);
}

TYPED_TEST(GraphWidgetTest, DraggingAHandleReportsTheTargetBand)
{
    this->graph.setDisplayMode(QARN::DisplaySplit);
    this->feed(0, 0, 100, 1, [](double) { return 1.0; });
    this->feed(1, 0, 100, 1, [](double) { return 2.0; });
    this->graph.grabFramebuffer();  // split layout counts the active slots
    QSignalSpy moved(&this->graph, &WidgetGraphBase::signalMoveParameter);
    // Bands of 140 px: slot 0's handle at (10, 70) from the top.
    sendMouse(&this->graph, QEvent::MouseButtonPress, {12, 70}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(&this->graph, QEvent::MouseMove, {12, 200}, Qt::NoButton, Qt::LeftButton);
    sendMouse(&this->graph, QEvent::MouseButtonRelease, {12, 200}, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0).at(0).toInt(), 0);
    EXPECT_EQ(moved.at(0).at(1).toInt(), 1);
}

// While a parameter is moved its curve is drawn a second time, shifted by
// the drag, in the curve's own width (the cursor lines drawn before it are
// wider); the release ends it.
TYPED_TEST(GraphWidgetTest, DraggingAHandleDrawsTheCurveASecondTime)
{
    this->graph.setDisplayMode(QARN::DisplaySplit);
    this->graph.activateCursor(true);
    // Band of slot 0: GL y 160 to 300; 50.25 lies at GL y 230.35.
    this->feed(0, 0, 100, 1, [](double) { return 50.25; });
    this->feed(1, 0, 100, 1, [](double) { return 20.0; });
    this->render();
    const int curveRow = kHeight - 1 - 230;  // GL pixel row 230
    const int movedRow = kHeight - 1 - 200;
    auto redRows = [&](const QImage& image) {
        const auto rows = rowsWith(image, kPlotX + 160, TestFixture::red);
        return std::set<int>(rows.begin(), rows.end());
    };
    EXPECT_EQ(redRows(this->graph.grabFramebuffer()), std::set<int>{curveRow});

    // 30 pixels down from slot 0's handle at (10, 70).
    sendMouse(&this->graph, QEvent::MouseButtonPress, {12, 70}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(&this->graph, QEvent::MouseMove, {12, 100}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(redRows(this->graph.grabFramebuffer()), (std::set<int>{curveRow, movedRow}));
    sendMouse(&this->graph, QEvent::MouseButtonRelease, {12, 100}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(redRows(this->graph.grabFramebuffer()), std::set<int>{curveRow});
}

TYPED_TEST(GraphWidgetTest, WindowSettersRebuildAtOnceAndSetTimeFollowsInAutomaticMode)
{
    this->feed(0, 0, 100, 1, [](double t) { return t; });
    this->graph.setXmin(30);
    this->graph.setXmax(40);
    const auto* slot = this->graph.model().slot(0);
    ASSERT_FALSE(slot->frames.empty());
    EXPECT_DOUBLE_EQ(slot->frames.front().time, 29);
    EXPECT_DOUBLE_EQ(slot->frames.back().time, 40);

    this->graph.setXrange(5);  // manual: the start edge stays
    EXPECT_DOUBLE_EQ(this->graph.xMin(), 30);
    EXPECT_DOUBLE_EQ(this->graph.xMax(), 35);

    this->graph.setGraphMode(QARN::GraphAuto);
    this->graph.setTime(200);
    EXPECT_DOUBLE_EQ(this->graph.xMin(), 195);
    EXPECT_DOUBLE_EQ(this->graph.xMax(), 200);
}

// Counts the paints of one widget.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
    int take()
    {
        const int n = m_paints;
        m_paints = 0;
        return n;
    }
    int count() const { return m_paints; }

    // Waits for a stretch of many repaint periods without a paint; false
    // when none comes within a few seconds.
    bool rests()
    {
        constexpr int kPeriods = 12;
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 5000) {
            take();
            QTest::qWait(kPeriods * WidgetGraphBase::kRepaintMs);
            if (take() == 0)
                return true;
        }
        return false;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        m_paints += event->type() == QEvent::Paint;
        return false;
    }

private:
    int m_paints = 0;
};

// The repaint timer draws only what changed: with nothing changing the
// widget rests, a new sample is painted, and with automatic ranges the
// paint that settles them is followed by one that shows them before the
// widget rests again.
TYPED_TEST(GraphWidgetTest, RepaintTimerPaintsOnlyChanges)
{
    for (const bool autoScale : {false, true}) {
        SCOPED_TRACE(autoScale ? "automatic range" : "fixed range");
        this->graph.setAutoScaleY(autoScale);
        this->graph.setXmin(0);
        this->graph.setXmax(1);  // a repaint may come at every tick
        PaintCount paints(&this->graph);
        EXPECT_TRUE(paints.rests());

        // A value beyond those shown so far: automatic ranges change.
        this->feed(0, 0.5, 0.5, 1, [autoScale](double) { return autoScale ? 70.0 : 40.0; });
        const int wanted = autoScale ? 2 : 1;
        EXPECT_TRUE(QTest::qWaitFor([&] { return paints.count() >= wanted; }, 3000)) << paints.count() << " paints";
        EXPECT_TRUE(paints.rests());
    }
}

} // namespace
