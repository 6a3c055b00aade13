/*
 * Implements the checked cursor: every read goes through take(), which refuses once a fault is
 * kept or when fewer bytes remain than asked for, and the number readers decode what it returns as
 * big-endian. Over memory, take() returns a pointer into the caller's block; over a stream it
 * fills m_taken, which the next take overwrites. The fault table is built from the same X-macro
 * list as the Fault enum, so the enum value indexes its own row.
 */
#include "files/fileCursor.h"

#include "files/convert.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

namespace viewfile {

namespace {

struct FaultRow {
    int result;
    const char* reason;
};

// Rows follow PX_FILE_FAULTS order, the same order that numbers the enum, so row i holds the
// result and reason of Fault value i.
const FaultRow kFaults[] = {
#define PX_FILE_FAULT_ROW(name, result, reason) {result, reason},
    PX_FILE_FAULTS(PX_FILE_FAULT_ROW)
#undef PX_FILE_FAULT_ROW
};

} // namespace

int faultResult(Fault fault)
{
    return kFaults[static_cast<int>(fault)].result;
}

const char* faultReason(Fault fault)
{
    return kFaults[static_cast<int>(fault)].reason;
}

Cursor::Cursor(const uint8_t* data, size_t size, size_t base) : m_data(data), m_size(data ? size : 0), m_base(base)
{
}

Cursor::Cursor(FILE* stream) : m_data(nullptr), m_size(0), m_base(0), m_stream(stream)
{
    const long at = std::ftell(stream);
    if (at > 0)
        m_base = static_cast<size_t>(at);
    struct stat status;
    const int fd = fileno(stream);
    // Only a regular file with a known position gets the bytes from here to its end as its size:
    // position 100 in a 1000-byte file leaves 900. Pipes and devices get kStreamLimit and are
    // marked limited, so a take beyond it is reported as StreamLimit rather than Truncated.
    if (at >= 0 && fd >= 0 && fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        m_size = status.st_size > at ? static_cast<size_t>(status.st_size - at) : 0;
    } else {
        m_size = kStreamLimit;
        m_streamLimited = true;
    }
    if (std::ferror(stream))
        fail(Fault::ReadError);
}

bool Cursor::more()
{
    if (!ok())
        return false;
    if (!m_stream)
        return m_pos < m_size;
    // Peeks at one byte and pushes it back, so the next take still reads it.
    const int c = std::getc(m_stream);
    if (c == EOF) {
        if (std::ferror(m_stream))
            fail(Fault::ReadError);
        return false;
    }
    std::ungetc(c, m_stream);
    return true;
}

// Read in pieces, so a stream that ends early never costs the whole size.
const uint8_t* Cursor::takeFromStream(size_t n)
{
    constexpr size_t kPiece = 65536;
    m_taken.clear();
    while (m_taken.size() < n) {
        const size_t had = m_taken.size();
        // m_taken grows by at most 64 KiB before each read into it, so a field claiming 50 MiB on
        // a stream that ends after 10 bytes allocates only one piece.
        const size_t piece = std::min(n - had, kPiece);
        m_taken.resize(had + piece);
        const size_t got = std::fread(m_taken.data() + had, 1, piece, m_stream);
        if (got < piece) {
            // A short piece is a ReadError when the stream's error indicator is set, and an early
            // end otherwise.
            fail(std::ferror(m_stream) ? Fault::ReadError : Fault::Truncated);
            return nullptr;
        }
    }
    m_pos += n;
    return m_taken.data();
}

bool Cursor::fail(Fault fault, size_t at)
{
    // Only the first fault is recorded; later calls return false and leave the fault and its
    // offset unchanged.
    if (ok()) {
        m_fault = fault;
        m_faultOffset = at;
    }
    return false;
}

const uint8_t* Cursor::take(size_t n)
{
    if (!ok())
        return nullptr;
    // m_pos only grows by amounts this test allowed, so m_size - m_pos does not wrap.
    if (n > m_size - m_pos) {
        fail(m_streamLimited ? Fault::StreamLimit : Fault::Truncated);
        return nullptr;
    }
    if (m_stream)
        return takeFromStream(n);
    const uint8_t* bytes = m_data + m_pos;
    m_pos += n;
    return bytes;
}

int32_t Cursor::i32()
{
    const uint8_t* bytes = take(4);
    return bytes ? static_cast<int32_t>(loadBig32(bytes)) : 0;
}

float Cursor::f32()
{
    const uint8_t* bytes = take(4);
    return bytes ? bitsFloat(loadBig32(bytes)) : 0.0f;
}

void Cursor::floats(float* values, int n)
{
    for (int i = 0; i < n; ++i)
        values[i] = f32();
}

void Cursor::field(char* destination, size_t n)
{
    const uint8_t* bytes = take(n);
    if (!bytes || n == 0)
        return;
    std::memcpy(destination, bytes, n);
    destination[n - 1] = '\0';
}

void Cursor::text(char* destination, size_t capacity)
{
    const size_t at = offset();
    const int32_t n = i32();
    if (!ok())
        return;
    // n counts the NUL as well, so 0 is rejected; with a capacity of 32, lengths 1 to 32 pass.
    if (n < 1 || static_cast<size_t>(n) > capacity) {
        fail(Fault::TextLength, at);
        return;
    }
    field(destination, static_cast<size_t>(n));
}

int32_t Cursor::count(size_t smallest)
{
    const size_t at = offset();
    const int32_t n = i32();
    if (!ok() || n < 1)
        return 0;
    // Dividing instead of multiplying keeps the test from overflowing: with 100 bytes left and
    // 12-byte records, a count of 8 passes and 9 fails.
    if (smallest > 0 && static_cast<size_t>(n) > left() / smallest) {
        fail(Fault::Count, at);
        return 0;
    }
    return n;
}

} // namespace viewfile
