// Rows and cells of the value table.
#include "ValueTableRows.h"
#include "ViewsFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace QARN;
using namespace viewstest;

namespace {

struct Cell {
    int row;
    QString text;
    QColor colour;
};

std::vector<Cell> cells(const ValueTableRows& rows, const RecordData& record, const ProfileParameter& p, Profile& profile)
{
    std::vector<Cell> out;
    rows.forEachCell(record, p, profile, [&](int row, const QString& text, const QColor& colour) {
        out.push_back({row, text, colour});
    });
    return out;
}

TEST(ValueTableRows, SamplesShareTheRowOfTheirTenth)
{
    Profile profile;
    const int device = addDevice(profile, "Lane A");
    ProfileParameter& a = addParameter(profile, device, "A", 100);
    ProfileParameter& b = addParameter(profile, device, "B", 200);
    RecordData record;
    add(record, sample(100, 10.02, 1));
    add(record, sample(200, 10.04, 2));
    add(record, sample(100, 10.06, 3));
    ValueTableRows rows;
    rows.build(record, {a, b});
    EXPECT_EQ(rows.keys(), (std::vector<std::uint32_t>{100, 101}));
    EXPECT_EQ(rows.timeText(0), "00:00:10.000");
    EXPECT_EQ(rows.timeText(1), "00:00:10.100");
    EXPECT_EQ(rows.timeMs(1), 10100u);
    EXPECT_EQ(rows.rowOf(100), 0);
    EXPECT_EQ(rows.rowOf(101), 1);
    EXPECT_EQ(rows.rowOf(102), -1);

    const std::vector<Cell> ca = cells(rows, record, a, profile);
    ASSERT_EQ(ca.size(), 2u);
    EXPECT_EQ(ca[0].row, 0);
    EXPECT_EQ(ca[0].text, "1.0");
    EXPECT_EQ(ca[1].row, 1);
    EXPECT_EQ(ca[1].text, "3.0");
    const std::vector<Cell> cb = cells(rows, record, b, profile);
    ASSERT_EQ(cb.size(), 1u);
    EXPECT_EQ(cb[0].row, 0);
}

TEST(ValueTableRows, OnlyTheGivenParametersMakeRows)
{
    Profile profile;
    const int device = addDevice(profile, "Lane A");
    ProfileParameter& a = addParameter(profile, device, "A", 100);
    RecordData record;
    addSeries(record, 100, 1.0, 1.0, {1, 2});
    addSeries(record, 300, 1.55, 1.0, {1, 2});  // not shown
    ValueTableRows rows;
    rows.build(record, {a});
    EXPECT_EQ(rows.keys(), (std::vector<std::uint32_t>{10, 20}));
    rows.build(record, {});
    EXPECT_TRUE(rows.keys().empty());
}

TEST(ValueTableRows, CellsCarryTheThresholdColourAndKeepTheLastOne)
{
    Profile profile;
    const int device = addDevice(profile, "Lane A");
    ProfileParameter& t = addParameter(profile, device, "T", 100, kFloat, addStandardThresholds(profile));
    ProfileParameter& odd = addParameter(profile, device, "Odd", 200, kUnknownType);
    RecordData record;
    addSeries(record, 100, 1.0, 1.0, {50, 110, 130});
    addSeries(record, 200, 1.0, 1.0, {1, 2}, kUnknownType);
    ValueTableRows rows;
    rows.build(record, {t, odd});
    const std::vector<Cell> ct = cells(rows, record, t, profile);
    ASSERT_EQ(ct.size(), 3u);
    EXPECT_EQ(ct[0].colour, kGreen);
    EXPECT_EQ(ct[1].colour, kYellow);
    EXPECT_EQ(ct[2].colour, kRed);
    // A type the profile cannot render gives no colour at all.
    for (const Cell& c : cells(rows, record, odd, profile)) {
        EXPECT_FALSE(c.colour.isValid());
        EXPECT_EQ(c.text, QString("Datatype 99 not implemented"));
    }
}

TEST(ValueTableRows, SelectionInProfileOrderAndHeads)
{
    Profile profile;
    const int a = addDevice(profile, "Lane A");
    const int b = addDevice(profile, "Lane B");
    addParameter(profile, a, "Not Ticked", 1);
    addParameter(profile, a, "Speed", 2, kFloat, 0, "rpm").selected = true;
    addParameter(profile, b, "Lamp", 3, kFloat, 0, "").selected = true;
    addParameter(profile, a, "Later", 4, kFloat, 0, "bar").selected = true;
    std::vector<QString> heads;
    for (const ProfileParameter& p : ValueTableRows::selectedParameters(profile.data()))
        heads.push_back(ValueTableRows::head(p));
    EXPECT_EQ(heads, (std::vector<QString>{"Speed [rpm]", "Later [bar]", "Lamp"}));
}

} // namespace
