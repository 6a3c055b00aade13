// A new user on the sample card, on a real X server: opens the card through
// "Open Data Folder", reads a file's header facts, clicks the power cycle
// with two flights, then its second flight, and chooses a parameter. What
// the data window received is checked against the card's manifest.
#include "MainWindowFixture.h"
#include "../exports/WizardDriver.h"

#include "CardContainer.h"
#include "DialogCard.h"
#include "DialogData.h"
#include "DialogDataStatistic.h"
#include "DialogDataTable.h"
#include "DialogProfile.h"
#include "StartUp.h"

#include "TableCells.h"

#include <QAction>
#include <QFileDialog>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace QARN;
using namespace mainwindowtest;

namespace {

QTreeWidgetItem* topLevelStartingWith(QTreeWidget* tree, const QString& prefix)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->text(0).startsWith(prefix))
            return tree->topLevelItem(i);
    }
    return nullptr;
}

// A left click on the middle of an item, as the user gives it.
void click(QTreeWidget* tree, QTreeWidgetItem* item)
{
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(item).center());
}

} // namespace

TEST(SampleCardEndToEnd, OpenPickTheCycleThenItsSecondFlightAndChooseAParameter)
{
    const QJsonObject cycle = manifestCycle(1);
    const QJsonArray flights = cycle["flights"].toArray();
    ASSERT_EQ(flights.size(), 2) << "no sample card with a two-flight cycle; build the sample_card target";

    shelltest::Home home;
    ASSERT_TRUE(installProfile(home, sampleDir() + "/Profile.xml"));
    shelltest::parseArguments({});
    StartUp::readSettings();
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    DialogMain window;
    StartUp::registerMainWindow(qApp, &window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The start timer has run: the first project file is written.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(window.projectPath()); }, 5000));

    // Open the card.
    wizarddriver::onModal<QFileDialog>([](QFileDialog* dialog) {
        dialog->setDirectory(sampleCard());
        static_cast<QDialog*>(dialog)->accept();
    });
    window.action(DialogMain::ActionOpenData)->trigger();
    DialogCard* card = window.dialogCard();
    EXPECT_EQ(window.windowTitle(), "QARN sample/card");

    // The raw files with their header facts.
    card->tabs()->setCurrentIndex(1);
    QTreeWidgetItem* file = topLevelStartingWith(card->fileTree(), "REC00003.CAN");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->childCount(), 12);
    EXPECT_EQ(file->child(11)->text(0),
              QStringLiteral("Samples Total: %1").arg(cycle["files"].toArray().at(1)["records"].toInt()));
    card->tabs()->setCurrentIndex(0);

    // Record what the loads do and what the browser asks for.
    ProgressLog progress(window);
    std::vector<std::pair<unsigned int, int>> requests;
    QObject::connect(card, &DialogCard::signalLoadCycle,
                     [&](unsigned int id, int flight) { requests.emplace_back(id, flight); });

    QTreeWidgetItem* cycleItem = topLevelStartingWith(card->cycleTree(), "Cycle 1 ");
    ASSERT_NE(cycleItem, nullptr);
    click(card->cycleTree(), cycleItem);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cycleItem->childCount() == 2; }, 30000));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], std::make_pair(1u, -1));
    EXPECT_TRUE(cycleItem->isExpanded());
    ASSERT_FALSE(progress.steps.empty());
    EXPECT_EQ(progress.steps.front(), std::make_pair(0, static_cast<int>(Qt::WaitCursor)));
    EXPECT_EQ(progress.steps.back(), std::make_pair(100, static_cast<int>(Qt::WaitCursor)));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(window.dialogData()->statisticPage()->textView()->toPlainText().contains("No flight selected"));

    // The second flight.
    progress.steps.clear();
    EXPECT_TRUE(cycleItem->child(1)->text(0).startsWith("Flight 2 "));
    click(card->cycleTree(), cycleItem->child(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return requests.size() == 2; }, 30000));
    EXPECT_EQ(requests[1], std::make_pair(1u, 1));
    EXPECT_EQ(cycleItem->childCount(), 2);
    ASSERT_FALSE(progress.steps.empty());
    EXPECT_EQ(progress.steps.back().first, 100);

    // What the data window received: the flight cut from the cycle.
    const RecordData& data = CardContainer::instance().recordData();
    const RecordFlight& flight = data.flight;
    ASSERT_TRUE(flight.valid);
    const QJsonObject planned = flights.at(1).toObject();
    EXPECT_GE(flight.takeOffDetect, planned["rollStart"].toDouble() - 1.0);
    EXPECT_LE(flight.takeOffDetect, planned["liftOff"].toDouble() + 1.0);
    EXPECT_GE(flight.landingDetect, planned["touchDown"].toDouble() - 1.0);
    EXPECT_LE(flight.landingDetect, planned["rollOutEnd"].toDouble() + 1.0);
    EXPECT_EQ(data.start, flight.takeOff);
    EXPECT_EQ(data.end, flight.landing);
    EXPECT_LT(data.start, flight.takeOffDetect);
    EXPECT_GT(data.end, flight.landingDetect);
    EXPECT_EQ(window.dialogData()->replayTime(), data.start);
    EXPECT_EQ(window.dialogData()->positionSlider()->value(), 0);
    const QString statistics = window.dialogData()->statisticPage()->html();
    EXPECT_TRUE(statistics.contains("Flight Time")) << statistics.toStdString();
    EXPECT_TRUE(statistics.contains(DialogDataStatistic::duration(flight.landingDetect - flight.takeOffDetect)));
    // Flights are not raw files: the KML export's name source stays empty.
    EXPECT_TRUE(window.lastRawFile().isEmpty());

    // Choose a parameter: the value table shows it, the project keeps it.
    QTreeWidget* parameters = window.dialogProfile()->tree();
    QTreeWidgetItem* laneA = topLevelStartingWith(parameters, "1 Lane A");
    ASSERT_NE(laneA, nullptr);
    QTreeWidgetItem* speed = nullptr;
    for (int i = 0; i < laneA->childCount() && !speed; ++i) {
        if (laneA->child(i)->text(0) == "Engine Speed A [rpm]")
            speed = laneA->child(i);
    }
    ASSERT_NE(speed, nullptr);
    speed->setCheckState(0, Qt::Checked);
    QTest::mouseClick(window.dialogProfile()->confirmButton(), Qt::LeftButton);
    const QTableView* table = window.dialogData()->tablePage()->table();
    ASSERT_EQ(tablecells::columns(table), 2);
    EXPECT_EQ(tablecells::head(table, 1), "Engine Speed A [rpm]");
    EXPECT_GT(tablecells::rows(table), 0);
    EXPECT_EQ(projectParameters(window.projectPath()), QStringList({"Lane A/Engine Speed A"}));

    StartUp::unregisterMainWindow(qApp, &window);
}
