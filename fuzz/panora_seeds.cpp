// Writes the seed corpora of the display runtime's fuzz targets:
//   panora_fuzz_seeds <corpus folder>
// base64/: texts of random buffers from the runtime's own encoder, in one
// line and wrapped, padded and unpadded, cut short, with foreign characters
// and padding in odd places. path/: path strings of every command, absolute
// and relative, repeated sets and reflections, arcs, and hostile numbers
// (non-finite, huge, long chords, cut sets). expression/: calculator
// expressions, typical, broken (missing operands, stray characters,
// unclosed parentheses), deep and with long names. pshm/: shared-memory
// segments with variable tables of every type code, counts beyond the
// segment or negative, names without their NUL, cut tables, bare blocks.
// format/: text action formats with the value's type (first byte) and the
// value (next 8 bytes): the panel's usual number formats, every conversion
// of each type, and the refused ones (several conversions, "%n", "*",
// positional, length modifiers, long widths, a lone "%"), and formats of
// one conversion at the length limit and past it (77 characters once
// passed the check and were replaced by the print).
#include "SeedFile.h"

#include "util/Base64.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string encode(const std::vector<unsigned char>& bytes, int groupsPerLine)
{
    const Base64 base64;
    const int n = static_cast<int>(bytes.size());
    // The buffer holds getSize(n) characters plus n / 3 + 1 more: one per whole 3-byte group and
    // one spare. For n = 1000 that is 334 beyond getSize(n).
    std::string text(static_cast<std::size_t>(base64.getSize(n) + n / 3 + 1), '\0');
    // encode returns the count of characters it wrote, and resizing to that count drops the unused
    // NULs left in the buffer.
    text.resize(static_cast<std::size_t>(base64.encode(bytes.data(), text.data(), n, groupsPerLine)));
    return text;
}

// Writes five seeds per buffer size (three when the plain text has two characters or fewer), then
// the odd texts. ok turns false if any write fails, but every seed is still attempted.
bool base64Seeds(const fs::path& folder)
{
    // A fixed seed gives the same bytes, and so the same corpus, on every run.
    std::mt19937 random(4648);
    bool ok = true;
    // Divided by 3, these sizes leave remainders 0, 1, 2, 0, 1, 2 and 1, so each remainder shows
    // up with both short and long texts.
    for (const std::size_t n : {0, 1, 2, 3, 16, 128, 1000}) {
        std::vector<unsigned char> bytes(n);
        for (unsigned char& b : bytes)
            b = static_cast<unsigned char>(random());
        const std::string plain = encode(bytes, 0);
        ok &= writeSeed(folder, "plain-" + std::to_string(n), plain);
        ok &= writeSeed(folder, "lines-" + std::to_string(n), encode(bytes, 1));
        ok &= writeSeed(folder, "lines19-" + std::to_string(n), encode(bytes, 19));
        // A two-character cut only leaves something when the text is longer than two. Below two,
        // size() - 2 would also wrap around as an unsigned value.
        if (plain.size() > 2) {
            ok &= writeSeed(folder, "cut-" + std::to_string(n), plain.substr(0, plain.size() - 2));
            ok &= writeSeed(folder, "cutfeed-" + std::to_string(n), plain.substr(0, plain.size() - 2) + "\n\n\n");
        }
    }
    // Each entry is read as a C string, so it ends at its first NUL. The entry with an embedded \0
    // yields only the characters before it.
    const char* odd[] = {"QQ==QUJD", "==QQQUJD", "QQ=Q", "====", "YWJ\n", "Y W\r\nJ\tj", "AA\n\nA",
                         "\xff\xfeQUJD", "-_.:;", "QUJD\0RA==", "=", "QUJDQU\n\n"};
    int index = 0;
    for (const char* text : odd)
        ok &= writeSeed(folder, "odd-" + std::to_string(index++), std::string(text));
    // The length-taking constructor keeps the NUL inside the text, where a C-string entry above
    // would stop.
    ok &= writeSeed(folder, "odd-nul", std::string("QU\0JD", 5));
    return ok;
}

// Writes each path text as a seed named by its index; the empty text gives an empty seed.
bool pathSeeds(const fs::path& folder)
{
    const char* paths[] = {
        "M 0 0 L 10 0 L 10 10 Z",
        "M 0 0 10 0 10 10",
        "M 0 0 H 10 20 V 5",
        "m 10 10 l 5 0 0 5 z m 1 1 l 1 0",
        "M 0 0 C 0 0 10 0 10 0",
        "m 0 0 c 10 0 10 10 0 10 s 20 5 10 20 S 30 30 40 40",
        "M 0 0 C 1 1 2 2 3 3 4 4 5 5 6 6",
        "M 0 0 Q 10 10 20 0 T 40 0 t 20 0 q 5 5 10 0",
        "M 0 0 A 10 10 0 0 1 20 0 a 5 8 30 1 0 -10 10",
        "M 0 0 A 1 1 0 0 1 20 0",
        "M 0 0 A 0.005 5 0 0 1 20 0 A 3 3 0 0 1 20 0",
        "M 0 0 L 10-5 7",
        "5 5 M 1 1 Z 7 7",
        "M10,20L30,40h5v5H0V0z",
        "M 0 0 L inf 5 L nan 1 L 1e308 1e308 l 1e308 0",
        "M 0 0 C 0 0 1e9 0 1e9 0 Q 0 1e300 -1e300 0",
        "M 0 0 A inf 1 0 0 1 5 5 A 1e200 1e-200 45 1 1 3 4",
        "M 0 0 A 1e-320 1 0 0 1 1e-320 0",
        "M 0 0 l 5 L 1 C 1 2 3",
        "MmZzLlHhVvCcSsQqTtAa",
        "M 0x10 1e 1.2.3 +-4 .5e-3",
        "",
    };
    bool ok = true;
    int index = 0;
    for (const char* text : paths)
        ok &= writeSeed(folder, "path-" + std::to_string(index++), text);
    // 4000 nines make one coordinate far beyond the largest finite double.
    ok &= writeSeed(folder, "long-number", "M " + std::string(4000, '9') + " 1");
    return ok;
}

// After the listed texts come generated ones: 3000 nested parentheses, 5000 minus signs, a long
// operator chain, 1000 nested conditionals, a 600-character name and non-text bytes.
bool expressionSeeds(const fs::path& folder)
{
    const char* texts[] = {
        "2 * (rpm / 60)",
        "a > 0 ? 1 : a < 0 ? -1 : 0",
        "10 - 4 + 3",
        "-3 ^ 2 | 5 & ~1",
        "1 || -1 && !0",
        "5 % -3 + -5 % 3 + 5 % 0",
        "atan2(1, 0) * R2D + pow(2, 10) + min(3, 2) + max(E, PI) * D2R",
        "sin(x) + cos(x) + tan(x) + log(x) + abs(x) + asin(x) + acos(x) + atan(x)",
        "sqrt(x) + exp(x) + ceil(x) + floor(x) + sinh(x) + cosh(x) + tanh(x) + fabs(x) + int(x)",
        "a >= b && c <= d || e != f == g",
        "sin2 + sin (2)",
        ".5",
        "3 +",
        "(1 + 2",
        "1 + 2))",
        ",,,?:?:",
        "0x1p4 + 1e308 * 10 + 010",
        "-2147483648 % -1",
        "",
        "= @ # $ \\ ; '",
    };
    bool ok = true;
    int index = 0;
    for (const char* text : texts)
        ok &= writeSeed(folder, "typical-" + std::to_string(index++), text);
    ok &= writeSeed(folder, "deep-parentheses", std::string(3000, '(') + "1" + std::string(3000, ')'));
    ok &= writeSeed(folder, "deep-negation", std::string(5000, '-') + "x");
    std::string chain = "1";
    // Even steps add "+y" and odd ones "*x", so the chain reads 1+y*x+y*x... and is 4001
    // characters long.
    for (int i = 0; i < 2000; ++i)
        chain += i % 2 ? "*x" : "+y";
    ok &= writeSeed(folder, "long-chain", chain);
    std::string conditional;
    // Each repetition nests the next conditional in the else branch, and the trailing "0" closes
    // the last one.
    for (int i = 0; i < 1000; ++i)
        conditional += "c ? 1 : ";
    ok &= writeSeed(folder, "deep-conditional", conditional + "0");
    ok &= writeSeed(folder, "long-name", std::string(600, 'n') + " + 1");
    // The explicit length keeps the leading NUL byte, which would otherwise end the string at
    // once.
    ok &= writeSeed(folder, "binary", std::string("\x00\xff\x80-(\x01", 6));
    return ok;
}

// Builds a zero-filled segment of size bytes. count goes at offset 60 in host byte order, and
// 64-byte entries start at offset 64, each with a 52-byte name field, a 4-byte type code at 52 and
// 8 value bytes at 56. size must be at least 64 for count to fit.
std::string segment(std::size_t size, std::int32_t count, int entries, bool terminated = true)
{
    std::string bytes(size, '\0');
    std::memcpy(&bytes[60], &count, 4);
    // An entry is written only if all 64 of its bytes fit, so count can claim more entries than
    // are present. For size 168, entry 1 would end at 192, so only entry 0 is written and the last
    // 40 bytes stay zero.
    for (int k = 0; k < entries && 64 + 64 * (k + 1) <= static_cast<int>(size); ++k) {
        char* entry = &bytes[static_cast<std::size_t>(64 + 64 * k)];
        // snprintf with 52 always leaves a NUL inside the name field. The unterminated case fills
        // all 52 bytes with 'N'.
        if (terminated)
            std::snprintf(entry, 52, "VAR_%d", k);
        else
            std::memset(entry, 'N', 52);
        // Codes cycle through 0 to 27, so the 28-entry table holds each code once.
        const std::int32_t code = k % 28;
        std::memcpy(entry + 52, &code, 4);
        // Value bytes run from k * 8 to k * 8 + 7 (8 to 15 for entry 1), so entries differ.
        for (int b = 0; b < 8; ++b)
            entry[56 + b] = static_cast<char>(k * 8 + b);
    }
    return bytes;
}

bool pshmSeeds(const fs::path& folder)
{
    bool ok = true;
    ok &= writeSeed(folder, "table-2", segment(192, 2, 2));
    ok &= writeSeed(folder, "table-28", segment(64 + 64 * 28, 28, 28));
    ok &= writeSeed(folder, "count-beyond", segment(64 + 64 * 3, 100000, 3));
    // 256 bytes hold exactly three entries, the last ending at byte 256, under a count of -1.
    ok &= writeSeed(folder, "count-negative", segment(256, -1, 3));
    ok &= writeSeed(folder, "no-terminator", segment(64 + 64 * 2, 2, 2, false));
    ok &= writeSeed(folder, "cut-in-entry", segment(64 + 64 + 40, 2, 2));
    ok &= writeSeed(folder, "header-only", segment(64, 5, 0));
    // Built directly, because segment needs at least 64 bytes.
    ok &= writeSeed(folder, "short", std::string(63, '\x7f'));
    ok &= writeSeed(folder, "empty", "");
    ok &= writeSeed(folder, "one-byte", "\x01");
    ok &= writeSeed(folder, "page", segment(4096, 3, 3));
    return ok;
}

// Each seed is a type byte, then the 8 bytes of a double in host representation, then the format
// text.
bool formatSeeds(const fs::path& folder)
{
    const char* formats[] = {"%5.1f", "%3.0f", "%6.2f", "%d", "%d rpm", "%04X", "%x", "%o", "%u", "%+.3e",
                             "%-8.3G|", "%%%i%%", "%s", "[%-6s]", "%.2s", "%g", "", "%n", "%f %f", "%*d",
                             "%1$d", "%lld", "%c", "%p", "%1000d", "%.999f", "ends in %", "%#0 +-12.4F", "%%"};
    const double values[] = {12.0, -3.25, 1e300, -1e-300, 18446744073709549568.0, -9.3e18};
    bool ok = true;
    int n = 0;
    for (const char* format : formats) {
        // The step uses n, which each writeSeed call increments. For the first format the types
        // are 0, 2, 5, 6, 8 and 11; since that makes six seeds, each later format starts at a
        // multiple of three and repeats the pattern.
        for (int type = 0; type <= 11; type += (n % 3) + 1) {
            // n % 6 picks the value, so the six seeds of a format take each value once.
            const double value = values[static_cast<std::size_t>(n) % (sizeof values / sizeof values[0])];
            std::string bytes(1, static_cast<char>(type));
            bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
            bytes += format;
            ok &= writeSeed(folder, "format-" + std::to_string(n++), bytes);
        }
    }
    // Each format is length characters long: length - 2 'w's plus a two-character conversion, e.g.
    // 75 'w's and "%d" for 77.
    for (const std::size_t length : {63, 64, 77, 200}) {
        const double value = 2.5;
        for (const int type : {1, 8, 10}) {
            std::string bytes(1, static_cast<char>(type));
            bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
            bytes += std::string(length - 2, 'w') + (type == 10 ? "%s" : (type == 8 ? "%d" : "%f"));
            ok &= writeSeed(folder, "format-length-" + std::to_string(length) + "-" + std::to_string(type), bytes);
        }
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: panora_fuzz_seeds <corpus folder>\n");
        return 2;
    }
    const fs::path root(argv[1]);
    std::error_code error;
    fs::create_directories(root / "base64", error);
    fs::create_directories(root / "path", error);
    fs::create_directories(root / "expression", error);
    fs::create_directories(root / "pshm", error);
    fs::create_directories(root / "format", error);
    // The || chain stops at the first group that fails, so later folders get no seeds; the exit
    // code is then 1.
    if (error || !base64Seeds(root / "base64") || !pathSeeds(root / "path") ||
        !expressionSeeds(root / "expression") || !pshmSeeds(root / "pshm") || !formatSeeds(root / "format")) {
        std::fprintf(stderr, "panora_fuzz_seeds: cannot write below %s\n", argv[1]);
        return 1;
    }
    return 0;
}
