// The data window: replay clock, speed controls, position slider, time
// editor, picks between pages, the map layouts and the "-emu" layout.
#include "../ProgramState.h"

#include "CardContainer.h"
#include "CmdLine.h"
#include "DialogData.h"
#include "DialogDataErrorMatrix.h"
#include "DialogDataGraph.h"
#include "DialogDataLimit.h"
#include "DialogDataTable.h"
#include "DialogDataView.h"
#include "DialogDataWarning.h"
#include "Misc/Timer.h"
#include "Profile.h"
#include "ViewsFixture.h"
#include "WidgetFaultMatrix.h"

#include "TableCells.h"

#include <QDoubleSpinBox>
#include <QLCDNumber>
#include <QSignalSpy>
#include <QSlider>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QThread>
#include <QTimeEdit>
#include <QToolButton>
#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace QARN;
using namespace viewstest;

namespace {

using tablecells::selectedRow;

// A record from 100 s to 200 s: Speed (ticked, thresholds) every 10 s with
// rises at 120 s and 160 s, a lamp that turns amber at 140 s and red at 180 s.
class DataWindow : public testing::Test {
protected:
    // SetUp rebuilds the profile and the record but does not create the window; open() does that,
    // so a test can replace the record or parse command-line switches before the window first
    // reads them.
    void SetUp() override
    {
        programstate::reset();
        Profile& profile = Profile::instance();
        // Assigning a default ProfileInfo empties the shared profile, so devices, parameters and
        // fault matrices pushed by earlier tests do not carry over.
        profile.data() = ProfileInfo();
        // The id returned here is handed to Speed, which is what gives its readings threshold
        // colours and puts entries into record().limits (two of them in this record).
        const int thresholds = addStandardThresholds(profile);
        const int lane = addDevice(profile, "Lane A");
        // Parameter id 100 is the id the Speed series below is stored under; ticking it makes it a
        // column of the value table.
        addParameter(profile, lane, "Speed", 100, kFloat, thresholds, "rpm").selected = true;
        ProfileParameter& lamp = addParameter(profile, lane, "Oil Lamp", 1800, kBShort);
        // Lamp samples 0, 1 and 2 are shown through this enum as Off, Amber and Red.
        lamp.enumId = addEnum(profile, "WarningLamp", {{0, "Off"}, {1, "Amber"}, {2, "Red"}});

        RecordData& data = record();
        data = RecordData();
        // Eleven samples from 100 s in 10 s steps cover 100..200 s; the 110 at 120 s and the 130
        // at 160 s are the two rises that yield the record's two limit entries.
        addSeries(data, 100, 100.0, 10.0, {50, 50, 110, 50, 50, 50, 130, 50, 50, 50, 50});
        // Six samples from 100 s in 20 s steps: 0 at 100 and 120 s, 1 (Amber) at 140 and 160 s, 2
        // (Red) at 180 and 200 s, which gives the two lamp changes. Every one of these times is
        // also a Speed sample time.
        addSeries(data, 1800, 100.0, 20.0, {0, 0, 1, 1, 2, 2}, kBShort);
        data.date = QDateTime(QDate(2024, 5, 17), QTime(9, 12, 4));
    }

    // This returns a reference to the container's data, so the assignments in SetUp and in the
    // tests change the record that updateRecord hands to the window.
    static RecordData& record() { return CardContainer::instance().data; }

    // The window is built fresh on each call, and make_unique destroys any window left from a
    // previous call. updateRecord is the step that fills the limit and warning lists, as the next
    // tests check.
    void open()
    {
        window = std::make_unique<DialogData>(nullptr);
        window->resize(900, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->updateProfile();
        window->updateRecord();
    }

    std::unique_ptr<DialogData> window;
};

// Seven pages sit behind the tab bar, while the map is the second widget of the splitter rather
// than a tab.
TEST_F(DataWindow, PagesBehindTabsAndTheMapBesideThem)
{
    open();
    QTabBar* tabs = window->tabBar();
    ASSERT_EQ(tabs->count(), 7);
    const char* titles[] = {"Data", "Graph", "Fault Matrix", "Limit/Warning", "Warning Lamps", "Tow Statistic", "DEZ View"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(tabs->tabText(i), titles[i]);
    EXPECT_FALSE(tabs->expanding());
    EXPECT_EQ(tabs->iconSize(), QSize(32, 32));
    EXPECT_EQ(window->pages()->count(), 7);
    tabs->setCurrentIndex(4);
    EXPECT_EQ(window->pages()->currentWidget(), window->warningPage());
    tabs->setCurrentIndex(1);
    EXPECT_EQ(window->pages()->currentWidget(), window->graphPage());
    EXPECT_EQ(window->splitter()->widget(1), window->mapPage());
    EXPECT_EQ(window->replayButton()->text(), "Replay Start");
    EXPECT_FALSE(window->stopButton()->isEnabled());
    EXPECT_EQ(window->dateTimeDisplay()->digitCount(), 19);
    EXPECT_EQ(window->timeDisplay()->digitCount(), 12);
}

// A start at 100 s shows as slider position 0 and as 0:01:40 in the time editor. The 11 table rows
// match the 11 Speed sample times.
TEST_F(DataWindow, HandingOverARecordFillsItsListsAndStartsAtItsStart)
{
    open();
    EXPECT_DOUBLE_EQ(window->replayTime(), 100.0);
    EXPECT_EQ(record().limits.size(), 2u);
    EXPECT_EQ(record().warnings.size(), 2u);
    EXPECT_EQ(tablecells::rows(window->tablePage()->table()), 11);
    EXPECT_EQ(window->limitPage()->table()->rowCount(), 2);
    EXPECT_EQ(window->positionSlider()->value(), 0);
    EXPECT_EQ(window->timeEditor()->time(), QTime(0, 1, 40));
    EXPECT_EQ(selectedRow(window->tablePage()->table()), 0);
}

// The speed slider holds the speed times 100, so 113 means 1.13 and 42.5 means 4250, and each
// control writes the other.
TEST_F(DataWindow, SpeedSliderAndSpinBoxFollowEachOther)
{
    open();
    window->speedSlider()->setValue(113);
    EXPECT_DOUBLE_EQ(window->replaySpeed(), 1.13);
    EXPECT_DOUBLE_EQ(window->speedSpinBox()->value(), 1.13);
    window->speedSpinBox()->setValue(42.5);
    EXPECT_DOUBLE_EQ(window->replaySpeed(), 42.5);
    EXPECT_EQ(window->speedSlider()->value(), 4250);
    window->speedSpinBox()->setValue(1.13);
    EXPECT_EQ(window->speedSlider()->value(), 113);
    EXPECT_EQ(window->speedSpinBox()->prefix(), "Speed ");
}

// The box has a fixed width: its prefix and the largest speed must fit, in
// German as in English, or the user reads a cut-off text.
TEST_F(DataWindow, SpeedBoxShowsItsWholeTextInEveryLanguage)
{
    QTranslator german;
    // The German catalogue is loaded from the ":/trl" resource; the assertion keeps the loop from
    // passing with untranslated texts.
    ASSERT_TRUE(german.load("qarn_de", ":/trl"));
    for (const bool translated : {false, true}) {
        if (translated)
            QApplication::installTranslator(&german);
        open();
        QDoubleSpinBox* speed = window->speedSpinBox();
        EXPECT_LE(speed->sizeHint().width(), speed->width()) << speed->prefix().toStdString();
    }
    EXPECT_NE(window->speedSpinBox()->prefix(), "Speed ");
    // The translator is removed so that later tests see English texts again.
    QApplication::removeTranslator(&german);
}

TEST_F(DataWindow, ReplayButtonRunsPausesAndStopStopsAtTheStart)
{
    open();
    // Position 5000 of 10000 over the 100..200 s span gives 100 + 0.5 * 100 = 150 s.
    window->positionSlider()->setValue(5000);
    EXPECT_DOUBLE_EQ(window->replayTime(), 150.0);

    QTest::mouseClick(window->replayButton(), Qt::LeftButton);
    EXPECT_EQ(window->replayState(), DialogData::Running);
    EXPECT_TRUE(window->replayTimer().isActive());
    EXPECT_EQ(window->replayTimer().interval(), 20);
    EXPECT_EQ(window->replayButton()->text(), "Replay Pause");
    EXPECT_TRUE(window->stopButton()->isEnabled());

    QTest::mouseClick(window->replayButton(), Qt::LeftButton);
    EXPECT_EQ(window->replayState(), DialogData::Paused);
    EXPECT_FALSE(window->replayTimer().isActive());
    EXPECT_EQ(window->replayButton()->text(), "Replay Run");
    // The clock can move on between the two clicks, so only a lower bound holds here.
    EXPECT_GE(window->replayTime(), 150.0);

    // Stop returns the time to the record start, 100 s, however far the replay ran.
    QTest::mouseClick(window->stopButton(), Qt::LeftButton);
    EXPECT_EQ(window->replayState(), DialogData::Stopped);
    EXPECT_DOUBLE_EQ(window->replayTime(), 100.0);
    EXPECT_EQ(window->replayButton()->text(), "Replay Start");
    EXPECT_FALSE(window->stopButton()->isEnabled());
}

TEST_F(DataWindow, ClockAdvancesWithTheSpeedAndStopsPastTheEnd)
{
    open();
    window->speedSpinBox()->setValue(100.0);
    // At speed 100, the 10 s left from 190 s take 0.1 s of wall time.
    window->positionSlider()->setValue(9000);  // 190 s: 0.1 s of wall time to the end
    // The rows the table selects as the clock moves it.
    std::vector<int> rows;
    QTableView* table = window->tablePage()->table();
    QObject::connect(table->selectionModel(), &QItemSelectionModel::selectionChanged,
                     [&] { rows.push_back(selectedRow(table)); });
    // The replay starts only after the selection hook is connected, so every table move the clock
    // causes is recorded in rows.
    window->slotReplayMode();
    (void)QTest::qWaitFor([&] { return window->replayState() == static_cast<int>(DialogData::Stopped); }, 5000);
    // The result of qWaitFor is ignored, and this assertion reports a timeout instead.
    ASSERT_EQ(window->replayState(), static_cast<int>(DialogData::Stopped));
    EXPECT_DOUBLE_EQ(window->replayTime(), 100.0);
    EXPECT_EQ(window->replayButton()->text(), "Replay Start");
    EXPECT_FALSE(window->stopButton()->isEnabled());
    EXPECT_FALSE(window->replayTimer().isActive());
    // The table was shown the time past the end (its last row, 200 s) and
    // then the start again (row 0), in that order and as the last two moves.
    EXPECT_EQ(selectedRow(table), 0);
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[rows.size() - 2], 10);
    EXPECT_EQ(rows.back(), 0);
}

TEST_F(DataWindow, PauseDoesNotCountTowardsTheReplay)
{
    open();
    window->speedSpinBox()->setValue(10.0);
    window->slotReplayMode();
    // The wait ensures the clock has ticked at least once, so the pause below interrupts a replay
    // that is really running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->replayTime() > 100.0; }, 5000));
    window->slotReplayMode();  // pause
    const double paused = window->replayTime();
    // Without the pause rule, this wait would add 500 ms * 10 = 5 s to the replay time.
    QThread::msleep(500);  // 5 s of replay time at this speed
    // Only the wall time from the resume to the tick counts, however long
    // the two calls take on a busy machine.
    const double resumed = ZOLT::Misc::Timer::getTime();
    window->slotReplayMode();  // run on
    window->slotTimeoutReplay();
    const double ticked = ZOLT::Misc::Timer::getTime();
    EXPECT_GE(window->replayTime(), paused);
    // The advance is capped by the wall time measured around the resume and the tick, times the
    // speed of 10, so any pause time counted in would break the upper bound.
    EXPECT_LE(window->replayTime(), paused + (ticked - resumed) * 10.0);
    // Stopping here ends the running timer before the fixture destroys the window.
    window->slotReplayStop();
}

TEST_F(DataWindow, RecordWithoutDurationStopsAtTheFirstTick)
{
    // A single sample at 50 s makes the start equal to the end, so the span is zero.
    record() = RecordData();
    add(record(), sample(100, 50.0, 1));
    open();
    window->slotReplayMode();
    // The short sleep gives the tick some elapsed wall time to turn into replay time.
    QThread::msleep(5);
    window->slotTimeoutReplay();
    EXPECT_EQ(window->replayState(), DialogData::Stopped);
    EXPECT_DOUBLE_EQ(window->replayTime(), 50.0);
    EXPECT_EQ(window->positionSlider()->value(), 0);
}

TEST_F(DataWindow, PositionSliderAndTimeEditorMoveTheReplayTime)
{
    open();
    // Position 10000 is the end, 200 s, which selects the last table row (10) and the later limit,
    // the rise at 160 s (row 1). The editor shows 0:03:20.
    window->positionSlider()->setValue(10000);
    EXPECT_DOUBLE_EQ(window->replayTime(), 200.0);
    EXPECT_EQ(selectedRow(window->tablePage()->table()), 10);
    EXPECT_EQ(selectedRow(window->limitPage()->table()), 1);
    EXPECT_EQ(window->timeEditor()->time(), QTime(0, 3, 20));
    window->positionSlider()->setValue(0);
    EXPECT_DOUBLE_EQ(window->replayTime(), 100.0);

    // Whole seconds of the edited clock, wherever the record lies.
    window->timeEditor()->setTime(QTime(1, 2, 3));
    EXPECT_DOUBLE_EQ(window->replayTime(), 3723.0);
    EXPECT_EQ(window->positionSlider()->value(), 10000);
    EXPECT_EQ(selectedRow(window->tablePage()->table()), 10);
    // 0:02:25 is 145 s, so the slider goes to (145 - 100) / 100 * 10000 = 4500. The table selects
    // the 140 s row (row 4) and the lamp page selects the amber change at 140 s.
    window->timeEditor()->setTime(QTime(0, 2, 25));
    EXPECT_DOUBLE_EQ(window->replayTime(), 145.0);
    EXPECT_EQ(window->positionSlider()->value(), 4500);
    EXPECT_EQ(selectedRow(window->tablePage()->table()), 4);
    EXPECT_EQ(selectedRow(window->warningPage()->table()), 0);
}

// The arrow keys step the position slider one position at a time, both
// ways, whatever the record's span: the time the window writes back to the
// slider must give the same position again.
TEST_F(DataWindow, ArrowKeysStepThePositionSliderOverEverySpan)
{
    // These spans include some whose ten-thousandth is not exact in binary (173 / 10000, for
    // instance), so rounding between time and position is exercised both ways.
    const struct {
        double start, end;
    } spans[] = {{100.0, 200.0}, {100.0, 250.0}, {0.0, 173.0}, {36000.0, 39600.0}, {12.3, 12345.678}};
    for (const auto& span : spans) {
        SCOPED_TRACE(testing::Message() << span.start << " .. " << span.end);
        record() = RecordData();
        add(record(), sample(100, span.start, 50.0));
        add(record(), sample(100, span.end, 50.0));
        open();
        QSlider* slider = window->positionSlider();
        ASSERT_EQ(slider->value(), 0);
        // One slider position covers a ten-thousandth of the span; for 100..250 s that is 0.015 s.
        const double step = (span.end - span.start) / 10000.0;
        for (int expected = 1; expected <= 100; ++expected) {
            QTest::keyClick(slider, Qt::Key_Right);
            ASSERT_EQ(slider->value(), expected);
            // The tolerance scales with span.end, because times near 39600 s carry proportionally
            // larger rounding.
            ASSERT_NEAR(window->replayTime(), span.start + expected * step, 1e-9 * span.end);
        }
        for (int expected = 99; expected >= 0; --expected) {
            QTest::keyClick(slider, Qt::Key_Left);
            ASSERT_EQ(slider->value(), expected);
        }
        // After 100 steps right and 100 steps left, the time must be exactly the start again, with
        // no drift.
        EXPECT_DOUBLE_EQ(window->replayTime(), span.start);
    }
}

TEST_F(DataWindow, APickOnOnePageMovesTheOthers)
{
    open();
    window->resize(900, 700);
    window->tabBar()->setCurrentIndex(0);
    // The spy counts the limit page's own pick signal; following another page's pick must not emit
    // it.
    QSignalSpy limitPicks(window->limitPage(), &DialogDataLimit::signalTime);

    // A value-table row: the limit and lamp pages follow, the clock shows it.
    QTableView* table = window->tablePage()->table();
    // Row 7 is 100 + 7 * 10 = 170 s. The latest limit at or before 170 s is the rise at 160 s and
    // the latest lamp change is amber at 140 s; the slider reads 7000 and the editor 0:02:50.
    tablecells::click(table, 7);
    EXPECT_DOUBLE_EQ(window->replayTime(), 170.0);
    EXPECT_EQ(selectedRow(window->limitPage()->table()), 1);   // the rise at 160 s
    EXPECT_EQ(selectedRow(window->warningPage()->table()), 0);
    EXPECT_EQ(window->positionSlider()->value(), 7000);
    EXPECT_EQ(window->timeEditor()->time(), QTime(0, 2, 50));
    EXPECT_EQ(limitPicks.count(), 0);  // following is not picking
    EXPECT_EQ(window->replayState(), DialogData::Stopped);

    // A limit row: the table follows.
    window->tabBar()->setCurrentIndex(3);
    QTableWidget* limits = window->limitPage()->table();
    // Limit row 0 is the rise at 120 s, which is table row 2.
    QTest::mouseClick(limits->viewport(), Qt::LeftButton, {}, limits->visualItemRect(limits->item(0, 0)).center());
    EXPECT_DOUBLE_EQ(window->replayTime(), 120.0);
    EXPECT_EQ(selectedRow(table), 2);

    // The graph cursor, in single precision.
    emit window->graphPage()->signalCursor(181.25f, 0.0);
    EXPECT_DOUBLE_EQ(window->replayTime(), 181.25);
    EXPECT_EQ(selectedRow(table), 8);
    EXPECT_EQ(selectedRow(window->warningPage()->table()), 1);

    // A lamp row, while the replay runs: it goes on from there.
    window->slotReplayMode();
    window->tabBar()->setCurrentIndex(4);
    QTableWidget* lamps = window->warningPage()->table();
    QTest::mouseClick(lamps->viewport(), Qt::LeftButton, {}, lamps->visualItemRect(lamps->item(0, 0)).center());
    // The replay keeps running after the pick, so the time has moved a little past 140 s.
    EXPECT_NEAR(window->replayTime(), 140.0, 0.5);
    EXPECT_EQ(window->replayState(), DialogData::Running);
    EXPECT_EQ(selectedRow(table), 4);
    window->slotReplayStop();
}

// The fault-matrix page sits under its tab, is rebuilt by a profile load
// and follows the clock and the picks like every other page.
TEST_F(DataWindow, FaultMatrixPageFollowsTheReplay)
{
    // The matrix id 2000 matches the word's canId below, and bit 3 is the cell the test reads.
    FaultMatrix engine;
    engine.id = 2000;
    engine.name = "Engine";
    engine.bits[3].name = "Overheat";
    engine.bits[3].errorType = 3;
    Profile::instance().data().faultMatrices.push_back(engine);
    RecordEntry word;
    word.canId = 2000;
    word.time = 150.0;
    // Byte 7 of the word carries bit 3, and the word is sent at 150 s. The cell is therefore off
    // at the 100 s start, on at 160 s and off again at the 120 s cursor.
    word.data[7] = 1u << 3;
    add(record(), word);
    open();
    window->loadProfile();

    window->tabBar()->setCurrentIndex(2);
    EXPECT_EQ(window->pages()->currentWidget(), window->faultMatrixPage());
    ASSERT_EQ(window->faultMatrixPage()->blocks().size(), 1u);
    WidgetFaultMatrix* block = window->faultMatrixPage()->blocks().front();
    EXPECT_FALSE(block->cell(3)->isActive());
    window->positionSlider()->setValue(6000);  // 160 s
    EXPECT_TRUE(block->cell(3)->isActive());
    emit window->graphPage()->signalCursor(120.0f, 0.0);
    EXPECT_FALSE(block->cell(3)->isActive());
    EXPECT_DOUBLE_EQ(block->timeBar()->time(), 120.0);
}

// Every path that moves or re-sends the replay time brings the instrument
// view (tab 6) and the fault matrix to it.
TEST_F(DataWindow, EveryTimePathReachesEveryPage)
{
    // This matrix has no word in the record; only the block's time bar is read here.
    FaultMatrix engine;
    engine.id = 2000;
    engine.name = "Engine";
    engine.bits[3].name = "Overheat";
    Profile::instance().data().faultMatrices.push_back(engine);
    open();
    window->loadProfile();
    ASSERT_EQ(window->faultMatrixPage()->blocks().size(), 1u);
    const WidgetErrorTime* faultTime = window->faultMatrixPage()->blocks().front()->timeBar();
    DialogDataView* view = window->viewPage();
    ASSERT_NE(view, nullptr);
    // The instrument view must be page 6 for the tab order checked in the first test.
    EXPECT_EQ(window->pages()->widget(6), view);

    // Each entry pairs a name for the failure message with the move it makes. The clock-tick entry
    // pauses again after its tick, so the timer cannot move the time between the move and the
    // checks.
    const struct {
        const char* path;
        std::function<void()> move;
    } paths[] = {
        {"position slider", [&] { window->positionSlider()->setValue(2500); }},
        {"time editor", [&] { window->timeEditor()->setTime(QTime(0, 2, 37)); }},
        {"clock tick", [&] { window->slotReplayMode(); QThread::msleep(5); window->slotTimeoutReplay(); window->slotReplayMode(); }},
        {"stop", [&] { window->slotReplayStop(); }},
        {"record", [&] { window->updateRecord(); }},
        {"profile", [&] { window->updateProfile(); }},
        {"graph cursor", [&] { emit window->graphPage()->signalCursor(131.5f, 0.0); }},
        {"table row", [&] { window->slotTableTime(143.25); }},
        {"limit row", [&] { window->slotLimitTime(155.5); }},
        {"lamp row", [&] { window->slotWarningTime(177.75); }},
    };
    for (const auto& p : paths) {
        // The pages are moved away first, so that only this path can bring
        // them back to the replay time.
        view->setTime(-1.0);
        window->faultMatrixPage()->setTime(-1.0);
        p.move();
        // The comparison is against replayTime after the move, so paths that only re-send the time
        // (record, profile) must still push it to both pages.
        EXPECT_DOUBLE_EQ(view->time(), window->replayTime()) << p.path;
        EXPECT_DOUBLE_EQ(faultTime->time(), window->replayTime()) << p.path;
    }
}

TEST_F(DataWindow, MapLayoutButtons)
{
    open();
    QSplitter* splitter = window->splitter();
    // Layout 0 collapses the map to width 0. Layout 2 stacks the pages and the map in halves
    // within one pixel, and layout 1 places them side by side.
    window->slotMapType(0);
    EXPECT_EQ(splitter->sizes().at(1), 0);
    window->slotMapType(2);
    EXPECT_EQ(splitter->orientation(), Qt::Vertical);
    const QList<int> sizes = splitter->sizes();
    EXPECT_GT(sizes.at(1), 0);
    EXPECT_LE(std::abs(sizes.at(0) - sizes.at(1)), 1);
    window->slotMapType(1);
    EXPECT_EQ(splitter->orientation(), Qt::Horizontal);
    // This index leaves the horizontal orientation set by layout 1 unchanged.
    window->slotMapType(7);
    EXPECT_EQ(splitter->orientation(), Qt::Horizontal);
}

TEST_F(DataWindow, EmuLayoutHidesTheClockSliderAndEditor)
{
    CmdLine& options = CmdLine::instance();
    // The switch is registered before parse, so the parser knows "-emu". The argv strings are
    // writable arrays because parse takes char pointers.
    options.addSwitch("-emu", "monitoring unit layout");
    char program[] = "QARN";
    char emu[] = "-emu";
    char* argv[] = {program, emu};
    ASSERT_TRUE(options.parse(2, argv));
    open();
    EXPECT_FALSE(window->timeDisplay()->isVisible());
    EXPECT_FALSE(window->positionSlider()->isVisible());
    EXPECT_FALSE(window->timeEditor()->isVisible());
    EXPECT_TRUE(window->dateTimeDisplay()->isVisible());
    EXPECT_TRUE(window->replayButton()->isVisible());
    EXPECT_TRUE(window->stopButton()->isVisible());
    EXPECT_TRUE(window->speedSlider()->isVisible());
    EXPECT_TRUE(window->speedSpinBox()->isVisible());
    // Hidden controls are still written.
    window->positionSlider()->setValue(0);
    window->slotLimitTime(160.0);
    // 160 s over the 100..200 s span gives position 6000, so the hidden slider is still kept in
    // step.
    EXPECT_EQ(window->positionSlider()->value(), 6000);
}

TEST_F(DataWindow, WithoutEmuEverythingIsShown)
{
    open();
    EXPECT_TRUE(window->timeDisplay()->isVisible());
    EXPECT_TRUE(window->positionSlider()->isVisible());
    EXPECT_TRUE(window->timeEditor()->isVisible());
}

} // namespace
