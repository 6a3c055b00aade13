// What the graph widget on the SDK's batches draws differently from the
// fixed-function one, its offscreen layer (a repaint must look exactly like
// a fresh widget's first paint), and where its GL objects go.
#include "GlNameSpy.h"
#include "GraphTestLayout.h"
#include "WidgetGraphES.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace graphtest;

// Pixels that differ between two images of one size.
int differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

bool isColor(QRgb p, int r, int g, int b, int tolerance = 2)
{
    return std::abs(qRed(p) - r) <= tolerance && std::abs(qGreen(p) - g) <= tolerance &&
           std::abs(qBlue(p) - b) <= tolerance;
}

// Top-down image row of a GL row.
int row(int glRow)
{
    return kHeight - 1 - glRow;
}

// A flat curve fed to a slot, ready to draw.
void feedFlat(WidgetGraphBase& graph, unsigned int slot, double from, double to, double step, double value)
{
    graphtest::feed(graph, slot, from, to, step, [value](double) { return value; });
    graph.recalcFrameBuffer();
}

class GraphEsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        graph.resize(kWidth, kHeight);
        graph.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
        setUp(graph);
        graph.grabFramebuffer();
    }

    WidgetGraphES graph;
};

// The grid is drawn after the curves, in the grid colour as it is (the
// batch draws unsmoothed, so unblended), one pixel wide and stippled
// 0xAAAA: along a curve that runs on a grid line, every other pixel is the
// grid's.
TEST_F(GraphEsTest, GridLiesOverTheCurvesStippledInTheGridColour)
{
    graph.activateGrid(true);
    graph.setGridColor(0, 0, 1);
    // 50 lies on the grid line of the value axis (step 10), GL y 160.
    feedFlat(graph, 0, 0, 100, 1, 50.0);
    graph.grabFramebuffer();
    const QImage image = graph.grabFramebuffer();

    auto red = [](QRgb p) { return isColor(p, 255, 0, 0); };
    auto blue = [](QRgb p) { return isColor(p, 0, 0, 255); };
    int curveRow = -1;
    for (int y = 0; y < kHeight && curveRow < 0; ++y)
        if (red(image.pixel(kPlotX + 100, y)) || red(image.pixel(kPlotX + 101, y)))
            curveRow = y;
    ASSERT_GE(curveRow, 0);
    int grid = 0;
    int curve = 0;
    for (int x = kPlotX + 10; x < kPlotX + kPlotWidth - 10; ++x) {
        const QRgb p = image.pixel(x, curveRow);
        ASSERT_TRUE(red(p) || blue(p)) << "x " << x;
        // Alternating: no two neighbours of the same colour.
        EXPECT_NE(blue(p), blue(image.pixel(x + 1, curveRow))) << "x " << x;
        grid += blue(p);
        curve += red(p);
    }
    EXPECT_GT(grid, 140);
    EXPECT_GT(curve, 140);

    // A vertical grid line (the major time tick at 50 s) is one pixel wide:
    // one column holds it, stippled over the plot's height; its neighbours
    // only meet the horizontal grid lines.
    const int x50 = kPlotX + kPlotWidth / 2;
    std::vector<int> columns;
    for (int x = x50 - 3; x <= x50 + 3; ++x) {
        int n = 0;
        for (int y = 10; y < kHeight - kPlotY - 10; ++y)
            n += blue(image.pixel(x, y));
        if (n > kPlotHeight / 3)
            columns.push_back(x);
    }
    EXPECT_EQ(columns.size(), 1u);
}

// Both cursor lines are two pixels wide; the horizontal one contrasts with
// the background as in the fixed-function widget.
TEST_F(GraphEsTest, CursorLinesAreTwoPixelsWide)
{
    graph.activateCursor(true);
    // Pointer at x 240 (50 s) and GL y 160 (value 50).
    sendMouse(&graph, QEvent::MouseButtonPress, {kPlotX + 160, kHeight - 160}, Qt::MiddleButton, Qt::MiddleButton);
    for (const auto& back : {std::make_pair(QColor(Qt::white), 0), std::make_pair(QColor(Qt::black), 255)}) {
        graph.setBackColor(back.first.redF(), back.first.greenF(), back.first.blueF());
        const QImage image = graph.grabFramebuffer();
        const int contrast = back.second;
        std::set<int> rows;
        for (int y = 0; y < kHeight; ++y)
            if (isColor(image.pixel(kPlotX + 60, y), contrast, contrast, contrast, 10))
                rows.insert(y);
        EXPECT_EQ(rows, (std::set<int>{row(159), row(160)})) << "background " << contrast;
        std::set<int> columns;
        for (int x = kPlotX; x < kWidth; ++x)
            if (isColor(image.pixel(x, row(100)), 255, 0, 255, 10))
                columns.insert(x);
        EXPECT_EQ(columns, (std::set<int>{kPlotX + 159, kPlotX + 160})) << "background " << contrast;
    }
}

// A curve is one pixel wide, also after paints that drew the cursor lines
// two pixels wide.
TEST_F(GraphEsTest, CurvesStayOnePixelWideAfterTheCursorLines)
{
    graph.setYmax(280);  // one value a pixel: 140.5 is GL y 160.5, row 160
    feedFlat(graph, 0, 0, 100, 1, 140.5);
    graph.activateCursor(true);
    graph.setCursorPosition(50);
    for (int paint = 0; paint < 3; ++paint) {
        SCOPED_TRACE(paint);
        const QImage image = graph.grabFramebuffer();
        for (int x : {kPlotX + 40, kPlotX + 250}) {
            std::set<int> rows;
            for (int y = 0; y < kHeight; ++y)
                if (isColor(image.pixel(x, y), 255, 0, 0))
                    rows.insert(y);
            EXPECT_EQ(rows, std::set<int>{row(160)}) << "x " << x;
        }
    }
}

// In a window shorter than 3 s the sample dots are drawn first and the
// curve over them.
TEST_F(GraphEsTest, SampleDotsLieUnderTheCurve)
{
    graph.setYmin(0);
    graph.setYmax(280);  // one value a pixel: 140.5 is GL y 160.5, row 160
    feedFlat(graph, 0, 10, 12, 0.5, 140.5);
    graph.setXmin(10);
    graph.setXmax(12);
    graph.grabFramebuffer();
    const QImage image = graph.grabFramebuffer();
    // The sample at 11 s: x 240, its dot four pixels square around it.
    const int x = kPlotX + kPlotWidth / 2 - 1;
    EXPECT_TRUE(isColor(image.pixel(x, row(160)), 255, 0, 0)) << "the curve over the dot";
    EXPECT_TRUE(isColor(image.pixel(x, row(159)), 0, 0, 0)) << "the dot below the curve";
    EXPECT_TRUE(isColor(image.pixel(x, row(161)), 0, 0, 0)) << "the dot above the curve";
    // Between two samples there is no dot.
    EXPECT_TRUE(isColor(image.pixel(kPlotX + 120, row(159)), 255, 255, 255));
}

// The plot is laid out 80 pixels from the left already at the resize before
// the first paint. A paint in split mode without an active slot moves it to
// 20 pixels; the background keeps the width of the last resize.
TEST(GraphEsLayout, ResizeBeforeTheFirstPaintAndSplitWithoutSlots)
{
    class Recording : public WidgetGraphES {
    public:
        std::vector<std::pair<double, double>> plotAtPaint;  // plotX, plotWidth

    protected:
        void paintGL() override
        {
            plotAtPaint.emplace_back(model().plotX, model().plotWidth);
            WidgetGraphES::paintGL();
        }
    };
    Recording graph;
    graph.activateGrid(false);
    graph.activateCursor(false);
    graph.resize(kWidth, kHeight);
    graph.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
    graph.grabFramebuffer();
    ASSERT_FALSE(graph.plotAtPaint.empty());
    EXPECT_DOUBLE_EQ(graph.plotAtPaint.front().first, 80);
    EXPECT_DOUBLE_EQ(graph.plotAtPaint.front().second, kWidth - 80);

    graph.setDisplayMode(QARN::DisplaySplit);
    graph.grabFramebuffer();
    EXPECT_DOUBLE_EQ(graph.model().plotX, 20);
    EXPECT_DOUBLE_EQ(graph.model().plotWidth, kWidth - 20);
    const QImage image = graph.grabFramebuffer();
    // Background from x 20 for the 320 pixels of the last resize.
    EXPECT_TRUE(isColor(image.pixel(25, 150), 255, 255, 255));
    EXPECT_TRUE(isColor(image.pixel(335, 150), 255, 255, 255));
    EXPECT_TRUE(isColor(image.pixel(345, 150), 204, 204, 204));
    EXPECT_TRUE(isColor(image.pixel(15, 150), 204, 204, 204));
}

// --- the layer ---------------------------------------------------------------------

// Two widgets in one window share their GL objects, as the views of the
// data window do.
class GraphLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(2 * kWidth + 10, kHeight);
        cached = new WidgetGraphES(&window);
        cached->setGeometry(0, 0, kWidth, kHeight);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // A widget that never painted before, given every step so far.
    QImage freshImage()
    {
        auto fresh = std::make_unique<WidgetGraphES>(&window);
        fresh->setGeometry(kWidth + 10, 0, kWidth, kHeight);
        fresh->show();
        for (const auto& step : steps)
            step(*fresh);
        fresh->grabFramebuffer();  // lays out the plot
        fresh->recalcFrameBuffer();
        return fresh->grabFramebuffer();
    }

    void apply(std::function<void(WidgetGraphBase&)> step)
    {
        step(*cached);
        steps.push_back(std::move(step));
    }

    QWidget window;
    WidgetGraphES* cached = nullptr;
    std::vector<std::function<void(WidgetGraphBase&)>> steps;
};

// After every change the widget draws the new frame, then puts it into its
// layer once it stays, and looks exactly like a fresh widget in the same
// state whichever way it drew; a repaint with nothing changed copies the
// layer.
TEST_F(GraphLayerTest, RepaintsLookLikeAFreshWidget)
{
    apply([](WidgetGraphBase& g) {
        setUp(g);
        g.activateGrid(true);
        g.activateLegend(true);
        feedFlat(g, 0, 0, 100, 0.5, 30);
        feedFlat(g, 1, 20, 80, 1, 70);
        g.setParameterName(0, "N1", "%");
    });
    cached->grabFramebuffer();
    cached->recalcFrameBuffer();
    for (int i = 0; i < 5 && cached->lastPaint() != WidgetGraphES::Paint::LayerCopied; ++i)
        cached->grabFramebuffer();
    ASSERT_EQ(cached->lastPaint(), WidgetGraphES::Paint::LayerCopied);

    struct Change {
        const char* what;
        std::function<void(WidgetGraphBase&)> step;
    } changes[] = {
        {"nothing", [](WidgetGraphBase&) {}},
        {"background colour", [](WidgetGraphBase& g) { g.setBackColor(0, 0, 0.3f); }},
        {"grid colour", [](WidgetGraphBase& g) { g.setGridColor(0, 1, 0); }},
        {"colour around the plot", [](WidgetGraphBase& g) { g.setLabelBackColor(0.5f, 0.5f, 0); }},
        {"label colour", [](WidgetGraphBase& g) { g.setLabelColor(1, 1, 1); }},
        {"a new sample in view", [](WidgetGraphBase& g) {
             g.setTime(85);
             g.putValue(1, 10, false);
         }},
        {"window", [](WidgetGraphBase& g) {
             g.setXmin(10);
             g.setXmax(60);
         }},
        {"value range", [](WidgetGraphBase& g) { g.setYmax(200); }},
        {"a slot switched off", [](WidgetGraphBase& g) { g.setActive(1, false); }},
        {"grid off", [](WidgetGraphBase& g) { g.activateGrid(false); }},
        {"split mode", [](WidgetGraphBase& g) { g.setDisplayMode(QARN::DisplaySplit); }},
        {"sample dots", [](WidgetGraphBase& g) {
             g.setXmin(40);
             g.setXmax(42);
         }},
        {"cursor", [](WidgetGraphBase& g) {
             g.activateCursor(true);
             g.setCursorPosition(41);
         }},
        {"no slot left", [](WidgetGraphBase& g) { g.setActive(0, false); }},
        {"window moved by its span: ticks in place, other labels", [](WidgetGraphBase& g) {
             g.setXmin(42);
             g.setXmax(44);
         }},
    };
    using Paint = WidgetGraphES::Paint;
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        apply(c.step);
        // Paints until one copies the layer: a changed frame is drawn
        // straight into the widget, a paint lays out the next one (the plot
        // moves when the value axes go), and the frame that stays goes into
        // the layer.
        std::vector<QImage> images;
        std::vector<Paint> paints;
        while (paints.size() < 5 && (paints.empty() || paints.back() != Paint::LayerCopied)) {
            images.push_back(cached->grabFramebuffer());
            paints.push_back(cached->lastPaint());
        }
        ASSERT_EQ(paints.back(), Paint::LayerCopied);
        const std::size_t n = paints.size();
        // The cursor lies above the layer: moving it keeps the layer.
        if (std::string(c.what) == "nothing" || std::string(c.what) == "cursor") {
            EXPECT_EQ(n, 1u);
        } else {
            ASSERT_GE(n, 3u);
            EXPECT_EQ(paints.front(), Paint::Direct);
            EXPECT_EQ(paints[n - 3], Paint::Direct);
            EXPECT_EQ(paints[n - 2], Paint::LayerDrawn);
            // One frame drawn straight, into the layer and copied: one picture.
            EXPECT_EQ(differingPixels(images[n - 3], images[n - 1]), 0);
            EXPECT_EQ(differingPixels(images[n - 2], images[n - 1]), 0);
        }
        EXPECT_EQ(differingPixels(images.back(), freshImage()), 0);
    }
}

// --- GL objects ---------------------------------------------------------------------

// Records the contexts current when GL names are made and deleted.
struct NameLog {
    void record(GlNameKind kind, bool made, GLuint name)
    {
        QOpenGLContext* current = QOpenGLContext::currentContext();
        const bool buffer = kind == GlNameKind::Buffer;
        if (made)
            (buffer ? buffersMade : arraysMade)[name] = current;
        else
            (buffer ? buffersDeleted : arraysDeleted).emplace_back(name, current);
    }

    std::map<GLuint, QOpenGLContext*> buffersMade;
    std::map<GLuint, QOpenGLContext*> arraysMade;
    std::vector<std::pair<GLuint, QOpenGLContext*>> buffersDeleted;
    std::vector<std::pair<GLuint, QOpenGLContext*>> arraysDeleted;
};

// Every name made in `context` was deleted, each while `context` was current.
void expectAllDeletedIn(QOpenGLContext* context, const std::map<GLuint, QOpenGLContext*>& made,
                        const std::vector<std::pair<GLuint, QOpenGLContext*>>& deleted, const char* what)
{
    std::set<GLuint> gone;
    for (const auto& d : deleted) {
        EXPECT_EQ(d.second, context) << what << " " << d.first << " deleted in another context";
        gone.insert(d.first);
    }
    for (const auto& m : made) {
        EXPECT_EQ(m.second, context) << what << " " << m.first;
        EXPECT_TRUE(gone.count(m.first)) << what << " " << m.first << " never deleted";
    }
}

// The widget deletes the GL objects of its batches with its own context
// current, when slots are made afresh (putting back the context that was
// current) and when it goes.
TEST(GraphEsObjects, DeletedWithTheWidgetsContextCurrent)
{
    auto graph = std::make_unique<WidgetGraphES>();
    graph->resize(kWidth, kHeight);
    graph->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph.get()));
    setUp(*graph);
    graph->grabFramebuffer();

    NameLog log;
    GlNameSpy spy([&log](GlNameKind kind, bool made, unsigned int name) { log.record(kind, made, name); });
    QOpenGLContext* own = graph->context();
    auto drawEverything = [&] {
        graph->activateGrid(true);
        graph->activateCursor(true);
        graph->setDisplayMode(QARN::DisplaySplit);
        feedFlat(*graph, 0, 0, 100, 1, 40);
        feedFlat(*graph, 1, 0, 100, 1, 60);
        sendMouse(graph.get(), QEvent::MouseButtonPress, {kPlotX + 50, 100}, Qt::LeftButton, Qt::LeftButton);
        sendMouse(graph.get(), QEvent::MouseMove, {kPlotX + 150, 100}, Qt::NoButton, Qt::LeftButton);
        sendMouse(graph.get(), QEvent::MouseButtonRelease, {kPlotX + 150, 100}, Qt::LeftButton, Qt::NoButton);
        graph->grabFramebuffer();
    };
    drawEverything();
    // The two slots' axes and curves (the rest was made by the first paint).
    EXPECT_GE(log.arraysMade.size(), 4u);

    // Another view's context is current when the slots are made afresh.
    QOpenGLContext other;
    QOffscreenSurface otherSurface;
    otherSurface.create();
    ASSERT_TRUE(other.create());
    ASSERT_TRUE(other.makeCurrent(&otherSurface));
    graph->setMaxParameters(30);
    EXPECT_EQ(QOpenGLContext::currentContext(), &other);
    // The two slots' axes and curves went, with the widget's context current.
    EXPECT_GE(log.arraysDeleted.size(), 4u);
    for (const auto& d : log.arraysDeleted)
        EXPECT_EQ(d.second, own) << d.first;

    // When the widget goes (the toolkit leaves no context current after it).
    drawEverything();
    ASSERT_TRUE(other.makeCurrent(&otherSurface));
    graph.reset();
    expectAllDeletedIn(own, log.arraysMade, log.arraysDeleted, "vertex array");
    expectAllDeletedIn(own, log.buffersMade, log.buffersDeleted, "buffer");
    other.doneCurrent();
}

} // namespace
