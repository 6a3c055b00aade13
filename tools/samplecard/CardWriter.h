#pragma once
// Writes record files as the engine unit does: a 128-byte header and 28-byte
// records, multi-byte fields in the unit's byte order (the frame's own data
// bytes are always stored as sent).

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace samplecard {

enum class ByteOrder { Little, Big };

// Header facts; a date of all zeros is written for a file without one.
struct FileHeader {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::uint32_t stampHigh = 0, stampLow = 0;  // time the file was opened
    std::int32_t busType = 1;
    std::uint32_t ecuSerial = 0;
    std::uint16_t sequence = 0;                 // file number on the card
    std::string softwarePartA, ecuType, engineSerial, engineType, softwarePartB, dezSwVersion;
};

struct Frame {
    std::uint8_t data[8] = {};
    std::uint8_t length = 8;   // stored byte 8
    std::uint8_t channel = 0;  // stored byte 9: lane 0 (A) or 1 (B)
    std::uint16_t kind = 2;
    std::uint32_t canId = 0;
    std::uint64_t ticks = 0;   // 31.25 ns since power-on
};

// Record kinds the sample unit writes.
constexpr std::uint16_t kKindBusError = 0;
constexpr std::uint16_t kKindUnitStatus = 1;
constexpr std::uint16_t kKindData = 2;

constexpr double kTicksPerSecond = 32e6;

std::vector<unsigned char> encodeHeader(const FileHeader& header, ByteOrder order);
void encodeRecord(const Frame& frame, ByteOrder order, unsigned char out[28]);

class RecordFileWriter {
public:
    RecordFileWriter() = default;
    ~RecordFileWriter();
    RecordFileWriter(const RecordFileWriter&) = delete;
    RecordFileWriter& operator=(const RecordFileWriter&) = delete;

    bool open(const std::string& path, const FileHeader& header, ByteOrder order);
    bool write(const Frame& frame);
    bool close();
    std::uint64_t records() const { return mRecords; }

private:
    std::FILE* mFile = nullptr;
    ByteOrder mOrder = ByteOrder::Little;
    std::uint64_t mRecords = 0;
    std::vector<unsigned char> mBuffer;
    bool flush();
};

} // namespace samplecard
