// The instrument page with the display runtime and the instrument panel, on
// a real GL context (xcb under Xvfb with GLX: the runtime finds its context
// through GLX): the panel fitted on white, a missing panel file, the
// process's numeric locale the runtime sets, gauges that follow the values,
// and variables set from the GUI thread while the panel's data thread polls
// (this program also runs under ThreadSanitizer).
#include <GL/glew.h>

#include "../ProgramState.h"

#include "CardContainer.h"
#include "ColourProbe.h"
#include "DialogData.h"
#include "DialogDataView.h"
#include "InstrumentPanel.h"
#include "PanelInspect.h"
#include "SampleCardSetup.h"
#include "Profile.h"
#include "RuntimePanel.h"
#include "TestPaths.h"
#include "ViewsFixture.h"
#include "view/PlexaViewImpl.h"
#include "view/pxView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>

using namespace QARN;
using namespace viewstest;

namespace {

const QColor kScaleGrey(77, 82, 89);
const QColor kOkGreen(0, 192, 0);
const QColor kWarningAmber(255, 208, 0);

// The panel the build writes beside the program, run by the runtime's
// implementation object (the one behind its public view class) so that the
// tests can read the running definition and its variables.
using ShippedPanel = RuntimePanel<Plexa2D::PlexaViewImpl>;

std::string shippedPanelFile()
{
    return testpaths::binaryDir() + "/resources/" + DialogDataView::kPanelFile;
}

// The point of the arc at `degrees`, in image pixels of the page's picture.
QPoint imagePoint(const DialogDataView& page, const panelinspect::Arc& arc, double degrees)
{
    const PanelFit& fit = page.fit();
    const panelinspect::Pixel p
        = panelinspect::imagePixel(fit.x, fit.y, fit.scale, page.height(), panelinspect::onArc(arc, degrees));
    return QPoint(p.x, p.y);
}

class InstrumentPanelTest : public testing::Test {
protected:
    void SetUp() override { programstate::reset(); }

    // A page on the shipped panel, shown at that size.
    void open(int w, int h)
    {
        auto shipped = std::make_unique<ShippedPanel>();
        panel = shipped.get();
        show(std::make_unique<DialogDataView>(nullptr, std::move(shipped), shippedPanelFile()), w, h);
    }
    // An arc of the running panel.
    panelinspect::Arc runningArc(const std::string& name) { return panelinspect::arc(panel->view().view()->elements, name); }
    void show(std::unique_ptr<DialogDataView> page, int w, int h)
    {
        view = std::move(page);
        view->resize(w, h);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    ShippedPanel* panel = nullptr;
    std::unique_ptr<DialogDataView> view;
};

// The panel keeps its aspect ratio: white bars beside it in a wide widget,
// above and below it in a tall one; the panel's own page is dark.
TEST_F(InstrumentPanelTest, PanelIsFittedWithWhiteBars)
{
    for (const QSize size : {QSize(1200, 300), QSize(400, 800)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        open(size.width(), size.height());
        const QImage image = view->grabFramebuffer();
        const PanelFit fit = view->fit();
        ASSERT_GT(fit.scale, 0.0);
        const bool wide = size.width() * panel->height() > size.height() * panel->width();
        const int bar = static_cast<int>(wide ? fit.x : fit.y);
        ASSERT_GT(bar, 10);
        EXPECT_DOUBLE_EQ(wide ? fit.y : fit.x, 0.0);
        const int cx = size.width() / 2, cy = size.height() / 2;
        for (int i : {1, bar / 2, bar - 3}) {
            const QPoint before = wide ? QPoint(i, cy) : QPoint(cx, i);
            const QPoint after = wide ? QPoint(size.width() - 1 - i, cy) : QPoint(cx, size.height() - 1 - i);
            EXPECT_TRUE(colourprobe::isWhite(image.pixel(before))) << before.x() << "," << before.y();
            EXPECT_TRUE(colourprobe::isWhite(image.pixel(after))) << after.x() << "," << after.y();
        }
        for (const QPoint inside : {wide ? QPoint(bar + 3, 5) : QPoint(5, bar + 3),
                                    wide ? QPoint(size.width() - bar - 4, cy) : QPoint(cx, size.height() - bar - 4)})
            EXPECT_LT(qGray(image.pixel(inside)), 60) << inside.x() << "," << inside.y();
    }
}

// The program's page on a panel file that is not there: white, no crash,
// the variables ignored.
TEST_F(InstrumentPanelTest, MissingPanelFileLeavesTheWidgetWhite)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    show(std::make_unique<DialogDataView>(nullptr, std::make_unique<PlexaPanel>(),
                                          empty.path().toStdString() + "/views/instruments.v"),
         400, 300);
    view->setTime(12.0);
    const QImage image = view->grabFramebuffer();
    ASSERT_TRUE(view->initialised());
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            ASSERT_TRUE(colourprobe::isWhite(image.pixel(x, y))) << x << "," << y;
    EXPECT_DOUBLE_EQ(view->fit().scale, 0.0);
    view->updateView();
    view->grabFramebuffer();
}

// The runtime sets the process's numeric locale to "C", which the program
// relies on: the program's view class does as it is made, and every load
// does (here of a panel run by the implementation object).
TEST_F(InstrumentPanelTest, NumericLocaleBecomesC)
{
    auto numericLocale = [] { return std::string(std::setlocale(LC_NUMERIC, nullptr)); };
    ASSERT_NE(std::setlocale(LC_NUMERIC, "C.UTF-8"), nullptr);
    const DialogDataView page(nullptr);
    EXPECT_EQ(numericLocale(), "C") << "the program's view class";
    ASSERT_NE(std::setlocale(LC_NUMERIC, "C.UTF-8"), nullptr);
    open(400, 300);
    view->grabFramebuffer();
    ASSERT_GT(view->fit().scale, 0.0);
    EXPECT_EQ(numericLocale(), "C") << "the panel's load";
}

// A throttle of 10 % and then 110 % (past the gauge's end, in its warning
// band): the arc sweeps past the probe only for the second, in the state's
// colour; the probe shows the grey scale under it for the first.
class GaugeValues : public InstrumentPanelTest {
protected:
    void SetUp() override
    {
        InstrumentPanelTest::SetUp();
        Profile& profile = Profile::instance();
        const int thresholds = addStandardThresholds(profile);  // 100 WARNING, 120 LIMIT
        const int lane = addDevice(profile, "Lane A");
        addParameter(profile, lane, "Throttle A", 596, kFloat, thresholds, "%").viewId = "ThrottleA";
        RecordData& data = CardContainer::instance().data;
        addSeries(data, 596, 10.0, 10.0, {10.0, 110.0, 110.0});
        CardContainer::instance().calcIndex();
    }

    // Waits until the probe shows the colour: the panel's data thread
    // applies the values within its next passes.
    bool shows(QPoint probe, QColor colour)
    {
        return QTest::qWaitFor([&] { return colourprobe::near(view->grabFramebuffer(), probe, colour); }, 3000);
    }
};

TEST_F(GaugeValues, ArcFollowsTheValueAndItsState)
{
    open(1200, 440);
    view->updateProfile();
    view->setTime(15.0);
    view->grabFramebuffer();
    const panelinspect::Arc arc = runningArc("ThrottleA_ARC");
    ASSERT_TRUE(arc.found);
    const QPoint probe = imagePoint(*view, arc, panelinspect::sweepAngle(50.0, 0.0, 100.0));
    const QPoint start = imagePoint(*view, arc, panelinspect::sweepAngle(2.0, 0.0, 100.0));
    EXPECT_TRUE(shows(probe, kScaleGrey));
    EXPECT_TRUE(shows(start, kOkGreen));
    double value = 0.0;
    ASSERT_TRUE(panel->view().getVar("ThrottleA", value));
    EXPECT_DOUBLE_EQ(value, 10.0);

    view->setTime(25.0);
    EXPECT_TRUE(shows(probe, kWarningAmber));
    EXPECT_TRUE(shows(start, kWarningAmber));
    long state = -1;
    ASSERT_TRUE(panel->view().getVar("ThrottleA_STATE", state));
    EXPECT_EQ(state, 1);
}

// Values set from the GUI thread at every replay step while the panel's
// data thread polls every 10 ms, frames drawn in between: under
// ThreadSanitizer no race, and the panel holds the last values.
TEST_F(GaugeValues, VariablesSetWhileTheDataThreadPolls)
{
    open(600, 220);
    view->updateProfile();
    for (int step = 0; step < 200; ++step) {
        view->setTime(10.0 + step * 0.1);  // up to 29.9 s, on the record
        if (step % 25 == 0)
            view->grabFramebuffer();
        QCoreApplication::processEvents();
    }
    double value = 0.0;
    ASSERT_TRUE(panel->view().getVar("ThrottleA", value));
    EXPECT_DOUBLE_EQ(value, 110.0);
    long state = -1;
    ASSERT_TRUE(panel->view().getVar("ThrottleA_STATE", state));
    EXPECT_EQ(state, 1);
}

// Threads of this process that the display runtime runs for animated views.
int panelDataThreads()
{
    int n = 0;
    for (const QFileInfo& task : QDir(QStringLiteral("/proc/self/task")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(task.filePath() + "/comm");
        n += comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "Plexa2D:Data";
    }
    return n;
}

// A hidden page's panel runs no data thread; shown again, it runs one and
// shows the values of the time set while it was hidden.
TEST_F(GaugeValues, HiddenPageRunsNoDataThread)
{
    open(1200, 440);
    view->updateProfile();
    view->setTime(15.0);
    view->grabFramebuffer();
    EXPECT_EQ(panelDataThreads(), 1);
    const panelinspect::Arc arc = runningArc("ThrottleA_ARC");
    ASSERT_TRUE(arc.found);
    const QPoint probe = imagePoint(*view, arc, panelinspect::sweepAngle(50.0, 0.0, 100.0));
    EXPECT_TRUE(shows(probe, kScaleGrey));

    view->hide();
    EXPECT_EQ(panelDataThreads(), 0);
    view->setTime(25.0);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    EXPECT_EQ(panelDataThreads(), 1);
    EXPECT_TRUE(shows(probe, kWarningAmber));
    double value = 0.0;
    ASSERT_TRUE(panel->view().getVar("ThrottleA", value));
    EXPECT_DOUBLE_EQ(value, 110.0);
}

// The sample card's first power cycle and the sample profile, loaded as the
// program loads them, in the data window on "DEZ View" with the program's
// own page and panel file. At two moments of the flight plan the gauges
// show what the decoded values say: the throttle's arc reaches past a probe
// only at the higher of its two values, and the coolant's arc turns from
// the OK to the WARNING colour once the coolant passes 105 degrees. The
// replay clock, run for a moment at take-off, changes the picture.
class SampleCardPanel : public InstrumentPanelTest {
protected:
    void SetUp() override
    {
        InstrumentPanelTest::SetUp();
        manifest = samplecardsetup::loadFirstCycle();
        ASSERT_FALSE(manifest.isEmpty());

        window = std::make_unique<DialogData>(nullptr);
        window->resize(1400, 900);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->updateProfile();
        window->updateRecord();
        window->tabBar()->setCurrentIndex(6);
        page = window->viewPage();
        ASSERT_EQ(window->pages()->currentWidget(), page);
        page->grabFramebuffer();
        ASSERT_GT(page->fit().scale, 0.0) << "the program's panel file is loaded";
        // Where the gauges lie: the generator's model, which the file holds.
        instrumentpanel::buildPanel(model);
    }

    const ProfileParameter& parameter(const QString& viewId) const
    {
        for (const ViewParameter& p : page->parameters())
            if (p.viewId == viewId)
                return p.parameter;
        ADD_FAILURE() << "no view id " << viewId.toStdString();
        static const ProfileParameter none;
        return none;
    }

    QPoint probe(const std::string& arcName, double value, double min, double max)
    {
        const panelinspect::Arc arc = panelinspect::arc(model.elements, arcName);
        EXPECT_TRUE(arc.found) << arcName;
        return imagePoint(*page, arc, panelinspect::sweepAngle(value, min, max));
    }

    // The page's picture once the replay time is at t (a pick on the value
    // table moves it): the data thread applies the values within its next
    // passes, so the picture is taken when it shows `colour` at `at`.
    bool showsAt(double t, QPoint at, QColor colour)
    {
        window->slotTableTime(t);
        EXPECT_DOUBLE_EQ(page->time(), t);
        return QTest::qWaitFor([&] { return colourprobe::near(page->grabFramebuffer(), at, colour); }, 3000);
    }

    QJsonObject manifest;
    instrumentpanel::Panel model;
    std::unique_ptr<DialogData> window;
    DialogDataView* page = nullptr;
};

TEST_F(SampleCardPanel, GaugesShowTheFlightPlansMoments)
{
    CardContainer& card = CardContainer::instance();
    const QJsonObject flight = manifest["flights"].toArray()[0].toObject();
    const double taxi = flight["rollStart"].toDouble() - 30.0;
    const double takeOff = flight["liftOff"].toDouble() + 20.0;
    const ProfileParameter& throttle = parameter("ThrottleA");
    const double low = card.getValue(throttle, taxi), high = card.getValue(throttle, takeOff);
    ASSERT_GT(high - low, 20.0) << "the plan's take-off power over its taxi power";
    const QPoint middle = probe("ThrottleA_ARC", (low + high) / 2, 0.0, 100.0);
    EXPECT_TRUE(showsAt(taxi, middle, kScaleGrey)) << low << " % leaves the probe on the scale";
    EXPECT_TRUE(showsAt(takeOff, middle, kOkGreen)) << high << " % sweeps past it";
    EXPECT_FALSE(colourprobe::near(page->grabFramebuffer(), middle, kScaleGrey));

    const double hot = manifest["events"].toObject()["coolantAbove105"].toDouble();
    ASSERT_GT(hot, 0.0);
    const QPoint start = probe("CoolantTempA_ARC_METRIC", 3.0, 0.0, 150.0);
    EXPECT_TRUE(showsAt(hot - 10.0, start, kOkGreen));
    EXPECT_TRUE(showsAt(hot + 5.0, start, kWarningAmber));
    EXPECT_FALSE(colourprobe::near(page->grabFramebuffer(), start, kOkGreen, 20));
}

TEST_F(SampleCardPanel, ReplayClockChangesThePicture)
{
    const QJsonObject flight = manifest["flights"].toArray()[0].toObject();
    window->slotTableTime(flight["rollStart"].toDouble() - 2.0);
    QTest::qWait(100);
    const QImage before = page->grabFramebuffer();
    window->slotReplaySpeed(1000);  // ten times the recorded pace
    window->slotReplayMode();
    const bool changed = QTest::qWaitFor([&] { return page->grabFramebuffer() != before; }, 5000);
    const double reached = page->time();
    window->slotReplayMode();
    EXPECT_TRUE(changed);
    EXPECT_GT(reached, flight["rollStart"].toDouble() - 2.0) << "the clock moved the page";
}

} // namespace
