/*
 * Encodes a 128-byte file header and 28-byte frame records, with multi-byte fields in the chosen
 * byte order. RecordFileWriter gathers the header and its records in one buffer and writes that
 * buffer to the file when it reaches 1 MiB and on close. Records written before open, or after
 * close, are refused.
 */
#include "CardWriter.h"

#include <cstring>

namespace samplecard {

namespace {

// Writes at fixed offsets into the caller's buffer without bounds checks, so the buffer must hold
// every offset used.
class Encoder {
public:
    Encoder(unsigned char* out, ByteOrder order) : mOut(out), mOrder(order) {}

    void u8(std::size_t at, std::uint8_t v) { mOut[at] = v; }
    void u16(std::size_t at, std::uint16_t v)
    {
        if (mOrder == ByteOrder::Big) {
            mOut[at] = static_cast<unsigned char>(v >> 8);
            mOut[at + 1] = static_cast<unsigned char>(v);
        } else {
            mOut[at] = static_cast<unsigned char>(v);
            mOut[at + 1] = static_cast<unsigned char>(v >> 8);
        }
    }
    void u32(std::size_t at, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i) {
            // Big order with i = 0 shifts by 24, putting the most significant byte first; Little
            // order with i = 0 shifts by 0.
            const int shift = mOrder == ByteOrder::Big ? 24 - 8 * i : 8 * i;
            mOut[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v >> shift);
        }
    }
    void text(std::size_t at, std::size_t size, const std::string& s)
    {
        // Zero-fills the field, then copies at most size bytes, so a string of size or more
        // characters leaves no terminating zero.
        std::memset(mOut + at, 0, size);
        std::memcpy(mOut + at, s.data(), s.size() < size ? s.size() : size);
    }

private:
    unsigned char* mOut;
    ByteOrder mOrder;
};

} // namespace

std::vector<unsigned char> encodeHeader(const FileHeader& h, ByteOrder order)
{
    // Bytes the header never sets, such as 19 and 108 to 127, stay zero.
    std::vector<unsigned char> out(128, 0);
    Encoder e(out.data(), order);
    e.u16(0, 0xABBA);
    e.u16(2, 1);            // format version
    e.u16(4, h.sequence);
    e.u16(6, 0);
    e.u32(8, 0);
    e.u16(12, static_cast<std::uint16_t>(h.year));
    e.u8(14, static_cast<std::uint8_t>(h.month));
    e.u8(15, static_cast<std::uint8_t>(h.day));
    e.u8(16, static_cast<std::uint8_t>(h.hour));
    e.u8(17, static_cast<std::uint8_t>(h.minute));
    e.u8(18, static_cast<std::uint8_t>(h.second));
    e.u32(20, h.stampHigh);
    e.u32(24, h.stampLow);
    e.u32(28, static_cast<std::uint32_t>(h.busType));
    e.u32(32, h.ecuSerial);
    e.text(36, 13, h.softwarePartA);
    e.text(49, 13, h.ecuType);
    e.text(62, 13, h.engineSerial);
    e.text(75, 13, h.engineType);
    e.text(88, 13, h.softwarePartB);
    e.text(101, 7, h.dezSwVersion);
    return out;
}

void encodeRecord(const Frame& f, ByteOrder order, unsigned char out[28])
{
    Encoder e(out, order);
    // The eight payload bytes are copied as they are, whatever the byte order.
    std::memcpy(out, f.data, 8);
    e.u8(8, f.length);
    e.u8(9, f.channel);
    e.u16(10, f.kind);
    e.u32(12, f.canId);
    e.u16(16, 0);
    e.u16(18, 0);
    e.u32(20, static_cast<std::uint32_t>(f.ticks >> 32));
    e.u32(24, static_cast<std::uint32_t>(f.ticks));
}

RecordFileWriter::~RecordFileWriter()
{
    close();
}

bool RecordFileWriter::open(const std::string& path, const FileHeader& header, ByteOrder order)
{
    // Closing first writes out and closes any file still open.
    close();
    mFile = std::fopen(path.c_str(), "wb");
    if (!mFile)
        return false;
    mOrder = order;
    mRecords = 0;
    // The header stays in the buffer until the first flush.
    mBuffer = encodeHeader(header, order);
    return true;
}

bool RecordFileWriter::write(const Frame& frame)
{
    if (!mFile)
        return false;
    unsigned char record[28];
    encodeRecord(frame, mOrder, record);
    mBuffer.insert(mBuffer.end(), record, record + 28);
    ++mRecords;
    // Once the buffer reaches 1 << 20 bytes, the result is whether the flush wrote everything.
    return mBuffer.size() < (1u << 20) || flush();
}

bool RecordFileWriter::flush()
{
    const bool ok = std::fwrite(mBuffer.data(), 1, mBuffer.size(), mFile) == mBuffer.size();
    mBuffer.clear();
    return ok;
}

bool RecordFileWriter::close()
{
    if (!mFile)
        return true;
    bool ok = flush();
    // fclose runs even after a failed flush; either failure makes the result false.
    ok = std::fclose(mFile) == 0 && ok;
    mFile = nullptr;
    return ok;
}

} // namespace samplecard
