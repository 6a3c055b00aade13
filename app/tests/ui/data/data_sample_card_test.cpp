// The data window on the generated sample card decoded through the sample
// profile: what a new user sees after loading the first day's power cycle.
// The generator's own flight model is the oracle for when engine states
// cross their thresholds and when the warning lamps come on.
#include "CardContainer.h"
#include "DialogData.h"
#include "DialogDataErrorMatrix.h"
#include "DialogDataGraph.h"
#include "DialogDataLimit.h"
#include "DialogDataStatistic.h"
#include "DialogDataTable.h"
#include "DialogDataWarning.h"
#include "FlightPlan.h"
#include "FrameEncoder.h"
#include "Profile.h"
#include "RecordFile.h"
#include "SampleCardSetup.h"
#include "SampleParameters.h"
#include "TestPaths.h"
#include "WidgetFaultMatrix.h"
#include "WidgetGraphBase.h"

#include "TableCells.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QDoubleSpinBox>
#include <QSlider>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace QARN;

namespace {

const QColor kWarningColour("#ffd000");
const QColor kLimitColour("#ff0000");

// The engine as the generator modelled it, one state per 0.1 s step.
struct FlightModel {
    std::vector<samplecard::EngineState> states;

    explicit FlightModel(const samplecard::CyclePlan& plan)
    {
        samplecard::Simulator sim(plan);
        samplecard::EngineState s{};
        while (sim.step(samplecard::kStep, s))
            states.push_back(s);
    }
    double time(std::size_t i) const { return static_cast<double>(i) * samplecard::kStep; }

    // The first time at which `holds` is true of the state; -1 when never.
    template <typename Holds>
    double first(Holds holds) const
    {
        for (std::size_t i = 0; i < states.size(); ++i)
            if (holds(states[i]))
                return time(i);
        return -1.0;
    }
    template <typename Holds>
    double last(Holds holds) const
    {
        for (std::size_t i = states.size(); i-- > 0;)
            if (holds(states[i]))
                return time(i);
        return -1.0;
    }
};

// The lamp level the unit reports for one lamp row, as the parameter table
// describes its trigger.
int lampLevel(samplecard::Trigger trigger, const samplecard::EngineState& s)
{
    using samplecard::Trigger;
    switch (trigger) {
    case Trigger::EngineStopped: return s.engineSpeed < 500.0 ? 1 : 0;
    case Trigger::OilPressureLow: return s.oilPressure < 1.0 ? 2 : 0;
    case Trigger::CoolantHot: return s.coolantTemp > 120.0 ? 2 : s.coolantTemp > 105.0 ? 1 : 0;
    case Trigger::FuelPressureLow: return s.fuelPressure < 0.25 ? 1 : 0;
    default: return 0;
    }
}

class SampleCard : public testing::Test {
protected:
    void SetUp() override
    {
        // The first day's power cycle, as the card browser has it loaded.
        manifest = samplecardsetup::loadFirstCycle();
        ASSERT_FALSE(manifest.isEmpty());
        for (auto& device : Profile::instance().data().devices)
            for (auto& p : device.second.parameters) {
                const QString name = p.second.name;
                p.second.selected = name == "Engine Speed A" || name == "Coolant Temperature A"
                    || name == "Oil Pressure Lamp A";
            }
        ASSERT_GT(record().end, 1000.0);

        window = std::make_unique<DialogData>(nullptr);
        window->resize(1000, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->updateProfile();
        window->updateRecord();
    }

    static RecordData& record() { return CardContainer::instance().recordData(); }

    std::vector<RecordLimit> limitsOf(const std::string& designation) const
    {
        std::vector<RecordLimit> out;
        for (const RecordLimit& l : record().limits)
            if (l.designation == designation)
                out.push_back(l);
        return out;
    }

    QJsonObject manifest;
    std::unique_ptr<DialogData> window;
};

TEST_F(SampleCard, LampChangesAreThoseOfTheFlightPlan)
{
    const FlightModel model(samplecard::sampleCycles()[1]);
    ASSERT_LT(manifest["events"].toObject()["coolantMax"].toDouble(), 120.0);
    // In this cycle every lamp shows one colour only, so each lamp that comes
    // on is listed once: at its first report after the model turned it on.
    std::size_t expected = 0;
    for (const samplecard::SampleParameter& row : samplecard::kSampleParameters) {
        if (row.quantity != samplecard::Quantity::LampField)
            continue;
        const std::string name = std::string(row.device) + " " + row.name;
        SCOPED_TRACE(name);
        const double on = model.first([&](const samplecard::EngineState& s) { return lampLevel(row.trigger, s) != 0; });
        std::vector<RecordWarning> entries;
        for (const RecordWarning& w : record().warnings)
            if (w.designation == name)
                entries.push_back(w);
        if (on < 0.0) {
            EXPECT_TRUE(entries.empty());
            continue;
        }
        ++expected;
        ASSERT_EQ(entries.size(), 1u);
        const std::size_t step = static_cast<std::size_t>(std::lround(on / samplecard::kStep));
        const int level = lampLevel(row.trigger, model.states[step]);
        EXPECT_GE(entries[0].time, on - 0.05);
        EXPECT_LE(entries[0].time, on + 1.05);  // lamp words come once a second
        EXPECT_EQ(entries[0].valueText, level == 1 ? "1: Amber " : "2: Red ");
        EXPECT_EQ(entries[0].colour, level == 1 ? QColor(255, 150, 100) : QColor(255, 100, 100));
    }
    EXPECT_EQ(record().warnings.size(), expected);
    // The engine is off at power-on: its charge and oil-pressure lamps are on.
    EXPECT_GE(expected, 4u);

    // The page lists them in time order.
    QTableWidget* table = window->warningPage()->table();
    ASSERT_EQ(table->rowCount(), static_cast<int>(expected));
    double previous = -1.0;
    for (int row = 0; row < table->rowCount(); ++row) {
        const double t = table->item(row, 0)->data(Qt::UserRole).toDouble() / 1000.0;
        EXPECT_GE(t, previous);
        previous = t;
    }
}

TEST_F(SampleCard, LimitsAreTheThresholdCrossingsOfTheFlightPlan)
{
    const FlightModel model(samplecard::sampleCycles()[1]);
    const double hot = manifest["events"].toObject()["coolantAbove105"].toDouble();
    ASSERT_GT(hot, 0.0);

    // Coolant climbs past 105 deg C (WARNING) but never to 120 (LIMIT); the
    // readings carry up to 0.15 deg of noise and lane B reads 0.4 deg high.
    const double earliest = model.first([](const samplecard::EngineState& s) { return s.coolantTemp + 0.55 >= 105.0; });
    const double latest = model.first([](const samplecard::EngineState& s) { return s.coolantTemp - 0.15 >= 105.0; });
    for (const char* lane : {"Lane A Coolant Temperature A", "Lane B Coolant Temperature B"}) {
        SCOPED_TRACE(lane);
        const std::vector<RecordLimit> coolant = limitsOf(lane);
        ASSERT_FALSE(coolant.empty());
        EXPECT_GE(coolant.front().time, earliest - 1.05);
        EXPECT_LE(coolant.front().time, latest + 1.05);
        EXPECT_NEAR(coolant.front().time, hot, 30.0);
        for (const RecordLimit& l : coolant) {
            EXPECT_EQ(l.colour, kWarningColour);
            EXPECT_GE(std::stod(l.valueText), 105.0);
            EXPECT_LT(std::stod(l.valueText), 106.0);
        }
    }

    // The engine never reaches its warning speed.
    const double maxRpm = std::max_element(model.states.begin(), model.states.end(), [](const auto& a, const auto& b) {
                              return a.engineSpeed < b.engineSpeed;
                          })->engineSpeed;
    ASSERT_LT(maxRpm + 30.0, 5500.0);
    EXPECT_TRUE(limitsOf("Lane A Engine Speed A").empty());
    EXPECT_TRUE(limitsOf("Lane B Engine Speed B").empty());

    // At the final shut-down the oil pressure falls below 2 bar (WARNING) and
    // then below 0.8 bar (LIMIT).
    const double shutDown = model.last([](const samplecard::EngineState& s) { return s.engineSpeed >= 500.0; });
    ASSERT_GT(shutDown, 0.0);
    for (const char* lane : {"Lane A Oil Pressure A", "Lane B Oil Pressure B"}) {
        SCOPED_TRACE(lane);
        std::vector<RecordLimit> after;
        for (const RecordLimit& l : limitsOf(lane))
            if (l.time > shutDown - 5.0)
                after.push_back(l);
        ASSERT_GE(after.size(), 2u);
        EXPECT_EQ(after.front().colour, kWarningColour);
        EXPECT_LT(std::stod(after.front().valueText), 2.0);
        EXPECT_EQ(after.back().colour, kLimitColour);
        EXPECT_LT(std::stod(after.back().valueText), 0.8);
    }

    // The list the KML export reads: sorted, keyed by tenths, shown row by row.
    double previous = -1.0;
    for (const RecordLimit& l : record().limits) {
        EXPECT_GE(l.time, previous);
        previous = l.time;
        EXPECT_EQ(l.key, static_cast<std::uint32_t>(l.time * 10 + 0.5));
        EXPECT_EQ(l.text.toStdString(), l.designation + " " + l.valueText);
    }
    EXPECT_EQ(window->limitPage()->table()->rowCount(), static_cast<int>(record().limits.size()));
}

TEST_F(SampleCard, TableShowsTheTickedValuesInTheirColours)
{
    using namespace tablecells;
    const QTableView* table = window->tablePage()->table();
    ASSERT_EQ(columns(table), 4);
    EXPECT_EQ(head(table, 1), "Engine Speed A [rpm]");
    EXPECT_EQ(head(table, 2), QString::fromUtf8("Coolant Temperature A [\xC2\xB0" "C]"));
    EXPECT_EQ(head(table, 3), "Oil Pressure Lamp A");
    ASSERT_GT(rows(table), 1000);

    // The first coolant warning: its row shows the reading on the warning colour.
    const std::vector<RecordLimit> coolant = limitsOf("Lane A Coolant Temperature A");
    ASSERT_FALSE(coolant.empty());
    window->slotLimitTime(coolant.front().time);
    const int r = selectedRow(table);
    ASSERT_GE(r, 0);
    EXPECT_EQ(value(table, r, 0, Qt::UserRole).toULongLong(), coolant.front().key * 100ull);
    ASSERT_FALSE(empty(table, r, 2));
    EXPECT_EQ(text(table, r, 2).toStdString() + " \xC2\xB0" "C", coolant.front().valueText);
    EXPECT_EQ(background(table, r, 2), kWarningColour);

    // At power-on the engine stands: 0 rpm in the OK colour, the oil lamp red.
    window->positionSlider()->setValue(0);
    EXPECT_EQ(selectedRow(table), 0);
    int speedRow = -1, lampRow = -1;
    for (int i = 0; i < 20 && (speedRow < 0 || lampRow < 0); ++i) {
        if (speedRow < 0 && !empty(table, i, 1))
            speedRow = i;
        if (lampRow < 0 && !empty(table, i, 3))
            lampRow = i;
    }
    ASSERT_GE(speedRow, 0);
    ASSERT_GE(lampRow, 0);
    EXPECT_EQ(text(table, speedRow, 1), "0");
    EXPECT_EQ(background(table, speedRow, 1), QColor("#00c000"));
    EXPECT_EQ(text(table, lampRow, 3), "2: Red");
    EXPECT_EQ(background(table, lampRow, 3), QColor(Qt::white));
}

TEST_F(SampleCard, ReplayRunsToTheEndOfTheCycleAndStops)
{
    window->speedSpinBox()->setValue(100.0);
    window->positionSlider()->setValue(9990);  // about 1.5 s of replay left
    window->slotReplayMode();
    EXPECT_EQ(window->replayState(), DialogData::Running);
    (void)QTest::qWaitFor([&] { return window->replayState() == static_cast<int>(DialogData::Stopped); }, 5000);
    ASSERT_EQ(window->replayState(), static_cast<int>(DialogData::Stopped));
    EXPECT_DOUBLE_EQ(window->replayTime(), record().start);
    EXPECT_EQ(window->positionSlider()->value(), 0);
    EXPECT_EQ(tablecells::selectedRow(window->tablePage()->table()), 0);
}

TEST_F(SampleCard, ALimitRowPickMovesTheOtherPages)
{
    const std::vector<RecordLimit> coolant = limitsOf("Lane A Coolant Temperature A");
    ASSERT_FALSE(coolant.empty());
    int row = 0;
    while (window->limitPage()->table()->item(row, 1)->text() != coolant.front().text)
        ++row;
    window->tabBar()->setCurrentIndex(3);
    QTableWidget* limits = window->limitPage()->table();
    limits->scrollToItem(limits->item(row, 0));
    QTest::mouseClick(limits->viewport(), Qt::LeftButton, {}, limits->visualItemRect(limits->item(row, 0)).center());

    const double picked = std::round(coolant.front().time * 1000.0) / 1000.0;
    EXPECT_DOUBLE_EQ(window->replayTime(), picked);
    EXPECT_NEAR(window->graphPage()->graph()->model().cursorTime, picked, 1e-3);
    const QTableView* table = window->tablePage()->table();
    const int tableRow = tablecells::selectedRow(table);
    ASSERT_GE(tableRow, 0);
    EXPECT_LE(tablecells::value(table, tableRow, 0, Qt::UserRole).toULongLong(), coolant.front().key * 100ull);
    // The coolant lamp came on at about the same moment.
    const QList<QTableWidgetItem*> lamp = window->warningPage()->table()->selectedItems();
    ASSERT_FALSE(lamp.isEmpty());
    const double lampTime = window->warningPage()->table()->item(lamp.front()->row(), 0)->data(Qt::UserRole).toDouble() / 1000.0;
    EXPECT_LE(lampTime, picked + 1e-3);
    EXPECT_EQ(window->positionSlider()->value(),
              static_cast<int>(std::lround((picked - record().start) / (record().end - record().start) * 10000)));
}

TEST_F(SampleCard, StatisticsFollowTheChosenFlight)
{
    // The whole cycle has no flight chosen.
    EXPECT_EQ(window->statisticPage()->textView()->toPlainText().trimmed(), "No flight selected");

    // The first flight of the day, as the card browser would load it.
    ASSERT_TRUE(CardContainer::instance().loadCycle(1, 0));
    window->updateRecord();
    const RecordFlight& flight = record().flight;
    ASSERT_TRUE(flight.valid);
    const QJsonObject planned = manifest["flights"].toArray().at(0).toObject();
    const double airborne = planned["touchDown"].toDouble() - planned["liftOff"].toDouble();
    const double detected = flight.landingDetect - flight.takeOffDetect;
    EXPECT_NEAR(detected, airborne, 60.0);
    const QString html = window->statisticPage()->html();
    EXPECT_TRUE(html.contains("<td>Flight Time  :  </td><td><b>" + DialogDataStatistic::duration(detected) + "</b></td>"));
    EXPECT_TRUE(html.contains("<td>Total Fuel  :  </td><td><b>" + DialogDataStatistic::number(flight.fuelTotal) + " l</b></td>"));
    EXPECT_GT(flight.fuelTotal, 0.0);
    // The other pages start at the flight's own start.
    EXPECT_DOUBLE_EQ(window->replayTime(), record().start);
    EXPECT_GE(record().start, planned["rollStart"].toDouble() - 120.0);
}

// The unit reports the lost link between the lanes as an Info bit of both
// fault words for the flight plan's window, and "Engine Stopped" (Info)
// after the final shut-down, which is still in force at the record's end.
TEST_F(SampleCard, FaultMatricesShowTheFlightPlansFaults)
{
    window->loadProfile();
    const std::vector<WidgetFaultMatrix*>& blocks = window->faultMatrixPage()->blocks();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0]->title()->text(), "Fault Word A");
    EXPECT_EQ(blocks[1]->title()->text(), "Fault Word B");
    const QJsonArray link = manifest["events"].toObject()["laneLinkLost"].toArray();
    ASSERT_EQ(link.size(), 2);
    const double lost = link.at(0).toDouble();
    const double back = link.at(1).toDouble();
    const int linkBit = 3;
    const int stoppedBit = 4;

    for (WidgetFaultMatrix* block : blocks) {
        SCOPED_TRACE(block->title()->text().toStdString());
        EXPECT_EQ(block->cell(linkBit)->text(), block == blocks[0] ? "Cross-Lane Link Lost A" : "Cross-Lane Link Lost B");
        EXPECT_EQ(block->cell(linkBit)->type(), FaultMatrixTimeline::TypeInfo);
        const struct {
            double t;
            bool link;
        } moments[] = {{lost - 5.0, false}, {(lost + back) / 2, true}, {back + 5.0, false}};
        for (const auto& m : moments) {
            window->slotTableTime(m.t);
            EXPECT_EQ(block->cell(linkBit)->isActive(), m.link) << "t = " << m.t;
            EXPECT_FALSE(block->cell(stoppedBit)->isActive()) << "t = " << m.t;
        }
        // The Info band turns on within a word (1 s) of the loss and off
        // within a word of the link's return.
        bool on = false, off = false;
        for (const FaultMatrixTimeline::Change& c : block->timeline().band(FaultMatrixTimeline::BandInfo)) {
            on = on || (c.active && c.time >= lost && c.time <= lost + 1.05);
            off = off || (!c.active && c.time >= back && c.time <= back + 1.05);
        }
        EXPECT_TRUE(on);
        EXPECT_TRUE(off);

        window->slotTableTime(record().end);
        EXPECT_TRUE(block->cell(stoppedBit)->isActive());
    }
}

} // namespace
