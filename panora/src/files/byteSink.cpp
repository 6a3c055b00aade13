/*
 * Appends every value to one growing byte vector: each int32 goes through storeBig32 as four
 * big-endian bytes, and each float as its bit pattern from floatBits. Text fields are written as
 * their characters followed by zero padding.
 */
#include "files/byteSink.h"

#include <algorithm>
#include <cstring>

namespace viewfile {

void ByteSink::i32(int32_t value)
{
    const size_t at = m_bytes.size();
    m_bytes.resize(at + 4);
    storeBig32(m_bytes.data() + at, static_cast<uint32_t>(value));
}

void ByteSink::f32(float value)
{
    i32(static_cast<int32_t>(floatBits(value)));
}

void ByteSink::floats(const float* values, int n)
{
    for (int i = 0; i < n; ++i)
        f32(values[i]);
}

void ByteSink::zeros(size_t n)
{
    m_bytes.insert(m_bytes.end(), n, 0);
}

void ByteSink::bytes(const void* data, size_t n)
{
    const auto* from = static_cast<const uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), from, from + n);
}

void ByteSink::field(const char* text, size_t capacity, size_t n)
{
    if (n == 0)
        return;
    // Capping at n - 1 always leaves at least one zero byte: with n 4, "abcdef" becomes "abc" and
    // a NUL. A null text writes n zeros.
    const size_t length = text ? strnlen(text, std::min(capacity, n - 1)) : 0;
    bytes(text, length);
    zeros(n - length);
}

} // namespace viewfile
