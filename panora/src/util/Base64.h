#pragma once
// Base64 of RFC 4648 (alphabet A-Z a-z 0-9 + /, "=" padding) for the fill
// patterns and pictures of XML view files. Texts are byte arrays, not
// NUL-terminated; all lengths are int.
class Base64
{
public:
    // Encoded length of n bytes without line feeds: 4 * ceil(n / 3).
    // -1 for a negative n or one whose encoded length does not fit an int.
    int getSize(int n) const;

    // Encodes n bytes (n < 1 writes nothing); after every groupsPerLine
    // complete groups a line feed follows (never after a padded group; 0 or
    // less: one line). `out` holds getSize(n) characters plus one per line
    // feed. Returns the number of characters written; no terminator.
    int encode(const unsigned char* in, char* out, int n, int groupsPerLine) const;

    // Decodes n characters, skipping everything outside the alphabet and
    // "="; a group ending in "=" ends the text. Returns the bytes written, or
    // -1 when the last group lacks characters (the complete groups before it
    // are written). `out` holds three bytes per four characters.
    int decode(const char* in, unsigned char* out, int n) const;
    // The same into a buffer of `capacity` bytes: -1 instead of writing past
    // it (the bytes that fit are written). Use this one on outside input.
    int decode(const char* in, unsigned char* out, int n, int capacity) const;

    // Removes in place every character that is neither in the alphabet nor
    // "=", keeping the order of the rest; returns the new length.
    int strip(char* text, int n) const;

    // The alphabet character of a 6-bit value: 62 gives "+", 63 and above
    // "/" (and below 0 "A").
    char ntc(int value) const;
    // The value of a character: 0 to 63 in the alphabet, kPad for "=",
    // kForeign for anything else.
    int ctn(char c) const;

    static constexpr int kPad = 80;
    static constexpr int kForeign = 100;
};
