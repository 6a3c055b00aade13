// The fault-matrix page on a small profile and record built in memory: its
// blocks, the cells' order and states as the replay time moves, and the
// pixels of the cells and of the fault-time bar.
#include "DialogDataErrorMatrix.h"
#include "Profile.h"
#include "RecordData.h"
#include "WidgetFaultMatrix.h"

#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

using namespace QARN;

namespace {

constexpr std::uint32_t kEngine = 0x2A0;
constexpr std::uint32_t kSensors = 0x2A1;
const QColor kWhite(Qt::white), kInfo(150, 150, 255), kWarning(255, 200, 150), kFault(255, 150, 150),
    kIdle(220, 255, 220);

ProfileParameter fault(const char* name, int type)
{
    ProfileParameter p;
    p.name = name;
    p.errorType = type;
    return p;
}

FaultMatrix matrix(std::uint32_t id, const char* name, std::initializer_list<std::pair<int, ProfileParameter>> bits)
{
    FaultMatrix m;
    m.id = static_cast<std::int32_t>(id);
    m.name = name;
    for (const auto& b : bits)
        m.bits[b.first] = b.second;
    return m;
}

RecordEntry word(std::uint32_t id, double time, std::uint32_t bits)
{
    RecordEntry e;
    e.canId = id;
    e.time = time;
    for (int i = 0; i < 4; ++i)
        e.data[4 + i] = static_cast<std::uint8_t>(bits >> (24 - 8 * i));
    return e;
}

QColor pixel(QWidget* widget, int x, int y)
{
    return widget->grab().toImage().pixelColor(x, y);
}

// Engine: bit 0 Info, bit 1 Warning, bit 31 Fault, bit 4 of an unknown type.
// Sensors: bit 2 Fault. A record from 0 s to 100 s.
class FaultPage : public testing::Test {
protected:
    void SetUp() override
    {
        ProfileInfo& info = Profile::instance().data();
        info = ProfileInfo();
        info.faultMatrices.push_back(matrix(kEngine, "Engine",
                                            {{0, fault("Low Voltage", 1)}, {1, fault("Oil Pressure", 2)},
                                             {31, fault("Overspeed", 3)}, {4, fault("Odd", 7)}}));
        info.faultMatrices.push_back(matrix(kSensors, "Sensors", {{2, fault("Probe", 3)}}));

        record.ids[kEngine].entries = {word(kEngine, 20.0, 0x1), word(kEngine, 40.0, 0x80000013),
                                       word(kEngine, 60.0, 0x0)};
        record.ids[kSensors].entries = {word(kSensors, 50.0, 0x4)};
        record.start = 0.0;
        record.end = 100.0;

        page = std::make_unique<DialogDataErrorMatrix>();
        page->resize(800, 600);
        page->show();
        page->loadProfile();
        page->updateRecord(&record);
    }

    WidgetFaultMatrix* block(std::size_t i) const { return page->blocks().at(i); }

    // Which cells of a block are lit, as a word.
    static std::uint32_t lit(WidgetFaultMatrix* b)
    {
        std::uint32_t word = 0;
        for (int bit = 0; bit < 32; ++bit)
            if (b->cell(bit)->isActive())
                word |= 1u << bit;
        return word;
    }

    RecordData record;
    std::unique_ptr<DialogDataErrorMatrix> page;
};

} // namespace

TEST_F(FaultPage, OneBlockPerMatrixWithItsCellsFromBit31Down)
{
    ASSERT_EQ(page->blocks().size(), 2u);
    WidgetFaultMatrix* engine = block(0);
    EXPECT_EQ(engine->title()->text(), "Engine");
    EXPECT_EQ(engine->title()->font().pixelSize(), 16);
    EXPECT_TRUE(engine->title()->font().bold());
    EXPECT_EQ(block(1)->title()->text(), "Sensors");
    EXPECT_TRUE(page->scrollArea()->widgetResizable());
    EXPECT_EQ(engine->timeBar()->height(), 30);

    QTableWidget* table = engine->table();
    ASSERT_EQ(table->columnCount(), 32);
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->rowHeight(0), 150);
    EXPECT_FALSE(table->verticalHeader()->isVisible());
    for (int column = 0; column < 32; ++column) {
        EXPECT_EQ(table->horizontalHeaderItem(column)->text(), QString::number(31 - column));
        EXPECT_EQ(table->cellWidget(0, column), engine->cell(31 - column)) << column;
    }
    const struct {
        int bit;
        const char* text;
        int type;
    } cells[] = {{0, "Low Voltage", 1}, {1, "Oil Pressure", 2}, {31, "Overspeed", 3}, {4, "Odd", 7}, {9, "", 0}};
    for (const auto& c : cells) {
        EXPECT_EQ(engine->cell(c.bit)->text(), c.text);
        EXPECT_EQ(engine->cell(c.bit)->toolTip(), c.text);
        EXPECT_EQ(engine->cell(c.bit)->type(), c.type);
    }
    EXPECT_EQ(lit(engine), 0u);  // every cell starts dark

    // A new profile replaces the blocks.
    Profile::instance().data().faultMatrices.pop_back();
    page->loadProfile();
    ASSERT_EQ(page->blocks().size(), 1u);
    EXPECT_EQ(page->findChildren<WidgetFaultMatrix*>().size(), 1);
}

TEST_F(FaultPage, CellsShowTheWordInForceAtTheReplayTime)
{
    const struct {
        double t;
        std::uint32_t engine;
        std::uint32_t sensors;
    } cases[] = {
        {10.0, 0, 0},
        {19.995, 0x1, 0},
        {45.0, 0x80000013, 0},
        {55.0, 0x80000013, 0x4},
        {60.0, 0, 0x4},
        {100.0, 0, 0x4},  // the sensors' only word holds to the record's end
        {120.0, 0, 0},
        {30.0, 0x1, 0},   // and back
    };
    for (const auto& c : cases) {
        page->setTime(c.t);
        EXPECT_EQ(lit(block(0)), c.engine) << "t = " << c.t;
        EXPECT_EQ(lit(block(1)), c.sensors) << "t = " << c.t;
        EXPECT_DOUBLE_EQ(block(0)->timeBar()->time(), c.t);
    }
    // Without a record the cells keep what they showed; the cursor moves
    // to the bar's start.
    page->updateRecord(nullptr);
    page->setTime(45.0);
    EXPECT_EQ(lit(block(0)), 0x1u);
    EXPECT_DOUBLE_EQ(block(0)->timeBar()->time(), 45.0);
    EXPECT_EQ(block(0)->timeBar()->getX(45.0), 0);
}

// Two matrices under one identifier: both blocks are shown and both follow
// the record and the time.
TEST_F(FaultPage, BlocksSharingAnIdentifierBothFollow)
{
    Profile::instance().data().faultMatrices.push_back(matrix(kEngine, "Engine (lane B)", {{1, fault("Oil", 2)}}));
    page->loadProfile();
    page->updateRecord(&record);
    ASSERT_EQ(page->blocks().size(), 3u);
    page->setTime(45.0);
    EXPECT_EQ(lit(block(0)), 0x80000013u);
    EXPECT_EQ(lit(block(2)), 0x80000013u);
    EXPECT_FALSE(block(2)->timeline().band(FaultMatrixTimeline::BandWarning).empty());
}

TEST_F(FaultPage, CellsPaintTheirTypesColourWhenLitAndPaleGreenWhenDark)
{
    WidgetFaultMatrix* engine = block(0);
    const struct {
        int bit;
        QColor dark;
        QColor lit;
    } cells[] = {{0, kIdle, kInfo}, {1, kIdle, kWarning}, {31, kIdle, kFault}, {9, kWhite, kWhite}};
    page->setTime(10.0);
    for (const auto& c : cells)
        EXPECT_EQ(pixel(engine->cell(c.bit), 3, 3), c.dark) << c.bit;
    page->setTime(45.0);
    for (const auto& c : cells)
        EXPECT_EQ(pixel(engine->cell(c.bit), 3, 3), c.lit) << c.bit;

    // A set bit of an unknown type is left unfilled: the cell's own
    // background shows, not the pale green of the dark cell.
    WidgetErrorItem* odd = engine->cell(4);
    ASSERT_TRUE(odd->isActive());
    const QColor unfilled = pixel(odd, 3, 3);
    EXPECT_NE(unfilled, kIdle);
    EXPECT_EQ(unfilled, odd->palette().color(odd->backgroundRole()));

    // The name is written in black upwards from 5 pixels above the foot,
    // its baseline 4 pixels left of the right edge: tall and narrow ink.
    const QImage image = engine->cell(31)->grab().toImage();
    const int h = image.height();
    int top = h, bottom = -1, left = image.width(), right = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 100) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(bottom, 0) << "no text";
    EXPECT_LE(bottom, h - 5);
    EXPECT_GE(bottom, h - 10);
    EXPECT_GT(bottom - top, 30);  // "Overspeed" runs up the cell
    EXPECT_LT(right - left, 14);
    EXPECT_GE(right, image.width() - 8);
}

TEST_F(FaultPage, TimeBarPaintsTheBandsAndTheCursor)
{
    WidgetFaultMatrix* engine = block(0);
    WidgetErrorTime* bar = engine->timeBar();
    page->setTime(50.0);
    const QImage image = bar->grab().toImage();
    const int w = image.width();
    ASSERT_EQ(image.height(), 30);
    const auto at = [&](double t, int row) { return image.pixelColor(engine->timeline().xOf(t, w), row); };

    // Info (rows 1..9) from 20 s to 60 s, Warning (rows 10..19) and Fault
    // (rows 20..29) from 40 s to 60 s; white outside.
    const struct {
        double t;
        int row;
        QColor colour;
    } cases[] = {
        {10.0, 5, kWhite},   {25.0, 5, kInfo},      {55.0, 5, kInfo},     {65.0, 5, kWhite},
        {30.0, 15, kWhite},  {45.0, 15, kWarning},  {59.0, 15, kWarning}, {80.0, 15, kWhite},
        {30.0, 25, kWhite},  {45.0, 25, kFault},    {61.0, 25, kWhite},
    };
    for (const auto& c : cases)
        EXPECT_EQ(at(c.t, c.row), c.colour) << "t = " << c.t << ", row " << c.row;

    // Grey lines between the bands and around the bar, the black cursor.
    const QColor grey(200, 200, 200);
    const int x = w * 3 / 4;
    for (const QPoint p : {QPoint(x, 10), QPoint(x, 20), QPoint(0, 15), QPoint(x, 0), QPoint(w - 2, 15), QPoint(x, 28)})
        EXPECT_EQ(image.pixelColor(p), grey) << p.x() << ", " << p.y();
    const int cursor = bar->getX(50.0);
    EXPECT_EQ(cursor, w / 2);
    for (int y : {1, 5, 15, 25, 29})
        EXPECT_EQ(image.pixelColor(cursor, y), QColor(Qt::black)) << y;
    EXPECT_NE(image.pixelColor(cursor + 1, 25), QColor(Qt::black));
}

TEST_F(FaultPage, ColumnsWidenWithTheTable)
{
    WidgetFaultMatrix* engine = block(0);
    EXPECT_EQ(WidgetFaultMatrix::columnWidth(639), 20);
    EXPECT_EQ(WidgetFaultMatrix::columnWidth(640), 20);
    EXPECT_EQ(WidgetFaultMatrix::columnWidth(1000), 31);

    page->resize(1400, 600);
    QApplication::processEvents();
    const int wide = WidgetFaultMatrix::columnWidth(engine->table()->width());
    ASSERT_GT(engine->table()->width(), 640);
    for (int column : {0, 15, 31})
        EXPECT_EQ(engine->table()->columnWidth(column), wide);
    EXPECT_EQ(engine->table()->horizontalHeader()->minimumSectionSize(), wide);

    page->resize(400, 600);
    QApplication::processEvents();
    ASSERT_LT(engine->table()->width(), 640);
    EXPECT_EQ(engine->table()->columnWidth(7), 20);
}
