// The instrument page on a real GL context (xcb under Xvfb) with a panel of
// the test's own in place of the display runtime: the first paint loads and
// starts it with the page's context current, the page fits it into the
// widget on white, and the clock, profile and timer reach its variables.
#include "../ProgramState.h"

#include "CardContainer.h"
#include "ColourProbe.h"
#include "DialogDataView.h"
#include "Profile.h"
#include "ViewsFixture.h"

#include <QOpenGLContext>
#include <QTest>

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace QARN;
using namespace viewstest;

namespace {

// Fills its rectangle, (0, 0) to (w, h) in drawing units, in red, and logs
// the calls that reach it.
class DrawingPanel : public PanelView {
public:
    struct Log {
        std::vector<std::string> calls;
        std::string loadPath;
        QOpenGLContext* loadContext = nullptr;
        int draws = 0;
        bool freed = false;
        QOpenGLContext* freeContext = nullptr;
    };

    DrawingPanel(Log& log, double w, double h, bool loads) : mLog(log), mW(w), mH(h), mLoads(loads) {}
    ~DrawingPanel() override
    {
        mLog.freed = true;
        mLog.freeContext = QOpenGLContext::currentContext();
    }

    bool load(const std::string& path) override
    {
        mLog.calls.push_back("load");
        mLog.loadPath = path;
        mLog.loadContext = QOpenGLContext::currentContext();
        mLoaded = mLoads;
        return mLoaded;
    }
    bool startView(bool animated) override
    {
        mLog.calls.push_back(animated ? "start animated" : "start");
        mStarted = mLoaded;
        return mStarted;
    }
    bool stopView() override
    {
        mLog.calls.push_back("stop");
        mStarted = false;
        return true;
    }
    void setBackgroundMode(bool on) override { mLog.calls.push_back(on ? "background on" : "background off"); }
    double width() override { return mLoaded ? mW : 0.0; }
    double height() override { return mLoaded ? mH : 0.0; }
    bool setVar(const std::string& name, long) override
    {
        mLog.calls.push_back("set " + name);
        return mStarted;
    }
    bool setVar(const std::string& name, double) override
    {
        mLog.calls.push_back("set " + name);
        return mStarted;
    }
    bool draw(bool) override
    {
        ++mLog.draws;
        if (!mLoaded)
            return false;
        glColor3f(1.0f, 0.0f, 0.0f);
        glBegin(GL_QUADS);
        glVertex2d(0, 0);
        glVertex2d(mW, 0);
        glVertex2d(mW, mH);
        glVertex2d(0, mH);
        glEnd();
        return true;
    }

private:
    Log& mLog;
    double mW, mH;
    bool mLoads;
    bool mLoaded = false;
    bool mStarted = false;
};

bool isRed(QRgb p)
{
    return qRed(p) > 200 && qGreen(p) < 50 && qBlue(p) < 50;
}

class InstrumentView : public testing::Test {
protected:
    void SetUp() override { programstate::reset(); }

    void open(int w, int h, double panelW, double panelH, bool loads = true)
    {
        view = std::make_unique<DialogDataView>(nullptr, std::make_unique<DrawingPanel>(log, panelW, panelH, loads),
                                                "/panels/test.v");
        view->resize(w, h);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    // A profile with one parameter of view id N1 and a record with its
    // samples, on a panel that fills the page.
    void openWithSpeed()
    {
        Profile& profile = Profile::instance();
        const int device = addDevice(profile, "Engine");
        addParameter(profile, device, "Speed", 100, kFloat, 0, "rpm").viewId = "N1";
        add(CardContainer::instance().data, sample(100, 10.0, 42.0));
        open(200, 200, 200, 200);
    }

    DrawingPanel::Log log;
    std::unique_ptr<DialogDataView> view;
};

TEST_F(InstrumentView, FirstPaintLoadsAndStartsThePanelInItsOwnContext)
{
    open(400, 300, 400, 300);
    EXPECT_EQ(view->focusPolicy(), Qt::StrongFocus);
    EXPECT_TRUE(view->hasMouseTracking());
    EXPECT_TRUE(view->refreshTimer().isActive());
    EXPECT_EQ(view->refreshTimer().interval(), 1000);
    view->grabFramebuffer();
    ASSERT_TRUE(view->initialised());
    ASSERT_GE(log.calls.size(), 3u);
    EXPECT_EQ(log.calls[0], "load");
    EXPECT_EQ(log.calls[1], "start animated");
    EXPECT_EQ(log.calls[2], "background off");
    EXPECT_EQ(log.loadPath, "/panels/test.v");
    EXPECT_EQ(log.loadContext, view->context());

    // Loaded once: later paints only draw.
    const int draws = log.draws;
    view->grabFramebuffer();
    EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "load"), 1);
    EXPECT_GT(log.draws, draws);

    // The panel goes with its own context current.
    QOpenGLContext* context = view->context();
    view.reset();
    EXPECT_TRUE(log.freed);
    EXPECT_EQ(log.freeContext, context);
}

// The panel keeps its aspect ratio: full height with white bars left and
// right in a wide widget, full width with bars above and below in a tall
// one; the pixels are where the fit says.
TEST_F(InstrumentView, PanelIsFittedAndCentredOnWhite)
{
    const struct {
        int w, h;
        double panelW, panelH;
        QPoint inside[2];
        QPoint outside[2];
    } cases[] = {
        {600, 300, 300, 300, {{160, 150}, {440, 150}}, {{140, 150}, {460, 150}}},  // bars left and right
        {300, 600, 300, 300, {{150, 160}, {150, 440}}, {{150, 140}, {150, 460}}},  // bars above and below
        {400, 300, 800, 600, {{2, 2}, {397, 297}}, {}},                             // same aspect: all panel
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        open(c.w, c.h, c.panelW, c.panelH);
        const QImage image = view->grabFramebuffer();
        const PanelFit expected = fitPanel(c.w, c.h, c.panelW, c.panelH);
        EXPECT_DOUBLE_EQ(view->fit().scale, expected.scale);
        EXPECT_DOUBLE_EQ(view->fit().x, expected.x);
        EXPECT_DOUBLE_EQ(view->fit().y, expected.y);
        for (const QPoint& p : c.inside)
            if (!p.isNull()) {
                EXPECT_TRUE(isRed(image.pixel(p))) << p.x() << "," << p.y();
            }
        for (const QPoint& p : c.outside)
            if (!p.isNull()) {
                EXPECT_TRUE(colourprobe::isWhite(image.pixel(p))) << p.x() << "," << p.y();
            }
    }
}

TEST_F(InstrumentView, ResizeFitsAgain)
{
    open(600, 300, 300, 300);
    view->grabFramebuffer();
    view->resize(300, 600);
    const QImage image = view->grabFramebuffer();
    EXPECT_DOUBLE_EQ(view->fit().x, 0.0);
    EXPECT_DOUBLE_EQ(view->fit().y, 150.0);
    EXPECT_TRUE(colourprobe::isWhite(image.pixel(150, 100)));
    EXPECT_TRUE(isRed(image.pixel(150, 300)));
}

TEST_F(InstrumentView, PanelThatDoesNotLoadLeavesTheWidgetWhite)
{
    open(400, 300, 400, 300, false);
    const QImage image = view->grabFramebuffer();
    for (const QPoint& p : {QPoint(0, 0), QPoint(200, 150), QPoint(399, 299)})
        EXPECT_TRUE(colourprobe::isWhite(image.pixel(p)));
    EXPECT_DOUBLE_EQ(view->fit().scale, 0.0);
}

// Every time, every profile change and every tick of the refresh timer
// sends the variables; the record does nothing.
TEST_F(InstrumentView, TimeProfileAndTimerSendTheVariables)
{
    openWithSpeed();
    const auto sent = [&](const std::function<void()>& call) {
        log.calls.clear();
        call();
        return log.calls;
    };
    const std::vector<std::string> none = {"set VARIANT", "set UNIT"};
    const std::vector<std::string> all = {"set VARIANT", "set UNIT", "set N1", "set N1_STATE"};
    EXPECT_EQ(sent([&] { view->setTime(12.5); }), none);  // no list yet
    EXPECT_DOUBLE_EQ(view->time(), 12.5);
    EXPECT_EQ(sent([&] { view->updateProfile(); }), all);
    ASSERT_EQ(view->parameters().size(), 1u);
    EXPECT_EQ(view->parameters()[0].viewId, "N1");
    EXPECT_EQ(sent([&] { view->setTime(11.0); }), all);
    EXPECT_EQ(sent([&] { view->updateRecord(&CardContainer::instance().data); }), std::vector<std::string>());
    // The refresh timer sends them once a second, replay or not.
    log.calls.clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.calls.size() >= all.size(); }, 3000));
    EXPECT_EQ(std::vector<std::string>(log.calls.begin(), log.calls.begin() + 4), all);
}

// A hidden page stops its panel, whose data thread would sample for no
// one, and sends it nothing, not even at the timer's ticks; shown again the
// panel starts and gets the values of the time at once. A panel that never
// started is left alone.
TEST_F(InstrumentView, HiddenPageStopsItsPanelAndShownStartsIt)
{
    openWithSpeed();
    view->grabFramebuffer();
    view->updateProfile();
    ASSERT_TRUE(view->panelRunning());

    log.calls.clear();
    view->hide();
    EXPECT_EQ(log.calls, std::vector<std::string>{"stop"});
    EXPECT_FALSE(view->panelRunning());
    log.calls.clear();
    view->setTime(11.0);
    view->slotTimeoutUpdate();
    QTest::qWait(1300);  // a tick of the refresh timer
    EXPECT_TRUE(log.calls.empty());
    EXPECT_DOUBLE_EQ(view->time(), 11.0);

    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    ASSERT_GE(log.calls.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(log.calls.begin(), log.calls.begin() + 5),
              (std::vector<std::string>{"start animated", "set VARIANT", "set UNIT", "set N1", "set N1_STATE"}));
    EXPECT_TRUE(view->panelRunning());
    EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "load"), 0);

    // Without a panel there is nothing to stop or start.
    open(200, 200, 200, 200, false);
    view->grabFramebuffer();
    log.calls.clear();
    view->hide();
    view->show();
    EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "stop"), 0);
    EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "start animated"), 0);
}

} // namespace
