// The card browser on hand-made card contents: the two lists with their day
// headers and item data, and the requests that selections send after their
// 500 ms delay.
#include "CardContainer.h"
#include "DialogCard.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QTranslator>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

using namespace QARN;

namespace {

const QDate kDay1(2024, 5, 16);
const QDate kDay2(2024, 5, 17);

// Fills every header fact so a file item gets all twelve fact lines with values; start 0.5 and end
// 3725.25 become "00:00:00" and "01:02:05" because the time of day drops the fraction (3725 s = 1
// h 2 min 5 s).
RecordFile recordFile(const char* name, const QDateTime& date, bool newCycle)
{
    RecordFile file;
    RecordInfo& info = file.recordInfo();
    info.path = QStringLiteral("/media/card/") + name;
    info.date = date;
    info.newCycle = newCycle;
    info.start = 0.5;
    info.end = 3725.25;
    info.recordCount = 12258;
    info.busType = 2;
    // As a 32-bit two's-complement value 0xFFFFFFFE is -2, the number the fact line "ECU Serial
    // Number: -2" expects.
    info.ecuSerial = 0xFFFFFFFEu;  // shown as a signed number
    std::strcpy(info.softwarePartA, "SWA-1");
    std::strcpy(info.softwarePartB, "SWB-2");
    std::strcpy(info.ecuType, "ECU-T");
    std::strcpy(info.dezSwVersion, "3.04");
    std::strcpy(info.engineSerial, "E-77");
    std::strcpy(info.engineType, "Boxer 4");
    return file;
}

// The name is read as Latin-1; an empty name stands for cycle 0, and `end` in seconds becomes the
// duration in parentheses.
RecordCycle recordCycle(const char* name, const QDateTime& date, double end)
{
    RecordCycle cycle;
    cycle.name = QString::fromLatin1(name);
    cycle.date = date;
    cycle.end = end;
    return cycle;
}

// `takeOff` and `landing` are the detection times; the stored take-off and landing lie 30 s
// outside them as cut margins. The shown duration comes from the detections only, e.g. 1366.9 -
// 855 = 511.9 s, shown as 00:08:31.
RecordFlight recordFlight(double takeOff, double landing, const QDateTime& date)
{
    RecordFlight flight;
    flight.takeOff = takeOff - 30;
    flight.takeOffDetect = takeOff;
    flight.landingDetect = landing;
    flight.landing = landing + 30;
    flight.date = date;
    return flight;
}

// A card of two days and undated parts, in the container as a scan leaves it.
void fillCard()
{
    // The container is process-wide, so files and cycles are cleared first and every case starts
    // from the same contents.
    CardContainer& card = CardContainer::instance();
    card.path = QStringLiteral("/media/card");
    card.files.clear();
    card.cycles.clear();
    // The first file has no date: no header above it.
    card.files[QStringLiteral("A.CAN")] = recordFile("A.CAN", QDateTime(), false);
    // B and D begin power cycles and are shown bold; C falls on B's day and shares its header. The
    // expected list shows the files in name order: A, undated and first, gets no header, while E,
    // undated after dated files, goes under "Unknown Date".
    card.files[QStringLiteral("B.CAN")] = recordFile("B.CAN", QDateTime(kDay1, QTime(18, 40, 12)), true);
    card.files[QStringLiteral("C.CAN")] = recordFile("C.CAN", QDateTime(kDay1, QTime(19, 0, 0)), false);
    card.files[QStringLiteral("D.CAN")] = recordFile("D.CAN", QDateTime(kDay2, QTime(9, 12, 4)), true);
    card.files[QStringLiteral("E.CAN")] = recordFile("E.CAN", QDateTime(), true);

    // Cycle 0 has neither name nor date: thirteen blanks for the name and two for the missing date
    // give 15 blanks, then 120 s as "(00:02:00)". Cycle 7, undated after dated cycles, goes under
    // "Unknown Date", and its key 7 is what the item carries.
    card.cycles[0] = recordCycle("", QDateTime(), 120.0);
    card.cycles[1] = recordCycle("Cycle 1", QDateTime(kDay1, QTime(18, 40, 12)), 133.0);
    // Cycle 2's date is the base of the flights that the load handler adds: 9:12:04 + 229 s =
    // 9:15:53 and + 855 s = 9:26:19; its end 1554.3 s shows as 00:25:54.
    card.cycles[2] = recordCycle("Cycle 2", QDateTime(kDay2, QTime(9, 12, 4)), 1554.3);
    card.cycles[3] = recordCycle("Cycle 3", QDateTime(kDay2, QTime(14, 30, 0)), 177.3);
    card.cycles[7] = recordCycle("Cycle 7", QDateTime(), 29.9);
}

// Runs the event loop until the condition holds; false after five seconds.
template <typename Condition>
bool waitFor(Condition condition)
{
    // qWaitFor keeps processing events while it waits, so the browser's single-shot timers can
    // fire and send their requests.
    return QTest::qWaitFor(condition, 5000);
}

// Header rows are included, so the result checks both the order of items and where the day headers
// fall.
QStringList topLevelTexts(QTreeWidget* tree)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(0);
    return texts;
}

// Matches by prefix because item texts carry date and time after the name; returns the first
// match, or nullptr when none starts with `prefix`.
QTreeWidgetItem* topLevelItem(QTreeWidget* tree, const QString& prefix)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->text(0).startsWith(prefix))
            return tree->topLevelItem(i);
    }
    return nullptr;
}

// Records the two requests in the order they come.
struct Requests
{
    explicit Requests(DialogCard& card)
    {
        // The emitted std::list is copied into a vector so that it can be compared with
        // brace-initialised vectors.
        QObject::connect(&card, &DialogCard::signalLoadRecord, [this](const std::list<QString>& files) {
            fileLists.emplace_back(files.begin(), files.end());
        });
        // A flight of -1 asks for the whole cycle; a flight index asks for that flight alone.
        QObject::connect(&card, &DialogCard::signalLoadCycle, [this, &card](unsigned int cycle, int flight) {
            cycles.emplace_back(cycle, flight);
            // As the main window's load does, the loaded cycle gets flights.
            if (flight == -1) {
                // Flights are dated from the cycle's own date, so each flight text shows its
                // take-off time of day.
                const QDateTime powerOn = CardContainer::instance().cycles[cycle].date;
                // Detections 229 to 536.1 give 307.1 s, shown as 00:05:07; 855 to 1366.9 give
                // 00:08:31.
                CardContainer::instance().cycles[cycle].flights = {
                    recordFlight(229.0, 536.1, powerOn.addSecs(229)), recordFlight(855.0, 1366.9, powerOn.addSecs(855))};
            }
            // The flights are listed only after the emission returns.
            flightsDuringLoad = card.cycleTree()->topLevelItemCount() > 0 ? currentChildren(card) : -1;
        });
    }
    // Child count of the "Cycle 2" item, or -1 when no such item is listed.
    static int currentChildren(DialogCard& card)
    {
        QTreeWidgetItem* item = topLevelItem(card.cycleTree(), "Cycle 2");
        return item ? item->childCount() : -1;
    }

    std::vector<std::vector<QString>> fileLists;
    std::vector<std::pair<unsigned int, int>> cycles;
    // Stays -1 until a cycle request arrives while the cycle list has items; 0 means the flights
    // were not yet listed during the emission.
    int flightsDuringLoad = -1;
};

// Each case gets a new browser whose lists reloadCardInfo builds from the card that fillCard
// leaves in the container.
class CardBrowser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fillCard();
        card.reloadCardInfo();
        card.show();
    }
    DialogCard card{nullptr};
};

} // namespace

TEST_F(CardBrowser, PanelHasTheCyclesTabFirstAndTheRawDataTabSecond)
{
    QTabWidget* tabs = card.tabs();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "Cycles");
    EXPECT_EQ(tabs->tabText(1), "Raw Data");
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(tabs->iconSize(), QSize(16, 16));
    EXPECT_FALSE(tabs->tabIcon(0).isNull());
    EXPECT_FALSE(tabs->tabIcon(1).isNull());

    EXPECT_EQ(card.cycleTree()->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(card.fileTree()->selectionMode(), QAbstractItemView::ExtendedSelection);
    for (QTreeWidget* tree : {card.cycleTree(), card.fileTree()}) {
        EXPECT_TRUE(tree->isHeaderHidden());
        EXPECT_EQ(tree->columnCount(), 1);
        EXPECT_TRUE(tree->rootIsDecorated());
    }
    EXPECT_TRUE(card.cycleName()->isReadOnly());
    EXPECT_TRUE(card.fileName()->isReadOnly());
    // The name fields show "card" for the card path "/media/card"; an empty path leaves them
    // empty, as the empty-card case checks.
    EXPECT_EQ(card.cycleName()->text(), "card");
    EXPECT_EQ(card.fileName()->text(), "card");
}

TEST_F(CardBrowser, RawDataListsFilesUnderOneHeaderPerRunOfTheSameDay)
{
    EXPECT_EQ(topLevelTexts(card.fileTree()),
              QStringList({"A.CAN   ", "16.05.2024", "B.CAN   16.5.2024 18:40:12", "C.CAN   16.5.2024 19:00:00",
                           "17.05.2024", "D.CAN   17.5.2024 9:12:04", "Unknown Date", "E.CAN   "}));

    // Index 1 is the "16.05.2024" header; with only ItemIsEnabled set it cannot be selected, so it
    // never takes part in a request.
    QTreeWidgetItem* header = card.fileTree()->topLevelItem(1);
    EXPECT_EQ(header->flags(), Qt::ItemIsEnabled);
    EXPECT_EQ(header->font(0).pixelSize(), 20);
    EXPECT_EQ(header->font(0).weight(), 75);
    EXPECT_EQ(header->background(0).color(), QColor(195, 171, 99));
    EXPECT_EQ(header->background(0).style(), Qt::SolidPattern);
    EXPECT_EQ(header->textAlignment(0), int(Qt::AlignHCenter | Qt::AlignVCenter));
    EXPECT_EQ(header->childCount(), 0);

    // Files that begin a power cycle are bold, the others are not.
    for (const auto& [name, bold] : std::vector<std::pair<const char*, bool>>{
             {"A.CAN", false}, {"B.CAN", true}, {"C.CAN", false}, {"D.CAN", true}, {"E.CAN", true}}) {
        QTreeWidgetItem* item = topLevelItem(card.fileTree(), name);
        ASSERT_NE(item, nullptr) << name;
        EXPECT_EQ(item->font(0).bold(), bold) << name;
        EXPECT_EQ(item->data(0, Qt::UserRole).toString(), QStringLiteral("/media/card/") + name);
        // UserRole + 1 holds -1 on file items; on flight items the same role holds the flight's
        // index.
        EXPECT_EQ(item->data(0, Qt::UserRole + 1).toInt(), -1);
        EXPECT_FALSE(item->icon(0).isNull());
        EXPECT_FALSE(item->isExpanded());
        EXPECT_TRUE(item->flags() & Qt::ItemIsSelectable);
    }
}

TEST_F(CardBrowser, FileItemCarriesItsTimesAndTwelveHeaderFacts)
{
    QTreeWidgetItem* item = topLevelItem(card.fileTree(), "B.CAN");
    ASSERT_NE(item, nullptr);
    // These are the start and end of recordFile traced through the time of day: 0.5 s gives
    // 00:00:00 and 3725.25 s gives 01:02:05.
    EXPECT_EQ(item->toolTip(0), "Start Time: 00:00:00\nStop Time: 01:02:05");

    QStringList facts;
    for (int i = 0; i < item->childCount(); ++i) {
        facts << item->child(i)->text(0);
        // Fact lines carry no path, which is why selecting one names no file in a request.
        EXPECT_FALSE(item->child(i)->data(0, Qt::UserRole).isValid());
    }
    EXPECT_EQ(facts, QStringList({"Date: 16.5.2024 18:40:12", "Start Time: 00:00:00", "Stop Time: 01:02:05",
                                  "Bus Type: 2", "ECU Serial Number: -2", "Software Part Nr. A: SWA-1",
                                  "Software Part Nr. B: SWB-2", "ECU Type: ECU-T", "DEZ SW Version: 3.04",
                                  "Engine Serial Nr.: E-77", "Engine Type: Boxer 4", "Samples Total: 12258"}));

    // An undated file shows an empty date.
    QTreeWidgetItem* undated = topLevelItem(card.fileTree(), "E.CAN");
    ASSERT_NE(undated, nullptr);
    ASSERT_EQ(undated->childCount(), 12);
    EXPECT_EQ(undated->child(0)->text(0), "Date: ");
}

TEST_F(CardBrowser, CyclesListUnderDayHeadersWithTheirNumbers)
{
    // The first entry is the nameless, undated cycle 0; Cycle 1 ends at 133 s, shown as 00:02:13.
    EXPECT_EQ(topLevelTexts(card.cycleTree()),
              QStringList({QString(15, ' ') + "(00:02:00)", "16.05.2024", "Cycle 1       16.5.2024 18:40:12 (00:02:13)",
                           "17.05.2024", "Cycle 2       17.5.2024 9:12:04 (00:25:54)",
                           "Cycle 3       17.5.2024 14:30:00 (00:02:57)", "Unknown Date", "Cycle 7        (00:00:29)"}));
    QTreeWidgetItem* cycle7 = topLevelItem(card.cycleTree(), "Cycle 7");
    ASSERT_NE(cycle7, nullptr);
    EXPECT_EQ(cycle7->data(0, Qt::UserRole).toUInt(), 7u);
    EXPECT_EQ(cycle7->data(0, Qt::UserRole + 1).toInt(), -1);
    EXPECT_FALSE(cycle7->icon(0).isNull());
    EXPECT_EQ(cycle7->childCount(), 0);
    // Index 6 is the "Unknown Date" header, as unselectable as the day headers.
    EXPECT_EQ(card.cycleTree()->topLevelItem(6)->flags(), Qt::ItemIsEnabled);
}

TEST_F(CardBrowser, EmptyCardGivesEmptyListsAndNames)
{
    CardContainer& container = CardContainer::instance();
    container.path.clear();
    container.files.clear();
    container.cycles.clear();
    // Rebuilding from an empty container removes every item, the headers included.
    card.reloadCardInfo();
    EXPECT_EQ(card.cycleTree()->topLevelItemCount(), 0);
    EXPECT_EQ(card.fileTree()->topLevelItemCount(), 0);
    EXPECT_TRUE(card.cycleName()->text().isEmpty());
    EXPECT_TRUE(card.fileName()->text().isEmpty());
}

TEST_F(CardBrowser, SelectingACycleLoadsItThenListsItsFlightsAndAFlightLoadsOnlyItself)
{
    Requests requests(card);
    QTreeWidgetItem* cycle = topLevelItem(card.cycleTree(), "Cycle 2");
    ASSERT_NE(cycle, nullptr);

    QElapsedTimer clock;
    clock.start();
    // Changing the current item does not send a request at once; it starts the single-shot timer
    // checked below.
    card.cycleTree()->setCurrentItem(cycle);
    EXPECT_TRUE(card.cycleTimer().isActive());
    EXPECT_TRUE(card.cycleTimer().isSingleShot());
    EXPECT_EQ(card.cycleTimer().interval(), 500);
    ASSERT_TRUE(waitFor([&] { return requests.cycles.size() == std::size_t(1); }));
    // 480 rather than 500 leaves room for the timer firing slightly early.
    EXPECT_GE(clock.elapsed(), 480);
    EXPECT_EQ(requests.cycles[0], std::make_pair(2u, -1));
    // 0 shows that the cycle's item had no children while the request was being emitted: the
    // flights are added to it only afterwards.
    EXPECT_EQ(requests.flightsDuringLoad, 0);

    ASSERT_EQ(cycle->childCount(), 2);
    EXPECT_TRUE(cycle->isExpanded());
    EXPECT_EQ(cycle->child(0)->text(0), "Flight 1 09:15:53 (00:05:07)");
    EXPECT_EQ(cycle->child(1)->text(0), "Flight 2 09:26:19 (00:08:31)");
    // A flight item carries its cycle's number at UserRole and its flight index at UserRole + 1,
    // so this is the second flight of cycle 2.
    EXPECT_EQ(cycle->child(1)->data(0, Qt::UserRole).toUInt(), 2u);
    EXPECT_EQ(cycle->child(1)->data(0, Qt::UserRole + 1).toInt(), 1);
    EXPECT_FALSE(cycle->child(1)->icon(0).isNull());

    card.cycleTree()->setCurrentItem(cycle->child(1));
    ASSERT_TRUE(waitFor([&] { return requests.cycles.size() == std::size_t(2); }));
    EXPECT_EQ(requests.cycles[1], std::make_pair(2u, 1));
    EXPECT_EQ(cycle->childCount(), 2);
    // Cycle and flight selections send only cycle requests, never a file request.
    EXPECT_TRUE(requests.fileLists.empty());

    // A flight list for a cycle the browser does not show changes nothing.
    card.addFlights(42);
    // Flights for cycle 42, which has no item, leave the listed children as they are.
    EXPECT_EQ(cycle->childCount(), 2);
}

TEST_F(CardBrowser, DeselectingSendsThePreviousCycleAgain)
{
    Requests requests(card);
    QTreeWidgetItem* cycle = topLevelItem(card.cycleTree(), "Cycle 3");
    ASSERT_NE(cycle, nullptr);
    // Selection through setSelected starts the same delayed request as a change of the current
    // item.
    cycle->setSelected(true);
    ASSERT_TRUE(waitFor([&] { return requests.cycles.size() == std::size_t(1); }));
    cycle->setSelected(false);
    ASSERT_TRUE(card.cycleTree()->selectedItems().isEmpty());
    ASSERT_TRUE(waitFor([&] { return requests.cycles.size() == std::size_t(2); }));
    // With nothing selected, the request names the cycle picked before, with -1 for the whole
    // cycle again.
    EXPECT_EQ(requests.cycles[1], std::make_pair(3u, -1));
}

TEST_F(CardBrowser, BurstOfFileSelectionsSendsOneRequestWithTheLastSelection)
{
    Requests requests(card);
    card.fileTree()->setCurrentItem(topLevelItem(card.fileTree(), "B.CAN"));
    // Time passes without events, so the first request cannot go out
    // however long the sleep takes; the second change starts the wait again.
    QThread::msleep(200);
    card.fileTree()->setCurrentItem(topLevelItem(card.fileTree(), "D.CAN"));
    // More than 400 ms left shows that the second change restarted the full 500 ms wait.
    EXPECT_GT(card.fileTimer().remainingTime(), 400);
    EXPECT_TRUE(requests.fileLists.empty());
    ASSERT_TRUE(waitFor([&] { return requests.fileLists.size() == std::size_t(1); }));
    EXPECT_EQ(requests.fileLists[0], std::vector<QString>{"/media/card/D.CAN"});
    // Waiting longer than another full delay shows that no second request follows.
    QTest::qWait(700);
    EXPECT_EQ(requests.fileLists.size(), 1u);
    EXPECT_TRUE(requests.cycles.empty());
}

TEST_F(CardBrowser, RangeOfFilesIsSentInSelectionOrderWithoutHeaderFactLines)
{
    Requests requests(card);
    QTreeWidgetItem* b = topLevelItem(card.fileTree(), "B.CAN");
    QTreeWidgetItem* c = topLevelItem(card.fileTree(), "C.CAN");
    b->setSelected(true);
    b->child(3)->setSelected(true);  // a header-fact line: no file
    c->setSelected(true);
    ASSERT_TRUE(waitFor([&] { return requests.fileLists.size() == std::size_t(1); }));
    // Only B and C are sent, in the order they were selected; B's fact line adds nothing.
    EXPECT_EQ(requests.fileLists[0], (std::vector<QString>{"/media/card/B.CAN", "/media/card/C.CAN"}));

    // Header-fact lines alone name no file at all.
    card.fileTree()->clearSelection();
    c->child(0)->setSelected(true);
    ASSERT_TRUE(waitFor([&] { return requests.fileLists.size() == std::size_t(2); }));
    // A selection made only of fact lines still sends a request, with an empty list.
    EXPECT_TRUE(requests.fileLists[1].empty());
}

TEST_F(CardBrowser, CycleSelectionEmptiesAWaitingFileRequest)
{
    Requests requests(card);
    card.fileTree()->setCurrentItem(topLevelItem(card.fileTree(), "B.CAN"));
    ASSERT_TRUE(card.fileTimer().isActive());
    card.cycleTree()->setCurrentItem(topLevelItem(card.cycleTree(), "Cycle 1"));
    ASSERT_TRUE(waitFor([&] { return requests.cycles.size() == std::size_t(1); }));
    // The file request that was waiting still goes out, but with no files, alongside the cycle
    // request.
    ASSERT_EQ(requests.fileLists.size(), 1u);
    EXPECT_TRUE(requests.fileLists[0].empty());
    EXPECT_EQ(requests.cycles[0], std::make_pair(1u, -1));
}

TEST_F(CardBrowser, FileSelectionLeavesAWaitingCycleRequestAlone)
{
    Requests requests(card);
    card.cycleTree()->setCurrentItem(topLevelItem(card.cycleTree(), "Cycle 1"));
    ASSERT_TRUE(card.cycleTimer().isActive());
    card.fileTree()->setCurrentItem(topLevelItem(card.fileTree(), "C.CAN"));
    ASSERT_TRUE(waitFor([&] { return requests.fileLists.size() == std::size_t(1); }));
    ASSERT_EQ(requests.cycles.size(), 1u);
    // The waiting cycle request is sent unchanged, and the file request names only C.
    EXPECT_EQ(requests.cycles[0], std::make_pair(1u, -1));
    EXPECT_EQ(requests.fileLists[0], std::vector<QString>{"/media/card/C.CAN"});
}

TEST_F(CardBrowser, RebuildingTheListsSendsNoRequest)
{
    Requests requests(card);
    card.cycleTree()->setCurrentItem(topLevelItem(card.cycleTree(), "Cycle 1"));
    card.fileTree()->setCurrentItem(topLevelItem(card.fileTree(), "C.CAN"));
    ASSERT_TRUE(waitFor([&] { return requests.cycles.size() + requests.fileLists.size() == std::size_t(2); }));

    // Another card is read: its lists replace the old ones and their
    // selection, which nobody picked from the new card.
    CardContainer::instance().cycles.erase(7);
    card.reloadCardInfo();
    // Rebuilding stops both timers, so no request leaves for the selection the old lists had.
    EXPECT_FALSE(card.cycleTimer().isActive());
    EXPECT_FALSE(card.fileTimer().isActive());
    QTest::qWait(700);
    EXPECT_EQ(requests.cycles.size(), 1u);
    EXPECT_EQ(requests.fileLists.size(), 1u);
    EXPECT_EQ(topLevelItem(card.cycleTree(), "Cycle 7"), nullptr);
}

TEST(CardBrowserGerman, LabelsAndUnknownDateComeFromTheCatalogue)
{
    QTranslator german;
    ASSERT_TRUE(german.load("qarn_de", ":/trl"));
    QApplication::installTranslator(&german);
    fillCard();
    // The browser is not shown here; reloadCardInfo alone builds the lists that are checked.
    DialogCard card(nullptr);
    card.reloadCardInfo();

    EXPECT_TRUE(topLevelTexts(card.cycleTree()).contains("Unbekanntes Datum"));
    QTreeWidgetItem* item = topLevelItem(card.fileTree(), "B.CAN");
    ASSERT_NE(item, nullptr);
    QStringList facts;
    for (int i = 0; i < item->childCount(); ++i)
        facts << item->child(i)->text(0).section(':', 0, 0);
    // Only the label before the first colon is compared, so the values that follow stay out of the
    // check.
    EXPECT_EQ(facts, QStringList({"Datum", "Startzeit", "Endzeit", "Bustyp", "ECU Seriennummer", "Software Revision A",
                                  "Software Revision B", "ECU Typ", "DEZ Softwareversion", "Motorseriennr.",
                                  "Motortyp", "Anzahl Datenrahmen (gesamt)"}));
    // Tab titles stay English.
    EXPECT_EQ(card.tabs()->tabText(0), "Cycles");
    // Removing the catalogue keeps later cases that run in the same process in English.
    QApplication::removeTranslator(&german);
}
