// The PNG reader on images written by Pillow and ImageMagick, pixels
// compared with Pillow's own RGBA conversion, and on files cut short,
// patched or of another kind; the same bytes in memory decode alike, and
// their refusals say nothing. A chunk that claims more than the file holds
// costs no more than the file.
#include "AllocationWatch.h"
#include "Image/PngReader.h"
#include "TestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <zlib.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using ZOLT::Image::PngReader;
using namespace zolttest;
using testing::HasSubstr;

namespace {

// One line of the peer script's listing, describing one image it wrote.
struct Header
{
    unsigned int width = 0, height = 0;
    int colourType = 0, bitDepth = 0, interlace = 0;
};

class PngPeers : public testing::Test
{
protected:
    // Each line of output reads as name, width, height, colour type, bit depth and interlace.
    // Parsing stops at the first line that does not fit, and a non-zero exit status fails the
    // fixture.
    void SetUp() override
    {
        int status = 0;
        std::istringstream lines(runPython("image/png_peers.py", "make " + quoted(dir.path()), status));
        ASSERT_EQ(status, 0);
        std::string name;
        Header h;
        while (lines >> name >> h.width >> h.height >> h.colourType >> h.bitDepth >> h.interlace)
            made[name] = h;
    }

    std::string png(const std::string& name) const { return dir.file(name + ".png"); }

    ScratchDir dir;
    // Keyed by image name. The in-memory test walks every entry, including images the reader
    // refuses.
    std::map<std::string, Header> made;
};

// Frees what a successful read hands out.
struct Pixels
{
    // Frees with free(), so a successful read must hand out malloc'd pixels. A default ImageRGBA
    // holds null, which free ignores. The refusal tests use a bare ImageRGBA instead, because
    // their pixels point at a stack array.
    ~Pixels() { std::free(image.pixels); }
    PngReader::ImageRGBA image;
};

// Big-endian bytes: 0x01020304 becomes 01 02 03 04. The top byte needs no mask, since the shift by
// 24 leaves only it.
std::string u32be(std::uint32_t v)
{
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16 & 0xFF), static_cast<char>(v >> 8 & 0xFF),
                       static_cast<char>(v & 0xFF)};
}

// The file with the IHDR's width and height replaced (and its CRC mended,
// so that libpng reads the lie).
std::string withSize(std::string png, std::uint32_t width, std::uint32_t height)
{
    // An 8-byte signature, a 4-byte length and the 4-byte "IHDR" put width at offset 16 and height
    // at 20.
    png.replace(16, 8, u32be(width) + u32be(height));
    // The CRC covers the chunk type and its 13 data bytes, 17 bytes from offset 12. It is stored
    // right after them, at 12 + 17 = 29.
    const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17));
    png.replace(29, 4, u32be(crc));
    return png;
}

// A whole chunk: length, type, data and CRC.
std::string chunk(const std::string& type, const std::string& data)
{
    // Per PNG, the CRC covers type and data but not the length field.
    const std::string body = type + data;
    const auto crc = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size()));
    return u32be(static_cast<std::uint32_t>(data.size())) + body + u32be(crc);
}

// The file with `inserted` right behind its IHDR chunk.
std::string behindHeader(const std::string& png, const std::string& inserted)
{
    // 33 is the end of IHDR: an 8-byte signature, plus 12 bytes of length, type and CRC, plus 13
    // data bytes.
    return png.substr(0, 33) + inserted + png.substr(33);
}

} // namespace

TEST_F(PngPeers, DecodesEveryColourTypeAsPillowConvertsIt)
{
    struct Case
    {
        const char* name;
        int colourType, bitDepth, interlace;
    } const cases[] = {
        {"rgb8", 2, 8, 0},          {"rgba8", 6, 8, 0},          {"palette_trns", 3, 4, 0},
        {"palette8", 3, 8, 0},      {"palette1", 3, 1, 0},       {"palette4", 3, 4, 0},
        {"rgb8_interlaced", 2, 8, 1}, {"rgba8_interlaced", 6, 8, 1}, {"palette_interlaced", 3, 8, 1},
        {"rgb16", 2, 16, 0},        {"rgba16", 6, 16, 0},        {"rgba16_interlaced", 6, 16, 1},
    };
    // One const reader serves every case, so reading must not depend on state left from an earlier
    // read.
    const PngReader reader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The writer kept the kind of file asked for.
        const Header& h = made[c.name];
        ASSERT_EQ(h.colourType, c.colourType);
        ASSERT_EQ(h.bitDepth, c.bitDepth);
        ASSERT_EQ(h.interlace, c.interlace);

        Pixels out;
        ASSERT_TRUE(reader.readFileRGBA(png(c.name), out.image));
        EXPECT_EQ(out.image.width, h.width);
        EXPECT_EQ(out.image.height, h.height);
        const std::string expected = readBytes(dir.file(std::string(c.name) + ".rgba"));
        // The Pillow conversion holds 4 bytes per pixel, so its size pins down both dimensions
        // together.
        ASSERT_EQ(expected.size(), std::size_t(h.width) * h.height * 4);
        // Comparing as strings gives one verdict for the whole image instead of one per byte.
        EXPECT_TRUE(std::string(reinterpret_cast<const char*>(out.image.pixels), expected.size()) == expected);
    }
}

TEST_F(PngPeers, TransparencyAndOpacityLandInTheAlphaBytes)
{
    const PngReader reader;
    Pixels rgb;
    ASSERT_TRUE(reader.readFileRGBA(png("rgb8"), rgb.image));
    // Starting at 3 and stepping by 4 visits every alpha byte; an RGB image must come out fully
    // opaque.
    for (std::size_t i = 3; i < std::size_t(rgb.image.width) * rgb.image.height * 4; i += 4)
        ASSERT_EQ(rgb.image.pixels[i], 255) << i;

    // Pixel (0, 0) uses palette entry 0, fully transparent; (1, 0) entry 3.
    Pixels palette;
    ASSERT_TRUE(reader.readFileRGBA(png("palette_trns"), palette.image));
    EXPECT_EQ(palette.image.pixels[3], 0);
    // Pixel (1, 0) keeps its alpha at byte 4 + 3 = 7.
    EXPECT_EQ(palette.image.pixels[4 + 3], 60);

    Pixels interlaced, plain;
    ASSERT_TRUE(reader.readFileRGBA(png("rgba8_interlaced"), interlaced.image));
    ASSERT_TRUE(reader.readFileRGBA(png("rgba8"), plain.image));
    // 37 × 23 is the size of the rgba8 images; interlacing must not change a single byte.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(interlaced.image.pixels), 37 * 23 * 4),
              std::string(reinterpret_cast<const char*>(plain.image.pixels), 37 * 23 * 4));
}

TEST_F(PngPeers, RefusesWhatItCannotDecodeAndKeepsTheImage)
{
    const std::string rgba = readBytes(png("rgba8"));
    writeBytes(dir.file("cut.png"), rgba.substr(0, rgba.size() / 2));
    std::string badCrc = rgba;
    // "IDAT" is the chunk type, so +10 lands six bytes into its data. XOR with 0x55 changes that
    // byte without mending the CRC.
    badCrc[rgba.find("IDAT") + 10] ^= 0x55;
    writeBytes(dir.file("bad_crc.png"), badCrc);
    writeBytes(dir.file("huge.png"), withSize(rgba, 60000, 60000));
    writeBytes(dir.file("wide.png"), withSize(rgba, 70000, 2));
    writeBytes(dir.file("lying.png"), withSize(rgba, 8000, 8000));
    writeBytes(dir.file("signature_only.png"), rgba.substr(0, 8));
    int status = 0;
    // JPEG data under a .png name, so the reader must judge by content and not by extension.
    run("/usr/bin/convert " + quoted(png("rgb8")) + " JPEG:" + quoted(dir.file("photo.png")), status);
    ASSERT_EQ(status, 0);

    struct Case
    {
        std::string file;
        std::string message;
    } const cases[] = {
        {png("grey8"), "wrong file format 0\n"},
        {png("grey16"), "wrong file format 0\n"},
        {png("grey_alpha8"), "wrong file format 4\n"},
        {dir.file("photo.png"), "[read_png_file] File " + dir.file("photo.png") + " is not recognized as a PNG file\n"},
        {dir.file("cut.png"), "[read_png_file] Error during read_image " + dir.file("cut.png") + "\n"},
        {dir.file("bad_crc.png"), "[read_png_file] Error during read_image " + dir.file("bad_crc.png") + "\n"},
        {dir.file("huge.png"), "[read_png_file] Image " + dir.file("huge.png") + " of 60000 x 60000 pixels is too large\n"},
        {dir.file("wide.png"), "[read_png_file] Error during init_io\n"},
        {dir.file("lying.png"), "[read_png_file] Error during read_image " + dir.file("lying.png") + "\n"},
        {dir.file("signature_only.png"), "[read_png_file] Error during init_io\n"},
    };
    const PngReader reader;
    // Each refusal must leave width, height and the pixel pointer exactly as they were.
    unsigned char kept[4] = {1, 2, 3, 4};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        PngReader::ImageRGBA image{7, 9, kept};
        testing::internal::CaptureStdout();
        // libpng's warnings go to stderr and are thrown away at the next step; only the reader's
        // stdout message is compared.
        testing::internal::CaptureStderr();  // libpng's own warnings
        EXPECT_FALSE(reader.readFileRGBA(c.file, image));
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
        EXPECT_EQ(image.width, 7u);
        EXPECT_EQ(image.height, 9u);
        EXPECT_EQ(image.pixels, kept);
    }
}

TEST_F(PngPeers, BytesInMemoryDecodeAsTheirFileAndAreRefusedWithoutAWord)
{
    const PngReader reader;
    for (const auto& [name, header] : made) {
        SCOPED_TRACE(name);
        const std::string bytes = readBytes(png(name));
        Pixels file, memory;
        testing::internal::CaptureStdout();
        const bool fromFile = reader.readFileRGBA(png(name), file.image);
        // The file read reports its refusals on stdout. That output is discarded here so only the
        // memory read is judged silent.
        testing::internal::GetCapturedStdout();  // the file's refusals are said
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const bool fromMemory =
            reader.readMemoryRGBA(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), memory.image);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(err, "");
        // Both paths must reach the same verdict before their pixels are compared.
        ASSERT_EQ(fromMemory, fromFile);  // grey images are refused both ways
        if (!fromFile)
            continue;
        EXPECT_EQ(memory.image.width, header.width);
        EXPECT_EQ(memory.image.height, header.height);
        const std::size_t size = std::size_t(header.width) * header.height * 4;
        EXPECT_TRUE(std::string(reinterpret_cast<const char*>(memory.image.pixels), size)
                    == std::string(reinterpret_cast<const char*>(file.image.pixels), size));
    }

    const std::string rgba = readBytes(png("rgba8"));
    std::string badCrc = rgba;
    badCrc[rgba.find("IDAT") + 10] ^= 0x55;
    // Empty input has no file counterpart here; it must be refused like the rest.
    const struct
    {
        const char* what;
        std::string bytes;
    } refused[] = {
        {"empty", ""},
        {"signature only", rgba.substr(0, 8)},
        {"cut short", rgba.substr(0, rgba.size() / 2)},
        {"bad CRC", badCrc},
        {"too large", withSize(rgba, 60000, 60000)},
        {"lying", withSize(rgba, 8000, 8000)},
        {"not a PNG", "<html>Please log in</html>"},
    };
    unsigned char kept[4] = {1, 2, 3, 4};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        PngReader::ImageRGBA image{7, 9, kept};
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(reader.readMemoryRGBA(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(),
                                           image));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(image.width, 7u);
        EXPECT_EQ(image.height, 9u);
        EXPECT_EQ(image.pixels, kept);
    }
}

// A chunk whose length claims a gigabyte or two, in a file that ends a few
// bytes into it, is refused from a file and from memory alike, and no read
// allocates more than a small buffer for it, whatever the chunk's kind:
// those libpng would store among them. Honest chunks of any size are read
// past, and the pixels come out as without them.
TEST_F(PngPeers, AChunkCostsNoMoreThanTheBytesThatArrive)
{
    const std::string rgba = readBytes(png("rgba8"));
    // The claim, then the start of the chunk's data, and the file ends.
    const auto claiming = [&](const char* type, std::uint32_t length) {
        // The file ends after the claimed length, the type and the 16 characters of "16 bytes of
        // data". Only 16 bytes of the claim ever arrive.
        return rgba.substr(0, 33) + u32be(length) + type + "16 bytes of data";
    };
    // A palette image whose sPLT chunk claims 1,878,982,656 bytes (61 bytes in all).
    const unsigned char found[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
        0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x07, 0x02, 0x03, 0x00, 0x00, 0x00, 0xa7, 0xf5, 0x8f,
        0xf3, 0x00, 0x00, 0x00, 0x04, 0x74, 0x52, 0x4e, 0x53, 0x00, 0x80, 0xff, 0xe5, 0x80, 0x00, 0xec,
        0x00, 0x6f, 0xff, 0x00, 0x00, 0x73, 0x50, 0x4c, 0x54, 0x45, 0x42, 0x60, 0x82};
    // 9 << 20 is 9,437,184 bytes. The allocation bound checked below applies to every case, so
    // this honest chunk must be read past without any single allocation of 1 MiB.
    const std::string text(9 << 20, 't');
    struct Case
    {
        std::string what;
        std::string bytes;
        bool decodes;
    };
    std::vector<Case> cases = {
        {"found sPLT", std::string(reinterpret_cast<const char*>(found), sizeof found), false},
        {"honest tEXt beyond libpng's own chunk limit",
         behindHeader(rgba, chunk("tEXt", "Comment" + std::string(1, '\0') + text)), true},
        {"honest iTXt", behindHeader(rgba, chunk("iTXt", "Comment" + std::string(5, '\0') + text.substr(0, 100000))),
         true},
    };
    // Ten chunk types times two lengths give 20 cases. 0x7fffffff is the largest length PNG
    // allows.
    for (const char* type : {"sPLT", "tEXt", "zTXt", "iTXt", "pCAL", "sCAL", "eXIf", "iCCP", "PLTE", "prVt"})
        for (const std::uint32_t length : {std::uint32_t(1) << 30, std::uint32_t(0x7fffffff)})
            cases.push_back({std::string(type) + " claiming " + std::to_string(length), claiming(type, length), false});

    const PngReader reader;
    unsigned char kept[4] = {1, 2, 3, 4};
    Pixels plain;
    ASSERT_TRUE(reader.readFileRGBA(png("rgba8"), plain.image));
    const std::string plainPixels(reinterpret_cast<const char*>(plain.image.pixels), 37 * 23 * 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("chunk.png");
        writeBytes(path, c.bytes);
        PngReader::ImageRGBA fromFile{7, 9, kept}, fromMemory{7, 9, kept};
        bool fileRead = false, memoryRead = false;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // The largest single allocation over both reads is recorded; a negative value is not
        // checked.
        const testfs::Allocations seen = testfs::allocationsDuring([&] {
            fileRead = reader.readFileRGBA(path, fromFile);
            memoryRead = reader.readMemoryRGBA(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(),
                                               fromMemory);
        });
        testing::internal::GetCapturedStderr();
        // Both reads write to the same capture. The one expected init_io line therefore comes from
        // the file read alone, and the memory read adds nothing.
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_EQ(fileRead, c.decodes);
        EXPECT_EQ(memoryRead, c.decodes);
        for (const PngReader::ImageRGBA* image : {&fromFile, &fromMemory}) {
            if (c.decodes) {
                ASSERT_EQ(image->width, 37u);
                ASSERT_EQ(image->height, 23u);
                const std::string pixels(reinterpret_cast<const char*>(image->pixels), plainPixels.size());
                EXPECT_TRUE(pixels == plainPixels);
                // Decoded images are freed by hand, since they are not held in Pixels.
                std::free(image->pixels);
            } else {
                EXPECT_EQ(image->width, 7u);
                EXPECT_EQ(image->pixels, kept);
            }
        }
        if (!c.decodes) {
            EXPECT_EQ(said, "[read_png_file] Error during init_io\n");
        }
        if (seen.largest >= 0) {
            EXPECT_LT(seen.largest, 1 << 20) << "bytes in one allocation";
        }
    }
    // The skip comes last, so decoding and messages are still checked in builds without hooks;
    // only the result is reported as skipped.
    if (!testfs::haveAllocatorHooks())
        GTEST_SKIP() << "no allocator hooks in this build: allocations not checked";
}

TEST(PngReader, FileThatCannotBeOpenedFailsSilently)
{
    ScratchDir dir;
    // A FIFO without a writer would block a plain open for ever.
    ASSERT_EQ(mkfifo(dir.file("fifo.png").c_str(), 0600), 0);
    const PngReader reader;
    // A missing file, a FIFO with no writer and a directory are each refused with nothing printed
    // and the pixels left null.
    for (const std::string& path : {dir.file("missing.png"), dir.file("fifo.png"), dir.path()}) {
        SCOPED_TRACE(path);
        PngReader::ImageRGBA image;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(reader.readFileRGBA(path, image));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(image.pixels, nullptr);
    }
}

TEST(PngReader, DecodingFromMemoryIsNotOffered)
{
    // Even data beginning with the PNG signature is refused.
    unsigned char data[8] = {0x89, 'P', 'N', 'G'};
    PngReader::ImageRGBA image{3, 4, data};
    testing::internal::CaptureStdout();
    // readDataRGBA prints the data's address and returns false, leaving the image as it was.
    EXPECT_FALSE(PngReader().readDataRGBA(data, image));
    std::ostringstream pointer;
    pointer << static_cast<void*>(data);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "read PNG Data <" + pointer.str() + ">\n");
    EXPECT_EQ(image.width, 3u);
    EXPECT_EQ(image.pixels, data);
}
