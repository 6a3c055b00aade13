/*
 * Converts CAN time stamps between seconds and a count of 31.25 ns ticks kept as two 32-bit words.
 */
#include "MessageCan.h"

#include <cmath>

namespace jnx {

void MessageCan::setTimeStamp(double seconds)
{
    const double ticks = seconds / (31.25 * 1e-9);
    uint64_t count = 0;
    if (ticks >= 18446744073709551616.0) // 2^64
        count = UINT64_MAX;
    else if (ticks > 0.0) // also false for NaN
        count = static_cast<uint64_t>(ticks);
    mTimeStamp.low = static_cast<uint32_t>(count);
    mTimeStamp.high = static_cast<uint32_t>(count >> 32);
}

double MessageCan::timeStampDouble() const
{
    // 134.217728 is 2^32 ticks of 31.25 ns, so each unit of the high word adds that many seconds.
    return (double(mTimeStamp.low) * 31.25) * 1e-9 + double(mTimeStamp.high) * 134.217728;
}

} // namespace jnx
