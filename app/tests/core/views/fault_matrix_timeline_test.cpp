// One fault matrix over a small record built in memory: which word is in
// force at a replay time, the three bands of the fault-time bar and where
// they fall on a bar of a given width.
#include "FaultMatrixTimeline.h"
#include "RecordData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>

using namespace QARN;
using Change = FaultMatrixTimeline::Change;
using Span = FaultMatrixTimeline::Span;

namespace {

constexpr std::uint32_t kMatrixId = 0x2A0;
constexpr std::uint32_t kOtherId = 100;

std::uint32_t bits(std::initializer_list<int> set)
{
    std::uint32_t word = 0;
    for (int b : set)
        word |= 1u << b;
    return word;
}

// Bit 0 Info, bit 1 Warning, bits 5 and 31 Fault, bit 7 with a parameter of
// no error type; every other bit has no parameter.
FaultMatrix matrix()
{
    FaultMatrix m;
    m.id = static_cast<std::int32_t>(kMatrixId);
    m.name = "ECU Faults";
    const struct {
        int bit;
        const char* name;
        int type;
    } faults[] = {{0, "Low Voltage", 1}, {1, "Oil Pressure", 2}, {5, "Sensor A", 3}, {31, "Sensor B", 3},
                  {7, "Spare", 0}};
    for (const auto& f : faults) {
        ProfileParameter p;
        p.name = f.name;
        p.errorType = f.type;
        p.startBit = f.bit;
        m.bits[f.bit] = p;
    }
    return m;
}

RecordEntry frame(std::uint32_t id, double time, std::uint32_t word)
{
    RecordEntry e;
    e.canId = id;
    e.time = time;
    e.tenths = tenthsOf(time);
    for (int i = 0; i < 4; ++i)
        e.data[4 + i] = static_cast<std::uint8_t>(word >> (24 - 8 * i));
    return e;
}

class Timeline : public testing::Test {
protected:
    void SetUp() override { timeline.setData(matrix()); }

    // Fault words at the given times; the record runs from `start` to `end`
    // through frames of another identifier.
    void record(std::initializer_list<std::pair<double, std::uint32_t>> words, double start, double end)
    {
        data = RecordData();
        data.ids[kOtherId].entries = {frame(kOtherId, start, 0), frame(kOtherId, end, 0)};
        for (const auto& w : words)
            data.ids[kMatrixId].entries.push_back(frame(kMatrixId, w.first, w.second));
        data.start = start;
        data.end = end;
        timeline.updateRecord(&data);
    }

    RecordData data;
    FaultMatrixTimeline timeline;
};

} // namespace

TEST_F(Timeline, TheWordInForceIsTheLastOneRecordedAtOrJustAfterTheTime)
{
    record({{10.0, bits({0})}, {20.0, bits({1, 5})}, {30.0, bits({31})}}, 5.0, 40.0);
    const struct {
        double t;
        std::optional<std::uint32_t> word;
    } cases[] = {
        {5.0, std::nullopt},         // before the first word
        {9.98, std::nullopt},        // the first word is 0.02 s later
        {9.995, bits({0})},          // 0.005 s later: already in force
        {15.0, bits({0})},
        {19.995, bits({1, 5})},
        {29.0, bits({1, 5})},
        {30.0, bits({31})},
        {35.0, bits({31})},          // the last word holds ...
        {40.0, bits({31})},          // ... until the record ends
        {40.5, std::nullopt},        // past the end nothing is in force
        {std::nan(""), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(timeline.wordAt(c.t), c.word) << "t = " << c.t;

    // Bit 0 is the word's least significant bit, bit 31 its most significant.
    EXPECT_TRUE(timeline.cellActive(0, 15.0));
    EXPECT_FALSE(timeline.cellActive(31, 15.0));
    EXPECT_TRUE(timeline.cellActive(31, 35.0));
    EXPECT_FALSE(timeline.cellActive(0, 35.0));
    EXPECT_FALSE(timeline.cellActive(32, 35.0));
    EXPECT_FALSE(timeline.cellActive(-1, 35.0));
}

// Stamps that run backwards somewhere (a damaged file) are read in file
// order up to the first word later than the time, as for ordered words.
TEST_F(Timeline, WordsOutOfOrderAreReadInFileOrder)
{
    record({{10.0, bits({0})}, {30.0, bits({1})}, {20.0, bits({5})}}, 5.0, 40.0);
    EXPECT_EQ(timeline.wordAt(25.0), bits({0}));   // 30 s comes first and is later
    EXPECT_EQ(timeline.wordAt(31.0), bits({5}));   // no later word: the last one holds
    EXPECT_EQ(timeline.wordAt(9.0), std::nullopt);
}

// A record whose end equals its start: one word, shown at that moment; the
// bar has no time to spread it over and puts everything at column 0.
TEST_F(Timeline, ARecordWithoutDurationShowsItsWordAndDividesByNothing)
{
    record({{50.0, bits({5})}}, 50.0, 50.0);
    EXPECT_EQ(timeline.wordAt(50.0), bits({5}));
    EXPECT_EQ(timeline.xOf(50.0, 300), 0);
    EXPECT_EQ(timeline.xOf(80.0, 300), 0);
    EXPECT_TRUE(timeline.spans(FaultMatrixTimeline::BandFault, 300).empty());
    EXPECT_EQ(timeline.band(FaultMatrixTimeline::BandFault), (std::vector<Change>{{50.0, true}, {50.0, true}}));
}

// A band changes only when its own state changes: bits without a parameter
// or without an error type count for no band.
TEST_F(Timeline, EachBandListsOnlyItsOwnChangesAndEndsWithTheRecord)
{
    record({{10.0, bits({0})},
            {20.0, bits({0, 1})},   // Warning on, Info unchanged
            {30.0, bits({0})},      // Warning off
            {35.0, bits({})},       // Info off
            {37.0, bits({7, 12})}}, // no error type, no parameter
           5.0, 40.0);
    EXPECT_EQ(timeline.band(FaultMatrixTimeline::BandInfo),
              (std::vector<Change>{{10.0, true}, {35.0, false}, {40.0, false}}));
    EXPECT_EQ(timeline.band(FaultMatrixTimeline::BandWarning),
              (std::vector<Change>{{10.0, false}, {20.0, true}, {30.0, false}, {40.0, false}}));
    EXPECT_EQ(timeline.band(FaultMatrixTimeline::BandFault), (std::vector<Change>{{10.0, false}, {40.0, false}}));
}

TEST_F(Timeline, WithoutWordsOrRecordNothingIsInForce)
{
    record({}, 5.0, 40.0);
    EXPECT_TRUE(timeline.hasRecord());
    EXPECT_EQ(timeline.wordAt(20.0), std::nullopt);
    for (int b = 0; b < FaultMatrixTimeline::kBands; ++b)
        EXPECT_TRUE(timeline.band(static_cast<FaultMatrixTimeline::Band>(b)).empty());
    EXPECT_EQ(timeline.xOf(20.0, 350), 150);

    timeline.updateRecord(nullptr);
    EXPECT_FALSE(timeline.hasRecord());
    EXPECT_EQ(timeline.wordAt(20.0), std::nullopt);
    EXPECT_EQ(timeline.xOf(20.0, 350), 0);

    // A new matrix forgets the record it had.
    record({{10.0, bits({0})}}, 5.0, 40.0);
    timeline.setData(matrix());
    EXPECT_FALSE(timeline.hasRecord());
    EXPECT_TRUE(timeline.band(FaultMatrixTimeline::BandInfo).empty());
}

TEST_F(Timeline, TimesMapOntoTheBarsColumns)
{
    record({{150.0, bits({0})}}, 100.0, 200.0);
    const struct {
        double t;
        int width;
        int x;
    } cases[] = {
        {100.0, 300, 0},   {150.0, 300, 150}, {199.9, 300, 299}, {200.0, 300, 300},
        {250.0, 300, 300}, {50.0, 300, 0},    {-1e300, 300, 0},  {1e300, 300, 300},
        {std::nan(""), 300, 0}, {std::numeric_limits<double>::infinity(), 300, 300},
        {125.0, 0, 0},     {125.0, -5, 0},    {125.0, 7, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(timeline.xOf(c.t, c.width), c.x) << "t = " << c.t << ", width " << c.width;
}

TEST_F(Timeline, SpansFillFromEachChangeToTheColumnBeforeTheNext)
{
    record({{100.0, bits({0})}, {150.0, bits({})}, {150.1, bits({0})}, {175.0, bits({})}}, 100.0, 200.0);
    // 150 -> 150.1 is narrower than a column on a 300-pixel bar: no span.
    EXPECT_EQ(timeline.spans(FaultMatrixTimeline::BandInfo, 300),
              (std::vector<Span>{{0, 149, true}, {150, 224, true}, {225, 299, false}}));
    EXPECT_EQ(timeline.spans(FaultMatrixTimeline::BandWarning, 300), (std::vector<Span>{{0, 299, false}}));
}

// Bit numbers outside the word (a damaged profile) name no cell and count
// for no band.
TEST_F(Timeline, BitsOutsideTheWordAreIgnored)
{
    FaultMatrix m = matrix();
    for (int bit : {32, 40, -3}) {
        ProfileParameter p;
        p.errorType = 2;
        m.bits[bit] = p;
    }
    timeline.setData(m);
    record({{10.0, 0xFFFFFFFFu & ~bits({1})}}, 5.0, 40.0);
    EXPECT_EQ(timeline.band(FaultMatrixTimeline::BandWarning), (std::vector<Change>{{10.0, false}, {40.0, false}}));
    EXPECT_EQ(timeline.bitType(40), 2);
    EXPECT_EQ(timeline.bitType(12), FaultMatrixTimeline::TypeNone);
    EXPECT_EQ(timeline.bitType(1), FaultMatrixTimeline::TypeWarning);
}

TEST(FaultMatrixColours, CellsByTypeAndState)
{
    const QColor white(Qt::white), info(150, 150, 255), warning(255, 200, 150), fault(255, 150, 150),
        idle(220, 255, 220);
    const struct {
        int type;
        bool active;
        std::optional<QColor> colour;
    } cases[] = {
        {0, true, white},  {0, false, white}, {1, true, info},     {1, false, idle}, {2, true, warning},
        {2, false, idle},  {3, true, fault},  {3, false, idle},    {4, true, std::nullopt},
        {4, false, idle},  {-1, true, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FaultMatrixTimeline::cellColour(c.type, c.active), c.colour) << c.type << " " << c.active;
    EXPECT_EQ(FaultMatrixTimeline::bandColour(FaultMatrixTimeline::BandInfo), info);
    EXPECT_EQ(FaultMatrixTimeline::bandColour(FaultMatrixTimeline::BandWarning), warning);
    EXPECT_EQ(FaultMatrixTimeline::bandColour(FaultMatrixTimeline::BandFault), fault);
}
