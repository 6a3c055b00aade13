// Loading a packed card: for every cycle the threaded loader files exactly
// what the file reader reads, on one thread and on several; then each cycle
// and each of its flights is loaded through the card container, index,
// flights and path included.
#include "CardContainer.h"
#include "PackedCardScratch.h"
#include "RecordLoader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

bool sameLists(const QARN::RecordData& a, const QARN::RecordData& b)
{
    if (a.ids.size() != b.ids.size() || a.entryCount != b.entryCount)
        return false;
    for (auto x = a.ids.begin(), y = b.ids.begin(); x != a.ids.end(); ++x, ++y) {
        if (x->first != y->first || x->second.entries.size() != y->second.entries.size())
            return false;
        for (std::size_t j = 0; j < x->second.entries.size(); ++j) {
            const QARN::RecordEntry& e = x->second.entries[j];
            const QARN::RecordEntry& f = y->second.entries[j];
            if (std::memcmp(&e, &f, QARN::RecordFile::kRecordSize) != 0 || e.tenths != f.tenths
                || std::memcmp(&e.time, &f.time, sizeof e.time) != 0)
                return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QDir& dir = unpackCardIntoScratch(data, size);

    QARN::CardContainer& card = QARN::CardContainer::instance();
    if (!card.readContainer(dir.path()))
        __builtin_trap();
    for (const auto& [number, cycle] : card.recordCycles()) {
        QARN::RecordData read;
        for (QARN::RecordFile file : cycle.files)
            file.readRecordData(read);
        for (const int threads : {1, 3}) {
            std::vector<QARN::RecordFile> files(cycle.files.begin(), cycle.files.end());
            std::vector<QARN::RecordFile*> order;
            for (QARN::RecordFile& file : files)
                order.push_back(&file);
            QARN::RecordData loaded;
            QARN::RecordLoader loader(loaded, threads);
            loader.read(order, 0.0);
            loader.finishIndex();
            if (!sameLists(read, loaded))
                __builtin_trap();
        }
        card.loadThreads = 3;
        card.loadCycle(number, -1);
        for (std::size_t f = 0; f < card.cycles[number].flights.size(); ++f)
            card.loadCycle(number, static_cast<std::int32_t>(f));
        card.loadThreads = 0;
    }
    return 0;
}
