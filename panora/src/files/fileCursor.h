#pragma once
// The checked cursor every binary view file reader reads through: big-endian
// numbers and text fields from a block of bytes, never past its end. The
// first fault is kept with the offset where the faulty field starts; every
// read after it gives 0 and reads nothing, so a record's fields can be read
// in a row and the fault tested once after them.
//
// Over a stdio stream the cursor reads each field from the stream as it is
// asked for, nothing ahead, so the caller's bytes behind a record stay in
// the stream. Its end is the end of a regular file; a stream without a
// known end (a pipe, a device) may carry at most kStreamLimit bytes, so
// counts and sizes are held to that as a file's are to its size. Over such
// a stream a count is only a claim until its records arrive: readers make
// no more than ahead() of them before, and grow as they come. A read
// error, or a stream whose error indicator is already set, is a fault: an
// end that comes with an error is no end of the input.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include <vector>

namespace viewfile {

// Why a file could not be read: the result the load returns and the reason
// its log line gives.
#define PX_FILE_FAULTS(X)                                              \
    X(None, 0, "no fault")                                             \
    X(Format, -1, "wrong file format")                                 \
    X(Revision, -2, "revision not supported")                          \
    X(Truncated, -3, "file ends early")                                \
    X(TextLength, -3, "text length out of range")                      \
    X(Count, -3, "count larger than the bytes left")                   \
    X(ImageSize, -3, "image size out of range")                        \
    X(Depth, -3, "groups nested deeper than 64")                       \
    X(StreamLimit, -3, "more than a stream may carry")                 \
    X(ReadError, -1, "cannot read the stream")                         \
    X(Memory, -4, "out of memory")

enum class Fault {
#define PX_FILE_FAULT_ENUM(name, result, reason) name,
    PX_FILE_FAULTS(PX_FILE_FAULT_ENUM)
#undef PX_FILE_FAULT_ENUM
};

int faultResult(Fault fault);
const char* faultReason(Fault fault);

// Bytes one read may take from a stream without a known end.
constexpr size_t kStreamLimit = size_t(64) << 20;
// Records of a count made before their bytes arrive from such a stream.
constexpr int32_t kMadeAhead = 16;

class Cursor {
public:
    // `base` is the file offset of data[0], for the fault offsets.
    Cursor(const uint8_t* data, size_t size, size_t base = 0);
    // From the stream's position on, offsets counted from where its
    // position says (from 0 when it has none). A stream that already
    // reports an error gives a ReadError fault at once.
    explicit Cursor(FILE* stream);

    bool ok() const { return m_fault == Fault::None; }
    Fault fault() const { return m_fault; }
    size_t faultOffset() const { return m_faultOffset; }
    // Offset in the file of the next byte.
    size_t offset() const { return m_base + m_pos; }
    // Bytes the input can still hold (over a stream without a known end:
    // what it may still carry).
    size_t left() const { return ok() ? m_size - m_pos : 0; }
    // Whether a byte follows; over a stream this waits for it or the end.
    bool more();
    // Of `count` records, how many may be made before their bytes have
    // arrived: all where the input's end is known (the count was held to
    // it), at most kMadeAhead over a stream without one.
    int32_t ahead(int32_t count) const { return m_streamLimited && count > kMadeAhead ? kMadeAhead : count; }

    int32_t i32();
    float f32();
    void floats(float* values, int n);
    // n bytes (over a stream: until the next take), or NULL (a Truncated
    // fault) when fewer are left.
    const uint8_t* take(size_t n);
    void skip(size_t n) { take(n); }
    // A char[n] field: n bytes, byte n-1 forced to NUL.
    void field(char* destination, size_t n);
    // A text(n) field into a buffer of `capacity` bytes: an int32 n of 1 to
    // capacity, then n bytes; byte n-1 forced to NUL.
    void text(char* destination, size_t capacity);
    // A count of records of at least `smallest` bytes each: below 1 gives 0;
    // more than the bytes left can hold is a Count fault.
    int32_t count(size_t smallest);
    // Keeps the first fault (at `at`, the start of the faulty field); false.
    bool fail(Fault fault, size_t at);
    bool fail(Fault fault) { return fail(fault, offset()); }

private:
    const uint8_t* takeFromStream(size_t n);

    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    size_t m_base;
    FILE* m_stream = nullptr;
    bool m_streamLimited = false;   // m_size is kStreamLimit, not the file's end
    std::vector<uint8_t> m_taken;   // the last field taken from the stream
    Fault m_fault = Fault::None;
    size_t m_faultOffset = 0;
};

} // namespace viewfile
