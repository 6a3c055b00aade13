/*
 * Implements the Base64 codec. encode packs each three bytes into four 6-bit alphabet characters
 * through ntc. decode runs the reverse through ctn and stops at a group padded in its last place.
 * strip drops foreign characters in place. No state is kept between calls; every method works only
 * on its arguments and the mappings in ntc and ctn.
 */
#include "util/Base64.h"

#include <climits>

int Base64::getSize(int n) const
{
    if (n < 0)
        return -1;
    // Worked in long long so a large n cannot overflow before the INT_MAX check; e.g. n = 5 gives
    // 4 * 1 + 4 = 8.
    const long long size = 4LL * (n / 3) + (n % 3 != 0 ? 4 : 0);
    return size > INT_MAX ? -1 : static_cast<int>(size);
}

int Base64::encode(const unsigned char* in, char* out, int n, int groupsPerLine) const
{
    if (n < 1)
        return 0;
    int written = 0;
    int groupsInLine = 0;
    int i = 0;
    // i + 2 < n keeps the loop to complete three-byte groups; e.g. n = 5 runs once with i = 0 and
    // leaves two bytes for the tail. With groupsPerLine 0 or less, the counter, which starts at 1,
    // never equals it.
    for (; i + 2 < n; i += 3) {
        const unsigned b0 = in[i], b1 = in[i + 1], b2 = in[i + 2];
        out[written++] = ntc(b0 >> 2);
        out[written++] = ntc((b0 & 3) << 4 | b1 >> 4);
        out[written++] = ntc((b1 & 15) << 2 | b2 >> 6);
        out[written++] = ntc(b2 & 63);
        if (++groupsInLine == groupsPerLine) {
            out[written++] = '\n';
            groupsInLine = 0;
        }
    }
    // A one-byte tail gives its top six bits, then its low two bits moved up into a 6-bit value,
    // then two pads. A two-byte tail gives three characters and one pad.
    if (n - i == 1) {
        const unsigned b0 = in[i];
        out[written++] = ntc(b0 >> 2);
        out[written++] = ntc((b0 & 3) << 4);
        out[written++] = '=';
        out[written++] = '=';
    } else if (n - i == 2) {
        const unsigned b0 = in[i], b1 = in[i + 1];
        out[written++] = ntc(b0 >> 2);
        out[written++] = ntc((b0 & 3) << 4 | b1 >> 4);
        out[written++] = ntc((b1 & 15) << 2);
        out[written++] = '=';
    }
    return written;
}

int Base64::decode(const char* in, unsigned char* out, int n) const
{
    return decode(in, out, n, INT_MAX);
}

int Base64::decode(const char* in, unsigned char* out, int n, int capacity) const
{
    int written = 0;
    int i = 0;
    auto put = [&](int value) {
        if (written >= capacity)
            return false;
        out[written++] = static_cast<unsigned char>(value & 255);
        return true;
    };
    // A group starts only while more than three characters are left, counting foreign ones; a
    // remainder of three or fewer ends the loop undecoded.
    while (n - i > 3) {
        int c[4];
        for (int k = 0; k < 4; ++k) {
            while (i < n && ctn(in[i]) == kForeign)
                ++i;
            // The first three values of a group never end the text.
            if (i >= n || (k < 3 && i == n - 1))
                return -1;
            c[k] = ctn(in[i++]);
        }
        // A pad in either of the first two places writes nothing for the group; a pad in the third
        // writes one byte, in the fourth two. E.g. "QQ==" gives c = 16, 16, pad, pad and one byte
        // 16 << 2 | 16 >> 4 = 65; put keeps only the low 8 bits.
        if (c[0] != kPad && c[1] != kPad) {
            if (!put(c[0] << 2 | c[1] >> 4))
                return -1;
            if (c[2] != kPad && !put(c[1] << 4 | c[2] >> 2))
                return -1;
            if (c[2] != kPad && c[3] != kPad && !put(c[2] << 6 | c[3]))
                return -1;
        }
        // Only a pad in the fourth place stops decoding, even if more characters follow.
        if (c[3] == kPad)
            break;
    }
    return written;
}

int Base64::strip(char* text, int n) const
{
    int kept = 0;
    for (int i = 0; i < n; ++i)
        if (ctn(text[i]) != kForeign)
            text[kept++] = text[i];
    return kept;
}

char Base64::ntc(int value) const
{
    // Negative values land in this branch and are clamped to 'A'.
    if (value < 26)
        return static_cast<char>('A' + (value < 0 ? 0 : value));
    if (value < 52)
        return static_cast<char>('a' + value - 26);
    if (value < 62)
        return static_cast<char>('0' + value - 52);
    return value == 62 ? '+' : '/';
}

int Base64::ctn(char c) const
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return c == '=' ? kPad : kForeign;
}
