#pragma once
// One record file of a data card: a 128-byte header followed by fixed
// 28-byte records, one per CAN frame, in the byte order of the unit that
// wrote it (marked by the header's first word). Reads the header into a
// RecordInfo and the records into a RecordData.

#include "Kernel.h"
#include "RecordData.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace QARN {

class RecordFile {
public:
    static constexpr int kHeaderSize = 128;
    static constexpr int kRecordSize = 28;
    static constexpr std::uint16_t kByteOrderMark = 0xABBA;

    // Reads the header with the first and last record times.
    void readRecordInfo(const QString& path);
    // Appends the records of the file at the stored path to `data`.
    void readRecordData(RecordData& data);
    // What readRecordData does before the records: opens the file at the
    // stored path and reads its header again without stamps; the stream
    // stands at the first record and records() tells how many there are.
    // Null, with nothing printed, when the file cannot be opened.
    FILE* openRecordData();
    // The reader's lines for a file that cannot be opened, one that ended
    // after `read` records, and records that did not fit in memory.
    void reportNotOpened() const;
    void reportShortRead(std::int64_t read) const;
    void reportOutOfMemory(std::int64_t read) const;
    // Records in the file opened last (64 bits: files of 2 GiB and more).
    std::int64_t records() const { return totalRecords; }
    // One stored record into an entry, fields reversed when swapBytes.
    static void decodeRecord(const unsigned char* stored, bool swapBytes, RecordEntry& entry)
    {
        std::memcpy(static_cast<void*>(&entry), stored, kRecordSize);
        if (swapBytes) {
            entry.kind = __builtin_bswap16(entry.kind);
            entry.canId = __builtin_bswap32(entry.canId);
            entry.word16 = __builtin_bswap16(entry.word16);
            entry.word18 = __builtin_bswap16(entry.word18);
            entry.stampHigh = __builtin_bswap32(entry.stampHigh);
            entry.stampLow = __builtin_bswap32(entry.stampLow);
        }
        entry.time = stampSeconds(entry.stampHigh, entry.stampLow);
        entry.tenths = tenthsOf(entry.time);
        entry.flag = 0;
    }

    // Header reader on an open stream at offset 0; leaves it at the first
    // record. Always 1.
    int readInfo(FILE* file, bool withTimes);
    // Record reader from the stream position; 1, or 0 when the records
    // could not be held in memory.
    int readData(FILE* file, RecordData& data);

    RecordInfo& recordInfo() { return info; }
    const RecordInfo& recordInfo() const { return info; }
    void setRecordInfo(const RecordInfo& other) { info = other; }

    // Stream field readers: 1, or 0 with a zero target when the bytes are
    // not there. 16- and 32-bit values are reversed when swapBytes is set.
    int getChar(FILE* file, std::int8_t& value);
    int getUChar(FILE* file, std::uint8_t& value);
    int getShort(FILE* file, std::int16_t& value);
    int getUShort(FILE* file, std::uint16_t& value);
    int getInt(FILE* file, std::int32_t& value);
    int getUInt(FILE* file, std::uint32_t& value);
    // Reads n bytes into buffer and terminates it at n (buffer holds n + 1).
    int getString(FILE* file, char* buffer, int n);

    // Block field readers at `pos`, which they advance. The caller hands a
    // block that holds the bytes: they do no bounds checks.
    int getbChar(const unsigned char* block, int& pos, std::int8_t& value);
    int getbUChar(const unsigned char* block, int& pos, std::uint8_t& value);
    int getbShort(const unsigned char* block, int& pos, std::int16_t& value);
    int getbUShort(const unsigned char* block, int& pos, std::uint16_t& value);
    int getbInt(const unsigned char* block, int& pos, std::int32_t& value);
    int getbUInt(const unsigned char* block, int& pos, std::uint32_t& value);
    int getbString(const unsigned char* block, int& pos, char* buffer, int n);

    // Seconds of a stamp: 31.25 ns ticks, high word counting 2^32 ticks.
    static double stampSeconds(std::uint32_t high, std::uint32_t low)
    {
        return low * 31.25 * 1e-9 + high * 134.217728;
    }

    // Records of a file of `size` bytes; below 1 for files without records.
    static std::int64_t recordsForSize(std::int64_t size)
    {
        return (size - kHeaderSize) / kRecordSize;
    }

    RecordInfo info;
    bool swapBytes = false;
    std::int32_t recordCount = 0;  // as in info (clamped to 32 bits)
    std::int32_t progress = 0;
    std::int32_t lastProgress = 0;

private:
    // Opens a regular file for reading; null (errno set) otherwise.
    static FILE* openRecordFile(const QString& path, std::int64_t& size);
    void takeCount(std::int64_t size);

    std::int64_t totalRecords = 0;  // N in 64 bits: files of 2 GiB and more
};

// The whole percentages a file reports while its records are filed: record
// i (from 0) of n stands at Kernel::percent(i, n), and a value is reported
// when it differs from the last one (0 at first). So a file reports at most
// 1 to 99, each once.
class FileProgress {
public:
    explicit FileProgress(std::int64_t records) : mRecords(records) {}

    // Reports, in order, every value that the records before `done` reach.
    template <typename Report>
    void advance(std::int64_t done, Report report)
    {
        while (mNext < done) {
            const std::int32_t p = at(mNext);
            if (p != mLast) {
                mLast = p;
                report(p);
            }
            mNext = nextChange(mNext, p);
        }
    }
    // The value of the last record counted (0 before any).
    std::int32_t last() const { return mLast; }
    std::int32_t at(std::int64_t record) const
    {
        return Kernel::percent(record, mRecords);
    }

private:
    // The first record after `record` whose value is above p: values never
    // fall, so it is found by halving.
    std::int64_t nextChange(std::int64_t record, std::int32_t p) const;

    std::int64_t mRecords;
    std::int64_t mNext = 0;
    std::int32_t mLast = 0;
};

} // namespace QARN
