#pragma once
// Byte order of the binary view files: every number is a 32-bit integer or
// float, most significant byte first. The P* functions are the stdio
// primitives that editing hosts use on an open file; the runtime's own
// readers go through the checked cursor (files/fileCursor.h) and its
// writer through a byte buffer (files/byteSink.h).
#include <stdint.h>
#include <stdio.h>

extern "C" {

// The int32 read, or -1 when fewer than four bytes remain.
int PGetFInt(FILE* stream);
// The float32 read; 0 when fewer than four bytes remain.
float PGetFFloat(FILE* stream);
// Reads n bytes into the field and sets its byte n-1 to 0 (a short read
// leaves the rest of the field zero). n below 1 reads nothing. Returns 0.
int PGetFString(char* field, FILE* stream, int n);
// Write 4, 4 and n bytes; 0, or -1 when the stream took fewer.
int PPutFInt(int value, FILE* stream);
int PPutFFloat(FILE* stream, float value);
int PPutFString(const char* buffer, FILE* stream, int n);

} // extern "C"

namespace viewfile {

inline uint32_t loadBig32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

inline void storeBig32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

uint32_t floatBits(float value);
float bitsFloat(uint32_t bits);

} // namespace viewfile
