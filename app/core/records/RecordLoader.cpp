#include "RecordLoader.h"

#include "Kernel.h"
#include "StampLimits.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

#include <sched.h>
#include <sys/mman.h>
#include <sys/types.h>
#include <unistd.h>

namespace QARN {

namespace {

// Records read at once into a shared window (about 0.45 MB), and windows
// held at once: the calling thread reads ahead while the others file, and
// a thread held up a moment (by other programs) does not stop the rest.
constexpr std::int64_t kWindowRecords = 16384;
constexpr std::size_t kWindowsAhead = 4;
// Fewer records than this cost more in threads than they save. Above, a
// filing thread is given about kRecordsPerFiler records: its lists then
// fill most of one heap made ready in large steps; more threads with less
// each only contend for the memory.
constexpr std::int64_t kRecordsPerThread = 65536;
constexpr std::int64_t kRecordsPerFiler = 400000;
constexpr int kMaxThreads = 8;
// Files held open at once.
constexpr std::size_t kBatchFiles = 64;
// Records counted to share the identifiers among the threads.
constexpr std::size_t kSampleRecords = 8192;
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
// A filing thread makes its heap ready in steps of this size (below the
// least size that the C library serves from pages mapped apart), up to what
// its lists will take and at most about one heap of a thread's arena.
constexpr std::size_t kReserveStep = 120 * 1024;
constexpr std::size_t kReserveMost = std::size_t{48} << 20;
constexpr std::uintptr_t kSmallPageTail = std::uintptr_t{2} << 20;
// Heap a record takes in its list: deques hold their entries in blocks.
// No more is made ready than a thread's part is likely to take: the large
// pages of memory made ready are used whole once touched.
constexpr double kBytesPerEntry = sizeof(RecordEntry) + 4;
constexpr int kOwnerCacheBits = 8;

std::uint32_t storedId(const unsigned char* stored, bool swap)
{
    std::uint32_t id;
    std::memcpy(&id, stored + 12, sizeof id);
    return swap ? __builtin_bswap32(id) : id;
}

std::uint16_t storedKind(const unsigned char* stored, bool swap)
{
    std::uint16_t kind;
    std::memcpy(&kind, stored + 10, sizeof kind);
    return swap ? __builtin_bswap16(kind) : kind;
}

// Reads up to `bytes` at `offset`, resuming after interrupted and partial
// reads; gives the bytes read.
std::size_t readAt(int fd, unsigned char* buffer, std::size_t bytes, std::int64_t offset)
{
    std::size_t done = 0;
    while (done < bytes) {
        const ssize_t n = ::pread(fd, buffer + done, bytes - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

std::int64_t recordOffset(std::int64_t record)
{
    return RecordFile::kHeaderSize + record * RecordFile::kRecordSize;
}

// The kind list a record of this kind is filed in as well, or 0.
std::uint32_t kindListOf(std::uint16_t kind)
{
    return kind == 0 ? kKind0ListId : kind == 1 ? kKind1ListId : 0;
}

// Which thread files which list. With one thread it files all. With more,
// the calling thread reads and the others file: the identifiers of a
// sample (the two kind lists counted as identifiers of their own) go,
// busiest first, each to the filing thread with the fewest sampled records
// so far; others by their number.
class Shares {
public:
    explicit Shares(int threads)
        : mFirst(threads > 1 ? 1 : 0), mFilers(threads > 1 ? threads - 1 : 1), mFractions(threads, 0.0)
    {
        if (threads == 1)
            mFractions[0] = 1.0;
    }

    void plan(const std::vector<unsigned char>& sample, bool swap)
    {
        std::unordered_map<std::uint32_t, std::size_t> counts;
        std::size_t total = 0;
        for (std::size_t at = 0; at + RecordFile::kRecordSize <= sample.size(); at += RecordFile::kRecordSize) {
            ++counts[storedId(sample.data() + at, swap)];
            ++total;
            if (const std::uint32_t list = kindListOf(storedKind(sample.data() + at, swap))) {
                ++counts[list];
                ++total;
            }
        }
        std::vector<std::pair<std::size_t, std::uint32_t>> busiest;
        for (const auto& [id, count] : counts)
            busiest.emplace_back(count, id);
        std::sort(busiest.begin(), busiest.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first > b.first : a.second < b.second;
        });
        std::vector<std::size_t> load(static_cast<std::size_t>(mFilers), 0);
        for (const auto& [count, id] : busiest) {
            const auto least = std::min_element(load.begin(), load.end());
            *least += count;
            mOwners[id] = mFirst + static_cast<int>(least - load.begin());
        }
        for (std::size_t f = 0; f < load.size() && total > 0; ++f)
            mFractions[static_cast<std::size_t>(mFirst) + f] = static_cast<double>(load[f]) / static_cast<double>(total);
    }

    int owner(std::uint32_t id) const
    {
        const auto it = mOwners.find(id);
        if (it != mOwners.end())
            return it->second;
        return mFirst + static_cast<int>((id * 2654435761u) % static_cast<std::uint32_t>(mFilers));
    }

    // The part of the sampled records (kind lists included) that thread t
    // files.
    double fraction(int thread) const { return mFractions[static_cast<std::size_t>(thread)]; }

private:
    int mFirst;   // the first filing thread
    int mFilers;  // filing threads
    std::unordered_map<std::uint32_t, int> mOwners;
    std::vector<double> mFractions;
};

// Shares::owner for the identifiers met last, as records come.
class OwnerCache {
public:
    explicit OwnerCache(const Shares& shares) : mShares(shares) {}

    int owner(std::uint32_t id)
    {
        Slot& slot = mSlots[(id * 2654435761u) >> (32 - kOwnerCacheBits)];
        if (slot.owner < 0 || slot.id != id)
            slot = {id, mShares.owner(id)};
        return slot.owner;
    }

private:
    struct Slot {
        std::uint32_t id = 0;
        int owner = -1;
    };
    const Shares& mShares;
    Slot mSlots[1 << kOwnerCacheBits];
};

// The C library grows the heap of a thread's own arena by as little as a
// page at a time, each step a system call that takes the address-space
// lock which the page faults of every other thread wait for: filing threads
// then spend more time in the kernel than on their records. Taking the
// memory in large steps and giving it back leaves the heap writable (its
// pages untouched, so no memory is used), and the lists grow in it without
// system calls. The same memory is marked for large pages where the system
// offers them: a fault then maps 2 MB instead of 4 KB. Its last 2 MB, where
// the lists will likely end, are left to small pages: a large page there
// would hold memory that nothing uses.
void reserveHeap(std::size_t bytes)
{
    std::vector<char*> steps;
    try {
        steps.reserve(bytes / kReserveStep + 1);
    } catch (const std::bad_alloc&) {
        return;
    }
    for (std::size_t taken = 0; taken < bytes; taken += kReserveStep) {
        auto* step = static_cast<char*>(std::malloc(kReserveStep));
        if (!step)
            break;
        steps.push_back(step);
    }
    // Steps next to each other form runs of the heap, each marked whole
    // (what lies between two steps is the C library's own bookkeeping).
    std::sort(steps.begin(), steps.end());
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    for (std::size_t first = 0; first < steps.size();) {
        std::size_t last = first;
        while (last + 1 < steps.size() && steps[last + 1] - steps[last] <= static_cast<std::ptrdiff_t>(kReserveStep + 64))
            ++last;
        const auto from = (reinterpret_cast<std::uintptr_t>(steps[first]) + page - 1) & ~(page - 1);
        auto to = (reinterpret_cast<std::uintptr_t>(steps[last]) + kReserveStep) & ~(page - 1);
        if (last + 1 == steps.size())
            to = to > from + kSmallPageTail ? to - kSmallPageTail : from;
        if (to > from)
            ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
        first = last + 1;
    }
    for (char* step : steps)
        std::free(step);
}

} // namespace

// A file of the current batch, opened by the calling thread.
struct RecordLoader::OpenFile {
    std::size_t number;  // in the load
    RecordFile* file;
    int fd;
    bool swap;
    std::int64_t records;
};

namespace {

// A stretch of one file's records. The calling thread reads it into a
// shared buffer, and then every thread files its part of it.
struct Window {
    const RecordLoader::OpenFile* file;
    std::int64_t first;
    std::size_t count;  // cut short when the file ended early
    bool startsFile;
    bool endsFile;
    const unsigned char* bytes = nullptr;
    bool outOfMemory = false;  // no buffer could be had for it
    // By thread: the positions of the records it files, in order; null:
    // each thread looks at every record.
    const std::vector<std::uint16_t>* picks = nullptr;
};

// The windows of a batch in a ring of buffers. The calling thread reads
// them in order and, with shares given, sorts each one's records by the
// thread that files them; every thread takes each window; a buffer is read
// again when all threads are done with the window it held.
class WindowRing {
public:
    // `shares`: sorts the records of each window for `threads` threads.
    // `buffers`: windows held at once.
    WindowRing(std::vector<Window>& windows, const Shares* shares, int threads, std::size_t buffers)
        : mWindows(windows), mBuffers(buffers), mPicks(buffers), mUsers(buffers, 0),
          mSortThreads(static_cast<std::size_t>(threads))
    {
        if (shares)
            mOwners = std::make_unique<OwnerCache>(*shares);
    }

    // The threads that take part: set before the first window is read.
    void setThreads(int threads) { mThreads = threads; }
    std::size_t ahead() const { return mBuffers.size(); }

    // The calling thread: reads windows before `limit` while their buffers
    // are free; with `wait`, waits for the buffers instead.
    void readUpTo(std::size_t limit, bool wait)
    {
        for (;;) {
            std::size_t w = 0;
            {
                std::unique_lock<std::mutex> lock(mMutex);
                if (mRead >= std::min(limit, mWindows.size()))
                    return;
                w = mRead;
                const std::size_t b = w % mBuffers.size();
                if (mUsers[b] > 0 && !wait)
                    return;
                mDone.wait(lock, [&] { return mUsers[b] == 0; });
            }
            read(w, mBuffers[w % mBuffers.size()]);
            if (mOwners)
                sortRecords(mWindows[w], mPicks[w % mBuffers.size()]);
            {
                std::lock_guard<std::mutex> lock(mMutex);
                mUsers[w % mBuffers.size()] = mThreads;
                ++mRead;
            }
            mReady.notify_all();
        }
    }

    // Waits until window w is read.
    const Window& acquire(std::size_t w)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        mReady.wait(lock, [&] { return mRead > w; });
        return mWindows[w];
    }

    void release(std::size_t w)
    {
        bool free = false;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            free = --mUsers[w % mBuffers.size()] == 0;
        }
        if (free)
            mDone.notify_all();
    }

    // Reads window w into `buffer`; a file that ends early cuts its windows
    // short (the later ones are read by nobody yet).
    void read(std::size_t w, std::vector<unsigned char>& buffer)
    {
        Window& window = mWindows[w];
        window.picks = nullptr;
        try {
            buffer.resize(window.count * RecordFile::kRecordSize);
        } catch (const std::bad_alloc&) {
            // Nothing more of this file, as the file reader stops; the
            // threads go on, so none waits for a window that never comes.
            window.outOfMemory = true;
            cutShort(w, 0);
            return;
        }
        window.bytes = buffer.data();
        if (window.count == 0)
            return;
        const std::size_t got = readAt(window.file->fd, buffer.data(), buffer.size(), recordOffset(window.first))
            / RecordFile::kRecordSize;
        if (got != window.count)
            cutShort(w, got);
    }

private:
    void cutShort(std::size_t w, std::size_t count)
    {
        mWindows[w].count = count;
        for (std::size_t later = w + 1; later < mWindows.size() && mWindows[later].file == mWindows[w].file; ++later)
            mWindows[later].count = 0;
    }

    // Each record's position goes to the thread of its identifier and to
    // that of its kind list. Without room for that the threads look at
    // every record themselves.
    void sortRecords(Window& window, std::vector<std::vector<std::uint16_t>>& picks)
    {
        try {
            picks.resize(mSortThreads);
            for (auto& positions : picks) {
                positions.reserve(window.count);
                positions.clear();
            }
        } catch (const std::bad_alloc&) {
            return;
        }
        const bool swap = window.file->swap;
        const unsigned char* stored = window.bytes;
        static_assert(kWindowRecords <= 65536, "positions in a window fit 16 bits");
        for (std::size_t k = 0; k < window.count; ++k, stored += RecordFile::kRecordSize) {
            const auto position = static_cast<std::uint16_t>(k);
            const int owner = mOwners->owner(storedId(stored, swap));
            picks[static_cast<std::size_t>(owner)].push_back(position);
            if (const std::uint32_t list = kindListOf(storedKind(stored, swap))) {
                const int kindOwner = mOwners->owner(list);
                if (kindOwner != owner)
                    picks[static_cast<std::size_t>(kindOwner)].push_back(position);
            }
        }
        window.picks = picks.data();
    }

    std::vector<Window>& mWindows;
    std::vector<std::vector<unsigned char>> mBuffers;
    std::vector<std::vector<std::vector<std::uint16_t>>> mPicks;  // by buffer, then by thread
    std::vector<int> mUsers;  // threads still filing the window in each buffer
    int mThreads = 1;
    std::size_t mSortThreads;
    std::unique_ptr<OwnerCache> mOwners;  // null: the records are not sorted
    std::size_t mRead = 0;    // windows read
    std::mutex mMutex;
    std::condition_variable mReady;
    std::condition_variable mDone;
};

} // namespace

// One thread's part: the lists of its identifiers, filed from every block.
class RecordLoader::Filer {
public:
    struct FileResult {
        std::int64_t read = 0;
        bool outOfMemory = false;
        std::vector<Slice> slices;
    };

    // `files`: whether this thread files records (with more than one
    // thread the calling one only reads).
    Filer(int number, bool files, const Shares& shares, double endBound, RecordData& data, std::size_t fileCount)
        : mNumber(number), mFiles(files), mShares(shares), mEndBound(endBound), mData(data), mResults(fileCount)
    {
    }

    // Bytes of heap this thread makes ready before it files.
    void setReserve(std::size_t bytes) { mReserve = bytes; }
    // Records of the files opened so far: no list gets more.
    void setMostRecords(std::int64_t records) { mMostRecords = static_cast<std::size_t>(records); }
    bool files() const { return mFiles; }
    const Shares& shares() const { return mShares; }

    // Files this thread's part of every window; the calling thread (0)
    // reads them, ahead of the others as far as the ring allows, and
    // reports the progress. `ownThread`: this part runs on a thread of its
    // own, not on the calling one.
    void fileWindows(std::size_t windows, WindowRing& ring, bool ownThread)
    {
        if (mNumber == 0)
            ring.readUpTo(ring.ahead(), false);  // the others can start
        freeRetired();
        // The calling thread files into the program's main heap, which
        // grows in larger steps of its own.
        if (ownThread)
            reserveHeap(std::exchange(mReserve, 0));
        for (std::size_t w = 0; w < windows; ++w) {
            if (mNumber == 0) {
                ring.readUpTo(w + ring.ahead(), false);
                ring.readUpTo(w + 1, true);
            }
            fileGuarded(ring.acquire(w));
            ring.release(w);  // whatever happened: the others wait for it
        }
    }

    // fileWindow, with running out of memory as the file reader takes it:
    // the rest of that file is left.
    void fileGuarded(const Window& window)
    {
        try {
            fileWindow(window);
        } catch (const std::bad_alloc&) {
            mResults[window.file->number].outOfMemory = true;
        }
    }

    // Files this thread's part of one window.
    void fileWindow(const Window& window)
    {
        const OpenFile& f = *window.file;
        FileResult& result = mResults[f.number];
        if (window.outOfMemory)
            result.outOfMemory = true;
        const bool reporter = mNumber == 0;
        if (window.startsFile) {
            const double infinity = std::numeric_limits<double>::infinity();
            for (Sink& sink : mSinks) {
                sink.fileFrom = sink.list->entries.size();
                sink.low = infinity;
                sink.high = -infinity;
            }
            mSteps = FileProgress(f.records);
        }

        if (!result.outOfMemory) {
            // Records of the window taken: all of them unless memory ran out.
            std::size_t k = window.count;
            if (mFiles) {
                const unsigned char* bytes = window.bytes;
                std::size_t at = 0;
                try {
                    if (window.picks) {
                        for (const std::uint16_t position : window.picks[mNumber]) {
                            at = position;
                            fileRecord(bytes + static_cast<std::size_t>(position) * RecordFile::kRecordSize, f.swap);
                        }
                    } else {
                        for (; at < window.count; ++at)
                            fileRecord(bytes + at * RecordFile::kRecordSize, f.swap);
                    }
                } catch (const std::bad_alloc&) {
                    result.outOfMemory = true;  // as the file reader: the rest of the file is left
                    k = at;
                }
            }
            result.read += static_cast<std::int64_t>(k);
        }
        if (reporter) {
            Kernel& kernel = Kernel::instance();
            mSteps.advance(window.first + static_cast<std::int64_t>(window.count),
                           [&](std::int32_t p) { kernel.setProgress(p); });
        }

        if (!window.endsFile)
            return;
        if (reporter)
            f.file->progress = f.file->lastProgress = mSteps.last();
        for (const Sink& sink : mSinks)
            if (!stamps::isKindList(sink.id) && sink.list->entries.size() > sink.fileFrom)
                result.slices.push_back(
                    {sink.id, sink.list, sink.fileFrom, sink.list->entries.size(), sink.low, sink.high});
    }

    // Hands the lists to the data set, each with a copy of the record last
    // filed under its own identifier.
    void handOver()
    {
        for (Sink& sink : mSinks)
            if (sink.lastOwn != kNone)
                sink.list->last = sink.list->entries[sink.lastOwn];
        mData.ids.merge(mLists);
    }

    void finishIndex(double end)
    {
        for (Sink& sink : mSinks)
            sink.index.finish(*sink.list, stamps::indexSlots(end, sink.list->entries.size()));
    }

    const std::vector<FileResult>& results() const { return mResults; }

    void takeRetired(RecordLoader::Lists::node_type list) { mRetired.push_back(std::move(list)); }
    void freeRetired()
    {
        mRetired.clear();
        mRetired.shrink_to_fit();
    }

private:
    struct Sink {
        std::uint32_t id;
        RecordIdList* list;
        IndexBuilder index;
        std::size_t lastOwn = kNone;  // last record filed under its own identifier
        std::size_t fileFrom = 0;     // the list's size when the current file began
        double low = 0.0;
        double high = 0.0;
    };
    struct Slot {
        std::uint32_t id = 0;
        bool known = false;
        Sink* sink = nullptr;  // null: another thread's identifier
    };

    Sink& own(std::uint32_t id)
    {
        const auto found = mSinkOf.find(id);
        if (found != mSinkOf.end())
            return *found->second;
        RecordIdList& list = mLists[id];
        mSinks.push_back({id, &list, IndexBuilder(mEndBound, mMostRecords)});
        Sink& sink = mSinks.back();
        sink.low = std::numeric_limits<double>::infinity();
        sink.high = -std::numeric_limits<double>::infinity();
        mSinkOf.emplace(id, &sink);
        return sink;
    }

    Sink* sinkFor(std::uint32_t id)
    {
        Slot& slot = mCache[(id * 2654435761u) >> (32 - kCacheBits)];
        if (!slot.known || slot.id != id) {
            slot.known = true;
            slot.id = id;
            slot.sink = mShares.owner(id) == mNumber ? &own(id) : nullptr;
        }
        return slot.sink;
    }

    // One record into this thread's lists: that of its identifier and that
    // of its kind, in this order (one list when they are the same).
    void fileRecord(const unsigned char* stored, bool swap)
    {
        Sink* own = sinkFor(storedId(stored, swap));
        const std::uint32_t kindList = kindListOf(storedKind(stored, swap));
        Sink* kind = kindList ? sinkFor(kindList) : nullptr;
        if (!own && !kind)
            return;
        // Decoded where it is hot, then copied: decoding into the list's
        // new (cold) slot waits for that memory.
        RecordEntry entry;
        RecordFile::decodeRecord(stored, swap, entry);
        if (own)
            fileOwn(*own, entry);
        if (kind)
            append(*kind, entry);
    }

    static void append(Sink& sink, const RecordEntry& entry)
    {
        RecordIdList& list = *sink.list;
        list.entries.push_back(entry);
        sink.index.add(list, list.entries.size() - 1, entry.time);
    }

    // One record under its own identifier (the first of its two places).
    static void fileOwn(Sink& sink, const RecordEntry& entry)
    {
        sink.lastOwn = sink.list->entries.size();
        append(sink, entry);
        sink.low = std::min(sink.low, entry.time);
        sink.high = std::max(sink.high, entry.time);
    }

    static constexpr int kCacheBits = 8;

    int mNumber;
    bool mFiles;
    const Shares& mShares;
    double mEndBound;
    RecordData& mData;
    std::map<std::uint32_t, RecordIdList> mLists;  // merged into the data set at the end
    std::deque<Sink> mSinks;                       // stays where it is
    std::unordered_map<std::uint32_t, Sink*> mSinkOf;
    Slot mCache[1 << kCacheBits];
    std::vector<FileResult> mResults;  // by file number, one per file of the load
    FileProgress mSteps{0};            // of the current file (thread 0)
    std::vector<RecordLoader::Lists::node_type> mRetired;  // this thread frees them
    std::size_t mReserve = 0;
    std::size_t mMostRecords = 0;
};

RecordLoader::RecordLoader(RecordData& data, int threads)
    : mData(data), mThreads(threads)
{
}

RecordLoader::~RecordLoader() = default;

void RecordLoader::retire(Lists lists)
{
    mRetired.push_back(std::move(lists));
}

int RecordLoader::availableCores()
{
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

std::vector<RecordLoader::FileLoad> RecordLoader::read(const std::vector<RecordFile*>& files, double endBound)
{
    std::vector<FileLoad> loads(files.size());
    std::unique_ptr<Shares> shares;
    std::int64_t opened = 0;  // records of the files opened so far

    for (std::size_t first = 0; first < files.size(); first += kBatchFiles) {
        std::vector<OpenFile> batch;
        std::vector<FILE*> streams;
        std::int64_t records = 0;
        for (std::size_t n = first; n < std::min(files.size(), first + kBatchFiles); ++n) {
            FILE* stream = files[n]->openRecordData();
            if (!stream)
                continue;
            streams.push_back(stream);
            files[n]->progress = files[n]->lastProgress = 0;
            loads[n].opened = true;
            loads[n].records = std::max<std::int64_t>(0, files[n]->records());
            batch.push_back({n, files[n], ::fileno(stream), files[n]->swapBytes, loads[n].records});
            records += loads[n].records;
        }

        if (!shares) {
            // Settled by the first batch: a load is mostly one batch.
            const bool automatic = mThreads <= 0;
            int threads = automatic ? availableCores() : mThreads;
            if (automatic) {
                const std::int64_t wanted
                    = records < kRecordsPerThread ? 1 : 1 + (records + kRecordsPerFiler - 1) / kRecordsPerFiler;
                threads = static_cast<int>(std::min<std::int64_t>(threads, wanted));
            }
            mThreads = std::clamp(threads, 1, kMaxThreads);
            shares = std::make_unique<Shares>(mThreads);
            if (!batch.empty() && mThreads > 1) {
                std::vector<unsigned char> sample(
                    static_cast<std::size_t>(std::min<std::int64_t>(batch.front().records, kSampleRecords)) * RecordFile::kRecordSize);
                sample.resize(readAt(batch.front().fd, sample.data(), sample.size(), recordOffset(0)));
                shares->plan(sample, batch.front().swap);
            }
            for (int t = 0; t < mThreads; ++t) {
                mFilers.push_back(
                    std::make_unique<Filer>(t, mThreads == 1 || t > 0, *shares, endBound, mData, files.size()));
                const double bytes = shares->fraction(t) * static_cast<double>(records) * kBytesPerEntry;
                mFilers.back()->setReserve(static_cast<std::size_t>(std::min(bytes, static_cast<double>(kReserveMost))));
            }
            shareRetired();
        }

        opened += records;
        for (const auto& filer : mFilers)
            filer->setMostRecords(opened);
        fileBatch(batch, records);
        for (FILE* stream : streams)
            std::fclose(stream);
    }

    for (const auto& filer : mFilers) {
        filer->handOver();
        const auto& results = filer->results();
        for (std::size_t n = 0; n < results.size(); ++n) {
            if (!loads[n].opened)
                continue;
            // Every thread files the same windows; one that ran out of
            // memory stopped early.
            loads[n].read = filer.get() == mFilers.front().get() ? results[n].read : std::min(loads[n].read, results[n].read);
            loads[n].outOfMemory = loads[n].outOfMemory || results[n].outOfMemory;
            loads[n].slices.insert(loads[n].slices.end(), results[n].slices.begin(), results[n].slices.end());
        }
    }
    std::int64_t read = 0;
    for (FileLoad& load : loads) {
        std::sort(load.slices.begin(), load.slices.end(), [](const Slice& a, const Slice& b) { return a.id < b.id; });
        read += load.read;
    }
    mData.entryCount = static_cast<std::int32_t>(
        std::min<std::int64_t>(INT32_MAX, static_cast<std::int64_t>(mData.entryCount) + read));
    return loads;
}

void RecordLoader::fileBatch(const std::vector<OpenFile>& batch, std::int64_t records)
{
    std::vector<Window> windows;
    for (const OpenFile& f : batch) {
        for (std::int64_t first = 0; first < f.records; first += kWindowRecords) {
            const auto count = static_cast<std::size_t>(std::min(kWindowRecords, f.records - first));
            windows.push_back({&f, first, count, first == 0, first + kWindowRecords >= f.records});
        }
    }
    if (windows.empty())
        return;

    const Shares* sorting = mFilers.size() > 1 ? &mFilers.front()->shares() : nullptr;
    const int filers = static_cast<int>(mFilers.size());
    // A small batch costs less to file than threads cost to start: it is
    // held whole, and the parts of the threads are filed one after the
    // other on the calling thread.
    if (filers > 1 && records < kRecordsPerThread) {
        WindowRing whole(windows, sorting, filers, windows.size());
        whole.setThreads(filers);
        for (const auto& filer : mFilers)
            filer->fileWindows(windows.size(), whole, false);
        return;
    }

    // Every thread takes part in every window: a thread that cannot be
    // started leaves its identifiers to be filed afterwards.
    WindowRing ring(windows, sorting, filers, kWindowsAhead);
    std::vector<std::thread> helpers;
    std::size_t started = 1;  // threads filing together, the calling one first
    try {
        for (; started < mFilers.size(); ++started) {
            Filer* filer = mFilers[started].get();
            helpers.emplace_back([filer, &windows, &ring] { filer->fileWindows(windows.size(), ring, true); });
        }
    } catch (const std::system_error&) {
    }
    ring.setThreads(static_cast<int>(started));
    mFilers.front()->fileWindows(windows.size(), ring, false);
    for (std::thread& helper : helpers)
        helper.join();
    std::vector<unsigned char> buffer;
    for (std::size_t t = started; t < mFilers.size(); ++t) {
        for (std::size_t w = 0; w < windows.size(); ++w) {
            ring.read(w, buffer);
            mFilers[t]->fileGuarded(windows[w]);
        }
    }
}

void RecordLoader::shareRetired()
{
    // The longest first, each to the thread with the fewest records so far.
    std::vector<Lists::node_type> nodes;
    for (Lists& lists : mRetired)
        while (!lists.empty())
            nodes.push_back(lists.extract(lists.begin()));
    mRetired.clear();
    std::sort(nodes.begin(), nodes.end(), [](const Lists::node_type& a, const Lists::node_type& b) {
        return a.mapped().entries.size() > b.mapped().entries.size();
    });
    // The threads that file; the reading one has no time for it.
    std::vector<Filer*> filers;
    for (const auto& filer : mFilers)
        if (filer->files())
            filers.push_back(filer.get());
    std::vector<std::size_t> load(filers.size(), 0);
    for (Lists::node_type& node : nodes) {
        const auto least = static_cast<std::size_t>(std::min_element(load.begin(), load.end()) - load.begin());
        load[least] += node.mapped().entries.size() + 1;
        filers[least]->takeRetired(std::move(node));
    }
}

void RecordLoader::finishIndex()
{
    for (const auto& filer : mFilers)
        filer->finishIndex(mData.end);
}

} // namespace QARN
