#pragma once
// One record file of a data card: a 128-byte header followed by fixed
// 28-byte records, one per CAN frame, in the byte order of the unit that
// wrote it (marked by the header's first word). Reads the header into a
// RecordInfo and the records into a RecordData.

#include "RecordData.h"

#include <QString>

#include <cstdint>
#include <cstdio>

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

} // namespace QARN
