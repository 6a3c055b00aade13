// Writes the seed corpora of the data sources' fuzz targets:
//   panora_source_fuzz_seeds <corpus folder>
// expression/: typical calculator expressions, every operator and function,
// broken ones (missing operands, stray characters, unclosed parentheses),
// deep nesting and long names. pshm/: shared-memory segments with variable
// tables of every type code, counts beyond the segment or negative, names
// without their NUL, segments cut inside the table, and bare blocks.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Opens the file for binary output, replacing any file of that name, so bytes are written without
// line-end translation. Returns false if opening or writing failed.
bool writeSeed(const fs::path& folder, const std::string& name, const std::string& bytes)
{
    std::ofstream out(folder / name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// The typical-N texts are written first, then the generated ones. The chain alternates "+y" and
// "*x" 2000 times after "1", 4001 characters in all.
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
    for (int i = 0; i < 2000; ++i)
        chain += i % 2 ? "*x" : "+y";
    ok &= writeSeed(folder, "long-chain", chain);
    std::string conditional;
    for (int i = 0; i < 1000; ++i)
        conditional += "c ? 1 : ";
    ok &= writeSeed(folder, "deep-conditional", conditional + "0");
    ok &= writeSeed(folder, "long-name", std::string(600, 'n') + " + 1");
    // Length 6 keeps the leading NUL, which a plain C string would stop at.
    ok &= writeSeed(folder, "binary", std::string("\x00\xff\x80-(\x01", 6));
    return ok;
}

// Layout: count at offset 60 in host byte order; 64-byte entries from offset 64 with a 52-byte
// name, a type code at 52 and value bytes at 56. size must be at least 64.
std::string segment(std::size_t size, std::int32_t count, int entries, bool terminated = true)
{
    std::string bytes(size, '\0');
    std::memcpy(&bytes[60], &count, 4);
    // Only whole entries are written. For size 168 the second entry would end at 192, so the count
    // of 2 covers a single entry.
    for (int k = 0; k < entries && 64 + 64 * (k + 1) <= static_cast<int>(size); ++k) {
        char* entry = &bytes[static_cast<std::size_t>(64 + 64 * k)];
        if (terminated)
            std::snprintf(entry, 52, "VAR_%d", k);
        else
            std::memset(entry, 'N', 52);
        // k % 28 gives type codes 0 to 27.
        const std::int32_t code = k % 28;
        std::memcpy(entry + 52, &code, 4);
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
    // The count claims 100000 entries while only three fit.
    ok &= writeSeed(folder, "count-beyond", segment(64 + 64 * 3, 100000, 3));
    ok &= writeSeed(folder, "count-negative", segment(256, -1, 3));
    ok &= writeSeed(folder, "no-terminator", segment(64 + 64 * 2, 2, 2, false));
    ok &= writeSeed(folder, "cut-in-entry", segment(64 + 64 + 40, 2, 2));
    ok &= writeSeed(folder, "header-only", segment(64, 5, 0));
    // One byte short of a header, so it is built without segment.
    ok &= writeSeed(folder, "short", std::string(63, '\x7f'));
    ok &= writeSeed(folder, "empty", "");
    ok &= writeSeed(folder, "one-byte", "\x01");
    ok &= writeSeed(folder, "page", segment(4096, 3, 3));
    return ok;
}

} // namespace

// Exits with 2 on wrong usage and 1 when error is set or a seed group fails; the || stops at the
// first failing group.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: panora_source_fuzz_seeds <corpus folder>\n");
        return 2;
    }
    const fs::path root(argv[1]);
    std::error_code error;
    fs::create_directories(root / "expression", error);
    fs::create_directories(root / "pshm", error);
    if (error || !expressionSeeds(root / "expression") || !pshmSeeds(root / "pshm")) {
        std::fprintf(stderr, "panora_source_fuzz_seeds: cannot write below %s\n", argv[1]);
        return 1;
    }
    return 0;
}
