/*
 * Carries out the calls of DataPages: setTime walks the page slots in PageId order, while the
 * record and profile calls go through forEach along the rows of order.
 */
#include "DataPages.h"

namespace QARN {

const std::vector<PageId>& DataPages::order(PageCall call)
{
    using P = PageId;
    // By PageCall, in its declaration order.
    static const std::vector<PageId> orders[] = {
        /* Record      */ {P::Table, P::Graph, P::View, P::FaultMatrix, P::Statistic, P::Limit, P::Warning, P::Map},
        /* Profile     */ {P::Table, P::Graph, P::FaultMatrix, P::Limit, P::Warning, P::Map, P::View},
        /* ProfileLoad */ {P::FaultMatrix},
    };
    // Fails to compile when a PageCall gets no row, since the index below would run past the
    // table.
    static_assert(sizeof orders / sizeof orders[0] == static_cast<std::size_t>(PageCall::ProfileLoad) + 1,
                  "one order per call");
    return orders[static_cast<std::size_t>(call)];
}

void DataPages::setTime(double t, std::optional<PageId> picker) const
{
    // A disengaged picker never equals a PageId, so without a pick every joined page gets the
    // time.
    for (std::size_t i = 0; i < kPageCount; ++i)
        if (mPages[i] && static_cast<PageId>(i) != picker)
            mPages[i]->setTime(t);
}

void DataPages::updateRecord(RecordData* record) const
{
    forEach(PageCall::Record, [record](DataPage& p) { p.updateRecord(record); });
}

void DataPages::updateProfile() const
{
    forEach(PageCall::Profile, [](DataPage& p) { p.updateProfile(); });
}

void DataPages::loadProfile(RecordData* record, double t) const
{
    forEach(PageCall::ProfileLoad, [record, t](DataPage& p) {
        p.loadProfile();
        p.updateRecord(record);
        p.setTime(t);
    });
}

} // namespace QARN
