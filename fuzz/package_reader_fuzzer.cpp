// The package reader on bytes from a peer, cut into reads of varying size,
// checked against a plain walk over the same stream: the same packages come
// out, in order and whole, and a header that cannot start a package ends
// the stream exactly where the walk refuses it.
//
// Input: 2 bytes caller capacity (little-endian), 1 byte seed for the read
// sizes, then the stream.
#include "Network/PackageReader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

using ZOLT::Network::kMaxPackagePayload;
using ZOLT::Network::kPackageVersion;
using ZOLT::Network::MsgHeader;
using ZOLT::Network::PackageReader;

namespace {

std::uint64_t le(const std::uint8_t* p, int bytes)
{
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

struct Expected
{
    std::uint32_t code, length, userWord;
    std::uint64_t userValue;
    std::size_t payloadAt;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    const unsigned int capacity = static_cast<unsigned int>(le(data, 2));
    std::uint32_t seed = data[2] | 1u;
    const std::uint8_t* stream = data + 3;
    const std::size_t length = size - 3;

    // The walk: whole packages until the end or a refusal.
    std::vector<Expected> expected;
    bool refusal = false;
    for (std::size_t at = 0; at + 24 <= length;) {
        const std::uint16_t version = static_cast<std::uint16_t>(le(stream + at + 4, 2));
        const std::uint32_t n = static_cast<std::uint32_t>(le(stream + at + 12, 4));
        if (version != kPackageVersion || n > kMaxPackagePayload || n > capacity) {
            refusal = true;
            break;
        }
        if (length - at - 24 < n)
            break;
        expected.push_back({static_cast<std::uint32_t>(le(stream + at + 8, 4)), n,
                            static_cast<std::uint32_t>(le(stream + at, 4)), le(stream + at + 16, 8), at + 24});
        at += 24 + n;
    }

    // One reader for every input: its buffer is a megabyte.
    static PackageReader reader;
    reader.clear();
    std::vector<std::uint8_t> payload(capacity);
    std::size_t delivered = 0;
    bool refused = false;
    for (std::size_t at = 0; at < length && !refused;) {
        seed = seed * 1103515245u + 12345u;
        std::size_t piece = 1 + (seed >> 16) % 97;
        if (piece > length - at)
            piece = length - at;
        unsigned int room = 0;
        unsigned char* space = reader.space(room);
        if (room == 0)
            __builtin_trap();  // a package on its way always fits
        if (piece > room)
            piece = room;
        std::memcpy(space, stream + at, piece);
        reader.commit(static_cast<unsigned int>(piece));
        at += piece;
        for (;;) {
            MsgHeader header;
            header.reserved = 0xABCD;
            const PackageReader::Status s = reader.next(payload.data(), capacity, header);
            if (s == PackageReader::Status::Incomplete)
                break;
            if (s != PackageReader::Status::Delivered) {
                refused = true;
                if (reader.held() != 0)
                    __builtin_trap();
                break;
            }
            if (delivered >= expected.size())
                __builtin_trap();
            const Expected& e = expected[delivered++];
            if (header.code != e.code || header.length != e.length || header.userWord != e.userWord ||
                header.userValue != e.userValue || header.version != kPackageVersion || header.reserved != 0xABCD ||
                (e.length > 0 && std::memcmp(payload.data(), stream + e.payloadAt, e.length) != 0))
                __builtin_trap();
        }
    }
    if (delivered != expected.size() || refused != refusal)
        __builtin_trap();
    return 0;
}
