#pragma once
// Reads the records of a list of record files into a data set on several
// threads at once. The calling thread reads the files window by window into
// shared buffers (ahead while the others file), sorts each window's records
// by the thread that files them and reports the progress; every other
// thread files the identifiers given to it (the two kind lists among them),
// so each list fills in file order on one thread and no list is shared.
// Alone, the calling thread files everything itself; a load too small to
// pay for starting threads is held whole and filed thread part by thread
// part on the calling thread. Each list's per-second
// index is built as its records arrive. The lists hold what reading the
// files one after the other with RecordFile::readRecordData gives.

#include "IndexBuilder.h"
#include "RecordData.h"
#include "RecordFile.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace QARN {

class RecordLoader {
public:
    // The records one file put into one list (kind lists left out).
    struct Slice {
        std::uint32_t id;
        const RecordIdList* list;
        std::size_t from;  // positions in the list's entries
        std::size_t to;
        double low;        // lowest and highest stamp among them
        double high;
    };
    // What one file gave.
    struct FileLoad {
        bool opened = false;
        std::int64_t records = 0;  // N of the file
        std::int64_t read = 0;     // records read: fewer when the file shrank
        bool outOfMemory = false;
        std::vector<Slice> slices;  // by identifier
    };

    using Lists = std::map<std::uint32_t, RecordIdList>;

    // `threads` 0: one to read and one to file per few hundred thousand
    // records, at most as many as the cores this process may run on.
    RecordLoader(RecordData& data, int threads);
    ~RecordLoader();

    // Lists of an earlier load to be freed by the threads before they file:
    // freeing a large data set on one thread costs about as much as reading.
    void retire(Lists lists);

    // Appends the records of the files, in order, to the data set, whose
    // lists must be empty; reports the progress of each file through the
    // kernel registry. No index slot is written past the second of
    // `endBound` before finishIndex.
    std::vector<FileLoad> read(const std::vector<RecordFile*>& files, double endBound);
    // Gives every list the index slots for the data set's end (call once
    // the end is settled).
    void finishIndex();

    int threads() const { return mThreads; }
    // The cores this process may run on.
    static int availableCores();

    struct OpenFile;

private:
    class Filer;

    // Files the records of a batch of open files on every thread.
    void fileBatch(const std::vector<OpenFile>& batch, std::int64_t records);
    // Hands the retired lists to the threads.
    void shareRetired();

    RecordData& mData;
    int mThreads;
    std::vector<std::unique_ptr<Filer>> mFilers;
    std::vector<Lists> mRetired;
};

} // namespace QARN
