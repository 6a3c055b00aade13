// The map page on small profiles and records built in memory: the value
// panel's rows, texts and threshold colours (white dashes where a value
// has no sample), where the panels sit, the "Center AC" switch in step
// with follow mode, and the aircraft position handed to the map.
#include "DialogDataMap.h"

#include "CardContainer.h"
#include "MapPosition.h"
#include "Profile.h"
#include "ViewsFixture.h"
#include "WidgetMap.h"

#include <QAction>
#include <QApplication>
#include <QResizeEvent>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace QARN;
using namespace viewstest;

namespace {

class MapPage : public testing::Test {
protected:
    void SetUp() override
    {
        // The temporary home must exist before HOME points at it, so that the profile and any
        // settings written during the case land in a directory that is removed afterwards.
        ASSERT_TRUE(home.isValid());
        setenv("HOME", home.path().toUtf8().constData(), 1);
        Profile& profile = Profile::instance();
        // A fresh ProfileInfo drops what earlier cases added to the singleton, so the device and
        // parameter lists below are the only ones.
        profile.data() = ProfileInfo();
        const int thresholds = addStandardThresholds(profile);
        const int laneA = addDevice(profile, "Lane A");
        const int laneB = addDevice(profile, "Lane B");
        // Three parameters are ticked over two devices and "Unticked" is not, so the panel should
        // show the rows Speed, Temp and Pressure in that order.
        addParameter(profile, laneA, "Speed", 100, kFloat, thresholds, "rpm").selected = true;
        addParameter(profile, laneA, "Temp", 200, kFloat, thresholds, "C").selected = true;
        addParameter(profile, laneA, "Unticked", 250, kFloat, thresholds, "C");
        addParameter(profile, laneB, "Pressure", 300, kFloat, thresholds).selected = true;

        RecordData& record = CardContainer::instance().recordData();
        record = RecordData();
        // The cases expect 50 at 10.2, 110 at 11.5, 1234.57 at 12.5 and 1.2345e-05 at 13.5, and
        // dashes at 40 once past the record end of 14.
        addSeries(record, 100, 10.0, 1.0, {50.0, 110.0, 1234.5678, 0.000012345});
        add(record, sample(200, 10.5, 130.0));
        // Pressure has no records at all.
        record.end = 14.0;
        // The index is rebuilt only after the whole record is filled, because the page's lookups
        // in the cases read the finished record.
        CardContainer::instance().calcIndex();
    }

    // (name, value text, value colour) of every row.
    struct Row {
        QString name, value;
        QColor colour;
    };
    // A resize as the layout gives it, without showing the page (and its
    // GL widget).
    static void resize(DialogDataMap& page, int width, int height)
    {
        // The event carries the old size as well as the new one, so the page lays out its panels
        // as it would on a real resize, without being shown.
        const QSize old = page.size();
        page.resize(width, height);
        QResizeEvent event(QSize(width, height), old);
        QApplication::sendEvent(&page, &event);
    }

    static std::vector<Row> rows(const DialogDataMap& page)
    {
        std::vector<Row> out;
        for (const auto& e : page.entries()) {
            const QString style = e.value->styleSheet();
            // "color: " is seven characters long, so `at` is the first character of the colour;
            // the next seven characters hold a #rrggbb name.
            const int at = style.indexOf("color: ") + 7;
            out.push_back({e.name->text(), e.value->text(), QColor(style.mid(at, 7))});
        }
        return out;
    }

    QTemporaryDir home;
};

TEST_F(MapPage, ThePanelListsTheTickedParametersWithValuesInThresholdColours)
{
    DialogDataMap page(nullptr);
    // Rows appear only after updateProfile, not when the page is built.
    EXPECT_TRUE(page.entries().empty());
    page.updateProfile();
    // Only the three ticked parameters get rows; "Unticked" is left out.
    ASSERT_EQ(page.entries().size(), 3u);

    const struct {
        double t;
        std::vector<std::pair<QString, QColor>> values;
    } cases[] = {
        {11.5, {{"110 [rpm]", kYellow}, {"130 [C]", kRed}, {"---", Qt::white}}},
        {10.2, {{"50 [rpm]", kGreen}, {"130 [C]", kRed}, {"---", Qt::white}}},
        {12.5, {{"1234.57 [rpm]", kRed}, {"130 [C]", kRed}, {"---", Qt::white}}},
        {13.5, {{"1.2345e-05 [rpm]", kGreen}, {"130 [C]", kRed}, {"---", Qt::white}}},
        {40.0, {{"---", Qt::white}, {"---", Qt::white}, {"---", Qt::white}}},  // past the record
    };
    for (const auto& c : cases) {
        page.setTime(c.t);
        const std::vector<Row> shown = rows(page);
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown[0].name, "Speed");
        EXPECT_EQ(shown[1].name, "Temp");
        EXPECT_EQ(shown[2].name, "Pressure");
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(shown[i].value, c.values[i].first) << c.t << " row " << i;
            EXPECT_EQ(shown[i].colour, c.values[i].second) << c.t << " row " << i;
        }
    }
    // Name labels are bold white, and value labels are right-aligned so the numbers line up.
    EXPECT_EQ(page.entries()[0].name->styleSheet(), "QLabel {color: white; font-weight: bold;}");
    EXPECT_TRUE(page.entries()[0].value->alignment() & Qt::AlignRight);

    // A new selection replaces every row.
    for (auto& device : Profile::instance().data().devices)
        for (auto& p : device.second.parameters)
            p.second.selected = p.second.name == "Unticked";
    // The rows are built again from the current selection, not added to the old ones.
    page.updateProfile();
    ASSERT_EQ(page.entries().size(), 1u);
    EXPECT_EQ(page.entries()[0].name->text(), "Unticked");
}

TEST_F(MapPage, PanelsSitInTheTopCornersAndTheValuePanelFitsItsRows)
{
    DialogDataMap page(nullptr);
    resize(page, 800, 600);
    page.updateProfile();
    // Each row is the font height plus 2. For a font height of 16, the panel is 18 * 3 + 10 = 64
    // pixels high.
    const int rowHeight = QFontMetrics(page.font()).height() + 2;
    EXPECT_EQ(page.panelHeight(), rowHeight * 3 + 10);
    // The value panel is 300 wide and sits 10 pixels from the right and top edges: 800 - 10 - 300
    // = 490.
    EXPECT_EQ(page.valuePanel()->geometry(), QRect(800 - 310, 10, 300, rowHeight * 3 + 10));
    EXPECT_EQ(page.overlay()->pos(), QPoint(10, 10));
    EXPECT_EQ(page.overlay()->width(), page.overlay()->sizeHint().width());

    // A narrow page narrows the tool bar's panel; the value panel keeps its
    // width and reaches past the left edge.
    resize(page, 120, 600);
    // The tool bar's panel is capped at the page width minus 70, so here it is at most 50.
    EXPECT_EQ(page.overlay()->width(), std::min(page.overlay()->sizeHint().width(), 120 - 70));
    // The left edge is 120 - 310 = -190, off the page.
    EXPECT_EQ(page.valuePanel()->geometry().left(), 120 - 310);
    EXPECT_EQ(page.valuePanel()->width(), 300);

    // Nothing ticked: a dark strip 10 pixels high.
    for (auto& device : Profile::instance().data().devices)
        for (auto& p : device.second.parameters)
            p.second.selected = false;
    page.updateProfile();
    // With no rows, only the 10-pixel padding remains.
    EXPECT_EQ(page.valuePanel()->height(), 10);
}

TEST_F(MapPage, CenterAcAndFollowModeStayInStepBothWays)
{
    DialogDataMap page(nullptr);
    QAction* center = page.centerAction();
    EXPECT_EQ(center->text(), "Center AC");
    EXPECT_EQ(center->toolTip(), "Center AC");
    EXPECT_TRUE(center->isCheckable());
    EXPECT_TRUE(center->isChecked());
    // The checked button and follow mode start together.
    EXPECT_NE(page.context().follow, 0);

    center->setChecked(false);
    EXPECT_EQ(page.context().follow, 0);
    center->setChecked(true);
    EXPECT_EQ(page.context().follow, 1);

    // The map switched follow mode off (a drag): the button goes off too.
    page.context().follow = 0;
    // The signal makes the page read `follow` again and clear the button, without turning follow
    // mode back on.
    emit page.mapWidget()->signalUpdateMode();
    EXPECT_FALSE(center->isChecked());
    EXPECT_EQ(page.context().follow, 0);
}

TEST_F(MapPage, TheMapGetsTheAircraftPositionAtTheReplayTime)
{
    DialogDataMap page(nullptr);
    page.setTime(12.0);
    // Before any record is given, the map holds a zero position.
    const FlightPathPoint before = page.mapWidget()->acPosition();
    EXPECT_EQ(before.latitude, 0.0);
    EXPECT_EQ(before.longitude, 0.0);
    EXPECT_EQ(before.track, 0.0);

    RecordData record;
    for (int i = 0; i < 10; ++i)
        record.flightPath.push_back({10.0 + 0.5 * i, 48.0 + 0.01 * i, 11.0 + 0.02 * i, 500.0, 90.0, 45.0 + i});
    for (std::uint32_t i = 0; i < 10; ++i)
        record.pathIndex[20 + i] = i;
    page.updateRecord(nullptr);
    // A null record leaves no minimum width, and a record sets it to 200.
    EXPECT_EQ(page.minimumWidth(), 0);
    page.updateRecord(&record);
    EXPECT_EQ(page.minimumWidth(), 200);
    for (double t : {10.0, 11.25, 12.4, 14.5}) {
        page.setTime(t);
        // The free function on the same record is the oracle for the position the page hands to
        // the map.
        const FlightPathPoint expected = calcPositionAtTime(&record, t);
        const FlightPathPoint shown = page.mapWidget()->acPosition();
        EXPECT_EQ(shown.latitude, expected.latitude) << t;
        EXPECT_EQ(shown.longitude, expected.longitude) << t;
        EXPECT_EQ(shown.track, expected.track) << t;
        EXPECT_EQ(page.calcPositionAtTime(t).latitude, expected.latitude);
    }
    page.setTime(12.4);  // between points 4 and 5
    // Point 4 is at 12.0 s and point 5 at 12.5 s, so 12.4 is 0.8 of the way between them. The
    // latitude is 48.04 + 0.8 * 0.01 = 48.048.
    EXPECT_NEAR(page.mapWidget()->acPosition().latitude, 48.0 + 0.01 * 4.8, 1e-12);
}

} // namespace
