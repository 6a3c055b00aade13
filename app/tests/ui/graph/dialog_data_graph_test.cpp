// The graph page: filling the graph from the selected parameters, keeping
// the replay time in view, the tool bar commands and snapshots.
#include "DialogDataGraph.h"
#include "DialogGraphSetup.h"
#include "Profile.h"
#include "RecordData.h"
#include "WidgetGraphBase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "../ModalAnswers.h"
#include "SpecialFiles.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <future>
#include <limits>
#include <memory>

using QARN::DialogDataGraph;
using QARN::Profile;
using QARN::ProfileParameter;
using QARN::RecordData;
using QARN::RecordEntry;
using modalanswers::answerBox;
using modalanswers::answerFileDialog;
using modalanswers::Probe;

namespace {

constexpr int kFloat = 2;  // CANaerospace FLOAT

// Puts the type code in byte 1 and the float's bits big-endian in bytes 4 to 7, where parameter()
// places startByte. For example, 1.0f has bits 0x3F800000, stored as 3F 80 00 00.
RecordEntry floatEntry(std::uint32_t canId, double time, float value)
{
    RecordEntry e;
    e.canId = canId;
    e.time = time;
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    e.data[1] = kFloat;
    e.data[4] = static_cast<std::uint8_t>(bits >> 24);
    e.data[5] = static_cast<std::uint8_t>(bits >> 16);
    e.data[6] = static_cast<std::uint8_t>(bits >> 8);
    e.data[7] = static_cast<std::uint8_t>(bits);
    return e;
}

// Every test parameter is a FLOAT read from byte 4, which matches floatEntry.
ProfileParameter parameter(const char* name, const char* unit, std::int32_t canId, bool selected)
{
    ProfileParameter p;
    p.name = QString::fromUtf8(name);
    p.currentUnit = QString::fromUtf8(unit);
    p.dataType = kFloat;
    p.canId = canId;
    p.startByte = 4;
    p.selected = selected;
    return p;
}

class GraphPageTest : public ::testing::Test {
protected:
    // The profile has Rpm (id 100, selected), Unused (101, not selected) and Öltemperatur (102,
    // selected) on ECU A, and Empty (103, selected, no records) on ECU B. The record covers one
    // hour, from 36000 to 39600 s.
    void SetUp() override
    {
        auto& devices = Profile::instance().data().devices;
        devices.clear();
        QARN::ProfileDevice a;
        a.id = 1;
        a.name = "ECU A";
        a.parameters[1] = parameter("Rpm", "1/min", 100, true);
        a.parameters[2] = parameter("Unused", "x", 101, false);
        a.parameters[3] = parameter("Öltemperatur", "°C", 102, true);
        QARN::ProfileDevice b;
        b.id = 2;
        b.name = "ECU B";
        b.parameters[4] = parameter("Empty", "", 103, true);
        devices[1] = a;
        devices[2] = b;

        record.start = 36000;
        record.end = 39600;
        // Rpm has 361 samples, one every 10 s, with values 0 to 360.
        for (int i = 0; i <= 360; ++i)
            record.ids[100].entries.push_back(floatEntry(100, 36000 + 10 * i, static_cast<float>(i)));
        for (int i = 0; i < 100; ++i) {
            // Sample 50 is NaN, so 99 of the 100 Öltemperatur samples reach the graph.
            const float v = i == 50 ? std::numeric_limits<float>::quiet_NaN() : 5.0f;
            record.ids[102].entries.push_back(floatEntry(102, 36000 + 36 * i, v));
        }

        // The page is shown and exposed before each test, so its GL graph widget is initialised.
        page.resize(800, 500);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    }

    WidgetGraphBase* graph() { return page.graph(); }
    // The slot is dereferenced without a check; the tests only use indexes below slotCount.
    const WidgetGraphBase::ParStruct& slot(unsigned int k) { return *graph()->model().slot(k); }

    RecordData record;
    DialogDataGraph page;
};

TEST_F(GraphPageTest, StartsWithThirtySplitSlotsInTheManualWindow)
{
    EXPECT_EQ(graph()->model().slotCount(), 30u);
    EXPECT_EQ(graph()->displayMode(), QARN::DisplaySplit);
    EXPECT_EQ(graph()->graphMode(), QARN::GraphManual);
    // The widget keeps its own defaults until the setup dialog reports.
    EXPECT_EQ(graph()->model().cursorMode, QARN::CursorFloating);
    EXPECT_TRUE(graph()->model().autoScale);

    // Six buttons shown, five hidden.
    for (int id = 0; id <= 10; ++id) {
        // Commands 0 to 3, 6 and 7 are visible. Commands 4, 5, 8, 9 and 10 are hidden but still
        // exist and take commands.
        const bool shown = id <= 3 || id == 6 || id == 7;
        ASSERT_NE(page.commandButton(id), nullptr);
        EXPECT_EQ(page.commandButton(id)->isVisible(), shown) << id;
        EXPECT_EQ(page.commandButton(id)->size(), QSize(32, 32)) << id;
    }
    EXPECT_EQ(page.commandButton(0)->toolTip(), "Zoom In");
    EXPECT_EQ(page.commandButton(5)->text(), "Auto");
    EXPECT_TRUE(page.commandButton(6)->isChecked());
    EXPECT_FALSE(page.commandButton(7)->isChecked());
}

TEST_F(GraphPageTest, SelectedParametersFillSlotsInProfileOrder)
{
    page.updateRecord(&record);
    page.updateProfile();

    EXPECT_TRUE(slot(0).active);
    EXPECT_EQ(slot(0).name, "Rpm");
    EXPECT_EQ(slot(0).unit, "1/min");
    EXPECT_EQ(slot(0).entries.size(), 361u);
    EXPECT_EQ(slot(1).name, "Öltemperatur");  // handed over as UTF-8
    EXPECT_EQ(slot(1).unit, "°C");
    EXPECT_EQ(slot(1).entries.size(), 99u);      // the sample that is not a number is skipped
    EXPECT_TRUE(slot(2).active);
    EXPECT_EQ(slot(2).name, "Empty");
    EXPECT_TRUE(slot(2).entries.empty());
    EXPECT_EQ(record.ids.count(103), 0u);        // looked up without adding an empty list
    for (unsigned int k = 3; k < 30; ++k)
        EXPECT_FALSE(slot(k).active) << k;

    double v = 0;
    // Rpm is 10 at 36100 s and 11 at 36110 s. The value at 36105 is 10: the last sample, not an
    // interpolation.
    ASSERT_TRUE(graph()->getValue(0, 36105, v));
    EXPECT_DOUBLE_EQ(v, 10);

    // The whole record with 10 % margins, the cursor at its start.
    EXPECT_FLOAT_EQ(graph()->xMin(), 35640.f);
    EXPECT_FLOAT_EQ(graph()->xMax(), 39960.f);
    EXPECT_DOUBLE_EQ(graph()->model().cursorTime, 36000);

    // Deselecting empties the slot again.
    Profile::instance().data().devices[1].parameters[1].selected = false;
    page.updateProfile();
    EXPECT_EQ(slot(0).name, "Öltemperatur");
    EXPECT_FALSE(slot(2).active);
    EXPECT_TRUE(slot(2).entries.empty());
}

TEST_F(GraphPageTest, OnlyThirtyParametersAreShown)
{
    auto& devices = Profile::instance().data().devices;
    devices.clear();
    QARN::ProfileDevice d;
    d.id = 1;
    d.name = "ECU";
    for (int i = 0; i < 32; ++i) {
        const std::string name = "P" + std::to_string(i);
        // All 32 parameters use CAN id 100, so each one gets Rpm's 361 samples. Only P0 to P29 get
        // slots.
        d.parameters[i] = parameter(name.c_str(), "u", 100, true);
    }
    devices[1] = d;
    page.updateRecord(&record);
    page.updateProfile();
    for (unsigned int k = 0; k < 30; ++k) {
        EXPECT_TRUE(slot(k).active);
        EXPECT_EQ(slot(k).name, "P" + std::to_string(k));
        EXPECT_EQ(slot(k).entries.size(), 361u);
    }
    // The model has exactly 30 slots; asking for a higher index returns null.
    EXPECT_EQ(graph()->model().slot(30), nullptr);
}

TEST_F(GraphPageTest, EmptyProfileOrNoRecordLeavesAnEmptyGraph)
{
    page.updateRecord(&record);
    page.updateProfile();
    ASSERT_TRUE(slot(0).active);

    Profile::instance().data().devices.clear();
    page.updateProfile();
    for (unsigned int k = 0; k < 30; ++k)
        EXPECT_FALSE(slot(k).active) << k;

    // Without a record "Zoom 1:1" does nothing and the graph is only cleared.
    page.updateRecord(nullptr);
    graph()->setXmin(10);
    graph()->setXmax(20);
    // Command 2 (zoom to the whole record) acts on release. Without a record it leaves the window
    // as set.
    page.slotCommandPress(2);
    page.slotCommandRelease(2);
    EXPECT_FLOAT_EQ(graph()->xMin(), 10.f);
    EXPECT_FLOAT_EQ(graph()->xMax(), 20.f);
}

TEST_F(GraphPageTest, ReplayTimeStaysInsideTheWindow)
{
    struct Case {
        double t;
        double xMin, xMax;
    };
    // With the window at 100 to 160, the time is kept 6 s (10 % of the span) inside either edge. t
    // = 150 lies within 106 to 154, so nothing moves. t = 155 moves the window to 101 to 161, and
    // t = 103 moves it to 97 to 157. A time far outside, such as 500, places the window just the
    // same: 446 to 506.
    for (const Case c : {Case{150, 100, 160}, Case{155, 101, 161}, Case{103, 97, 157}, Case{100, 94, 154},
                         Case{500, 446, 506}, Case{10, 4, 64}}) {
        // The window is reset for each case, so the cases do not depend on each other.
        graph()->setXmin(100);
        graph()->setXmax(160);
        page.setTime(c.t);
        EXPECT_NEAR(graph()->xMin(), c.xMin, 1e-3) << c.t;
        EXPECT_NEAR(graph()->xMax(), c.xMax, 1e-3) << c.t;
        EXPECT_DOUBLE_EQ(graph()->model().cursorTime, c.t);
    }
}

TEST_F(GraphPageTest, ZoomButtonsActWhileHeld)
{
    graph()->setXmin(100);
    graph()->setXmax(160);
    // A quick click between two ticks changes nothing.
    page.slotCommandPress(0);
    page.slotCommandRelease(0);
    page.slotTimeout();
    EXPECT_FLOAT_EQ(graph()->xMax() - graph()->xMin(), 60.f);

    page.slotCommandPress(0);
    page.slotTimeout();
    // Each tick of zoom-in multiplies the span by 0.97: 60 becomes 58.2, and xMin stays where it
    // was.
    EXPECT_NEAR(graph()->xMax() - graph()->xMin(), 58.2, 1e-4);
    EXPECT_FLOAT_EQ(graph()->xMin(), 100.f);  // the start edge stays
    for (int i = 0; i < 9; ++i)
        page.slotTimeout();
    EXPECT_NEAR(graph()->xMax() - graph()->xMin(), 60 * std::pow(0.97, 10), 1e-3);
    // After 10 ticks the span is 60 × 0.97^10 ≈ 44.24, and graphData().timeRange follows it.
    EXPECT_NEAR(page.graphData().timeRange, 44.24, 0.01);
    page.slotCommandRelease(0);

    graph()->setXmin(100);
    graph()->setXmax(100.5f);
    page.slotCommandPress(1);
    page.slotTimeout();
    // A 0.5 s span first becomes 1 s on zoom-out. The next tick divides by 0.97.
    EXPECT_FLOAT_EQ(graph()->xMax() - graph()->xMin(), 1.f);
    page.slotTimeout();
    EXPECT_NEAR(graph()->xMax() - graph()->xMin(), 1 / 0.97, 1e-4);
    page.slotCommandRelease(1);

    // Zooming in never leaves a window above 5000 s.
    graph()->setXmin(0);
    graph()->setXmax(20000);
    page.slotCommandPress(0);
    page.slotTimeout();
    // 20000 × 0.97 would still be 19400, so the span is cut to 5000 s on the first tick.
    EXPECT_FLOAT_EQ(graph()->xMax() - graph()->xMin(), 5000.f);
    page.slotCommandRelease(0);
}

TEST_F(GraphPageTest, HoldingZoomInOnTheRealButtonShrinksTheWindow)
{
    graph()->setXmin(100);
    graph()->setXmax(160);
    // A real press starts the page's own timer. The wait gives it up to 3 s to bring the span
    // below 55 s.
    QTest::mousePress(page.commandButton(0), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return graph()->xMax() - graph()->xMin() < 55; }, 3000));
    QTest::mouseRelease(page.commandButton(0), Qt::LeftButton);
    const double span = graph()->xMax() - graph()->xMin();
    QTest::qWait(200);
    // After the release no further tick may change the span, even 200 ms later.
    EXPECT_DOUBLE_EQ(graph()->xMax() - graph()->xMin(), span);
}

TEST_F(GraphPageTest, ZoomWholeRecordAndModeCommands)
{
    page.updateRecord(&record);
    graph()->setXmin(37000);
    graph()->setXmax(37060);
    page.slotCommandPress(2);
    page.slotCommandRelease(2);
    EXPECT_FLOAT_EQ(graph()->xMin(), 35640.f);
    EXPECT_FLOAT_EQ(graph()->xMax(), 39960.f);
    // timeRange is the record's length without the margins.
    EXPECT_DOUBLE_EQ(page.graphData().timeRange, 3600);

    // Command 7 switches to single display. Buttons 6 and 7 act as a pair, with only one checked.
    page.slotCommandRelease(7);
    EXPECT_EQ(graph()->displayMode(), QARN::DisplaySingle);
    EXPECT_EQ(page.graphData().displayMode, 0);
    EXPECT_FALSE(page.commandButton(6)->isChecked());
    EXPECT_TRUE(page.commandButton(7)->isChecked());

    // Reset also returns the window to 60 s.
    page.slotCommandRelease(8);  // reset
    EXPECT_EQ(graph()->displayMode(), QARN::DisplaySplit);
    EXPECT_FLOAT_EQ(graph()->xMax() - graph()->xMin(), 60.f);
    EXPECT_DOUBLE_EQ(page.graphData().timeRange, 60);

    // Button 5 is checked first because the release handler reads its state.
    page.commandButton(5)->setChecked(true);
    page.slotCommandRelease(5);
    EXPECT_EQ(graph()->graphMode(), QARN::GraphAuto);
    EXPECT_EQ(page.graphData().graphMode, 1);

    page.slotCommandRelease(9);
    EXPECT_TRUE(page.setupDialog()->isVisible());

    page.slotCommandRelease(4);  // clear
    EXPECT_TRUE(slot(0).entries.empty());
}

TEST_F(GraphPageTest, APanReflectsTheModeInTheButtons)
{
    page.slotCommandRelease(7);
    ASSERT_TRUE(page.commandButton(7)->isChecked());
    // Another owner switches the widget to split behind the page's back; the
    // next pan shows it.
    graph()->setDisplayMode(QARN::DisplaySplit);
    // The signal is emitted by hand, as a pan would emit it. The page then reads the widget's mode
    // into its buttons.
    emit graph()->signalManMode();
    EXPECT_TRUE(page.commandButton(6)->isChecked());
    EXPECT_FALSE(page.commandButton(7)->isChecked());
}

TEST_F(GraphPageTest, SetupChangesApplyTheWholeRecord)
{
    graph()->setXmin(100);
    graph()->setXmax(400);
    // The fourth check box in child order. The text check guards against a change in that order.
    auto* autoscale = page.setupDialog()->findChildren<QCheckBox*>().value(3);
    ASSERT_NE(autoscale, nullptr);
    ASSERT_EQ(autoscale->text(), "Autoscale On");
    // One click applies the whole setup dialog, not only autoscale.
    autoscale->click();

    const auto& m = graph()->model();
    EXPECT_FALSE(m.autoScale);
    EXPECT_DOUBLE_EQ(m.yMin, -100);
    EXPECT_DOUBLE_EQ(m.yMax, 100);
    // The record's span, automatic window and centred cursor come along.
    EXPECT_FLOAT_EQ(graph()->xMax() - graph()->xMin(), 60.f);
    EXPECT_EQ(m.graphMode, QARN::GraphAuto);
    EXPECT_EQ(m.cursorMode, QARN::CursorCenter);
    EXPECT_FLOAT_EQ(m.backColor.r, 0.f);
    EXPECT_FLOAT_EQ(m.gridColor.r, 1.f);
    EXPECT_NEAR(m.gridColor.g, 0x66 / 255.0, 1e-6);
    EXPECT_NEAR(m.labelBackColor.b, 0xbb / 255.0, 1e-6);
}

TEST_F(GraphPageTest, CursorPicksArePassedOn)
{
    QSignalSpy picks(&page, &DialogDataGraph::signalCursor);
    graph()->setXmin(100);
    graph()->setXmax(160);
    // Grabbing lays out the plot so that plotX and plotWidth are set before they are read.
    graph()->grab();  // lay out the plot
    const auto& m = graph()->model();
    // With the window at 100 to 160, the middle of the plot is 130 s.
    const QPoint at(static_cast<int>(m.plotX + m.plotWidth / 2), 100);
    QMouseEvent press(QEvent::MouseButtonPress, at, Qt::MiddleButton, Qt::MiddleButton, Qt::NoModifier);
    QApplication::sendEvent(graph(), &press);
    ASSERT_EQ(picks.count(), 1);
    EXPECT_NEAR(picks.at(0).at(0).toFloat(), 130.f, 0.2f);
}

// Runs `save` here, on the GUI thread, while a watcher ends a wait on the
// FIFO after a while: true when the save returned without its help.
bool savesWithoutBlocking(const QString& fifo, const std::function<void()>& save)
{
    // The shared future is copied into both lambdas. The watcher can wait on it while this thread
    // runs the save.
    std::promise<void> saved;
    std::shared_future<void> done = saved.get_future().share();
    // The watcher thread waits on the FIFO until done is set. Its result says whether the save
    // returned without that help.
    auto watcher = std::async(std::launch::async, [&fifo, done] {
        return testfs::returnsWithoutWriter(QFile::encodeName(fifo).toStdString(), [done] { done.wait(); });
    });
    save();
    // set only after save has returned; this releases the watcher's wait.
    saved.set_value();
    // fifo is captured by reference; that holds because get() waits for the watcher before the
    // function returns.
    return watcher.get();
}

TEST_F(GraphPageTest, SnapshotWritesTheChosenFileAndCancelWritesNone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    page.updateRecord(&record);
    page.updateProfile();
    graph()->grabFramebuffer();
    graph()->recalcFrameBuffer();
    graph()->grabFramebuffer();

    // An empty answer acts as Cancel. The directory, including hidden entries, must stay empty.
    const auto seen = answerFileDialog(QString());
    page.slotCommandRelease(10);
    EXPECT_EQ(seen->caption, "Save Snapshot");
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    const QString path = dir.filePath("shot.bmp");
    answerFileDialog(path);
    page.slotCommandRelease(10);
    QImage image;
    ASSERT_TRUE(image.load(path, "BMP"));
    // The snapshot is the whole page, not only the graph widget.
    EXPECT_EQ(image.size(), page.size());
    // The graph is in the picture: the first slot's curve is red.
    const QPoint offset = graph()->mapTo(&page, QPoint(0, 0));
    int redPixels = 0;
    for (int y = offset.y(); y < image.height(); ++y)
        for (int x = offset.x(); x < image.width(); x += 3) {
            const QRgb p = image.pixel(x, y);
            redPixels += qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
        }
    EXPECT_GT(redPixels, 50);
    // The texts are in the picture too: the first band's value labels, in
    // its colour, left of the plot where no curve is drawn.
    const auto& m = graph()->model();
    int labelPixels = 0;
    // Searches the top third of the plot's height, left of the plot with 12 pixels kept clear.
    for (int y = offset.y(); y < offset.y() + m.plotHeight / 3; ++y)
        for (int x = offset.x(); x < offset.x() + m.plotX - 12; ++x) {
            const QRgb p = image.pixel(x, y);
            labelPixels += qRed(p) > 150 && qGreen(p) < 100 && qBlue(p) < 100;
        }
    EXPECT_GT(labelPixels, 10);

    // A name with another suffix gets that format.
    const QString png = dir.filePath("shot.png");
    answerFileDialog(png);
    page.slotCommandRelease(10);
    QFile file(png);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The first four bytes of the PNG signature.
    EXPECT_EQ(file.read(4), QByteArray("\x89PNG"));
}

// A snapshot is written whole or not at all: a disk that fills up, whether
// the picture fits in one buffer or takes many, a FIFO at the chosen name
// or a suffix no format has leave the line behind and the old file as it
// was, nothing beside it; the FIFO is not opened.
TEST_F(GraphPageTest, AFailedSnapshotLeavesTheOldFileAndALine)
{
    page.updateRecord(&record);
    page.updateProfile();
    const QByteArray old = "an old snapshot";
    const struct Case {
        const char* what;
        QSize size;      // 40 x 40 gives the page's smallest: about a kilobyte in one bit a pixel
        QString kept;    // holds the old snapshot
        QString chosen;  // the name the snapshot is saved under
        bool fills;      // the disk is full below the picture's size
    } cases[] = {
        {"one buffer", {40, 40}, "shot.pbm", "shot.pbm", true},
        {"many buffers", {800, 500}, "shot.bmp", "shot.bmp", true},
        {"a FIFO", {40, 40}, "shot.bmp", "pipe.bmp", false},
        {"no format", {40, 40}, "shot.bmp", "shot.unknown", false},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString fifo = dir.filePath("pipe.bmp");
        // Each case gets a FIFO named pipe.bmp. Only the FIFO case saves to it.
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QString kept = dir.filePath(c.kept);
        const QString chosen = dir.filePath(c.chosen);
        page.resize(c.size);
        // A snapshot that succeeds gives the size this picture takes; its file is then overwritten
        // with the old text.
        answerFileDialog(kept);
        page.slotCommandRelease(10);
        const qint64 size = QFileInfo(kept).size();
        {
            QFile file(kept);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << c.what;
            file.write(old);
        }

        // The dialog asks before a name that exists is replaced.
        answerFileDialog(chosen, [chosen] {
            if (QFileInfo::exists(chosen))
                answerBox(QStringLiteral("&Yes"), {}, Probe::None);
        });
        std::unique_ptr<testfs::FileSizeLimit> limit;
        if (c.fills)
            limit = std::make_unique<testfs::FileSizeLimit>(static_cast<std::uint64_t>(size - 100));
        // Standard output is captured to check that the failure prints exactly one line.
        testing::internal::CaptureStdout();
        const bool returned = savesWithoutBlocking(fifo, [this] { page.slotCommandRelease(10); });
        const std::string out = testing::internal::GetCapturedStdout();
        // The limit is lifted before the checks, so the rest of the test can write again.
        limit.reset();

        EXPECT_TRUE(returned) << c.what;
        EXPECT_EQ(out, "DialogDataGraph::saveSnapshot could not write <" + chosen.toStdString() + ">\n")
            << c.what << ": " << size << " bytes";
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.what;
        EXPECT_TRUE(file.readAll() == old) << c.what << ": the old file replaced";
        // Only the FIFO and the kept file may remain, so no temporary or partial file is left
        // beside them.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList{"pipe.bmp", c.kept}))
            << c.what;
    }
}

} // namespace
