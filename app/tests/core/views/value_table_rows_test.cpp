// Rows and cells of the value table, and the model that makes each cell when
// the view asks for it.
#include "ValueTableModel.h"
#include "ValueTableRows.h"
#include "ViewsFixture.h"

#include <QBrush>

#include <gtest/gtest.h>

#include <vector>

using namespace QARN;
using namespace viewstest;

namespace {

// Tests how ValueTableRows groups the samples of the given parameters into one row per tenth of a
// second and finds rows by key, and how ValueTableModel shows those rows as a time column followed
// by one column per parameter, with threshold colours. Row keys are stamps in tenths rounded to
// the nearest tenth, and a cell is a row paired with an index into the parameter's own samples;
// this helper turns cellsOf into those pairs. The model tests use the shared Profile instance, so
// the fixture resets its data and its coordinate filter first. The last test checks that
// coordinate cells match decoding in file order whatever order the view asks in.
std::vector<std::pair<int, std::uint32_t>> cells(const ValueTableRows& rows, const RecordData& record, const ProfileParameter& p)
{
    std::vector<std::pair<int, std::uint32_t>> out;
    for (const ValueTableRows::Cell& c : rows.cellsOf(record, p))
        out.emplace_back(c.row, c.sample);
    return out;
}

using Cells = std::vector<std::pair<int, std::uint32_t>>;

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
    add(record, sample(100, 10.31, 4));
    ValueTableRows rows;
    rows.build(record, {a, b});
    // 10.02 and 10.04 round to key 100, 10.06 to 101 and 10.31 to 103, so there are three rows and
    // no row for 102.
    EXPECT_EQ(rows.keys(), (std::vector<std::uint32_t>{100, 101, 103}));
    EXPECT_EQ(rows.timeText(0), "00:00:10.000");
    EXPECT_EQ(rows.timeText(1), "00:00:10.100");
    // A row's time is its key times 100 ms: key 101 gives 10100.
    EXPECT_EQ(rows.timeMs(1), 10100u);
    EXPECT_EQ(rows.rowOf(100), 0);
    EXPECT_EQ(rows.rowOf(101), 1);
    // rowOf finds only an exact key and gives -1 otherwise.
    EXPECT_EQ(rows.rowOf(102), -1);
    const struct {
        std::uint32_t key;
        int row;
    } before[] = {{0, 0}, {99, 0}, {100, 0}, {101, 1}, {102, 1}, {103, 2}, {900, 2}};
    // rowAtOrBefore gives the last row whose key is not after the given one, and row 0 for keys
    // before the first row.
    for (const auto& c : before)
        EXPECT_EQ(rows.rowAtOrBefore(c.key), c.row) << c.key;

    // A's three samples land in rows 0, 1 and 2, while B's single sample at 10.04 shares row 0
    // with A's first sample.
    EXPECT_EQ(cells(rows, record, a), (Cells{{0, 0}, {1, 1}, {2, 2}}));
    EXPECT_EQ(cells(rows, record, b), (Cells{{0, 0}}));
}

// The cell shows the last sample of its tenth in file order, also where
// the stamps run backwards (a file listed before an earlier one).
TEST(ValueTableRows, ACellShowsTheLastSampleOfItsTenth)
{
    Profile profile;
    ProfileParameter& a = addParameter(profile, addDevice(profile, "Lane A"), "A", 100);
    RecordData record;
    // Each sample's value is its own stamp, and its index in file order runs from 0 to 6.
    for (const double t : {5.01, 5.04, 6.02, 1.0, 5.03, 1.03, 6.01})
        add(record, sample(100, t, t));
    ValueTableRows rows;
    rows.build(record, {a});
    EXPECT_EQ(rows.keys(), (std::vector<std::uint32_t>{10, 50, 60}));
    // Row 10 holds samples 3 and 5 and shows 5; row 50 holds samples 0, 1 and 4 and shows 4
    // although 5.04 is the latest stamp; row 60 holds samples 2 and 6 and shows 6.
    EXPECT_EQ(cells(rows, record, a), (Cells{{0, 5}, {1, 4}, {2, 6}}));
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
    // Building again with no parameters drops the rows of the previous build.
    rows.build(record, {});
    EXPECT_TRUE(rows.keys().empty());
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
    // Only ticked parameters are kept, grouped by device: Later of Lane A comes before Lamp of
    // Lane B although it was added after it, and an empty unit gives a head without brackets.
    EXPECT_EQ(heads, (std::vector<QString>{"Speed [rpm]", "Later [bar]", "Lamp"}));
}

// --- the model

class ValueTable : public testing::Test {
protected:
    void SetUp() override
    {
        // The profile is shared between tests, so its data and its coordinate filter state are
        // reset so that nothing an earlier test did reaches this one.
        Profile& profile = Profile::instance();
        profile.data() = ProfileInfo();
        profile.resetCoordinates();
        device = addDevice(profile, "Lane A");
    }

    QString text(int row, int column) const { return model.index(row, column).data().toString(); }
    // Gives an invalid QColor when the cell has no background, so that a test can tell "no colour"
    // apart from any real colour.
    QColor colour(int row, int column) const
    {
        const QVariant brush = model.index(row, column).data(Qt::BackgroundRole);
        return brush.isValid() ? brush.value<QBrush>().color() : QColor();
    }

    int device = 0;
    // Declared before model, so the record outlives the model that holds a pointer to it.
    RecordData record;
    ValueTableModel model;
};

TEST_F(ValueTable, CellsInThresholdColoursAndTheTimeColumn)
{
    Profile& profile = Profile::instance();
    const ProfileParameter t = addParameter(profile, device, "T", 100, kFloat, addStandardThresholds(profile), "C");
    const ProfileParameter odd = addParameter(profile, device, "Odd", 200, kUnknownType);
    addSeries(record, 100, 1.0, 1.0, {50, 110, 130});
    addSeries(record, 200, 1.0, 2.0, {1, 2}, kUnknownType);
    // Column 0 is the time, so the two parameters become columns 1 and 2 and columnCount is 3.
    model.setColumns({t, odd});
    model.setRecord(&record);

    // T's samples at 1, 2 and 3 s give keys 10, 20 and 30; Odd's samples at 1 and 3 s fall into
    // the same rows, so there are three rows.
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Time");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "T [C]");
    EXPECT_EQ(text(1, 0), "00:00:02.000");
    // UserRole of a time cell gives the row time in milliseconds: 2000 for row 1.
    EXPECT_EQ(model.index(1, 0).data(Qt::UserRole).toULongLong(), 2000u);
    EXPECT_EQ(colour(1, 0), QColor(230, 230, 230));

    const struct {
        int row;
        const char* text;
        QColor colour;
    } column1[] = {{0, "50.0", kGreen}, {1, "110.0", kYellow}, {2, "130.0", kRed}};
    // Asked for in any order: each cell is its own sample's.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& c : column1) {
            EXPECT_EQ(text(c.row, 1), c.text);
            EXPECT_EQ(colour(c.row, 1), c.colour);
            // Reading the mirrored row between the checks varies the order of requests, so a cell
            // that depended on the previous request would fail here.
            EXPECT_EQ(text(2 - c.row, 1), column1[2 - c.row].text);
        }
    // A type the profile cannot render gives no colour at all; a row
    // without a sample of the column shows nothing.
    EXPECT_EQ(text(0, 2), "Datatype 99 not implemented");
    EXPECT_FALSE(colour(0, 2).isValid());
    // Odd has no sample in row 1, since its stamps are 1 and 3 s, so that cell has neither text
    // nor background but is still selectable and enabled.
    EXPECT_FALSE(model.index(1, 2).data().isValid());
    EXPECT_FALSE(model.index(1, 2).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(model.flags(model.index(1, 2)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);

    model.setRecord(nullptr);
    // Without a record there are no rows, but the columns stay.
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 3);
}

TEST_F(ValueTable, RowAtTimeIsTheLastTenthAtOrBefore)
{
    const ProfileParameter t = addParameter(Profile::instance(), device, "T", 100);
    // The samples at 10.0, 10.1 and 10.5 give keys 100, 101 and 105; lookups round too, so 10.07
    // finds row 1 and 10.46 finds row 2.
    addSeries(record, 100, 10.0, 0.1, {1, 2});
    add(record, sample(100, 10.5, 3));
    model.setColumns({t});
    EXPECT_EQ(model.rowAtTime(10.0), 0);  // no record yet: row 0
    model.setRecord(&record);
    const struct {
        double t;
        int row;
    } cases[] = {{10.04, 0}, {10.07, 1}, {10.3, 1}, {10.46, 2}, {500.0, 2}, {2.0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(model.rowAtTime(c.t), c.row) << c.t;
}

// Coordinates pass the profile's jump filter, whose state runs on from
// sample to sample: their cells show what decoding the column in file
// order gives, however the view asks for them and whatever the filter went
// through since (a load resets it).
TEST_F(ValueTable, CoordinatesShowTheFilteredValueOfTheirTurn)
{
    Profile& profile = Profile::instance();
    ProfileParameter& latitude = addParameter(profile, device, "Latitude", 1036);
    latitude.role = QStringLiteral("Latitude");
    latitude.precision = 4;
    // Five fixes, a jump of 2.5 degrees the filter holds back, then on.
    addSeries(record, 1036, 1.0, 1.0, {4730.0, 4730.0, 4730.0, 4730.0, 4730.0, 5000.0, 4731.0});

    std::vector<QString> inOrder;
    // The reference texts: each sample decoded in file order, starting from the reset filter
    // state.
    for (const RecordEntry& e : record.ids[1036].entries) {
        int state = 0;
        QColor c;
        inOrder.push_back(profile.getDataString(e, latitude, state, c));
    }
    ASSERT_EQ(inOrder[5], "47.5000");  // held back
    // Resets the filter so that the reference pass does not leave its state behind for the model.
    profile.resetCoordinates();

    model.setColumns({latitude});
    model.setRecord(&record);
    // Resetting again after setRecord and then reading the rows backwards means that each cell
    // must still equal its forward-decoded text.
    profile.resetCoordinates();
    for (int row = model.rowCount() - 1; row >= 0; --row)
        EXPECT_EQ(text(row, 1), inOrder[static_cast<std::size_t>(row)]) << row;
}

} // namespace
