#include "ByteOrder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

bool littleHost()
{
    const std::uint16_t probe = 1;
    unsigned char first;
    std::memcpy(&first, &probe, 1);
    return first == 1;
}

using Bytes = std::vector<unsigned char>;

} // namespace

TEST(ByteOrder, SwapReversesUpToEightBytes)
{
    const struct {
        int n;
        Bytes in, out;
    } cases[] = {
        {3, {1, 2, 3, 9}, {3, 2, 1, 9}},
        {8, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {8, 7, 6, 5, 4, 3, 2, 1, 9}},
        {0, {1, 2}, {1, 2}},
        {1, {1, 2}, {1, 2}},
        {9, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {-1, {1, 2}, {1, 2}},
    };
    for (const auto& c : cases) {
        Bytes b = c.in;
        SWAP(b.data(), c.n);
        EXPECT_EQ(b, c.out) << c.n;
    }
    Bytes b2{1, 2, 3}, b4{1, 2, 3, 4, 5}, b8{1, 2, 3, 4, 5, 6, 7, 8};
    SWAP2(b2.data());
    SWAP4(b4.data());
    SWAP8(b8.data());
    EXPECT_EQ(b2, (Bytes{2, 1, 3}));
    EXPECT_EQ(b4, (Bytes{4, 3, 2, 1, 5}));
    EXPECT_EQ(b8, (Bytes{8, 7, 6, 5, 4, 3, 2, 1}));
}

TEST(ByteOrder, ConditionalSwapsFollowTheHost)
{
    const bool swaps = littleHost();
    Bytes b{0x12, 0x34, 0x56, 0x78};
    swap4(b.data());
    EXPECT_EQ(b, swaps ? (Bytes{0x78, 0x56, 0x34, 0x12}) : (Bytes{0x12, 0x34, 0x56, 0x78}));
    Bytes s{0x12, 0x34};
    swap2(s.data());
    EXPECT_EQ(s, swaps ? (Bytes{0x34, 0x12}) : (Bytes{0x12, 0x34}));
    Bytes l{1, 2, 3, 4, 5, 6, 7, 8};
    swap8(l.data());
    EXPECT_EQ(l, swaps ? (Bytes{8, 7, 6, 5, 4, 3, 2, 1}) : (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(checkEndian(), 0);
}

TEST(ByteOrder, ReadsBigEndianValues)
{
    alignas(8) const unsigned char one[] = {0x3F, 0x80, 0x00, 0x00};
    alignas(8) const unsigned char i256[] = {0x00, 0x00, 0x01, 0x00};
    alignas(8) const unsigned char sNeg[] = {0xFF, 0x38};
    alignas(8) const unsigned char dTwo[] = {0x40, 0x00, 0, 0, 0, 0, 0, 0};
    float f;
    int i;
    short s;
    double d;
    std::memcpy(&f, one, 4);
    std::memcpy(&i, i256, 4);
    std::memcpy(&s, sNeg, 2);
    std::memcpy(&d, dTwo, 8);
    if (littleHost()) {
        EXPECT_EQ(gf(&f), 1.0f);
        EXPECT_EQ(gi(&i), 256);
        EXPECT_EQ(gs(&s), -200);
        EXPECT_EQ(gd(&d), 2.0);
    } else {
        EXPECT_EQ(gi(&i), 0x00000100);
    }
}

TEST(ByteOrder, StoresBigEndianAndReadsBack)
{
    double d = 0;
    pd(-1234.5678, &d);
    EXPECT_EQ(gd(&d), -1234.5678);
    float f = 0;
    pf(3.25f, &f);
    EXPECT_EQ(gf(&f), 3.25f);
    int i = 0;
    pi(-7, &i);
    EXPECT_EQ(gi(&i), -7);
    short s = 0;
    ps(300, &s);
    EXPECT_EQ(gs(&s), 300);
    unsigned char raw[2];
    std::memcpy(raw, &s, 2);
    EXPECT_EQ(raw[0], 0x01);  // 300 = 0x012C, most significant byte first
    EXPECT_EQ(raw[1], 0x2C);
}
