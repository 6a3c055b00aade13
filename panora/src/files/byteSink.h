#pragma once
// The bytes of a binary view file as the writer builds them: big-endian
// numbers and text fields whose bytes after the text are zero.
#include "files/convert.h"

#include <stddef.h>
#include <stdint.h>
#include <vector>

namespace viewfile {

class ByteSink {
public:
    void i32(int32_t value);
    void f32(float value);
    void floats(const float* values, int n);
    void zeros(size_t n);
    void bytes(const void* data, size_t n);
    // A char[n] field: at most n - 1 characters of `text` (up to its NUL or
    // the end of its `capacity` bytes), then zeros up to n.
    void field(const char* text, size_t capacity, size_t n);
    void field(const char* text, size_t n) { field(text, n, n); }

    const std::vector<uint8_t>& data() const { return m_bytes; }
    void clear() { m_bytes.clear(); }

private:
    std::vector<uint8_t> m_bytes;
};

} // namespace viewfile
