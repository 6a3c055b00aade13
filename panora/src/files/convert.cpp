/*
 * Converts between host integers and floats and the big-endian 32-bit fields of view files, for
 * callers that hold an open stdio stream. Each read takes exactly four bytes (or n for a string),
 * and each write reports whether the stream took all of them.
 */
#include "files/convert.h"

#include <cstdio>
#include <cstring>

namespace viewfile {

uint32_t floatBits(float value)
{
    uint32_t bits;
    // memcpy copies the float's bit pattern without reading a float through an integer pointer;
    // for example, 1.0f gives 0x3F800000.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float bitsFloat(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace viewfile

using namespace viewfile;

extern "C" {

int PGetFInt(FILE* stream)
{
    uint8_t bytes[4];
    if (!stream || std::fread(bytes, 1, sizeof bytes, stream) != sizeof bytes)
        return -1;
    // The four bytes load as an unsigned word, and the cast reinterprets it: FF FF FF FE gives -2.
    return static_cast<int32_t>(loadBig32(bytes));
}

float PGetFFloat(FILE* stream)
{
    uint8_t bytes[4];
    if (!stream || std::fread(bytes, 1, sizeof bytes, stream) != sizeof bytes)
        return 0.0f;
    return bitsFloat(loadBig32(bytes));
}

int PGetFString(char* field, FILE* stream, int n)
{
    if (!field || n < 1)
        return 0;
    const size_t got = stream ? std::fread(field, 1, size_t(n), stream) : 0;
    // Zeroes whatever a short read left unfilled: with n = 8 and 3 bytes read, bytes 3 to 7 become
    // 0.
    std::memset(field + got, 0, size_t(n) - got);
    // The last byte is forced to NUL even after a full read, so an n-byte field holds at most n -
    // 1 characters.
    field[n - 1] = '\0';
    return 0;
}

int PPutFInt(int value, FILE* stream)
{
    uint8_t bytes[4];
    storeBig32(bytes, static_cast<uint32_t>(value));
    return stream && std::fwrite(bytes, 1, sizeof bytes, stream) == sizeof bytes ? 0 : -1;
}

int PPutFFloat(FILE* stream, float value)
{
    uint8_t bytes[4];
    storeBig32(bytes, floatBits(value));
    return stream && std::fwrite(bytes, 1, sizeof bytes, stream) == sizeof bytes ? 0 : -1;
}

int PPutFString(const char* buffer, FILE* stream, int n)
{
    if (n < 1)
        return 0;
    if (!buffer || !stream)
        return -1;
    return std::fwrite(buffer, 1, size_t(n), stream) == size_t(n) ? 0 : -1;
}

} // extern "C"
