/*
 * Builds the 60 stipple masks at compile time from one row-word function, hands them out by index,
 * digests them with MD5 on first use and switches GL polygon stipple on or off. patternRow gives
 * each 32-pixel row as one word, and buildTable splits every word into four bytes. getPattern and
 * getPatternHash both map a bad index to pattern 0, so callers never get a null pointer.
 */
#include "util/stipple.h"

#include <GL/gl.h>

#include <array>
#include <cstdint>

namespace {

constexpr uint32_t kFull = 0xFFFFFFFFu;

constexpr uint32_t rotl(uint32_t word, unsigned k)
{
    // Masking to 0..31 and returning early for 0 keeps both shifts below 32, since shifting a
    // 32-bit word by 32 is undefined.
    k &= 31u;
    return k == 0 ? word : (word << k) | (word >> (32u - k));
}

constexpr uint32_t rotr(uint32_t word, unsigned k)
{
    // Rotating right by k is rotating left by 32 - k; for k = 0 that is 32, which rotl masks back
    // to 0.
    return rotl(word, 32u - (k & 31u));
}

// Row r (0 = bottom) of pattern p as one word, the row's first byte in the
// top bits. The families: solid, checkerboards, dot grids, square grids,
// diagonal hatches both ways, cross-hatches, horizontal and vertical lines,
// and a few single designs.
constexpr uint32_t patternRow(int p, unsigned r)
{
    constexpr unsigned checkerSide[] = {1, 2, 4, 8, 16};
    constexpr uint32_t checker[] = {0x55555555, 0xCCCCCCCC, 0xF0F0F0F0, 0xFF00FF00, 0xFFFF0000};
    constexpr unsigned dotPeriod[] = {2, 4, 8, 16};
    constexpr uint32_t dots[] = {0xAAAAAAAA, 0x88888888, 0x80808080, 0x80008000};
    constexpr unsigned gridCell[] = {4, 8, 16, 32};
    constexpr uint32_t gridColumns[] = {0x88888888, 0x80808080, 0x80008000, 0x80000000};
    constexpr uint32_t risingLeft[] = {0x11111111, 0x01010101, 0xC1C1C1C1, 0x00010001, 0xC001C001, 0x00000001, 0x80000003};
    constexpr uint32_t risingRight[] = {0x88888888, 0x80808080, 0x83838383, 0x80008000, 0x80038003, 0x80000000, 0xC0000001};
    constexpr uint32_t crossLeft[] = {0x80808080, 0x80008000, 0xC001C001, 0x00000001, 0x80000003};
    constexpr uint32_t crossRight[] = {0x80808080, 0x80008000, 0xC001C001, 0x80000000, 0xC0000001};
    constexpr unsigned linePeriod[] = {2, 4, 4, 8, 8, 16, 16, 32, 32};
    constexpr unsigned lineWidth[] = {1, 1, 2, 1, 4, 1, 8, 1, 16};
    constexpr uint32_t columns[] = {0xAAAAAAAA, 0x88888888, 0xCCCCCCCC, 0x80808080, 0xF0F0F0F0,
                                    0x80008000, 0xFF00FF00, 0x80000000, 0xFFFF0000};
    constexpr uint32_t zigZagRows[] = {0x81818181, 0x42424242, 0x24242424, 0x18181818};
    constexpr uint32_t zigZagColumns[] = {0x88888888, 0x44444444, 0x22222222, 0x11111111,
                                          0x11111111, 0x22222222, 0x44444444, 0x88888888};
    constexpr uint32_t hollowSquares[] = {0xF0F0F0F0, 0x90909090, 0x90909090, 0xF0F0F0F0, 0, 0, 0, 0};
    constexpr uint32_t diamonds[] = {0x18001800, 0x24002400, 0x42004200, 0x81008100,
                                     0x81008100, 0x42004200, 0x24002400, 0x18001800};

    if (p == 0)
        return kFull;
    // Checkerboards alternate the word and its complement every checkerSide rows: p = 3 has side
    // 4, so rows 4 to 7 hold the inverse of rows 0 to 3.
    if (p <= 5)
        return (r / checkerSide[p - 1]) % 2 == 0 ? checker[p - 1] : ~checker[p - 1];
    if (p <= 9)
        return r % dotPeriod[p - 6] == 0 ? dots[p - 6] : 0;
    if (p <= 13)
        return r % gridCell[p - 10] == 0 ? kFull : gridColumns[p - 10];
    // Diagonals move one pixel per row by rotating the base word r bits; r runs to 31, so a row 32
    // would equal row 0 and the tile wraps without a seam.
    if (p <= 20)
        return rotl(risingLeft[p - 14], r);
    if (p <= 27)
        return rotr(risingRight[p - 21], r);
    // Cross-hatches OR a left-rotating and a right-rotating diagonal of the same row.
    if (p <= 32)
        return rotl(crossLeft[p - 28], r) | rotr(crossRight[p - 28], r);
    // Horizontal lines fill whole rows where r mod period is below the width: p = 37 has period 8
    // and width 4, so rows 0-3, 8-11 and so on are full.
    if (p <= 41)
        return r % linePeriod[p - 33] < lineWidth[p - 33] ? kFull : 0;
    // Vertical lines repeat the same word in every row.
    if (p <= 50)
        return columns[p - 42];
    switch (p) {
    case 51: return zigZagRows[r % 4];
    case 52: return zigZagColumns[r % 8];
    case 53: return hollowSquares[r % 8];
    case 54: return r % 8 < 4 ? 0xF0F0F0F0 : 0;
    case 55: return rotl(0x0000000F, 4 * r);
    case 56: return rotr(0xF0000000, 4 * r);
    case 57: return rotr(0x80808080, r / 4);
    case 58: return rotl(0x01010101, r / 4);
    // Only p = 59 reaches here from buildTable.
    default: return r % 16 < 8 ? diamonds[r % 16] : 0;
    }
}

struct PatternTable {
    unsigned char bytes[PX_PATTERN_COUNT * PX_PATTERN_BYTES];
};

// Row r goes to bytes 4r to 4r + 3, most significant byte first: b = 0 takes bits 31-24 and b = 3
// bits 7-0, so the row's leftmost pixel is the top bit of its first byte.
constexpr PatternTable buildTable()
{
    PatternTable table{};
    for (int p = 0; p < PX_PATTERN_COUNT; ++p)
        for (unsigned r = 0; r < 32; ++r)
            for (unsigned b = 0; b < 4; ++b)
                table.bytes[p * PX_PATTERN_BYTES + 4 * r + b] =
                    static_cast<unsigned char>(patternRow(p, r) >> (24 - 8 * b));
    return table;
}

// Built by the compiler: constant data of the library.
constexpr PatternTable stipple = buildTable();

} // namespace

const unsigned char* getPattern(unsigned index)
{
    if (index >= PX_PATTERN_COUNT)
        index = 0;
    return stipple.bytes + index * PX_PATTERN_BYTES;
}

Md5Hash getPatternHash(int index)
{
    // Filled once, thread-safely, on the first call.
    static const std::array<Md5Hash, PX_PATTERN_COUNT> hash = [] {
        std::array<Md5Hash, PX_PATTERN_COUNT> digests;
        Md5 md5;
        for (int i = 0; i < PX_PATTERN_COUNT; ++i)
            digests[i] = md5.getMd5(getPattern(static_cast<unsigned>(i)), PX_PATTERN_BYTES);
        return digests;
    }();
    // Casting to unsigned turns a negative index into a huge one, so it too falls back to pattern
    // 0's digest.
    return hash[static_cast<unsigned>(index) < PX_PATTERN_COUNT ? index : 0];
}

int setStipple(int on, const unsigned char* pattern)
{
    // A NULL pattern disables stippling even when on is set, so glPolygonStipple is never handed
    // NULL.
    if (on != 0 && pattern != nullptr) {
        glEnable(GL_POLYGON_STIPPLE);
        glPolygonStipple(pattern);
    } else {
        glDisable(GL_POLYGON_STIPPLE);
    }
    return 0;
}
