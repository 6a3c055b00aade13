#pragma once
// Builds record files byte by byte for the tests, in either byte order,
// independently of the sample-card generator.

#include <QDateTime>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace recordbytes {

struct Header {
    std::uint16_t mark = 0xABBA;
    int year = 2024, month = 5, day = 17, hour = 9, minute = 12, second = 4;
    std::uint32_t stampHigh = 0, stampLow = 0;
    std::int32_t busType = 3;
    std::uint32_t ecuSerial = 0x01020304;
    std::string texts[6] = {"PARTA", "ECUTYPE", "ENGSER", "ENGTYPE", "PARTB", "DEZ"};
};

// A header dated `date`; every date and time field 0 when it is invalid.
inline Header headerDated(const QDateTime& date)
{
    Header h;
    if (date.isValid()) {
        h.year = date.date().year();
        h.month = date.date().month();
        h.day = date.date().day();
        h.hour = date.time().hour();
        h.minute = date.time().minute();
        h.second = date.time().second();
    } else {
        h.year = h.month = h.day = h.hour = h.minute = h.second = 0;
    }
    return h;
}

struct Record {
    std::uint8_t data[8] = {10, 7, 0, 1, 0x12, 0x34, 0x56, 0x78};
    std::uint8_t byte8 = 8, byte9 = 0;
    std::uint16_t kind = 2;
    std::uint32_t canId = 1039;
    std::uint16_t word16 = 0x1617, word18 = 0x1819;
    std::uint32_t stampHigh = 0, stampLow = 0;
};

class Writer {
public:
    explicit Writer(bool bigEndian) : mBig(bigEndian) {}

    void u8(std::vector<std::uint8_t>& out, std::size_t at, std::uint8_t v) { out[at] = v; }
    void u16(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t v)
    {
        out[at] = static_cast<std::uint8_t>(mBig ? v >> 8 : v);
        out[at + 1] = static_cast<std::uint8_t>(mBig ? v : v >> 8);
    }
    void u32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (mBig ? 24 - 8 * i : 8 * i));
    }

    std::vector<std::uint8_t> header(const Header& h)
    {
        std::vector<std::uint8_t> out(128, 0);
        u16(out, 0, h.mark);
        u16(out, 2, 0x7777);
        u32(out, 8, 0xFFFFFFFF);
        u16(out, 12, static_cast<std::uint16_t>(h.year));
        u8(out, 14, static_cast<std::uint8_t>(h.month));
        u8(out, 15, static_cast<std::uint8_t>(h.day));
        u8(out, 16, static_cast<std::uint8_t>(h.hour));
        u8(out, 17, static_cast<std::uint8_t>(h.minute));
        u8(out, 18, static_cast<std::uint8_t>(h.second));
        u32(out, 20, h.stampHigh);
        u32(out, 24, h.stampLow);
        u32(out, 28, static_cast<std::uint32_t>(h.busType));
        u32(out, 32, h.ecuSerial);
        const std::size_t at[6] = {36, 49, 62, 75, 88, 101};
        const std::size_t size[6] = {13, 13, 13, 13, 13, 7};
        for (int i = 0; i < 6; ++i)
            std::memcpy(out.data() + at[i], h.texts[i].data(), std::min(size[i], h.texts[i].size()));
        return out;
    }

    void append(std::vector<std::uint8_t>& out, const Record& r)
    {
        const std::size_t at = out.size();
        out.resize(at + 28);
        std::memcpy(out.data() + at, r.data, 8);
        u8(out, at + 8, r.byte8);
        u8(out, at + 9, r.byte9);
        u16(out, at + 10, r.kind);
        u32(out, at + 12, r.canId);
        u16(out, at + 16, r.word16);
        u16(out, at + 18, r.word18);
        u32(out, at + 20, r.stampHigh);
        u32(out, at + 24, r.stampLow);
    }

private:
    bool mBig;
};

// Stamp words of a time in seconds (31.25 ns ticks).
inline void setTime(Record& r, double seconds)
{
    const auto ticks = static_cast<std::uint64_t>(seconds * 32e6 + 0.5);
    r.stampHigh = static_cast<std::uint32_t>(ticks >> 32);
    r.stampLow = static_cast<std::uint32_t>(ticks);
}

inline bool hostIsLittle()
{
    const std::uint16_t probe = 1;
    std::uint8_t first;
    std::memcpy(&first, &probe, 1);
    return first == 1;
}

inline bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// A file of `count` records at 0.1 s spacing, identifier and kind as given.
inline std::vector<std::uint8_t> simpleFile(bool bigEndian, const Header& header, int count,
                                            double firstTime = 1.0, std::uint32_t canId = 1039)
{
    Writer w(bigEndian);
    std::vector<std::uint8_t> bytes = w.header(header);
    for (int i = 0; i < count; ++i) {
        Record r;
        r.canId = canId;
        setTime(r, firstTime + 0.1 * i);
        r.data[3] = static_cast<std::uint8_t>(i);
        w.append(bytes, r);
    }
    return bytes;
}

} // namespace recordbytes
