#include "files/fileCursor.h"

#include "files/convert.h"

#include <cstring>

namespace viewfile {

namespace {

struct FaultRow {
    int result;
    const char* reason;
};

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

bool Cursor::fail(Fault fault, size_t at)
{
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
    if (n > m_size - m_pos) {
        fail(Fault::Truncated);
        return nullptr;
    }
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
    if (smallest > 0 && static_cast<size_t>(n) > left() / smallest) {
        fail(Fault::Count, at);
        return 0;
    }
    return n;
}

} // namespace viewfile
