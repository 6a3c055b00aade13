/*
 * Checks the stipple pattern table. getPattern returns one of PX_PATTERN_COUNT patterns of
 * PX_PATTERN_BYTES bytes, and getPatternHash returns its MD5. The table is compared with the
 * output of a Python script and with a few patterns written out by hand, and every pattern and
 * digest must be distinct. Out-of-range indexes fall back to the solid pattern 0, digests must
 * agree with md5sum, and first calls to getPatternHash are made from several threads at once.
 */
#include "util/stipple.h"

#include "TestCommand.h"
#include "TestPaths.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>

#include <bitset>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each byte becomes two lower-case hex digits, high nibble first, the same form md5sum and the
// script print, so strings can be compared directly.
std::string hexOf(const unsigned char* bytes, size_t length)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < length; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

std::string patternHex(int index)
{
    return hexOf(getPattern(static_cast<unsigned>(index)), PX_PATTERN_BYTES);
}

int setBits(int index)
{
    int bits = 0;
    for (int i = 0; i < PX_PATTERN_BYTES; ++i)
        bits += static_cast<int>(std::bitset<8>(getPattern(static_cast<unsigned>(index))[i]).count());
    return bits;
}

} // namespace

// The table equals what a short script builds from the family rules on its own.
TEST(Stipple, TableEqualsTheFamilyRules)
{
    int status = 0;
    // The script prints one hex line per pattern, in index order, and must exit with status 0.
    const std::string script = testpaths::sourceDir() + "/panora/tests/util/stipple_patterns.py";
    std::istringstream lines(testcmd::runPython(script, "", status));
    ASSERT_EQ(status, 0);
    int index = 0;
    for (std::string line; std::getline(lines, line); ++index) {
        // This assertion stops the loop at an extra line, and the check after the loop catches
        // missing lines.
        ASSERT_LT(index, PX_PATTERN_COUNT);
        EXPECT_EQ(patternHex(index), line) << "pattern " << index;
    }
    EXPECT_EQ(index, PX_PATTERN_COUNT);
}

TEST(Stipple, OutOfRangeIndexesGiveTheSolidPattern)
{
    const unsigned char* solid = getPattern(0);
    // 256 'f' digits are 128 bytes of 0xFF.
    EXPECT_EQ(patternHex(0), std::string(256, 'f'));
    // getPattern takes an unsigned index, so -1 becomes the largest unsigned value; comparing
    // pointers shows that the same storage as pattern 0 is returned.
    for (unsigned index : {60u, 1000u, static_cast<unsigned>(-1)})
        EXPECT_EQ(getPattern(index), solid) << index;
    for (int index : {60, -1, 100})
        EXPECT_EQ(getPatternHash(index), getPatternHash(0)) << index;
}

TEST(Stipple, PatternsAsDrawnByHand)
{
    std::string hatch;
    for (int i = 0; i < 8; ++i)
        hatch += "11111111222222224444444488888888";
    EXPECT_EQ(patternHex(14), hatch) << "four rows, repeating";
    std::string alternating;
    for (int r = 0; r < 32; ++r)
        alternating += r % 2 == 0 ? "ffffffff" : "00000000";
    EXPECT_EQ(patternHex(33), alternating) << "full bottom row first";
    // 0xaa in every byte lights every other column.
    EXPECT_EQ(patternHex(42), std::string(256, 'a'));
    // 32 bits in the row plus 32 in the column, minus the one they share, give 63.
    EXPECT_EQ(setBits(13), 63) << "one full row and one column";
    EXPECT_EQ(setBits(9), 4);
}

TEST(Stipple, EveryPatternIsDistinct)
{
    std::set<std::string> patterns;
    std::set<std::string> digests;
    for (int i = 0; i < PX_PATTERN_COUNT; ++i) {
        patterns.insert(patternHex(i));
        digests.insert(hexOf(getPatternHash(i).bytes, 16));
    }
    EXPECT_EQ(patterns.size(), static_cast<size_t>(PX_PATTERN_COUNT));
    EXPECT_EQ(digests.size(), static_cast<size_t>(PX_PATTERN_COUNT)) << "a digest names one pattern";
}

TEST(Stipple, DigestsEqualMd5sumOfThePatternBytes)
{
    const testfs::TempDir dir("panora_stipple");
    std::string command = "md5sum";
    for (int i = 0; i < PX_PATTERN_COUNT; ++i) {
        const char* bytes = reinterpret_cast<const char*>(getPattern(static_cast<unsigned>(i)));
        // Naming each file by its index lets the stoi on the filename map md5sum's line back to
        // its pattern.
        command += " " + testcmd::quoted(dir.write(std::to_string(i), std::string(bytes, PX_PATTERN_BYTES)).string());
    }
    int status = 0;
    std::istringstream lines(testcmd::run(command, status));
    ASSERT_EQ(status, 0);
    int checked = 0;
    for (std::string digest, path; lines >> digest >> path; ++checked)
        EXPECT_EQ(hexOf(getPatternHash(std::stoi(fs::path(path).filename().string())).bytes, 16), digest) << path;
    EXPECT_EQ(checked, PX_PATTERN_COUNT);

    const std::vector<unsigned char> solid(PX_PATTERN_BYTES, 0xFF);
    Md5 md5;
    // Pattern 0's digest must equal the MD5 of 128 bytes of 0xFF computed directly.
    EXPECT_EQ(getPatternHash(0), md5.getMd5(solid.data(), solid.size()));
}

TEST(Stipple, DigestsMayBeAskedForOnSeveralThreadsFirst)
{
    std::vector<std::thread> threads;
    std::vector<Md5Hash> seen(8);
    for (size_t t = 0; t < seen.size(); ++t)
        threads.emplace_back([&seen, t] { seen[t] = getPatternHash(static_cast<int>(t) * 7); });
    for (std::thread& thread : threads)
        thread.join();
    Md5 md5;
    for (size_t t = 0; t < seen.size(); ++t)
        EXPECT_EQ(seen[t], md5.getMd5(getPattern(static_cast<unsigned>(t * 7)), PX_PATTERN_BYTES)) << t;
}
