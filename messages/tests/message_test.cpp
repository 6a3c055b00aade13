/*
 * Tests the message classes: the type code and neutral fields of each new message, the source
 * setters, and the CAN message's clamping of byte count, payload index and identifier. It also
 * covers the CAN message's conversion between seconds and a 64-bit tick count split into two
 * 32-bit halves.
 */
#include "MessageCan.h"
#include "MessageCtrl.h"
#include "MessageStatus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using jnx::MessageCan;

namespace {

// Joins the high and low halves into one tick count; for example, high 1 and low 0 give
// 4294967296.
uint64_t ticksOf(const MessageCan& m)
{
    return (uint64_t(m.timeStamp().high) << 32) | m.timeStamp().low;
}

} // namespace

TEST(MessageKinds, NewMessagesHaveTheirTypeAndNeutralFields)
{
    MessageCan can;
    EXPECT_EQ(can.type(), 12);
    EXPECT_EQ(can.sourceType(), Message::SourceNone);
    EXPECT_EQ(can.sourceId(), 0u);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(can.msg()[i], 0) << "byte " << i;
    EXPECT_EQ(ticksOf(can), 0u);
    EXPECT_EQ(can.timeStampDouble(), 0.0);
    EXPECT_EQ(can.cpmMode(), 0u);
    EXPECT_EQ(can.channel(), 0u);

    jnx::MessageCtrl ctrl;
    EXPECT_EQ(ctrl.type(), 14);
    EXPECT_EQ(ctrl.sourceId(), 0u);
    jnx::MessageStatus status;
    EXPECT_EQ(status.type(), 13);
    EXPECT_TRUE(status.records().empty());

    status.setSourceType(Message::SourceDevice);
    status.setSourceId(0xFFFFFFFFu);
    EXPECT_EQ(status.sourceType(), Message::SourceDevice);
    EXPECT_EQ(status.sourceId(), 0xFFFFFFFFu);
    EXPECT_EQ(status.type(), 13);
}

TEST(MessageCan, ByteCountIsClampedTo64)
{
    // Any count above 64, even the largest unsigned value, is stored as 64.
    const struct { unsigned int given, stored; } cases[] = {
        {0, 0}, {8, 8}, {64, 64}, {65, 64}, {255, 64}, {256, 64}, {4294967295u, 64},
    };
    for (const auto& c : cases) {
        MessageCan m;
        m.setByteCount(c.given);
        EXPECT_EQ(m.byteCount(), c.stored) << c.given;
    }
}

TEST(MessageCan, PayloadIndexIsClampedToTheFrame)
{
    // Indexes below 0 reach byte 0 and indexes above 63 reach byte 63, through both the mutable
    // and the const accessor. The inner loop checks that exactly one byte was written.
    const struct { int index, reaches; } cases[] = {
        {-1, 0}, {-100000, 0}, {0, 0}, {17, 17}, {63, 63}, {64, 63}, {70, 63}, {1000, 63},
    };
    for (const auto& c : cases) {
        MessageCan m;
        m.msg()[c.index] = 0xA5;
        const MessageCan& constRef = m;
        EXPECT_EQ(constRef.msg()[c.reaches], 0xA5) << c.index;
        int changed = 0;
        for (int i = 0; i < 64; ++i)
            changed += m.msg()[i] != 0;
        EXPECT_EQ(changed, 1) << c.index;
    }
}

TEST(MessageCan, IdentifierKeeps29Bits)
{
    // Only the low 29 bits stay: 0x80000123 keeps 0x123 and (1 << 29) + 1 keeps 1.
    const struct { unsigned int given, stored; } cases[] = {
        {0, 0}, {0x7FF, 0x7FF}, {0x1FFFFFFF, 0x1FFFFFFF}, {0xFFFFFFFF, 0x1FFFFFFF},
        {(1u << 29) + 1, 1}, {0x80000123, 0x123},
    };
    for (const auto& c : cases) {
        MessageCan m;
        m.setId(c.given);
        EXPECT_EQ(m.id(), c.stored) << std::hex << c.given;
    }
}

TEST(MessageCan, SecondsBecomeTicksByTruncation)
{
    // Whole and half seconds come out one tick short: the divisor is the
    // double product 31.25 * 1e-9, one unit in the last place above 3.125e-8.
    const double inf = std::numeric_limits<double>::infinity();
    // Ticks are seconds divided by 31.25 ns, truncated. In exact arithmetic 134.217728 s is 2^32
    // ticks, but it lands one short at 0xFFFFFFFF. Negative and NaN inputs give 0, and values
    // beyond the 64-bit range, infinity included, saturate at UINT64_MAX.
    const struct { double seconds; uint64_t ticks; } cases[] = {
        {0.0, 0},
        {1.0, 31999999},
        {0.5, 15999999},
        {3600.0, 115199999999ull},
        {134.217728, 4294967295ull},
        {3.125e-8, 0},
        {6.25e-8, 1},
        {-1.0, 0},
        {std::nan(""), 0},
        {1e30, UINT64_MAX},
        {inf, UINT64_MAX},
    };
    for (const auto& c : cases) {
        MessageCan m;
        m.setTimeStamp(c.seconds);
        EXPECT_EQ(ticksOf(m), c.ticks) << c.seconds;
    }
}

TEST(MessageCan, TicksBecomeSeconds)
{
    // One unit of the high half is 2^32 ticks, which is 134.217728 s, and 32000000 low ticks make
    // one second.
    const struct { uint32_t low, high; double seconds; } cases[] = {
        {32000000, 0, 1.0},
        {0, 1, 134.217728},
        {16000000, 1, 134.717728},
        {0xFFFFFFFFu, 0, 134.21772796875},
    };
    for (const auto& c : cases) {
        MessageCan m;
        m.setTimeStamp(MessageCan::TimeStamp{c.low, c.high});
        EXPECT_EQ(m.timeStamp().low, c.low);
        EXPECT_EQ(m.timeStamp().high, c.high);
        EXPECT_DOUBLE_EQ(m.timeStampDouble(), c.seconds);
    }
}

TEST(MessageCan, StampsRoundTripWithinOneTick)
{
    for (double seconds : {0.001, 1.0, 59.9999, 134.217728, 3600.0, 86400.0 * 3}) {
        MessageCan m;
        m.setTimeStamp(seconds);
        // The tolerance is one tick with a little slack, plus a relative term for large stamps,
        // where the double itself loses precision.
        EXPECT_NEAR(m.timeStampDouble(), seconds, 31.25e-9 * 1.0001 + seconds * 1e-15) << seconds;
        EXPECT_LE(m.timeStampDouble(), seconds) << "truncation never rounds up";
    }
}
