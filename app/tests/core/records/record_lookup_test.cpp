#include "CardContainer.h"
#include "IndexBuilder.h"
#include "LoadingFixture.h"
#include "StampLimits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <limits>
#include <random>

using namespace QARN;
using namespace loading;

namespace {

class RecordLookup : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(loadTestProfile(dir)); }

    CardContainer& card = CardContainer::instance();
    RecordData& data = CardContainer::instance().data;
    QTemporaryDir dir;
};

constexpr double kNone = -12345.0;  // what a lookup without a value leaves

// The lookup as a scan from the first record: the last record strictly
// before t, the first before it, the last after it up to the end; kNone
// where there is no value.
double scanned(const RecordIdList& list, double t, double end)
{
    const std::size_t n = list.entries.size();
    if (n == 0 || !(t > -1.0) || std::trunc(t) >= std::trunc(end) + 2.0)
        return kNone;
    std::size_t j = 0;
    while (j < n && list.entries[j].time < t)
        ++j;
    if (j < n)
        return j == 0 ? 0.0 : static_cast<double>(j - 1);
    return t <= end ? static_cast<double>(n - 1) : kNone;
}

} // namespace

TEST_F(RecordLookup, LastRecordBeforeTheTime)
{
    fill(kOil, {{1.0, 3.0f}, {2.0, 4.0f}});
    data.end = 2.0;
    card.calcIndex();
    const ProfileParameter oil = parameter(kOil);
    const struct {
        double t;
        double value;
    } cases[] = {
        {0.5, 3.0}, {1.0, 3.0}, {1.5, 3.0}, {2.0, 3.0},  // a record at t counts as after it
        {-0.5, 3.0},                                      // second 0 still scans
        {2.5, 0.0}, {-1.5, 0.0}, {std::nan(""), 0.0}, {1e300, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(card.getValue(oil, c.t), c.value) << "t = " << c.t;
}

// After a parameter's last record its value holds up to the data set's end
// (a slower parameter ends before the faster ones), with its state.
TEST_F(RecordLookup, LastValueHoldsUpToTheEnd)
{
    fill(kOil, {{1.0, 0.5f}, {2.0, 7.0f}});
    data.start = 0.0;
    data.end = 5.0;
    card.calcIndex();
    const ProfileParameter oil = parameter(kOil);
    const struct {
        double t;
        double value;
        int state;
        QColor colour;
    } cases[] = {
        {0.2, 0.5, 2, QColor("#ff0000")},
        {2.0, 0.5, 2, QColor("#ff0000")},
        {2.01, 7.0, 1, QColor("#ffd000")},
        {5.0, 7.0, 1, QColor("#ffd000")},
    };
    for (const auto& c : cases) {
        int state = -1;
        QColor colour(1, 2, 3);
        EXPECT_EQ(card.getValue(oil, c.t, state, colour), c.value) << "t = " << c.t;
        EXPECT_EQ(state, c.state) << "t = " << c.t;
        EXPECT_EQ(colour, c.colour) << "t = " << c.t;
    }
    // Past the end, and past the index: nothing, state and colour untouched.
    for (double t : {5.5, 6.0, 7.0, -3.0}) {
        int state = -1;
        QColor colour(1, 2, 3);
        EXPECT_EQ(card.getValue(oil, t, state, colour), 0.0) << "t = " << t;
        EXPECT_EQ(state, -1);
        EXPECT_EQ(colour, QColor(1, 2, 3));
    }
}

TEST_F(RecordLookup, IdentifierWithoutRecordsGetsAnEmptyList)
{
    data.end = 10.0;
    ProfileParameter unknown = parameter(kOil);
    unknown.canId = 4711;
    int state = 9;
    QColor colour(1, 2, 3);
    EXPECT_EQ(card.getValue(unknown, 1.0, state, colour), 0.0);
    EXPECT_EQ(state, 9);
    ASSERT_EQ(data.ids.count(4711u), 1u);
    EXPECT_TRUE(data.ids[4711].entries.empty());
}

// Slot s holds the first record stamped at s or later, so a lookup starts
// within its own second.
TEST_F(RecordLookup, IndexSlotsStartAtTheirSecond)
{
    fill(kOil, {{0.25, 0}, {0.75, 1}, {1.0, 2}, {1.5, 3}, {3.2, 4}, {10.6, 5}});
    data.end = 10.7;
    card.calcIndex();
    const std::vector<std::uint32_t> expected = {0, 2, 4, 4, 5, 5, 5, 5, 5, 5, 5, 6};
    EXPECT_EQ(data.ids[kOil].index, expected);

    const ProfileParameter oil = parameter(kOil);
    EXPECT_EQ(card.getValue(oil, 11.9), 0.0);  // past the end
    EXPECT_EQ(card.getValue(oil, 12.0), 0.0);
    EXPECT_EQ(card.getValue(oil, 10.65), 5.0);
    EXPECT_EQ(card.getValue(oil, 10.6), 4.0);
    EXPECT_EQ(card.getValue(oil, 3.2), 3.0);
}

// Whatever the order of the stamps, a lookup through the index gives what
// a scan from the first record gives.
TEST_F(RecordLookup, IndexGivesTheScansResult)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> jitter(0.0, 0.03);
    const struct {
        const char* title;
        std::vector<double> times;
        double end;
    } cases[] = {
        {"ten a second", [&] { std::vector<double> v; for (int i = 0; i < 400; ++i) v.push_back(0.1 * i + jitter(random)); return v; }(), 40.0},
        {"on whole seconds", {0.0, 1.0, 1.0, 2.0, 2.0, 2.0, 5.0, 6.0}, 6.0},
        {"one in 40 s", [] { std::vector<double> v; for (int i = 0; i < 30; ++i) v.push_back(3.0 + 40.0 * i); return v; }(), 1200.0},
        {"stamps running backwards", {0.5, 1.5, 9.5, 2.5, 3.5, 12.0, 4.0, 13.5}, 14.0},
        {"a file listed before an earlier one", {20.1, 20.9, 21.3, 22.8, 1.2, 1.9, 2.4, 3.3}, 3.3},
        {"records beyond the end", {1.0, 2.0, 3.0, 8.0, 9.5}, 4.0},
        {"one corrupt stamp", {1.0, 2.0, 5.8e11, 3.0, 4.0}, 4.0},
    };
    const ProfileParameter oil = parameter(kOil);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        data.ids.clear();
        for (std::size_t i = 0; i < c.times.size(); ++i)
            add(kOil, c.times[i], static_cast<float>(i));
        data.end = c.end;
        card.calcIndex();
        const RecordIdList list = data.ids[kOil];
        std::vector<double> probes = {-0.99, -0.5, 0.0};
        for (double t = 0.0; t <= c.end + 3.0; t += 0.05)
            probes.push_back(t);
        for (double t : c.times)
            probes.insert(probes.end(), {t, std::nextafter(t, 0.0), std::nextafter(t, 1e300), std::floor(t)});
        for (double t : probes) {
            const double expected = scanned(list, t, c.end);
            EXPECT_EQ(card.getValue(oil, t), expected == kNone ? 0.0 : expected) << "t = " << t;
        }
    }
}

// Slots are bounded by the records of the list, not by a corrupt end; a
// lookup past the last slot scans on from there.
TEST_F(RecordLookup, CorruptEndDoesNotSizeTheIndex)
{
    fill(kOil, {{1.0, 1}, {2.0, 2}, {300.0, 3}});
    data.ids[kAltitude];
    data.end = 5.8e11;
    card.calcIndex();
    EXPECT_LE(data.ids[kOil].index.size(), 16u * 3u + 64u);
    EXPECT_LE(data.ids[kAltitude].index.size(), 64u);
    const ProfileParameter oil = parameter(kOil);
    EXPECT_EQ(card.getValue(oil, 250.0), 2.0);
    EXPECT_EQ(card.getValue(oil, 300.5), 3.0);
    EXPECT_EQ(card.getValue(oil, 1.5), 1.0);
}

// The index built while records arrive, whatever end it was told to
// expect, against its definition: slot s holds the first record at which
// the running maximum of the stamps reaches s, slots nobody reaches the
// list's size; the count is settled by the end and the list's size.
TEST(IndexBuilder, SlotsAsDefined)
{
    const struct {
        const char* title;
        std::vector<double> times;
    } lists[] = {
        {"ten a second", [] { std::vector<double> v; for (int i = 0; i < 200; ++i) v.push_back(0.1 * i + 0.03); return v; }()},
        {"on whole seconds", {0.0, 1.0, 1.0, 2.0, 2.0, 2.0, 5.0, 6.0}},
        {"sparse", {3.0, 43.0, 83.0, 123.0, 500.0}},
        {"running backwards", {0.5, 1.5, 9.5, 2.5, 3.5, 12.0, 4.0, 13.5}},
        {"a later file first", {20.1, 20.9, 21.3, 22.8, 1.2, 1.9, 2.4, 3.3}},
        {"corrupt stamps", {1.0, 2.0, 5.8e11, 3.0, 4.0, 7.2e10, 5.0}},
        {"starting late", {100.2, 100.4, 101.0, 101.9}},
        {"negative and equal", {-0.5, -0.2, 0.0, 0.0, 0.7}},
        {"empty", {}},
    };
    const double bounds[] = {std::numeric_limits<double>::infinity(), 0.0, 2.5, 13.5, 200.0};
    const double ends[] = {0.0, 4.0, 13.5, 20.0, 150.0, 5.8e11};
    for (const auto& l : lists) {
        SCOPED_TRACE(l.title);
        const std::size_t n = l.times.size();
        bool ordered = true;
        for (std::size_t j = 1; j < n; ++j)
            ordered = ordered && l.times[j] >= *std::max_element(l.times.begin(), l.times.begin() + static_cast<std::ptrdiff_t>(j));
        for (const double bound : bounds) {
            for (const double end : ends) {
                SCOPED_TRACE("bound " + std::to_string(bound) + ", end " + std::to_string(end));
                RecordIdList list;
                IndexBuilder builder(bound);
                for (std::size_t j = 0; j < n; ++j) {
                    list.entries.push_back(entry(kOil, l.times[j], 0.0f));
                    builder.add(list, j, l.times[j]);
                }
                const std::size_t slotCount = stamps::indexSlots(end, n);
                builder.finish(list, slotCount);

                std::vector<std::uint32_t> expected(slotCount, static_cast<std::uint32_t>(n));
                for (std::size_t s = 0; s < slotCount; ++s) {
                    double highest = -std::numeric_limits<double>::infinity();
                    for (std::size_t j = 0; j < n; ++j) {
                        highest = std::max(highest, l.times[j]);
                        if (highest >= static_cast<double>(s)) {
                            expected[s] = static_cast<std::uint32_t>(j);
                            break;
                        }
                    }
                }
                EXPECT_EQ(list.index, expected);
                EXPECT_EQ(list.ordered, ordered);
            }
        }
    }
}

// A list reserves index slots by what its records can fill: a few records
// in a data set said to end in 18,000 years (a corrupt stamp) take a few
// hundred slots, not a million; a long list takes all its slots in one
// step, never grown by doubling.
TEST(IndexBuilder, ReservesWhatItsRecordsCanFill)
{
    const struct {
        const char* title;
        double bound;
        std::size_t mostRecords;
        std::size_t records;
        double every;  // seconds between records
        bool wholeAtOnce;
    } cases[] = {
        {"few records, a corrupt end", 5.8e11, 10, 10, 100.0, false},
        {"few records, no end known", std::numeric_limits<double>::infinity(), 12, 12, 3.0, false},
        {"a flight cut from a short list", 5000.0, 20, 20, 250.0, false},
        {"an hour of a long list", 3600.0, 1u << 20, 3600, 1.0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        RecordIdList list;
        IndexBuilder builder(c.bound, c.mostRecords);
        for (std::size_t j = 0; j < c.records; ++j) {
            const double t = c.every * static_cast<double>(j);
            list.entries.push_back(entry(kOil, t, 0.0f));
            builder.add(list, j, t);
        }
        const std::size_t most = stamps::indexSlots(c.bound, c.mostRecords);
        EXPECT_LE(list.index.capacity(), most);
        if (c.wholeAtOnce) {
            EXPECT_EQ(list.index.capacity(), most);
        }
        builder.finish(list, stamps::indexSlots(c.bound, c.records));
        EXPECT_EQ(list.index.size(), stamps::indexSlots(c.bound, c.records));
    }
}

TEST_F(RecordLookup, TimeOfDayText)
{
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {3723.5, "01:02:03.500"},
        {0.0, "00:00:00.000"},
        {86401.25, "00:00:01.250"},
        {0.0004, "00:00:00.000"},
        {-1.0, "23:59:59.000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CardContainer::time(c.seconds).toStdString(), c.text) << c.seconds;
}
