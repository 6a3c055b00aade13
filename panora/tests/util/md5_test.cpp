/*
 * Checks the Md5 class against the RFC 1321 digests and against the md5sum tool. Md5 is fed with
 * update and closed with finalize, after which hex_digest and raw_digest read the result; getMd5
 * runs that whole sequence in one call, and the FILE* and istream constructors digest a whole
 * source. The md5sum comparisons write seeded random bytes to temporary files, run md5sum on all
 * of them with one command and map each printed path to its digest. Misuse before or after
 * finalize is reported on stderr and leaves the state unchanged.
 */
#include "util/Md5.h"

#include "TestCommand.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;

Bytes randomBytes(size_t length, unsigned seed)
{
    // The seeded generator gives the same bytes for a given seed on every run; each byte keeps
    // only the low 8 bits of a 32-bit output.
    std::mt19937 random(seed);
    Bytes bytes(length);
    for (unsigned char& b : bytes)
        b = static_cast<unsigned char>(random());
    return bytes;
}

std::string textOf(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

std::string hexOf(const Md5Hash& hash)
{
    // Each snprintf call writes two digits plus a terminator, so the 16th call leaves the
    // terminator at text[32].
    char text[33];
    for (int i = 0; i < 16; ++i)
        std::snprintf(text + 2 * i, 3, "%02x", hash.bytes[i]);
    return text;
}

Bytes bytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// The cuts must be ascending positions; each update covers [previous cut, cut) and the last one
// covers the rest. For example, 10 bytes with cuts {3} give updates of 3 and 7 bytes, while a cut
// at 0 or at the end passes a zero-length piece.
std::string digestInPieces(const Bytes& bytes, const std::vector<size_t>& cuts)
{
    Md5 md5;
    size_t from = 0;
    for (size_t cut : cuts) {
        md5.update(bytes.data() + from, cut - from);
        from = cut;
    }
    md5.update(bytes.data() + from, bytes.size() - from);
    md5.finalize();
    return md5.hex_digest();
}

// md5sum's digests of files, by path.
std::map<std::string, std::string> md5sum(const std::vector<fs::path>& files)
{
    std::string command = "md5sum";
    for (const fs::path& f : files)
        command += " " + testcmd::quoted(f.string());
    int status = 0;
    std::istringstream lines(testcmd::run(command, status));
    EXPECT_EQ(status, 0);
    std::map<std::string, std::string> digests;
    // md5sum prints "digest path" per file; reading with >> splits on whitespace, so each pair
    // becomes one map entry.
    for (std::string digest, path; lines >> digest >> path;)
        digests[path] = digest;
    return digests;
}

} // namespace

TEST(Md5, Rfc1321TestSuite)
{
    const std::pair<const char*, const char*> suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // Reusing one object shows that getMd5 resets the state before digesting; the hex_digest check
    // below shows that it leaves the object finalized.
    Md5 shared; // getMd5 starts over every time
    for (const auto& [text, digest] : suite) {
        const Bytes bytes = bytesOf(text);
        EXPECT_EQ(hexOf(shared.getMd5(bytes.data(), bytes.size())), digest) << '"' << text << '"';
        EXPECT_EQ(shared.hex_digest(), digest);
    }
}

// Buffers of many lengths (55 and 56 bytes, whose closing bytes need one or
// two blocks, among them) split at every point and in pieces of 1, 63, 64
// and 65 bytes: all equal md5sum of the same bytes.
TEST(Md5, EqualsMd5sumHoweverTheBytesArrive)
{
    testfs::TempDir dir("panora_md5");
    std::vector<size_t> lengths;
    // MD5 pads with a 0x80 byte and an 8-byte length, so 55 bytes close in one 64-byte block and
    // 56 need two; lengths 0 to 130 cross that boundary twice.
    for (size_t n = 0; n <= 130; ++n)
        lengths.push_back(n);
    for (size_t n : {1000, 1024, 4095, 65537})
        lengths.push_back(n);
    std::vector<fs::path> files;
    std::vector<Bytes> buffers;
    for (size_t n : lengths) {
        // Using the length as the seed gives every buffer different bytes.
        buffers.push_back(randomBytes(n, static_cast<unsigned>(n)));
        files.push_back(dir.write("b" + std::to_string(n), textOf(buffers.back())));
    }
    const std::map<std::string, std::string> expected = md5sum(files);
    ASSERT_EQ(expected.size(), files.size());

    for (size_t i = 0; i < buffers.size(); ++i) {
        const Bytes& bytes = buffers[i];
        const std::string& digest = expected.at(files[i].string());
        Md5 md5;
        EXPECT_EQ(hexOf(md5.getMd5(bytes.data(), bytes.size())), digest) << bytes.size();
        // Every split point is tried only for the short buffers; all lengths are also fed in fixed
        // piece sizes below.
        if (bytes.size() <= 130) {
            for (size_t cut = 0; cut <= bytes.size(); ++cut)
                ASSERT_EQ(digestInPieces(bytes, {cut}), digest) << bytes.size() << " cut at " << cut;
        }
        for (size_t piece : {1, 63, 64, 65}) {
            std::vector<size_t> cuts;
            // Pieces of 63, 64 and 65 bytes land just before, on and after the block boundary; for
            // example, 130 bytes in pieces of 64 give cuts {64, 128} and a last piece of 2 bytes.
            for (size_t at = piece; at < bytes.size(); at += piece)
                cuts.push_back(at);
            EXPECT_EQ(digestInPieces(bytes, cuts), digest) << bytes.size() << " in pieces of " << piece;
        }
    }
}

TEST(Md5, DigestsFilesAndStreams)
{
    testfs::TempDir dir("panora_md5");
    const Bytes bytes = randomBytes(5000, 99); // several 1024-byte reads and a short one
    const fs::path path = dir.write("stream", textOf(bytes));
    const std::string digest = md5sum({path}).at(path.string());

    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    const int descriptor = fileno(file);
    // The FILE* constructor closes the stream itself, which is why the descriptor is already
    // invalid afterwards and the test never calls fclose.
    EXPECT_EQ(Md5(file).hex_digest(), digest);
    errno = 0;
    EXPECT_EQ(fcntl(descriptor, F_GETFD), -1) << "the C stream was closed";
    EXPECT_EQ(errno, EBADF);

    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(Md5(in).hex_digest(), digest);
    EXPECT_TRUE(in.eof()) << "left at its end";

    std::istringstream text(std::string(bytes.begin(), bytes.end()));
    // The cast selects the istream constructor for the string stream.
    EXPECT_EQ(Md5(static_cast<std::istream&>(text)).hex_digest(), digest);

    std::ifstream again(path, std::ios::binary);
    // The free getMd5 takes a stream and returns the hex text directly.
    EXPECT_EQ(getMd5(again), digest);
}

TEST(Md5, FilesMatchOnlyTheLowerCaseText)
{
    testfs::TempDir dir("panora_md5");
    const fs::path path = dir.write("abc", textOf(bytesOf("abc")));
    std::string upper = "900150983CD24FB0D6963F7D28E17F72";
    std::ifstream first(path, std::ios::binary);
    // filesMatch compares the exact text, so an upper-case digest and a shorter prefix both fail.
    EXPECT_TRUE(filesMatch(first, "900150983cd24fb0d6963f7d28e17f72"));
    std::ifstream second(path, std::ios::binary);
    EXPECT_FALSE(filesMatch(second, upper));
    std::ifstream third(path, std::ios::binary);
    EXPECT_FALSE(filesMatch(third, "900150983cd24fb0d6963f7d28e17f7")) << "same prefix, shorter";
}

TEST(Md5, MisuseIsReportedAndChangesNothing)
{
    Md5 md5;
    testing::internal::CaptureStderr();
    // Before finalize, hex_digest returns "" and raw_digest returns null, each writing one line to
    // stderr.
    EXPECT_EQ(md5.hex_digest(), "");
    EXPECT_EQ(md5.raw_digest(), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Md5::hex_digest:  Can't get digest if you haven't finalized the digest!\n"
              "Md5::raw_digest:  Can't get digest if you haven't finalized the digest!\n");

    const Bytes abc = bytesOf("abc");
    md5.update(abc.data(), abc.size());
    md5.finalize();
    testing::internal::CaptureStderr();
    // Once finalized, both update and finalize are ignored with a message, so the digest stays
    // that of "abc".
    md5.update(abc.data(), abc.size());
    md5.finalize();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Md5::update:  Can't update a finalized digest!\n"
              "Md5::finalize:  Already finalized this digest!\n");
    EXPECT_EQ(md5.hex_digest(), "900150983cd24fb0d6963f7d28e17f72");

    // raw_digest returns 16 new[]-allocated bytes that the caller releases with delete[]; 0x90 and
    // 0x72 are the first and last bytes of the hex above.
    unsigned char* raw = md5.raw_digest();
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw[0], 0x90);
    EXPECT_EQ(raw[15], 0x72);
    delete[] raw;

    // After init, a finalize with no input gives the digest of the empty string.
    md5.init();
    md5.finalize();
    EXPECT_EQ(md5.hex_digest(), "d41d8cd98f00b204e9800998ecf8427e") << "init starts over";
}

TEST(Md5, HashesOrderLikeUnsignedBytes)
{
    Md5Hash low, high;
    for (int i = 0; i < 16; ++i)
        low.bytes[i] = high.bytes[i] = static_cast<unsigned char>(i * 17);
    // The hashes differ only in the last byte; if bytes were compared as signed, 0x80 would be
    // negative and this order would flip.
    low.bytes[15] = 0x7F;
    high.bytes[15] = 0x80;
    EXPECT_TRUE(low < high);
    EXPECT_FALSE(high < low);
    EXPECT_FALSE(low < low);
    EXPECT_TRUE(low != high);
    high.bytes[15] = 0x7F;
    EXPECT_TRUE(low == high);
    // 0xFF in byte 0 outweighs the later bytes, so the comparison is lexicographic from the first
    // byte.
    low.bytes[0] = 0xFF;
    EXPECT_TRUE(high < low) << "the first differing byte decides";
}
