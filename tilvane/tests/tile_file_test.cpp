// Tiles as outside input, from files and from the bytes of a reply alike:
// real PNG tiles decode to the pixels Qt's own reader gives; empty,
// foreign, truncated, oversized and unsupported tiles are refused with a
// reason and without a word on standard output, leaving the caller's image
// alone; what is no regular file is refused without waiting for a writer.
#include "TileFile.h"
#include "TileFixture.h"

#include "SpecialFiles.h"
#include "TestTempDir.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Tilvane;
using tilvanetest::readBytes;

namespace {

// Each pixel gets its own red, green, blue and alpha, with alpha between 192 and 255. A reader
// that swaps channels, drops alpha or loses rows therefore fails the byte comparison.
QImage pattern(int width, int height)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor(x * 255 / width, y * 255 / height, (x ^ y) & 0xFF, 255 - (x + y) % 64));
    return image;
}

// Pixels as the tile reader lays them out: RGBA rows, top first.
std::vector<unsigned char> rgbaOf(const QImage& image)
{
    // Converting first fixes the byte order as R, G, B, A. Copying only width * 4 bytes per scan
    // line gives exactly width * height * 4 bytes, with no row padding.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    std::vector<unsigned char> pixels;
    for (int y = 0; y < rgba.height(); ++y)
        pixels.insert(pixels.end(), rgba.constScanLine(y), rgba.constScanLine(y) + rgba.width() * 4);
    return pixels;
}

// Each test gets its own temporary directory. save uses EXPECT, since ASSERT cannot return from a
// function that returns a value.
class TileFile : public testing::Test {
protected:
    std::string save(const std::string& name, const QImage& image)
    {
        const std::string path = (dir.path() / name).string();
        EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG"));
        return path;
    }
    testfs::TempDir dir{"tilvane_tile"};
};

// Every case is decoded three ways: by Qt's reader as the reference, by readTileFile from the
// file, and by decodeTile from the same bytes in memory. All three must agree. The 512 x 512 case
// shows sizes other than 256 are kept.
TEST_F(TileFile, TilesDecodeToThePixelsQtReads)
{
    QImage palette = pattern(256, 256).convertToFormat(QImage::Format_Indexed8);
    // A transparent palette entry makes the saved PNG carry palette transparency, which the reader
    // must turn into alpha.
    palette.setColor(3, qRgba(10, 20, 30, 0));  // one transparent palette entry
    const struct {
        const char* name;
        QImage image;
    } cases[] = {
        {"rgba.png", pattern(256, 256)},
        {"rgb.png", pattern(256, 256).convertToFormat(QImage::Format_RGB888)},
        {"palette.png", palette},
        {"retina.png", pattern(512, 512)},
    };
    for (const auto& c : cases) {
        const std::string path = save(c.name, c.image);
        const QImage oracle(QString::fromStdString(path));
        ASSERT_FALSE(oracle.isNull());
        TileImage image;
        std::string why;
        ASSERT_TRUE(readTileFile(path, image, why)) << c.name << ": " << why;
        EXPECT_EQ(image.width, unsigned(oracle.width()));
        EXPECT_EQ(image.height, unsigned(oracle.height()));
        EXPECT_TRUE(image.rgba == rgbaOf(oracle)) << c.name;
        // The same bytes as a reply.
        const std::string bytes = readBytes(path);
        TileImage reply;
        ASSERT_TRUE(decodeTile(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), reply, why));
        EXPECT_TRUE(reply.rgba == image.rgba) << c.name;
        EXPECT_EQ(reply.width, image.width);
    }
}

// The patches rely on the PNG layout: an 8-byte signature, then the IHDR length and type, so the
// width sits big-endian at byte 16 and the height at byte 20. Example: {0, 0, 0x10, 0} is 4096.
// Patching leaves the chunk's checksum stale, yet the size is the expected reason, so the size
// must be judged from the header first.
TEST_F(TileFile, BrokenAndForeignFilesAreRefusedWithAReason)
{
    const std::string good = readBytes(save("good.png", pattern(256, 256)));
    auto patched = [&good](std::size_t at, std::initializer_list<unsigned char> bytes) {
        std::string copy = good;
        for (unsigned char b : bytes)
            copy[at++] = static_cast<char>(b);
        return copy;
    };
    const struct {
        const char* name;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"empty", "", "empty"},
        {"text", "<html>404 Not Found</html>", "not a PNG image"},
        {"header only", good.substr(0, 24), "not decoded"},
        {"cut short", good.substr(0, good.size() / 2), "not decoded"},
        {"4096 wide", patched(16, {0, 0, 0x10, 0}), "image of 4096 x 256 pixels"},
        {"no rows", patched(20, {0, 0, 0, 0}), "image of 256 x 0 pixels"},
        {"huge", patched(16, {0x7F, 0xFF, 0xFF, 0xFF}), "image of 2147483647 x 256 pixels"},
        {"larger than a tile", good + std::string(kMaxTileFileBytes, '\0'), "larger than a tile"},
    };
    for (const auto& c : cases) {
        const std::string path = dir.write(std::string(c.name) + ".png", c.bytes).string();
        TileImage image;
        // Width 7 is a marker: a refused tile must leave the caller's image as it was.
        image.width = 7;
        std::string why;
        // The capture spans both calls, so neither the file path nor the reply path may print.
        testing::internal::CaptureStdout();
        EXPECT_FALSE(readTileFile(path, image, why)) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
        // As a reply: the same answer.
        std::string replyWhy;
        // The same image object is reused, so decodeTile must also leave width 7 and the pixels
        // empty.
        EXPECT_FALSE(decodeTile(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(), image,
                                replyWhy)) << c.name;
        EXPECT_EQ(replyWhy, c.why) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.name << ": the caller says why";
        EXPECT_EQ(image.width, 7u) << c.name;
        EXPECT_TRUE(image.rgba.empty()) << c.name;
    }

    TileImage image;
    std::string why;
    EXPECT_FALSE(readTileFile((dir.path() / "absent.png").string(), image, why));
    EXPECT_EQ(why, "cannot be opened");
    // Grey tiles are outside what the image reader offers.
    const std::string grey = save("grey.png", pattern(256, 256).convertToFormat(QImage::Format_Grayscale8));
    EXPECT_FALSE(readTileFile(grey, image, why));
    EXPECT_EQ(why, "not decoded");
}

// Opening a FIFO for reading waits until a writer opens it. The file type must therefore be
// checked before opening. The directory case runs under the same FIFO helper.
TEST_F(TileFile, WhatIsNoRegularFileIsRefusedWithoutWaiting)
{
    const std::string fifo = (dir.path() / "fifo.png").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, dir.path().string()}) {
        bool read = true;
        std::string why;
        EXPECT_TRUE(testfs::returnsWithoutWriter(fifo, [&] {
            TileImage image;
            read = readTileFile(path, image, why);
        })) << path << ": waited for a writer";
        EXPECT_FALSE(read) << path;
        EXPECT_EQ(why, "not a regular file") << path;
    }
}

// The 24 bytes are the signature, the IHDR length 13, the type, width 256 (0,0,1,0) and height
// 200. Every shorter prefix must be refused without touching the outputs.
TEST(PngSize, TheHeaderIsReadOnlyWhenAllOfItIsThere)
{
    const unsigned char header[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                      0, 0, 1, 0, 0, 0, 0, 200};
    for (std::size_t size = 0; size < sizeof header; ++size) {
        unsigned int w = 1, h = 1;
        EXPECT_FALSE(readPngSize(header, size, w, h)) << size;
        EXPECT_EQ(w, 1u);
    }
    unsigned int w = 0, h = 0;
    ASSERT_TRUE(readPngSize(header, sizeof header, w, h));
    EXPECT_EQ(w, 256u);
    EXPECT_EQ(h, 200u);
    unsigned char wrongLength[24];
    std::copy(header, header + 24, wrongLength);
    // Byte 11 is the low byte of the IHDR length, which must be 13.
    wrongLength[11] = 12;
    EXPECT_FALSE(readPngSize(wrongLength, sizeof wrongLength, w, h));
}

} // namespace
