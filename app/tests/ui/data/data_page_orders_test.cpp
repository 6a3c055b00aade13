// The order in which the data window's calls reach its pages, on stand-in
// pages that log what reaches them: the time reaches every page, a pick
// every page but its own, and the record and profile calls keep the data
// window's documented orders.
#include "DataPages.h"
#include "RecordData.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

using namespace QARN;

namespace {

using Log = std::vector<std::string>;

// A page with every call, like the value table.
struct FullPage {
    Log* log;
    std::string name;
    void setTime(double t) { log->push_back(name + " time " + std::to_string(static_cast<int>(t))); }
    void updateRecord(RecordData*) { log->push_back(name + " record"); }
    void updateProfile() { log->push_back(name + " profile"); }
    void loadProfile() { log->push_back(name + " load"); }
};

// A page that only takes records, like the statistics page.
struct RecordPage {
    Log* log;
    void updateRecord(RecordData*) { log->push_back("statistic record"); }
};

class PageOrders : public testing::Test {
protected:
    // Every page of the finished window, or only those built so far.
    void joinPages(bool all)
    {
        const struct {
            PageId id;
            const char* name;
            bool built;
        } pages[] = {{PageId::Table, "table", true},        {PageId::Graph, "graph", true},
                     {PageId::View, "view", false},         {PageId::FaultMatrix, "fault", true},
                     {PageId::Limit, "limit", true},        {PageId::Warning, "warning", true},
                     {PageId::Map, "map", false}};
        for (const auto& p : pages)
            if (all || p.built)
                set.join(p.id, &full.emplace_back(FullPage{&log, p.name}));
        set.join(PageId::Statistic, &statistic);
    }

    Log log;
    std::deque<FullPage> full;  // stays in place as it grows
    RecordPage statistic{&log};
    DataPages set;
    RecordData record;
};

} // namespace

TEST_F(PageOrders, EveryCallReachesThePagesInItsOrder)
{
    joinPages(true);
    const struct {
        const char* what;
        std::function<void()> call;
        Log expected;
    } cases[] = {
        {"time", [&] { set.setTime(5); },
         {"table time 5", "graph time 5", "view time 5", "fault time 5", "limit time 5", "warning time 5", "map time 5"}},
        {"record", [&] { set.updateRecord(&record); },
         {"table record", "graph record", "view record", "fault record", "statistic record", "limit record",
          "warning record", "map record"}},
        {"profile", [&] { set.updateProfile(); },
         {"table profile", "graph profile", "fault profile", "limit profile", "warning profile", "map profile",
          "view profile"}},
        {"profile load", [&] { set.loadProfile(&record, 7); }, {"fault load", "fault record", "fault time 7"}},
    };
    for (const auto& c : cases) {
        log.clear();
        c.call();
        EXPECT_EQ(log, c.expected) << c.what;
    }
}

// Whichever page picks, every other page follows and the picker is not set
// again; the statistics page, which shows no time, picks nothing away.
TEST_F(PageOrders, APickReachesEveryPageButThePicker)
{
    joinPages(true);
    const Log all = {"table time 3", "graph time 3", "view time 3", "fault time 3",
                     "limit time 3", "warning time 3", "map time 3"};
    const struct {
        PageId picker;
        const char* skipped;
    } picks[] = {{PageId::Table, "table"}, {PageId::Graph, "graph"},     {PageId::View, "view"},
                 {PageId::FaultMatrix, "fault"}, {PageId::Limit, "limit"}, {PageId::Warning, "warning"},
                 {PageId::Map, "map"},     {PageId::Statistic, nullptr}};
    for (const auto& pick : picks) {
        Log expected;
        for (const std::string& line : all)
            if (!pick.skipped || line.rfind(std::string(pick.skipped) + " ", 0) != 0)
                expected.push_back(line);
        log.clear();
        set.setTime(3, pick.picker);
        EXPECT_EQ(log, expected) << (pick.skipped ? pick.skipped : "statistic");
    }
}

// Pages that have not joined are skipped, and a page is asked only for
// what it offers.
TEST_F(PageOrders, PagesNotBuiltAreSkipped)
{
    joinPages(false);
    set.setTime(5);
    set.updateRecord(&record);
    set.loadProfile(&record, 5);
    EXPECT_EQ(log, (Log{"table time 5", "graph time 5", "fault time 5", "limit time 5", "warning time 5",
                        "table record", "graph record", "fault record", "statistic record", "limit record",
                        "warning record", "fault load", "fault record", "fault time 5"}));
    EXPECT_EQ(set.page(PageId::Map), nullptr);
    ASSERT_NE(set.page(PageId::Statistic), nullptr);
    EXPECT_EQ(set.page(PageId::Statistic)->widget(), nullptr);  // no widget: a stand-in
}
