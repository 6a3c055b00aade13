// Record file reader on arbitrary bytes: header, counts, both byte orders,
// truncated records.
#include "FuzzTempDir.h"
#include "RecordFile.h"

#include <QFile>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    clearFuzzScratch();
    const QString path = fuzzScratch().filePath("FUZZ.CAN");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();

    QARN::RecordFile reader;
    reader.readRecordInfo(path);
    QARN::RecordData records;
    reader.readRecordData(records);

    // Every whole 28-byte record is filed once, and kind 0 and 1 records a
    // second time under their pseudo-identifiers.
    std::size_t entries = 0, kindEntries = 0;
    for (const auto& [id, list] : records.ids) {
        entries += list.entries.size();
        for (const QARN::RecordEntry& e : list.entries)
            kindEntries += e.kind <= 1 ? 1 : 0;
    }
    const std::size_t whole = size >= 128 ? (size - 128) / 28 : 0;
    if (entries - kindEntries / 2 != whole || records.entryCount != static_cast<std::int32_t>(whole))
        __builtin_trap();
    return 0;
}
