// The value table, limit, warning-lamp and statistics pages on small records
// built in memory: what they list, in which colours, how they follow the
// replay time and what a pick reports.
#include "DialogDataLimit.h"
#include "DialogDataStatistic.h"
#include "DialogDataTable.h"
#include "DialogDataWarning.h"
#include "Profile.h"
#include "RecordData.h"
#include "ViewsFixture.h"

#include "TableCells.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace QARN;
using namespace viewstest;

namespace {

// Expected background of the time cells in the value and limit tables.
const QColor kGrey(230, 230, 230);

// Lane A: Speed [rpm] and Temp [C] with thresholds, ticked; a lamp word;
// Lane B: Pressure without unit, not ticked.
class Pages : public testing::Test {
protected:
    // The Profile singleton is reset first, so earlier tests leave no devices behind; later tests
    // reach Lane A and Lane B as devices.at(1) and devices.at(2).
    void SetUp() override
    {
        Profile& profile = Profile::instance();
        profile.data() = ProfileInfo();
        const int thresholds = addStandardThresholds(profile);
        const int laneA = addDevice(profile, "Lane A");
        const int laneB = addDevice(profile, "Lane B");
        addParameter(profile, laneA, "Speed", 100, kFloat, thresholds, "rpm").selected = true;
        addParameter(profile, laneA, "Temp", 200, kFloat, thresholds, "C").selected = true;
        // A lamp parameter whose values read through the WarningLamp enum, e.g. 2 as Red; it is
        // not ticked.
        ProfileParameter& lamp = addParameter(profile, laneA, "Oil Lamp", 1800, kBShort);
        lamp.enumId = addEnum(profile, "WarningLamp", {{0, "Off"}, {1, "Amber"}, {2, "Red"}});
        addParameter(profile, laneB, "Pressure", 300, kFloat, thresholds);
    }

    // On a missing row, the assertion returns from this helper only and the test goes on.
    static void click(QTableWidget* table, int row)
    {
        QTableWidgetItem* item = table->item(row, 0);
        ASSERT_NE(item, nullptr);
        table->scrollToItem(item);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(item).center());
    }

    // Returns -1 when nothing is selected.
    static int selectedRow(QTableWidget* table)
    {
        const QList<QTableWidgetItem*> items = table->selectedItems();
        return items.isEmpty() ? -1 : items.front()->row();
    }

    RecordData record;
};

// --- value table

TEST_F(Pages, TableListsTheTickedParametersByTenthInThresholdColours)
{
    // Rows are tenths of a second by the nearest tenth: 10.02 and 10.04 fall in 10.0 and 10.06 in
    // 10.1; Pressure at 10.5 is not ticked and makes no row.
    add(record, sample(100, 10.02, 50));
    add(record, sample(200, 10.04, 110));
    add(record, sample(100, 10.06, 130));
    add(record, sample(300, 10.5, 130));  // not ticked: no row of its own
    using namespace tablecells;
    DialogDataTable page;
    page.updateRecord(&record);
    page.updateProfile();
    QTableView* t = page.table();

    ASSERT_EQ(columns(t), 3);
    EXPECT_EQ(head(t, 0), "Time");
    EXPECT_EQ(head(t, 1), "Speed [rpm]");
    EXPECT_EQ(head(t, 2), "Temp [C]");
    // Never narrower than its times: an elided time leaves the rows of one
    // second looking alike. An empty table keeps the 80 pixels.
    QStyleOptionViewItem option;
    option.initFrom(t);
    option.widget = t;
    // What the cell's text takes, and the grid line's pixel beside it.
    const int needed = t->itemDelegate()->sizeHint(option, t->model()->index(1, 0)).width() + 1;
    EXPECT_GE(t->columnWidth(0), 80);
    EXPECT_GE(t->columnWidth(0), needed);
    DialogDataTable later;
    later.updateProfile();
    EXPECT_EQ(later.table()->columnWidth(0), 80);
    // The program's order: the heads at start, a record later.
    later.updateRecord(&record);
    EXPECT_GE(later.table()->columnWidth(0), needed);
    EXPECT_TRUE(t->verticalHeader()->isHidden());
    EXPECT_EQ(t->verticalHeader()->defaultSectionSize(), 15);
    ASSERT_EQ(rows(t), 2);

    EXPECT_EQ(text(t, 0, 0), "00:00:10.000");
    // The time cell holds its tenth's start in milliseconds as its user data.
    EXPECT_EQ(value(t, 0, 0, Qt::UserRole).toULongLong(), 10000u);
    EXPECT_EQ(background(t, 0, 0), kGrey);
    EXPECT_EQ(text(t, 1, 0), "00:00:10.100");

    // Under the standard thresholds, 50 shows green, 110 yellow and 130 red.
    EXPECT_EQ(text(t, 0, 1), "50.0");
    EXPECT_EQ(background(t, 0, 1), kGreen);
    EXPECT_EQ(text(t, 0, 2), "110.0");
    EXPECT_EQ(background(t, 0, 2), kYellow);
    EXPECT_EQ(text(t, 1, 1), "130.0");
    EXPECT_EQ(background(t, 1, 1), kRed);
    EXPECT_TRUE(empty(t, 1, 2));  // no Temp sample in that tenth
    // Every cell, also an empty one, can be selected and not edited.
    for (const auto& [row, column] : {std::pair{0, 0}, {0, 1}, {1, 2}}) {
        const Qt::ItemFlags flags = t->model()->index(row, column).flags();
        EXPECT_TRUE(flags & Qt::ItemIsSelectable);
        EXPECT_FALSE(flags & Qt::ItemIsEditable);
    }
}

TEST_F(Pages, TableCellShowsTheLaterSampleOfOneTenth)
{
    // 3.01 and 3.04 share the tenth 3.0, so the later sample, 125, is the one shown.
    add(record, sample(100, 3.01, 50));
    add(record, sample(100, 3.04, 125));
    DialogDataTable page;
    page.updateProfile();
    page.updateRecord(&record);
    ASSERT_EQ(tablecells::rows(page.table()), 1);
    EXPECT_EQ(tablecells::text(page.table(), 0, 1), "125.0");
    EXPECT_EQ(tablecells::background(page.table(), 0, 1), kRed);
}

TEST_F(Pages, TableFollowsTheReplayTimeWithoutReportingIt)
{
    addSeries(record, 100, 10.0, 0.1, {1, 2});   // keys 100, 101
    add(record, sample(200, 10.5, 3));            // key 105
    DialogDataTable page;
    page.updateProfile();
    QSignalSpy picks(&page, &DialogDataTable::signalTime);
    page.updateRecord(&record);
    const struct {
        double t;
        int row;
    } cases[] = {{10.04, 0}, {10.07, 1}, {10.3, 1}, {10.46, 2}, {500.0, 2}, {2.0, 0}};
    for (const auto& c : cases) {
        page.setTime(c.t);
        EXPECT_EQ(tablecells::selectedRow(page.table()), c.row) << c.t;
    }
    // Following the time emits no signalTime, so a time set from outside is never reported back.
    EXPECT_EQ(picks.count(), 0);
}

TEST_F(Pages, TablePickReportsTheRowsTenth)
{
    add(record, sample(100, 10.02, 1));
    add(record, sample(100, 10.13, 2));
    DialogDataTable page;
    page.updateProfile();
    page.updateRecord(&record);
    page.resize(400, 300);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QSignalSpy picks(&page, &DialogDataTable::signalTime);
    // A click reports its row's tenth, so the sample at 10.13 gives 10.1.
    tablecells::click(page.table(), 1);
    ASSERT_EQ(picks.count(), 1);
    EXPECT_DOUBLE_EQ(picks.at(0).at(0).toDouble(), 10.1);
    tablecells::click(page.table(), 0);
    ASSERT_EQ(picks.count(), 2);
    EXPECT_DOUBLE_EQ(picks.at(1).at(0).toDouble(), 10.0);
}

TEST_F(Pages, TableWithoutTickedParametersHasOnlyTheTimeColumn)
{
    for (auto& device : Profile::instance().data().devices)
        for (auto& p : device.second.parameters)
            p.second.selected = false;
    addSeries(record, 100, 1.0, 1.0, {1, 2, 3});
    DialogDataTable page;
    page.updateProfile();
    page.updateRecord(&record);
    EXPECT_EQ(tablecells::columns(page.table()), 1);
    EXPECT_EQ(tablecells::rows(page.table()), 0);
    // With no rows, setTime selects nothing.
    page.setTime(2.0);
    EXPECT_EQ(tablecells::selectedRow(page.table()), -1);
}

TEST_F(Pages, TableColumnsChangeOnlyWithUpdateProfile)
{
    addSeries(record, 100, 1.0, 1.0, {1, 2});
    addSeries(record, 300, 1.5, 1.0, {7, 8});
    DialogDataTable page;
    page.updateProfile();
    page.updateRecord(&record);
    using namespace tablecells;
    ASSERT_EQ(rows(page.table()), 2);

    // A tick in the profile panel is not the data window's until confirmed.
    Profile::instance().data().devices.at(2).parameters.begin()->second.selected = true;
    // updateRecord refills the rows for the existing columns only.
    page.updateRecord(&record);
    EXPECT_EQ(columns(page.table()), 3);
    EXPECT_EQ(rows(page.table()), 2);

    page.updateProfile();
    ASSERT_EQ(columns(page.table()), 4);
    EXPECT_EQ(head(page.table(), 3), "Pressure");  // no unit text
    // Pressure's samples at 1.5 and 2.5 add their tenths, giving rows 1.0, 1.5, 2.0 and 2.5; row 1
    // is 1.5, with Pressure at 7.
    EXPECT_EQ(rows(page.table()), 4);
    EXPECT_EQ(text(page.table(), 1, 3), "7.0");

    // A null record empties the rows but keeps the columns.
    page.updateRecord(nullptr);
    EXPECT_EQ(rows(page.table()), 0);
    EXPECT_EQ(columns(page.table()), 4);
}

// --- limit page

TEST_F(Pages, LimitPageListsRisesAndFillsTheRecord)
{
    // Speed passes 110 at 12.3456 and 130 at 12.4456; Pressure has no unit, so its text ends in a
    // bare space.
    addSeries(record, 100, 12.2456, 0.1, {50, 110, 130});  // rises at 12.3456 and 12.4456
    addSeries(record, 300, 11.0, 1.0, {50, 125});          // Lane B rises at 12.0
    DialogDataLimit page;
    QSignalSpy picks(&page, &DialogDataLimit::signalTime);
    page.updateRecord(&record);
    QTableWidget* t = page.table();

    EXPECT_EQ(t->horizontalHeaderItem(0)->text(), "Time");
    EXPECT_EQ(t->horizontalHeaderItem(1)->text(), "Warning/Limit Exceed");
    EXPECT_TRUE(t->verticalHeader()->isHidden());
    EXPECT_EQ(t->verticalHeader()->defaultSectionSize(), 15);
    EXPECT_TRUE(t->horizontalHeader()->stretchLastSection());
    ASSERT_EQ(record.limits.size(), 3u);
    // The rows run in time order, so Lane B at 12.0 comes first.
    ASSERT_EQ(t->rowCount(), 3);
    EXPECT_EQ(t->item(0, 0)->text(), "00:00:12.000");
    EXPECT_EQ(t->item(0, 1)->text(), "Lane B Pressure 125.0 ");
    // The text cuts 12.3456 to 12.345, while the user data keeps 12345.6 ms.
    EXPECT_EQ(t->item(1, 0)->text(), "00:00:12.345");
    EXPECT_DOUBLE_EQ(t->item(1, 0)->data(Qt::UserRole).toDouble(), 12345.6);
    EXPECT_EQ(t->item(1, 0)->background().color(), kGrey);
    EXPECT_EQ(t->item(1, 1)->text(), "Lane A Speed 110.0 rpm");
    QColor translucent = kYellow;
    translucent.setAlpha(60);
    // Limit rows use the threshold colour at alpha 60.
    EXPECT_EQ(t->item(1, 1)->background().color(), translucent);
    EXPECT_EQ(t->item(2, 1)->background().color().alpha(), 60);
    // Row 0 is shown for the record's start, and nothing was reported.
    EXPECT_EQ(selectedRow(t), 0);
    EXPECT_EQ(picks.count(), 0);
}

TEST_F(Pages, LimitPageSelectsTheLaterOfTwoEntriesInOneTenthAndPicksToTheMillisecond)
{
    addSeries(record, 100, 12.2456, 0.1, {50, 110});  // 12.3456
    addSeries(record, 200, 12.31, 0.1, {50, 50});
    // Temp rises at 12.33, in the same tenth 12.3 as Speed's 12.3456, so rows 0 and 1 are 12.33
    // and 12.3456.
    add(record, sample(200, 12.33, 125));             // same tenth as 12.3456
    DialogDataLimit page;
    page.updateRecord(&record);
    ASSERT_EQ(page.table()->rowCount(), 2);
    page.setTime(12.3);
    // 12.3 selects the later of the two rows in that tenth; 1.0, before both, selects row 0.
    EXPECT_EQ(selectedRow(page.table()), 1);
    page.setTime(1.0);
    EXPECT_EQ(selectedRow(page.table()), 0);

    page.resize(400, 300);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QSignalSpy picks(&page, &DialogDataLimit::signalTime);
    click(page.table(), 1);
    ASSERT_EQ(picks.count(), 1);
    // The pick rounds 12.3456 to the millisecond, 12.346, though the row's text shows 12.345.
    EXPECT_DOUBLE_EQ(picks.at(0).at(0).toDouble(), 12.346);
}

TEST_F(Pages, LimitPageRescansOnAProfileChangeAndKeepsItsRowsForANullRecord)
{
    addSeries(record, 100, 1.0, 1.0, {50, 110});
    DialogDataLimit page;
    page.updateRecord(&record);
    ASSERT_EQ(page.table()->rowCount(), 1);
    EXPECT_EQ(page.table()->item(0, 1)->text(), "Lane A Speed 110.0 rpm");

    // Device 1's first parameter is Speed.
    Profile::instance().data().devices.at(1).parameters.begin()->second.currentUnit = "1/min";
    page.updateProfile();
    EXPECT_EQ(page.table()->item(0, 1)->text(), "Lane A Speed 110.0 1/min");
    // updateProfile rewrites both the row and the record's own limit entry with the new unit.
    EXPECT_EQ(record.limits.front().valueText, "110.0 1/min");

    page.updateRecord(nullptr);
    // A null record leaves the rows standing and only drops the page's record.
    EXPECT_EQ(page.table()->rowCount(), 1);
    EXPECT_EQ(page.record(), nullptr);
}

// --- warning-lamp page

TEST_F(Pages, WarningPageListsLampChangesInOpaqueLampColours)
{
    // Lamp values 0, 1, 2, 1, 0 at 20 to 24 s give entries at 21, 22 and 23 s; the return to 0 at
    // 24 s adds none.
    addSeries(record, 1800, 20.0, 1.0, {0, 1, 2, 1, 0}, kBShort);
    DialogDataWarning page;
    page.updateRecord(&record);
    QTableWidget* t = page.table();
    EXPECT_EQ(t->horizontalHeaderItem(1)->text(), "Warning Lamps");
    ASSERT_EQ(record.warnings.size(), 3u);
    ASSERT_EQ(t->rowCount(), 3);
    EXPECT_EQ(t->item(0, 0)->text(), "00:00:21.000");
    EXPECT_EQ(t->item(0, 1)->text(), "Lane A Oil Lamp 1: Amber ");
    // Lamp rows are opaque, with one colour for each lamp state shown.
    EXPECT_EQ(t->item(0, 1)->background().color(), QColor(255, 150, 100));
    EXPECT_EQ(t->item(1, 1)->text(), "Lane A Oil Lamp 2: Red ");
    EXPECT_EQ(t->item(1, 1)->background().color(), QColor(255, 100, 100));
    EXPECT_EQ(t->item(2, 1)->background().color().alpha(), 255);

    page.setTime(22.5);
    // 22.5 selects the row of 22 s.
    EXPECT_EQ(selectedRow(t), 1);

    page.resize(400, 300);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QSignalSpy picks(&page, &DialogDataWarning::signalTime);
    click(t, 2);
    ASSERT_EQ(picks.count(), 1);
    // Clicking row 2 reports its time, 23 s.
    EXPECT_DOUBLE_EQ(picks.at(0).at(0).toDouble(), 23.0);
}

// --- statistics page

TEST_F(Pages, StatisticsOfAFlight)
{
    record.flight.valid = true;
    record.flight.takeOffDetect = 600.0;
    record.flight.landingDetect = 4261.7;
    record.flight.fuelLaneA = 12.3456789;
    record.flight.fuelLaneB = 20.0;
    record.flight.fuelTotal = 32.3456789;
    record.flight.altitudeMax = 1234567.0;
    record.flight.climbRate = 0.5;
    record.flight.timePer100m = 95.9;
    DialogDataStatistic page;
    page.updateRecord(&record);
    const QString& html = page.html();
    // 4261.7 - 600 = 3661.7 s of flight shows as 01:01:01 with the tenths dropped; the figures
    // print to six significant digits, e.g. 12.3456789 as 12.3457 and 1234567 as 1.23457e+06.
    EXPECT_TRUE(html.startsWith("<table><tr><td>Flight Time  :  </td><td><b>01:01:01</b></td></tr>"));
    EXPECT_TRUE(html.endsWith("</table>"));
    EXPECT_TRUE(html.contains("<td>Total Fuel Lane A  :  </td><td><b>12.3457 l</b></td>"));
    EXPECT_TRUE(html.contains("<td>Total Fuel Lane B  :  </td><td><b>20 l</b></td>"));
    EXPECT_TRUE(html.contains("<td>Maximum Alt  :  </td><td><b>1.23457e+06 m</b></td>"));
    EXPECT_TRUE(html.contains("<td>Average Climb Rate  :  </td><td><b>0.5 m/s</b></td>"));
    // 95.9 s shows as 00:01:35, the fraction dropped.
    EXPECT_TRUE(html.contains("<td>Time / 100m  :  </td><td><b>00:01:35</b></td>"));
    EXPECT_TRUE(html.contains("<td>Take Off Distance 15m  :  </td><td><b>0 m</b></td>"));
    EXPECT_EQ(html.count("<tr>"), 14);
    EXPECT_TRUE(page.textView()->toPlainText().contains("12.3457 l"));
    EXPECT_TRUE(page.textView()->isReadOnly());

    // A flight without climb has no per-100 m figures.
    record.flight.timePer100m = std::numeric_limits<double>::infinity();
    record.flight.fuelPer100m = std::numeric_limits<double>::quiet_NaN();
    page.updateRecord(&record);
    // An infinite time shows as --:--:-- and a NaN fuel figure as -.
    EXPECT_TRUE(page.html().contains("<td>Time / 100m  :  </td><td><b>--:--:--</b></td>"));
    EXPECT_TRUE(page.html().contains("<td>Fuel / 100m  :  </td><td><b>-</b></td>"));
}

TEST_F(Pages, StatisticsWithoutAFlightAndForANullRecord)
{
    DialogDataStatistic page;
    page.updateRecord(&record);
    // Without a valid flight, the page shows a bold, centred notice.
    EXPECT_EQ(page.textView()->toPlainText().trimmed(), "No flight selected");
    EXPECT_TRUE(page.textView()->toHtml().contains("font-weight:600"));
    EXPECT_TRUE(page.textView()->alignment() & Qt::AlignHCenter);

    record.flight.valid = true;
    record.flight.landingDetect = 61.0;
    page.updateRecord(&record);
    const QString shown = page.textView()->toPlainText();
    // 61 s of flight shows as 00:01:01.
    EXPECT_TRUE(shown.contains("00:01:01"));
    page.updateRecord(nullptr);
    // A null record leaves the last text shown.
    EXPECT_EQ(page.textView()->toPlainText(), shown);
}

} // namespace
