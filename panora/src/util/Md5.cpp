/*
 * Computes MD5 digests. update feeds bytes into a 64-byte buffer and runs transform on each full
 * block. finalize appends the padding and bit count through update itself, and the accessors read
 * the result. state, count, buffer and the finalized flag are shared by every method, so calls go
 * init, any updates, finalize, then reads. The stream constructors do all three steps at once.
 */
#include "util/Md5.h"

#include <cstring>
#include <iostream>

namespace {

// Sines table of RFC 1321: floor(|sin(i + 1)| * 2^32).
constexpr uint32_t kSines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// Per-round rotation amounts, four per round.
constexpr int kShifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

constexpr std::size_t kStreamBlock = 1024;

const char kNotFinalized[] = "finalized the digest!";

// n is always one of the kShifts values, 4 to 23, so neither shift reaches 32.
uint32_t rotateLeft(uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

// Little-endian: the word 0x01020304 becomes the bytes 04 03 02 01.
void encodeWords(unsigned char* out, const uint32_t* in, std::size_t words)
{
    for (std::size_t i = 0; i < words; ++i)
        for (int b = 0; b < 4; ++b)
            out[4 * i + b] = static_cast<unsigned char>(in[i] >> (8 * b));
}

} // namespace

bool Md5Hash::operator==(const Md5Hash& other) const
{
    return std::memcmp(bytes, other.bytes, sizeof bytes) == 0;
}

bool Md5Hash::operator<(const Md5Hash& other) const
{
    return std::memcmp(bytes, other.bytes, sizeof bytes) < 0;
}

Md5::Md5()
{
    init();
}

Md5::Md5(FILE* file)
{
    init();
    update(file);
    finalize();
}

Md5::Md5(std::istream& stream)
{
    init();
    update(stream);
    finalize();
}

Md5::Md5(std::ifstream& stream)
{
    init();
    update(stream);
    finalize();
}

void Md5::init()
{
    state[0] = 0x67452301;
    state[1] = 0xefcdab89;
    state[2] = 0x98badcfe;
    state[3] = 0x10325476;
    count[0] = count[1] = 0;
    std::memset(buffer, 0, sizeof buffer);
    std::memset(digest, 0, sizeof digest);
    finalized = 0;
}

void Md5::update(const unsigned char* bytes, std::size_t length)
{
    // After finalize the call only reports and returns; the context must be started over with init
    // before it takes more bytes.
    if (finalized) {
        std::cerr << "Md5::update:  Can't update a finalized digest!" << std::endl;
        return;
    }
    // index is the number of bytes already in buffer. count holds bits, so >> 3 gives bytes and &
    // 0x3F the place in the current block; e.g. after 70 bytes count[0] = 560 and index = 6.
    std::size_t index = (count[0] >> 3) & 0x3F;
    // The bit count is carried across the two 32-bit words as one 64-bit number and wraps modulo
    // 2^64.
    const uint64_t bits = ((static_cast<uint64_t>(count[1]) << 32) | count[0]) + static_cast<uint64_t>(length) * 8u;
    count[0] = static_cast<uint32_t>(bits);
    count[1] = static_cast<uint32_t>(bits >> 32);

    std::size_t used = 0;
    const std::size_t room = 64 - index;
    // When the new bytes complete the buffer, it is filled and transformed first. E.g. index 6 and
    // length 100: 58 bytes fill it, a further whole block would need 122 bytes, so the remaining
    // 42 are buffered at index 0.
    if (length >= room) {
        std::memcpy(buffer + index, bytes, room);
        transform(buffer);
        // Whole blocks straight from the caller's bytes.
        for (used = room; used + 63 < length; used += 64)
            transform(bytes + used);
        index = 0;
    }
    if (length > used)
        std::memcpy(buffer + index, bytes + used, length - used);
}

void Md5::update(FILE* file)
{
    if (file == nullptr)
        return;
    unsigned char block[kStreamBlock];
    std::size_t got;
    // fread returns 0 at the end and on an error alike; either way the file is then closed, so the
    // caller must not close it again.
    while ((got = std::fread(block, 1, sizeof block, file)) > 0)
        update(block, got);
    std::fclose(file);
}

void Md5::update(std::istream& stream)
{
    unsigned char block[kStreamBlock];
    // The last read may be short and set eof; its gcount bytes are still digested before the loop
    // ends.
    while (stream.good()) {
        stream.read(reinterpret_cast<char*>(block), sizeof block);
        update(block, static_cast<std::size_t>(stream.gcount()));
    }
}

void Md5::update(std::ifstream& stream)
{
    update(static_cast<std::istream&>(stream));
}

void Md5::finalize()
{
    if (finalized) {
        std::cerr << "Md5::finalize:  Already finalized this digest!" << std::endl;
        return;
    }
    // padding is 0x80 and then zeros.
    static const unsigned char padding[64] = {0x80};
    unsigned char bitCount[8];
    // The bit count is taken before padding, because the padding update raises count.
    encodeWords(bitCount, count, 2);
    const std::size_t index = (count[0] >> 3) & 0x3F;
    // Bytes are added until the length is 56 modulo 64, leaving room for the 8-byte count; e.g.
    // index 60 takes 120 - 60 = 60 bytes and ends at 56 in the next block.
    update(padding, index < 56 ? 56 - index : 120 - index);
    update(bitCount, 8);
    encodeWords(digest, state, 4);
    std::memset(buffer, 0, sizeof buffer);
    // Set only at the end, because the padding and count go through update, which refuses a
    // finalized context.
    finalized = 1;
}

unsigned char* Md5::raw_digest() const
{
    if (!finalized) {
        std::cerr << "Md5::raw_digest:  Can't get digest if you haven't " << kNotFinalized << std::endl;
        return nullptr;
    }
    auto* copy = new unsigned char[16];
    std::memcpy(copy, digest, 16);
    return copy;
}

std::string Md5::hex_digest() const
{
    if (!finalized) {
        std::cerr << "Md5::hex_digest:  Can't get digest if you haven't " << kNotFinalized << std::endl;
        return std::string();
    }
    static const char digits[] = "0123456789abcdef";
    std::string hex(32, '0');
    // Each byte gives two characters, high nibble first.
    for (int i = 0; i < 16; ++i) {
        hex[2 * i] = digits[digest[i] >> 4];
        hex[2 * i + 1] = digits[digest[i] & 0x0F];
    }
    return hex;
}

Md5Hash Md5::getMd5(const unsigned char* bytes, std::size_t length)
{
    // Starts with init, so a context that is already finalized can be reused; the digest also
    // stays readable in the context afterwards.
    init();
    update(bytes, length);
    finalize();
    Md5Hash hash;
    std::memcpy(hash.bytes, digest, sizeof hash.bytes);
    return hash;
}

void Md5::transform(const unsigned char block[64])
{
    uint32_t x[16];
    // Message words are read little-endian from the block.
    for (int i = 0; i < 16; ++i)
        x[i] = static_cast<uint32_t>(block[4 * i]) | static_cast<uint32_t>(block[4 * i + 1]) << 8
            | static_cast<uint32_t>(block[4 * i + 2]) << 16 | static_cast<uint32_t>(block[4 * i + 3]) << 24;

    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    // Each of the 64 steps mixes one message word chosen by its round's index formula, then turns
    // the four registers; e.g. step 17, in round 1, takes word (5 * 17 + 1) % 16 = 6.
    for (int i = 0; i < 64; ++i) {
        const int round = i / 16;
        uint32_t f;
        int word;
        switch (round) {
        case 0: f = (b & c) | (~b & d); word = i; break;
        case 1: f = (b & d) | (c & ~d); word = (5 * i + 1) % 16; break;
        case 2: f = b ^ c ^ d; word = (3 * i + 5) % 16; break;
        default: f = c ^ (b | ~d); word = (7 * i) % 16; break;
        }
        const uint32_t next = b + rotateLeft(a + f + kSines[i] + x[word], kShifts[round][i % 4]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    // The block's result is added to the running state, not stored over it.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

std::string getMd5(std::ifstream& stream)
{
    return Md5(stream).hex_digest();
}

bool filesMatch(std::ifstream& stream, const std::string& hexDigest)
{
    return getMd5(stream) == hexDigest;
}
