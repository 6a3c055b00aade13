/*
 * Converts values between big-endian memory and host byte order, in place. The lower-case
 * functions and the gf..ps accessors read the shared doSwap flag, which hostSwaps fills on first
 * use by calling checkEndian. The upper-case SWAP functions reverse bytes every time. Readers copy
 * the bytes out with memcpy and reverse the bit pattern when needed; writers copy the host value
 * in and then swap it where it lies.
 */
#include "ByteOrder.h"

#include <cstdint>
#include <cstring>

namespace {

int first = 1;   // host order not determined yet
// Only checkEndian sets these flags, and hostSwaps calls it lazily, so callers need not call it
// first.
int doSwap = 0;  // the conditional functions reverse bytes

bool hostSwaps()
{
    if (first)
        checkEndian();
    return doSwap != 0;
}

template <typename T>
T load(const void* p)
{
    T v;
    // memcpy reads at any alignment, so p need not be aligned for T.
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename T>
void store(void* p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

// Floating-point values are swapped as bit patterns, never converted.
template <typename Value, typename Bits>
Value swappedValue(const void* p)
{
    Value v;
    std::memcpy(&v, p, sizeof v);
    if (hostSwaps()) {
        Bits bits;
        std::memcpy(&bits, &v, sizeof bits);
        if constexpr (sizeof(Bits) == 2)
            bits = static_cast<Bits>(__builtin_bswap16(static_cast<std::uint16_t>(bits)));
        else if constexpr (sizeof(Bits) == 4)
            bits = __builtin_bswap32(bits);
        else
            bits = __builtin_bswap64(bits);
        std::memcpy(&v, &bits, sizeof v);
    }
    return v;
}

} // namespace

int checkEndian()
{
    const std::uint16_t probe = 1;
    unsigned char low;
    std::memcpy(&low, &probe, 1);
    // A little-endian host stores the 1 in its first byte, so it swaps; a big-endian host leaves
    // the data as it is.
    doSwap = (low == 1) ? 1 : 0;
    first = 0;
    return 0;
}

void SWAP(void* p, int n)
{
    // Sizes above 8 or below 0 are ignored; odd sizes keep the middle byte, e.g. n = 3 exchanges
    // bytes 0 and 2.
    if (n < 0 || n > 8)
        return;
    auto* b = static_cast<unsigned char*>(p);
    for (int i = 0; i < n / 2; ++i) {
        const unsigned char t = b[i];
        b[i] = b[n - 1 - i];
        b[n - 1 - i] = t;
    }
}

void SWAP2(void* p) { store<std::uint16_t>(p, __builtin_bswap16(load<std::uint16_t>(p))); }
void SWAP4(void* p) { store<std::uint32_t>(p, __builtin_bswap32(load<std::uint32_t>(p))); }
void SWAP8(void* p) { store<std::uint64_t>(p, __builtin_bswap64(load<std::uint64_t>(p))); }

void swap2(void* p)
{
    if (hostSwaps())
        SWAP2(p);
}

void swap4(void* p)
{
    if (hostSwaps())
        SWAP4(p);
}

void swap8(void* p)
{
    if (hostSwaps())
        SWAP8(p);
}

float gf(const float* p) { return swappedValue<float, std::uint32_t>(p); }
double gd(const double* p) { return swappedValue<double, std::uint64_t>(p); }
int gi(const int* p) { return swappedValue<int, std::uint32_t>(p); }
short gs(const short* p) { return swappedValue<short, std::uint16_t>(p); }

namespace {

// Stores a value's bit pattern big-endian.
template <typename T>
void storeBigEndian(T value, void* p)
{
    store(p, value);
    if constexpr (sizeof(T) == 2)
        swap2(p);
    else if constexpr (sizeof(T) == 4)
        swap4(p);
    else
        swap8(p);
}

} // namespace

void pf(float value, float* p) { storeBigEndian(value, p); }
void pd(double value, double* p) { storeBigEndian(value, p); }
void pi(int value, int* p) { storeBigEndian(value, p); }
void ps(short value, short* p) { storeBigEndian(value, p); }
