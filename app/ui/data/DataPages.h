#pragma once
// The analysis pages as the data window drives them: one small interface
// (time, record, profile) over each page's own methods. The replay time
// reaches every page through one call, in page order, so no path of the
// window can leave a page behind; the record and profile calls keep their
// orders in one table. A page joins by registering under its id and takes
// its place in every call at once.

#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace QARN {

struct RecordData;

// In the order in which the replay time reaches them.
enum class PageId { Table, Graph, View, FaultMatrix, Limit, Warning, Statistic, Map };
constexpr std::size_t kPageCount = 8;

// The calls of the data window besides the time; each has its order in
// DataPages::order.
enum class PageCall {
    Record,       // updateRecord: a record was handed over
    Profile,      // updateProfile
    ProfileLoad,  // loadProfile, then updateRecord and setTime
};

// One page; a call the page does not offer does nothing.
class DataPage {
public:
    virtual ~DataPage() = default;
    virtual QWidget* widget() const = 0;
    virtual void setTime(double t) = 0;
    virtual void updateRecord(RecordData* record) = 0;
    virtual void updateProfile() = 0;
    virtual void loadProfile() = 0;
};

namespace pagecalls {

template <class P, class = void>
struct HasSetTime : std::false_type {};
template <class P>
struct HasSetTime<P, std::void_t<decltype(std::declval<P&>().setTime(0.0))>> : std::true_type {};
template <class P, class = void>
struct HasUpdateRecord : std::false_type {};
template <class P>
struct HasUpdateRecord<P, std::void_t<decltype(std::declval<P&>().updateRecord(std::declval<RecordData*>()))>>
    : std::true_type {};
template <class P, class = void>
struct HasUpdateProfile : std::false_type {};
template <class P>
struct HasUpdateProfile<P, std::void_t<decltype(std::declval<P&>().updateProfile())>> : std::true_type {};
template <class P, class = void>
struct HasLoadProfile : std::false_type {};
template <class P>
struct HasLoadProfile<P, std::void_t<decltype(std::declval<P&>().loadProfile())>> : std::true_type {};

} // namespace pagecalls

// Maps the interface onto a page's own methods, which keep their names and
// signatures.
template <class Page>
class DataPageOf final : public DataPage {
public:
    explicit DataPageOf(Page* page) : mPage(page) {}

    QWidget* widget() const override
    {
        if constexpr (std::is_base_of_v<QWidget, Page>)
            return mPage;
        else
            return nullptr;
    }
    void setTime(double t) override
    {
        if constexpr (pagecalls::HasSetTime<Page>::value)
            mPage->setTime(t);
    }
    void updateRecord(RecordData* record) override
    {
        if constexpr (pagecalls::HasUpdateRecord<Page>::value)
            mPage->updateRecord(record);
    }
    void updateProfile() override
    {
        if constexpr (pagecalls::HasUpdateProfile<Page>::value)
            mPage->updateProfile();
    }
    void loadProfile() override
    {
        if constexpr (pagecalls::HasLoadProfile<Page>::value)
            mPage->loadProfile();
    }

private:
    Page* mPage;  // not owned: a widget lives with its parent
};

class DataPages {
public:
    // Registers the page under its id and returns it.
    template <class Page>
    Page* join(PageId id, Page* page)
    {
        mPages[static_cast<std::size_t>(id)] = std::make_unique<DataPageOf<Page>>(page);
        return page;
    }
    // Null while no page joined under that id.
    DataPage* page(PageId id) const { return mPages[static_cast<std::size_t>(id)].get(); }

    // The pages a call reaches, in its order; pages that have not joined
    // are skipped.
    static const std::vector<PageId>& order(PageCall call);

    // The replay time on every page in PageId order; after a pick, on every
    // page but the one that picked.
    void setTime(double t, std::optional<PageId> picker = std::nullopt) const;
    void updateRecord(RecordData* record) const;
    void updateProfile() const;
    // Each page of the profile-load order reloads, takes the record and
    // shows the time.
    void loadProfile(RecordData* record, double t) const;

private:
    template <class Fn>
    void forEach(PageCall call, Fn fn) const
    {
        for (PageId id : order(call))
            if (DataPage* p = page(id))
                fn(*p);
    }

    std::array<std::unique_ptr<DataPage>, kPageCount> mPages;
};

} // namespace QARN
