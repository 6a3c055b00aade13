#pragma once
// MD5 message digests (RFC 1321), used as compact identities of byte blocks
// (fill patterns, bitmaps), never for security. A context takes any number
// of update calls, is finalized once and then gives out its digest until
// init starts it over; misuse is reported on standard error and changes
// nothing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <istream>
#include <string>

// A digest by value: 16 bytes in output order, ordered like memcmp, so it
// can key ordered maps.
struct Md5Hash {
    unsigned char bytes[16] = {};

    bool operator==(const Md5Hash& other) const;
    bool operator!=(const Md5Hash& other) const { return !(*this == other); }
    bool operator<(const Md5Hash& other) const;
};

class Md5
{
public:
    Md5();
    // Digest the whole input at once. The C stream is read to its end and
    // closed (the caller gives it up); the C++ streams are left at their end.
    explicit Md5(FILE* file);
    explicit Md5(std::istream& stream);
    explicit Md5(std::ifstream& stream);

    void init();
    void update(const unsigned char* bytes, std::size_t length);
    // Reads in 1024-byte blocks until a read gives nothing, then fclose.
    void update(FILE* file);
    // Reads in 1024-byte blocks while the stream is good.
    void update(std::istream& stream);
    void update(std::ifstream& stream);
    void finalize();

    // A new[] copy of the 16 digest bytes for the caller to delete[];
    // NULL (and a message) before finalize.
    unsigned char* raw_digest() const;
    // 32 lower-case hexadecimal characters; empty (and a message) before finalize.
    std::string hex_digest() const;

    // init, update with the bytes, finalize: the digest of one buffer.
    Md5Hash getMd5(const unsigned char* bytes, std::size_t length);

private:
    void transform(const unsigned char block[64]);

    uint32_t state[4];
    uint32_t count[2];        // bits digested, low word first
    unsigned char buffer[64]; // the block being filled
    unsigned char digest[16];
    unsigned char finalized;
};

// The hexadecimal digest of a whole stream.
std::string getMd5(std::ifstream& stream);
// True when the stream's hexadecimal digest equals `hexDigest` exactly
// (lower case: upper-case letters do not match).
bool filesMatch(std::ifstream& stream, const std::string& hexDigest);
