// Card directory scan on a packed set of files: suffixes, undated files,
// date repair and cycles, then every cycle's files read back.
#include "CardContainer.h"
#include "PackedCardScratch.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QDir& dir = unpackCardIntoScratch(data, size);

    QARN::CardContainer& card = QARN::CardContainer::instance();
    if (!card.readContainer(dir.path()))
        __builtin_trap();
    std::size_t listed = 0;
    for (const auto& [number, cycle] : card.recordCycles()) {
        listed += cycle.files.size();
        QARN::RecordData records;
        for (QARN::RecordFile file : cycle.files)
            file.readRecordData(records);
    }
    // Every record file lands in exactly one cycle.
    if (listed != card.files.size())
        __builtin_trap();
    return 0;
}
