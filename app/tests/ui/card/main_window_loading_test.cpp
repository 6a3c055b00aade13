// The main window loads what the card browser asks for: power cycles,
// flights and raw files of the sample card behind the wait cursor with the
// progress bar, opens card directories and, at start, the last card and
// the project.
#include "MainWindowFixture.h"
#include "../exports/WizardDriver.h"

#include "CardContainer.h"
#include "DialogCard.h"
#include "DialogData.h"
#include "DialogDataTable.h"
#include "DialogProfile.h"
#include "Property.h"
#include "StartUp.h"

#include "TableCells.h"

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace QARN;
using namespace mainwindowtest;

namespace {

// Each test starts from a fresh home with the sample profile installed, an empty argument list
// parsed and the settings read, before it builds its own DialogMain.
class MainWindowLoading : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Fatal assertions in SetUp end the test before its body when the generated sample card or
        // profile is missing, and the messages name the build targets that make them.
        ASSERT_FALSE(manifest().isEmpty()) << "no sample card; build the sample_card target";
        ASSERT_TRUE(installProfile(home, sampleDir() + "/Profile.xml")) << "build the sample_profile target";
        shelltest::parseArguments({});
        StartUp::readSettings();
    }

    // A path in the sample card: file("REC00003.CAN") gives sampleCard() + "/REC00003.CAN", the
    // form that lastRawFile() is compared with.
    QString file(const char* name) const { return sampleCard() + "/" + name; }

    // Its dataPath() is where the tests below find QARN.ini and CurrentProject.xml.
    shelltest::Home home;
};

// Every step of a load: the bar from 0 to 100 behind the wait cursor, and
// no cursor left set afterwards.
void expectLoadSteps(const ProgressLog& log)
{
    // With fewer than two steps, the assertion returns from this helper only, so front() and
    // back() are never read on an empty log; the calling test goes on.
    ASSERT_GE(log.steps.size(), 2u);
    EXPECT_EQ(log.steps.front().first, 0);
    EXPECT_EQ(log.steps.back().first, 100);
    // Each step pairs the bar's value with the override cursor shape at that moment.
    for (const auto& [value, cursor] : log.steps)
        EXPECT_EQ(cursor, static_cast<int>(Qt::WaitCursor)) << "at " << value << " %";
    // An empty override-cursor stack after the load means that the wait cursor was taken down as
    // often as it was put up.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace

TEST_F(MainWindowLoading, PowerCycleLoadsBehindTheWaitCursorAndReachesTheDataWindow)
{
    DialogMain window;
    StartUp::registerMainWindow(qApp, &window);
    CardContainer& card = CardContainer::instance();
    ASSERT_TRUE(card.readContainer(sampleCard()));
    window.dialogCard()->reloadCardInfo();
    ProgressLog log(window);

    // Cycle 1 with flight -1 loads the whole cycle; the invalid data.flight below confirms that no
    // flight was cut from it.
    emit window.dialogCard()->signalLoadCycle(1, -1);
    expectLoadSteps(log);
    // The loader reported its own steps between the two.
    EXPECT_GT(log.steps.size(), 2u);
    EXPECT_EQ(card.recordCycles()[1].flights.size(), 2u);
    const RecordData& data = card.recordData();
    const QJsonObject cycle = manifestCycle(1);
    // The record spans from the start of the cycle's first file to the cycle's end, to within
    // 1e-6.
    EXPECT_NEAR(data.start, cycle["files"].toArray().first()["start"].toDouble(), 1e-6);
    EXPECT_NEAR(data.end, cycle["end"].toDouble(), 1e-6);
    EXPECT_EQ(window.dialogData()->replayTime(), data.start);
    EXPECT_FALSE(data.flight.valid);
    // Cycle loads leave the last raw file alone.
    EXPECT_TRUE(window.lastRawFile().isEmpty());
    StartUp::unregisterMainWindow(qApp, &window);
}

TEST_F(MainWindowLoading, RawFilesLoadAndTheFirstBecomesTheLastRawFile)
{
    DialogMain window;
    CardContainer& card = CardContainer::instance();
    ASSERT_TRUE(card.readContainer(sampleCard()));
    ProgressLog log(window);

    // The record spans the manifest's second and third files of cycle 1, which are the two named
    // here, and the first name in the list becomes the last raw file.
    emit window.dialogCard()->signalLoadRecord({file("REC00003.CAN"), file("REC00004.CAN")});
    expectLoadSteps(log);
    EXPECT_EQ(window.lastRawFile(), file("REC00003.CAN"));
    const QJsonArray files = manifestCycle(1)["files"].toArray();
    EXPECT_NEAR(card.recordData().start, files.at(1)["start"].toDouble(), 1e-6);
    EXPECT_NEAR(card.recordData().end, files.at(2)["end"].toDouble(), 1e-6);
    EXPECT_EQ(window.dialogData()->replayTime(), card.recordData().start);

    // A cycle load after a raw-file load keeps the last raw file as it was.
    window.slotLoadCycle(2, -1);
    EXPECT_EQ(window.lastRawFile(), file("REC00003.CAN"));
}

TEST_F(MainWindowLoading, EmptyFileListChangesNothing)
{
    DialogMain window;
    CardContainer& card = CardContainer::instance();
    ASSERT_TRUE(card.readContainer(sampleCard()));
    ProgressLog log(window);
    const auto filesBefore = card.recordFiles().size();

    // An empty list ends before the bar is touched: no steps, no entries, no last raw file and no
    // change to the card's file list.
    emit window.dialogCard()->signalLoadRecord({});
    EXPECT_TRUE(log.steps.empty());
    EXPECT_EQ(card.recordData().entryCount, 0);
    EXPECT_TRUE(window.lastRawFile().isEmpty());
    EXPECT_EQ(card.recordFiles().size(), filesBefore);
}

TEST_F(MainWindowLoading, HeaderFactLinesNameNoFileToLoad)
{
    DialogMain window;
    CardContainer& card = CardContainer::instance();
    ASSERT_TRUE(card.readContainer(sampleCard()));
    const auto filesBefore = card.recordFiles();
    window.dialogCard()->reloadCardInfo();

    // A user's pick of a file together with one of its header-fact lines.
    QTreeWidget* tree = window.dialogCard()->fileTree();
    QTreeWidgetItem* item = nullptr;
    // The file's row is found by the start of its column-0 text, which carries more after the
    // name.
    for (int i = 0; i < tree->topLevelItemCount() && !item; ++i) {
        if (tree->topLevelItem(i)->text(0).startsWith("REC00005.CAN"))
            item = tree->topLevelItem(i);
    }
    ASSERT_NE(item, nullptr);
    ProgressLog log(window);
    item->setSelected(true);
    // Child 11 is one of the file's header-fact lines; with both selected, only the file is
    // loaded, and the test waits for the bar's 100 step before checking.
    item->child(11)->setSelected(true);
    // Generous: the wait ends as soon as the load reports its end, and a
    // busy machine may take many seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !log.steps.empty() && log.steps.back().first == 100; }, 60000));
    EXPECT_EQ(window.lastRawFile(), file("REC00005.CAN"));
    // The record starts where the card's own entry for REC00005.CAN says, read from the list
    // copied before the load.
    EXPECT_EQ(card.recordData().start, filesBefore.at("REC00005.CAN").recordInfo().start);

    // Sent straight to the window, an empty name is dropped as well: the
    // card's file list gains no nameless entry.
    emit window.dialogCard()->signalLoadRecord({QString(), file("REC00006.CAN")});
    EXPECT_EQ(window.lastRawFile(), file("REC00006.CAN"));
    EXPECT_EQ(card.recordFiles().size(), filesBefore.size());
    EXPECT_EQ(card.recordFiles().count(QString()), 0u);
}

TEST_F(MainWindowLoading, OpenDataFolderAsksForADirectoryAndFillsTheBrowser)
{
    // Non-native dialogs are QFileDialog widgets that onModal can find and drive.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    Property::instance().setString("LastPath", sampleDir().toStdString());
    DialogMain window;

    QString caption;
    QString start;
    bool dirsOnly = true;
    // The handler records the caption, the starting directory and the ShowDirsOnly option, then
    // points the dialog at the card and accepts it; dirsOnly starts true, so false shows that the
    // option was read as off.
    wizarddriver::onModal<QFileDialog>([&](QFileDialog* dialog) {
        caption = dialog->windowTitle();
        start = dialog->directory().absolutePath();
        dirsOnly = dialog->testOption(QFileDialog::ShowDirsOnly);
        dialog->setDirectory(sampleCard());
        static_cast<QDialog*>(dialog)->accept();
    });
    window.action(DialogMain::ActionOpenData)->trigger();

    EXPECT_EQ(caption, "Open SD Card");
    EXPECT_EQ(start, sampleDir());
    EXPECT_FALSE(dirsOnly);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(CardContainer::instance().path, sampleCard());
    EXPECT_EQ(window.dialogCard()->cycleName()->text(), "card");
    EXPECT_GT(window.dialogCard()->fileTree()->topLevelItemCount(), 9);
    // The title carries the last two parts of the card's path.
    EXPECT_EQ(window.windowTitle(), "QARN sample/card");

    // A fresh Property reading QARN.ini from home checks that LastPath reached the file, not only
    // the in-memory instance.
    Property written;
    written.setConfigFile((home.dataPath() + "QARN.ini").toStdString());
    written.readXmlFile();
    EXPECT_EQ(written.getString("LastPath", ""), sampleCard().toStdString());
}

TEST_F(MainWindowLoading, CancelledOpenOnlyRefreshesTheTitle)
{
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    DialogMain window;
    // Before any card is open, the title is the program name followed by an empty path part.
    ASSERT_EQ(window.windowTitle(), "QARN ");
    // Changed without a title refresh, so that the refresh shows.
    Property::instance().setString("LastPath", "/media/card/DEZ");

    wizarddriver::onModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    window.action(DialogMain::ActionOpenData)->trigger();

    // The title now shows the last two parts of the changed LastPath: /media/card/DEZ gives
    // card/DEZ.
    EXPECT_EQ(window.windowTitle(), "QARN card/DEZ");
    // Nothing was read: there is no card path and no cycle, and LastPath is left as it was set.
    EXPECT_TRUE(CardContainer::instance().path.isEmpty());
    EXPECT_EQ(window.dialogCard()->cycleTree()->topLevelItemCount(), 0);
    EXPECT_EQ(Property::instance().getString("LastPath", ""), "/media/card/DEZ");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MainWindowLoading, StartOpensTheLastCardAndTheProjectAndSavesTheProject)
{
    // Both the last card path and the project file are in place before the window is built.
    Property::instance().setString("LastPath", sampleCard().toStdString());
    const QString project = home.dataPath() + "/CurrentProject.xml";
    {
        QFile file(project);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<QarnProject><Parameters>"
                   "<Parameter name=\"Lane A/Engine Speed A\"/><Parameter name=\"Lane B/Fuel Flow B\"/>"
                   "</Parameters><CanProperties/></QarnProject>");
    }
    DialogMain window;
    // slotTimeout is called directly, to run the start work without waiting for its timer.
    window.slotTimeout();

    // The browser lists the card's cycles and files.
    QStringList cycles;
    QTreeWidget* tree = window.dialogCard()->cycleTree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        cycles << tree->topLevelItem(i)->text(0).left(13).trimmed();
    EXPECT_TRUE(cycles.contains("Cycle 1") && cycles.contains("Cycle 3")) << cycles.join(",").toStdString();

    // The panel ticks the project's selection, the data window shows it.
    int ticked = 0;
    QTreeWidget* parameters = window.dialogProfile()->tree();
    // Counts the ticked parameters across every device; exactly the project's two must be ticked.
    for (int d = 0; d < parameters->topLevelItemCount(); ++d)
        for (int p = 0; p < parameters->topLevelItem(d)->childCount(); ++p)
            ticked += parameters->topLevelItem(d)->child(p)->checkState(0) == Qt::Checked;
    EXPECT_EQ(ticked, 2);
    EXPECT_EQ(tablecells::columns(window.dialogData()->tablePage()->table()), 3);  // time and the two
    // Loading the project at start does not mark it modified, and it is saved back with the same
    // two names in the same order.
    EXPECT_FALSE(window.isModified());
    EXPECT_EQ(window.projectPath(), project);
    EXPECT_EQ(projectParameters(project), QStringList({"Lane A/Engine Speed A", "Lane B/Fuel Flow B"}));
}

TEST_F(MainWindowLoading, FirstStartWritesTheProjectFile)
{
    DialogMain window;
    const QString project = home.dataPath() + "/CurrentProject.xml";
    // There is no project file at first start; slotTimeout writes one with no parameters and
    // leaves the window unmodified.
    ASSERT_FALSE(QFile::exists(project));
    window.slotTimeout();
    EXPECT_TRUE(QFile::exists(project));
    EXPECT_TRUE(projectParameters(project).isEmpty());
    EXPECT_FALSE(window.isModified());
}
