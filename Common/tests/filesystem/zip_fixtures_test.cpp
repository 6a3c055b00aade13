// The zip reader on small hand-built archives: each shows one way a local
// header, its data or its descriptor can be laid out, cut short or lie.
#include "FileSystem/ZipFile.h"
#include "TestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <zlib.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using ZOLT::FileSystem::ZipFile;
using namespace zolttest;
using testing::HasSubstr;

namespace {

// Writes the low 16 bits little-endian, low byte first, as ZIP fields are stored: 0x0403 gives the
// bytes 0x03, 0x04.
std::string u16(std::uint32_t v)
{
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)};
}

// Two little-endian halves, low half first, so 0x04034B50 is written as 0x50, 0x4B, 0x03, 0x04.
std::string u32(std::uint32_t v)
{
    return u16(v & 0xFFFF) + u16(v >> 16);
}

// Level 0 keeps the data as it is, in stored blocks.
std::string rawDeflate(const std::string& data, int level = Z_BEST_COMPRESSION)
{
    // A negative window size makes zlib write raw deflate data with no zlib header or trailer,
    // which is the form a ZIP entry holds.
    z_stream zs{};
    deflateInit2(&zs, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound sizes the buffer for the worst case, so the single Z_FINISH call below finishes
    // the stream; the buffer is then cut to total_out.
    std::string out(deflateBound(&zs, data.size()), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(&out[0]);
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

std::uint32_t crcOf(const std::string& data)
{
    // The CRC-32 of the uncompressed content, starting from 0; it goes into the header and into
    // any descriptor.
    return static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

// None leaves flag bit 3 clear; Plain appends a 12-byte descriptor (CRC, compressed size,
// uncompressed size); Signed puts the descriptor signature before those, making 16 bytes.
enum class Descriptor { None, Plain, Signed };

// One local header with its data; the sizes written into the header can be
// replaced to make it lie.
struct Entry
{
    Entry(std::string name, std::string content, Descriptor descriptor = Descriptor::None, bool sizesInHeader = true)
        : name(std::move(name)), content(std::move(content)), descriptor(descriptor), sizesInHeader(sizesInHeader)
    {
    }

    std::string name;
    std::string content;
    Descriptor descriptor = Descriptor::None;
    // When false, the header's CRC and both sizes are written as 0, and only a descriptor carries
    // them.
    bool sizesInHeader = true;
    // 8 is deflate, 0 is stored; the tests expect the reader to return content only for 8.
    std::uint16_t method = 8;
    std::int64_t headerCompressed = -1;    // -1: the true size
    std::int64_t headerUncompressed = -1;
    // When set, these bytes are written as the entry data in place of what content would give, so
    // data and content can disagree.
    std::string data;                      // "" : content deflated (or stored)

    std::string bytes() const
    {
        // Explicit data wins; otherwise content is deflated for method 8 and written as it is for
        // any other method.
        const std::string stored = !data.empty() ? data : method == 8 ? rawDeflate(content) : content;
        const std::uint32_t crc = crcOf(content);
        std::uint32_t compressed = static_cast<std::uint32_t>(stored.size());
        std::uint32_t uncompressed = static_cast<std::uint32_t>(content.size());
        // The overrides change only the header; the descriptor below always carries the true CRC
        // and sizes.
        std::uint32_t inHeaderC = headerCompressed >= 0 ? static_cast<std::uint32_t>(headerCompressed) : compressed;
        std::uint32_t inHeaderU = headerUncompressed >= 0 ? static_cast<std::uint32_t>(headerUncompressed) : uncompressed;
        // Zeroing happens after the overrides, so a streamed entry shows 0 sizes even if an
        // override was set.
        if (!sizesInHeader)
            inHeaderC = inHeaderU = 0;
        // Flag bit 3 (value 8) marks that a data descriptor follows the data.
        const std::uint16_t flags = descriptor == Descriptor::None ? 0 : 8;
        // 30 fixed bytes: signature, version 20, flags, method, a zero time and date, CRC, two
        // sizes, name length and extra length 4; then the name, a 4-byte extra field with an empty
        // body, and the data.
        std::string out = u32(0x04034B50) + u16(20) + u16(flags) + u16(method) + u32(0) +
                          u32(sizesInHeader ? crc : 0) + u32(inHeaderC) + u32(inHeaderU) +
                          u16(static_cast<std::uint32_t>(name.size())) + u16(4) + name + "\xFE\xCA" + u16(0) + stored;
        if (descriptor == Descriptor::Signed)
            out += u32(0x08074B50);
        if (descriptor != Descriptor::None)
            out += u32(crc) + u32(compressed) + u32(uncompressed);
        return out;
    }
};

// The central directory's start: where the walk ends.
const std::string kCentralDirectory = u32(0x02014B50) + std::string(42, '\0');

// Entries are laid end to end from offset 0 and closed by the central directory signature; no end
// record follows it.
std::string archive(const std::vector<Entry>& entries)
{
    std::string out;
    for (const Entry& e : entries)
        out += e.bytes();
    return out + kCentralDirectory;
}

std::string text(const unsigned char* data, unsigned int size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Each test gets a fresh scratch directory, removed with the fixture.
class ZipFixture : public testing::Test
{
protected:
    // The default name makes every case of a loop overwrite the same file; each case then opens it
    // with a new ZipFile.
    std::string write(const std::string& bytes, const std::string& name = "test.zip")
    {
        const std::string path = dir.file(name);
        writeBytes(path, bytes);
        return path;
    }

    // Every entry's name and, read through readFile, its content (or "<null>").
    static std::vector<std::string> readAll(ZipFile& zip)
    {
        std::vector<std::string> out;
        for (const std::string& name : zip.getFiles()) {
            // 99 is a sentinel: a null result must also set size back to 0.
            unsigned int size = 99;
            std::unique_ptr<unsigned char[]> content(zip.readFile(name, size));
            out.push_back(name + "=" + (content ? text(content.get(), size) : "<null>"));
            if (!content) {
                EXPECT_EQ(size, 0u);
            }
        }
        return out;
    }

    ScratchDir dir;
};

// 3004 bytes that deflate well; the 3100 and 100 cases below are measured against this length.
const std::string kLong = std::string(3000, 'a') + "tail";

} // namespace

TEST_F(ZipFixture, WalksEveryFormOfDataDescriptor)
{
    // Deflated at level 0 the data holds the content as it is, here a
    // descriptor signature that is not the entry's descriptor.
    const std::string signatureInside = "ab" + u32(0x08074B50) + u32(1) + u32(2) + u32(3) + kLong;
    struct Case
    {
        const char* what;
        Descriptor descriptor;
        bool sizesInHeader;
        std::string content;
        int level;
    } const cases[] = {
        {"sizes in the header, 12-byte descriptor", Descriptor::Plain, true, kLong, Z_BEST_COMPRESSION},
        {"sizes in the header, signed descriptor", Descriptor::Signed, true, kLong, Z_BEST_COMPRESSION},
        {"sizes only in the signed descriptor", Descriptor::Signed, false, kLong, Z_BEST_COMPRESSION},
        {"sizes only in the signed descriptor, a signature in the data", Descriptor::Signed, false, signatureInside, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Entry first{"first.txt", c.content, c.descriptor, c.sizesInHeader};
        // Set explicitly so the case's level is used; bytes() would otherwise deflate at best
        // compression.
        first.data = rawDeflate(c.content, c.level);
        Entry second{"second.txt", "second entry", c.descriptor, c.sizesInHeader};
        // The third entry has no descriptor, so it shows the walk resumes right after the second
        // entry's descriptor.
        ZipFile zip(write(archive({first, second, Entry{"plain.txt", "after them"}})));
        EXPECT_EQ(readAll(zip), (std::vector<std::string>{"first.txt=" + c.content, "second.txt=second entry",
                                                          "plain.txt=after them"}));
    }
}

TEST_F(ZipFixture, DescriptorIsFoundWhereverItFallsInTheSearch)
{
    // The search reads the data in windows of 64 KiB: descriptors just
    // before, across and after a window's end.
    for (std::size_t length = 65536 - 24; length <= 65535 + 5; ++length) {
        SCOPED_TRACE(length);
        // The content is length - 5 bytes, at most 65535, so level 0 emits one stored block with a
        // 5-byte block header.
        Entry e{"stream.bin", std::string(length - 5, 'z'), Descriptor::Signed, false};
        e.data = rawDeflate(e.content, 0);  // one stored block: 5 bytes more
        ASSERT_EQ(e.data.size(), length);
        ZipFile zip(write(archive({e, Entry{"next.txt", "next"}})));
        EXPECT_EQ(zip.getFiles(), (std::vector<std::string>{"stream.bin", "next.txt"}));
        unsigned int size = 0;
        // Reading the content proves the descriptor found gave the right sizes, not only that the
        // walk reached the next entry.
        std::unique_ptr<unsigned char[]> content(zip.readFirstFile(size));
        EXPECT_NE(content, nullptr);
        EXPECT_EQ(size, e.content.size());
    }
}

TEST_F(ZipFixture, DescriptorCrcThatLooksLikeTheSignatureIsNotTakenForIt)
{
    // Find content whose CRC-32 reads as the descriptor signature would be
    // too slow; instead lay a 12-byte descriptor out by hand whose CRC field
    // holds the signature value and whose next fields do not repeat the
    // compressed size.
    Entry first{"first.txt", kLong};
    // Built without a descriptor, so the header keeps the true CRC and sizes; only the flag is
    // changed afterwards.
    std::string bytes = first.bytes();
    // Byte 6 is the low byte of the flags field (4 bytes of signature, 2 of version), so this sets
    // bit 3 alone.
    bytes[6] = 8;  // flag bit 3
    // Read as a signed descriptor, the field where the compressed size would sit holds the
    // uncompressed size 3004, which does not match the data's length, so only the 12-byte reading
    // fits.
    bytes += u32(0x08074B50) + u32(static_cast<std::uint32_t>(rawDeflate(kLong).size())) +
             u32(static_cast<std::uint32_t>(kLong.size()));
    ZipFile zip(write(bytes + Entry{"next.txt", "next"}.bytes() + kCentralDirectory));
    EXPECT_EQ(readAll(zip), (std::vector<std::string>{"first.txt=" + kLong, "next.txt=next"}));
}

TEST_F(ZipFixture, RefusesHeadersItCannotTrustAndKeepsTheEntriesBefore)
{
    const Entry good{"good.txt", "good entry"};
    struct Case
    {
        const char* what;
        std::string second;  // bytes after the good entry
        const char* reason;
    } const cases[] = {
        {"ZIP64 compressed size", [] { Entry e{"big.bin", kLong}; e.headerCompressed = 0xFFFFFFFF; return e.bytes(); }(),
         "ZIP64 sizes are not supported"},
        {"ZIP64 uncompressed size",
         [] { Entry e{"big.bin", kLong}; e.headerUncompressed = 0xFFFFFFFF; return e.bytes(); }(),
         "ZIP64 sizes are not supported"},
        // In 32 bits, 30 + name + extra + this size wraps to the header's own
        // offset: a walk that never ends.
        {"size wrapping the next offset onto this header",
         [&] { Entry e{"x", kLong}; e.headerCompressed = 0x100000000LL - 30 - 1 - 4 - good.bytes().size(); return e.bytes(); }(),
         "entry data runs past the end of the file"},
        {"compressed size beyond the file",
         [] { Entry e{"cut.txt", kLong}; e.headerCompressed = 1 << 20; return e.bytes(); }(),
         "entry data runs past the end of the file"},
        {"header cut inside the name", Entry{"cut-name.txt", "x"}.bytes().substr(0, 35), "local header cut short"},
        {"header cut inside the fixed fields", Entry{"cut.txt", "x"}.bytes().substr(0, 20), "local header cut short"},
        {"streamed entry without its descriptor",
         [] { Entry e{"stream.txt", kLong, Descriptor::Signed, false}; std::string b = e.bytes(); return b.substr(0, b.size() - 16); }(),
         "no data descriptor after the entry data"},
        {"sizes left 0 with an unsigned descriptor",
         Entry{"stream.txt", kLong, Descriptor::Plain, false}.bytes(), "no data descriptor after the entry data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = write(good.bytes() + c.second);
        ZipFile zip(path);
        // The reason is printed to stdout while readAllHeaders still returns true and the good
        // entry stays readable.
        testing::internal::CaptureStdout();
        EXPECT_TRUE(zip.readAllHeaders());
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_THAT(out, HasSubstr("could not read <" + path + ">: " + c.reason));
        EXPECT_EQ(readAll(zip), (std::vector<std::string>{"good.txt=good entry"}));
    }
}

TEST_F(ZipFixture, InflatesOnlyWhatTheHeaderPromises)
{
    struct Case
    {
        const char* what;
        Entry entry;
        bool readable;
    } const cases[] = {
        {"true sizes", Entry{"a", kLong}, true},
        {"empty deflated entry", Entry{"a", ""}, true},
        {"inflates to more than the header says", [] { Entry e{"a", kLong}; e.headerUncompressed = 100; return e; }(), false},
        // The result would end in bytes never written.
        {"inflates to less than the header says", [] { Entry e{"a", kLong}; e.headerUncompressed = 3100; return e; }(), false},
        {"corrupt deflate data", [] { Entry e{"a", kLong}; e.data = std::string(40, '\xFF'); return e; }(), false},
        {"deflate stream cut short",
         [] { Entry e{"a", kLong}; e.data = rawDeflate(kLong).substr(0, 10); return e; }(), false},
        {"stored without compression", [] { Entry e{"a", "stored text"}; e.method = 0; return e; }(), false},
        {"larger than any deflate data of its size can give",
         [] { Entry e{"a", kLong}; e.headerUncompressed = 512 << 20; return e; }(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZipFile zip(write(archive({c.entry})));
        // 7 is a sentinel that a refused entry must reset to 0.
        unsigned int size = 7;
        std::unique_ptr<unsigned char[]> content(zip.readFirstFile(size));
        EXPECT_EQ(zip.nrFiles(), 1u);
        if (c.readable) {
            ASSERT_NE(content, nullptr);
            EXPECT_EQ(text(content.get(), size), c.entry.content);
        } else {
            EXPECT_EQ(content, nullptr);
            EXPECT_EQ(size, 0u);
        }
    }
}

TEST_F(ZipFixture, EntryAboveTheCapIsNotInflated)
{
    // 1 GiB + 1 of zeros deflates to about a megabyte: allowed by deflate's
    // ratio, refused by the cap before anything is allocated for it.
    z_stream zs{};
    deflateInit2(&zs, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    const std::string zeros(1 << 20, '\0');
    std::string deflated;
    std::vector<unsigned char> out(1 << 16);
    // Feeds one byte more than the reader's cap, in chunks of 1 MiB of zeros.
    const std::uint64_t total = ZipFile::kMaxEntrySize + 1;
    for (std::uint64_t fed = 0; fed < total;) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(zeros.size(), total - fed));
        fed += n;
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        zs.avail_in = static_cast<uInt>(n);
        // Drains the output until deflate leaves room free, so no compressed bytes are lost;
        // Z_FINISH is passed only with the last chunk.
        do {
            zs.next_out = out.data();
            zs.avail_out = static_cast<uInt>(out.size());
            deflate(&zs, fed == total ? Z_FINISH : Z_NO_FLUSH);
            deflated.append(reinterpret_cast<char*>(out.data()), out.size() - zs.avail_out);
        } while (zs.avail_out == 0);
    }
    deflateEnd(&zs);

    // The content only sets the header's CRC; the data and uncompressed size come from the
    // overrides below.
    Entry e{"huge.bin", "x"};
    e.data = deflated;
    // The header states the true size, so only the cap can turn the entry away.
    e.headerUncompressed = static_cast<std::int64_t>(total);
    ZipFile zip(write(archive({e})));
    unsigned int size = 1;
    EXPECT_EQ(zip.readFirstFile(size), nullptr);
    EXPECT_EQ(size, 0u);
}

TEST_F(ZipFixture, FindsEntriesByExactName)
{
    ZipFile zip(write(archive({Entry{"Data.txt", "upper"}, Entry{"data.txt", "lower"}, Entry{"data.txt", "second"}})));
    // No headers are read at construction; the count stays 0 until a lookup walks the archive.
    EXPECT_EQ(zip.nrFiles(), 0u);

    unsigned int size = 5;
    // Lookup is case-sensitive: "DATA.TXT" matches neither entry.
    std::unique_ptr<unsigned char[]> content(zip.readFile("DATA.TXT", size));
    EXPECT_EQ(content, nullptr);
    EXPECT_EQ(size, 0u);
    content.reset(zip.readFile("data.txt", size));
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(text(content.get(), size), "lower");  // the first of that name
    EXPECT_EQ(zip.getFiles(), (std::vector<std::string>{"Data.txt", "data.txt", "data.txt"}));
    // A second call returns the same list, so the walk does not append its entries twice.
    EXPECT_EQ(zip.getFiles(), (std::vector<std::string>{"Data.txt", "data.txt", "data.txt"}));
    EXPECT_EQ(zip.nrFiles(), 3u);

    // A name stored with a NUL byte is listed up to it.
    ZipFile nul(write(archive({Entry{std::string("nul\0x", 5), "after nul"}}), "nul.zip"));
    EXPECT_EQ(nul.getFiles(), (std::vector<std::string>{"nul"}));
    content.reset(nul.readFile("nul", size));
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(text(content.get(), size), "after nul");
}

TEST_F(ZipFixture, WhatIsNoArchiveHasNoEntries)
{
    // Empty file, a bare "PK", plain text, and a valid archive moved from offset 0: in each, no
    // local header is found at the start.
    for (const std::string& bytes : {std::string(), std::string("PK"), std::string("just some text, no archive\n"),
                                     "junk before" + archive({Entry{"a", "a"}})}) {
        SCOPED_TRACE(bytes);
        ZipFile zip(write(bytes));
        // The file opens, so readAllHeaders succeeds although it finds no entries.
        EXPECT_TRUE(zip.readAllHeaders());
        EXPECT_EQ(zip.nrFiles(), 0u);
        unsigned int size = 3;
        EXPECT_EQ(zip.readFirstFile(size), nullptr);
        EXPECT_EQ(size, 0u);
    }
}

TEST_F(ZipFixture, ArchiveThatCannotBeOpenedIsReportedOnce)
{
    ZipFile zip(dir.file("missing.zip"));
    EXPECT_FALSE(zip.exists());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    unsigned int size = 3;
    // The first read tries to open the file and reports it on stdout, with the system error on
    // stderr.
    EXPECT_EQ(zip.readFirstFile(size), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "could not open <" + dir.file("missing.zip") + ">\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "fopen: No such file or directory\n");

    // The walk is not tried again, even once the file is there.
    writeBytes(dir.file("missing.zip"), archive({Entry{"a", "a"}}));
    testing::internal::CaptureStdout();
    EXPECT_TRUE(zip.getFiles().empty());
    EXPECT_EQ(zip.readFile("a", size), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // readAllHeaders returns false when the file cannot be opened.
    EXPECT_FALSE(ZipFile(dir.file("other-missing.zip")).readAllHeaders());
}

TEST_F(ZipFixture, FifoOrFolderUnderAnArchiveNameIsNoArchive)
{
    // A FIFO without a writer would block a plain open for ever.
    const std::string fifo = dir.file("fifo.zip");
    // 0600 gives the owner read and write; mkfifo returns 0 on success.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The FIFO and the scratch directory itself both count as files that cannot be opened.
    for (const std::string& path : {fifo, dir.path()}) {
        SCOPED_TRACE(path);
        ZipFile zip(path);
        EXPECT_FALSE(zip.exists());
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(zip.readAllHeaders());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "could not open <" + path + ">\n");
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(zip.nrFiles(), 0u);
    }
}

TEST_F(ZipFixture, FieldReadersStopAtTheEndOfTheFile)
{
    // 12 bytes: a 4-byte signature, "ab", a NUL, "cd", then "xyz".
    const std::string path = write(u32(0x04034B50) + std::string("ab\0cd", 5) + "xyz");
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ZipFile::getUInt(file), 0x04034B50u);
    // Five bytes are consumed, but the string ends at the NUL.
    EXPECT_EQ(ZipFile::getString(file, 5), "ab");
    // "xy" read little-endian: 'x' (0x78) is the low byte.
    EXPECT_EQ(ZipFile::getUShort(file), 0x7978u);
    // Only 'z' remains; the short read gives 0, and the later reads show that 'z' is still there
    // to read.
    EXPECT_EQ(ZipFile::getUInt(file), 0u);         // one byte left
    EXPECT_EQ(ZipFile::getData(file, 2), nullptr);
    // A length far past the end gives an empty string rather than failing.
    EXPECT_EQ(ZipFile::getString(file, 0x7FFFFFFF), "");
    std::unique_ptr<unsigned char[]> last(ZipFile::getData(file, 1));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last[0], 'z');
    std::fclose(file);
}
