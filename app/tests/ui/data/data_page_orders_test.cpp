// The order in which the data window's calls reach its pages, on stand-in
// pages that log what reaches them. The expected orders are the data
// window's documented ones, page by page.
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
        {"clock", [&] { set.setTime(PageCall::Clock, 5); },
         {"table time 5", "graph time 5", "view time 5", "fault time 5", "limit time 5", "warning time 5", "map time 5"}},
        {"record", [&] { set.updateRecord(&record); },
         {"table record", "graph record", "view record", "fault record", "statistic record", "limit record",
          "warning record", "map record"}},
        {"time after a change", [&] { set.setTime(PageCall::TimeAfterChange, 6); },
         {"table time 6", "view time 6", "graph time 6", "fault time 6", "limit time 6", "warning time 6", "map time 6"}},
        {"profile", [&] { set.updateProfile(); },
         {"table profile", "graph profile", "fault profile", "limit profile", "warning profile", "map profile",
          "view profile"}},
        {"profile load", [&] { set.loadProfile(&record, 7); }, {"fault load", "fault record", "fault time 7"}},
        {"graph cursor", [&] { set.setTime(PageCall::PickOnGraph, 1); },
         {"table time 1", "view time 1", "fault time 1", "limit time 1", "warning time 1", "map time 1"}},
        {"table row", [&] { set.setTime(PageCall::PickOnTable, 2); },
         {"graph time 2", "view time 2", "fault time 2", "limit time 2", "warning time 2", "map time 2"}},
        {"limit row", [&] { set.setTime(PageCall::PickOnLimit, 3); },
         {"graph time 3", "view time 3", "fault time 3", "table time 3", "warning time 3", "map time 3"}},
        {"lamp row", [&] { set.setTime(PageCall::PickOnWarning, 4); },
         {"graph time 4", "view time 4", "fault time 4", "table time 4", "limit time 4", "map time 4"}},
    };
    for (const auto& c : cases) {
        log.clear();
        c.call();
        EXPECT_EQ(log, c.expected) << c.what;
    }
}

// The window as built today: pages that have not joined are skipped, and a
// page is asked only for what it offers.
TEST_F(PageOrders, PagesNotBuiltAreSkipped)
{
    joinPages(false);
    set.setTime(PageCall::Clock, 5);
    set.updateRecord(&record);
    set.loadProfile(&record, 5);
    EXPECT_EQ(log, (Log{"table time 5", "graph time 5", "fault time 5", "limit time 5", "warning time 5",
                        "table record", "graph record", "fault record", "statistic record", "limit record",
                        "warning record", "fault load", "fault record", "fault time 5"}));
    EXPECT_EQ(set.page(PageId::Map), nullptr);
    ASSERT_NE(set.page(PageId::Statistic), nullptr);
    EXPECT_EQ(set.page(PageId::Statistic)->widget(), nullptr);  // no widget: a stand-in
}
