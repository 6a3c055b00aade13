/*
 * Tests ImageHandler, which turns embedded image records into pixmaps, images and icons,
 * optionally tinted, greyed, dimmed or scaled, and its in-place pixel steps on raw buffers. A
 * record is a 12-byte header of width, height and bytes per pixel, then RGBA pixels from the top
 * row and a closing zero, 4-byte aligned. The local Record class builds such records in memory so
 * each conversion can be checked pixel by pixel. The last two tests hold every record compiled
 * into the program against its file under app/resources/images. The tests take ownership of each
 * returned pixmap and image and free it.
 */
#include "EmbeddedImage.h"
#include "EmbeddedImages.h"
#include "ImageHandler.h"
#include "TestPaths.h"

#include <QDir>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <vector>

namespace {

struct Rgba
{
    // Plain ints so expected and actual channels compare with EXPECT_EQ.
    int r, g, b, a;
};

// A record laid out as the build step writes it, kept 4-byte aligned.
class Record
{
public:
    // The buffer rounds up to whole words: 12 header bytes + width*height*4 pixel bytes + 1
    // closing zero, plus 3, over 4. For 1 by 1 that is (17 + 3) / 4 = 5 words. Bytes not written,
    // the closing zero included, stay zero, so fewer pixels than width times height leave the rest
    // transparent black.
    Record(std::uint32_t width, std::uint32_t height, std::initializer_list<Rgba> pixels)
    {
        words_.assign((12 + width * height * 4 + 1 + 3) / 4, 0);
        auto* bytes = data();
        // The header is copied in host byte order.
        const std::uint32_t header[3] = {width, height, 4};
        std::memcpy(bytes, header, sizeof header);
        std::size_t at = 12;
        for (const Rgba& p : pixels) {
            bytes[at++] = static_cast<unsigned char>(p.r);
            bytes[at++] = static_cast<unsigned char>(p.g);
            bytes[at++] = static_cast<unsigned char>(p.b);
            bytes[at++] = static_cast<unsigned char>(p.a);
        }
    }
    // Writable view for tests that fill pixels after construction.
    unsigned char* data() { return reinterpret_cast<unsigned char*>(words_.data()); }
    const void* record() const { return words_.data(); }
    // A copy of the words, to compare before and after the handler runs.
    std::vector<std::uint32_t> snapshot() const { return words_; }

private:
    // Storing uint32 words gives the 4-byte alignment a record needs.
    std::vector<std::uint32_t> words_;
};

Rgba pixelOf(const QImage& image, int x, int y)
{
    // Converting to ARGB32 first lets pixmaps and images of any format be read the same way.
    const QColor c = image.convertToFormat(QImage::Format_ARGB32).pixelColor(x, y);
    return {c.red(), c.green(), c.blue(), c.alpha()};
}

Rgba pixelOf(const QPixmap& pixmap, int x, int y)
{
    return pixelOf(pixmap.toImage(), x, y);
}

void expectPixel(const Rgba& actual, const Rgba& expected, const char* what)
{
    EXPECT_EQ(actual.r, expected.r) << what << " red";
    EXPECT_EQ(actual.g, expected.g) << what << " green";
    EXPECT_EQ(actual.b, expected.b) << what << " blue";
    EXPECT_EQ(actual.a, expected.a) << what << " alpha";
}

// Opaque reference colour reused by several tests.
const Rgba kSample{200, 100, 50, 255};

} // namespace

TEST(ImageHandlerRecord, PixmapAndImageKeepTheRecordsColours)
{
    const Record record(1, 1, {kSample});
    std::unique_ptr<QPixmap> pixmap(ImageHandler::getPixmap(record.record()));
    ASSERT_EQ(pixmap->size(), QSize(1, 1));
    expectPixel(pixelOf(*pixmap, 0, 0), kSample, "pixmap");

    std::unique_ptr<QImage> image(ImageHandler::getImage(record.record()));
    ASSERT_EQ(image->size(), QSize(1, 1));
    expectPixel(pixelOf(*image, 0, 0), kSample, "image");
    // The icon is read back at 1 by 1, its record's own size.
    expectPixel(pixelOf(ImageHandler::getIcon(record.record()).pixmap(1, 1), 0, 0), kSample, "icon");
}

TEST(ImageHandlerRecord, RowsRunFromTheTopAndPixelsFromTheLeft)
{
    const Rgba topLeft{255, 0, 0, 255}, topRight{0, 255, 0, 255}, bottomLeft{0, 0, 255, 255},
        bottomRight{10, 20, 30, 128};
    // Pixels are given row by row from the top, left to right.
    const Record record(2, 2, {topLeft, topRight, bottomLeft, bottomRight});
    std::unique_ptr<QImage> image(ImageHandler::getImage(record.record()));
    ASSERT_EQ(image->size(), QSize(2, 2));
    expectPixel(pixelOf(*image, 0, 0), topLeft, "top left");
    expectPixel(pixelOf(*image, 1, 0), topRight, "top right");
    expectPixel(pixelOf(*image, 0, 1), bottomLeft, "bottom left");
    expectPixel(pixelOf(*image, 1, 1), bottomRight, "bottom right, half transparent");
}

// The expected values are all truncated, never rounded. The tint scales each channel by the
// colour's component over 255: 100 * 128 / 255 = 50.2 gives 50. Grey matches the truncated mean:
// (200 + 100 + 50) / 3 = 116.7 gives 116 and (1 + 1 + 0) / 3 gives 0. Disabled leaves colour alone
// and takes alpha to 255 * 0.4 = 102.
TEST(ImageHandlerRecord, PixelStepsTruncateTowardZero)
{
    struct Case
    {
        const char* what;
        Rgba input;
        Rgba expected;
        // Builds the pixmap under test from the record; the tint case captures the colour by
        // reference.
        std::function<QPixmap*(const void*)> make;
    };
    const QColor tint(255, 128, 0);
    const std::vector<Case> cases = {
        {"tint", kSample, {200, 50, 0, 255}, [&](const void* r) { return ImageHandler::getPixmap(r, tint); }},
        {"grey", kSample, {116, 116, 116, 255}, [](const void* r) { return ImageHandler::getPixmapGray(r); }},
        {"grey rounds down", {1, 1, 0, 255}, {0, 0, 0, 255},
         [](const void* r) { return ImageHandler::getPixmapGray(r); }},
        {"disabled", kSample, {200, 100, 50, 102},
         [](const void* r) { return ImageHandler::getPixmapDisabled(r); }},
    };
    for (const Case& c : cases) {
        const Record record(1, 1, {c.input});
        std::unique_ptr<QPixmap> pixmap(c.make(record.record()));
        ASSERT_EQ(pixmap->size(), QSize(1, 1)) << c.what;
        expectPixel(pixelOf(*pixmap, 0, 0), c.expected, c.what);
    }

    // Images are not premultiplied, so a part-transparent pixel keeps exact
    // colours: the tint leaves alpha alone.
    const Record record(1, 1, {{100, 100, 100, 77}});
    std::unique_ptr<QImage> tinted(ImageHandler::getImage(record.record(), tint));
    // 100 * 255 / 255 = 100 red, 100 * 128 / 255 = 50 green, 0 blue, and alpha 77 unchanged.
    expectPixel(pixelOf(*tinted, 0, 0), {100, 50, 0, 77}, "tinted image");
}

TEST(ImageHandlerPixels, StepsWorkInPlaceOnBlueGreenRedAlpha)
{
    // Memory order blue, green, red, alpha: the tint takes each channel from
    // the matching component of the colour.
    unsigned char pixels[] = {50, 100, 200, 255, 1, 1, 0, 1};
    // Count is in pixels, so 2 covers all 8 bytes. The blue byte takes the colour's blue 255 and
    // keeps 50; green 100 * 128 / 255 = 50; red takes 0. In the second pixel, green 1 * 128 / 255
    // truncates to 0.
    ImageHandler::multColor(pixels, 2, QColor(0, 128, 255));
    const unsigned char tinted[] = {50, 50, 0, 255, 1, 0, 0, 1};
    EXPECT_EQ(0, std::memcmp(pixels, tinted, sizeof pixels));

    unsigned char grey[] = {50, 100, 200, 255, 0, 1, 1, 9};
    // The second pixel's mean (0 + 1 + 1) / 3 truncates to 0, and alpha 9 is kept.
    ImageHandler::rgba2grey(grey, 2);
    const unsigned char greyed[] = {116, 116, 116, 255, 0, 0, 0, 9};
    EXPECT_EQ(0, std::memcmp(grey, greyed, sizeof grey));

    unsigned char dim[] = {50, 100, 200, 255, 7, 8, 9, 1};
    // Only alpha changes: 255 becomes 102, and 1 * 0.4 truncates to 0.
    ImageHandler::rgba2disabled(dim, 2);
    const unsigned char dimmed[] = {50, 100, 200, 102, 7, 8, 9, 0};
    EXPECT_EQ(0, std::memcmp(dim, dimmed, sizeof dim));
}

TEST(ImageHandlerPixels, CountsOfZeroOrLessChangeNothing)
{
    // Zero or negative counts must leave the buffer as it was.
    for (int count : {0, -1, -100}) {
        unsigned char pixels[] = {50, 100, 200, 255};
        ImageHandler::multColor(pixels, count, QColor(0, 0, 0));
        ImageHandler::rgba2grey(pixels, count);
        ImageHandler::rgba2disabled(pixels, count);
        const unsigned char original[] = {50, 100, 200, 255};
        EXPECT_EQ(0, std::memcmp(pixels, original, sizeof pixels)) << count;
    }
}

TEST(ImageHandlerPixels, ColorizeLeavesItsArgumentAlone)
{
    QImage source(1, 1, QImage::Format_ARGB32);
    source.setPixelColor(0, 0, QColor(200, 100, 50, 255));
    // colorizeImage returns a tinted copy; the source image keeps its pixels.
    const QImage tinted = ImageHandler::colorizeImage(source, QColor(255, 128, 0));
    expectPixel(pixelOf(tinted, 0, 0), {200, 50, 0, 255}, "tinted copy");
    expectPixel(pixelOf(source, 0, 0), kSample, "argument");
}

TEST(ImageHandlerRecord, ScalingKeepsTheAspectRatio)
{
    struct Case
    {
        std::uint32_t width, height;
        unsigned int askWidth, askHeight;
        int expectWidth, expectHeight;
    };
    // Wider than high: the width decides; otherwise the height does.
    const Case cases[] = {
        {48, 43, 24, 24, 24, -1},
        {32, 32, 16, 20, 20, 20},
        {20, 40, 100, 10, 5, 10},
    };
    for (const Case& c : cases) {
        Record record(c.width, c.height, {});
        // Opaque white pixels, so the scaled pixmap has content.
        std::memset(record.data() + 12, 0xFF, c.width * c.height * 4);
        std::unique_ptr<QPixmap> pixmap(ImageHandler::getPixmap(record.record(), c.askWidth, c.askHeight));
        const double ratio = double(c.width) / c.height;
        if (c.expectHeight < 0) {
            EXPECT_EQ(pixmap->width(), c.expectWidth);
            // A tolerance of 1 allows the fractional height to round either way.
            EXPECT_NEAR(pixmap->height(), c.expectWidth / ratio, 1.0);
        } else {
            EXPECT_EQ(pixmap->size(), QSize(c.expectWidth, c.expectHeight)) << c.width << "x" << c.height;
        }
    }
}

TEST(ImageHandlerRecord, ScaledPixmapKeepsTheColours)
{
    // All eight pixels share one colour, so any smoothing while scaling cannot change an inner
    // pixel.
    Record record(4, 2, {});
    for (int i = 0; i < 8; ++i) {
        unsigned char* p = record.data() + 12 + 4 * i;
        p[0] = 200, p[1] = 100, p[2] = 50, p[3] = 255;
    }
    std::unique_ptr<QPixmap> pixmap(ImageHandler::getPixmap(record.record(), 8u, 8u));
    // 4 by 2 asked 8 by 8 is wider, so the width decides: 8 by 4.
    ASSERT_EQ(pixmap->size(), QSize(8, 4));
    expectPixel(pixelOf(*pixmap, 3, 2), kSample, "scaled");
}

TEST(ImageHandlerRecord, EmptyRecordsGiveEmptyResults)
{
    const Record noWidth(0, 5, {});
    const Record noHeight(5, 0, {});
    // Zero width, zero height and a null pointer must each give a null object, not a null pointer,
    // from every entry point.
    for (const void* record : {noWidth.record(), noHeight.record(), static_cast<const void*>(nullptr)}) {
        std::unique_ptr<QPixmap> pixmap(ImageHandler::getPixmap(record));
        EXPECT_TRUE(pixmap->isNull());
        std::unique_ptr<QPixmap> tinted(ImageHandler::getPixmap(record, QColor(Qt::red)));
        EXPECT_TRUE(tinted->isNull());
        std::unique_ptr<QPixmap> scaled(ImageHandler::getPixmap(record, 16u, 16u));
        EXPECT_TRUE(scaled->isNull());
        std::unique_ptr<QPixmap> grey(ImageHandler::getPixmapGray(record));
        EXPECT_TRUE(grey->isNull());
        std::unique_ptr<QPixmap> dim(ImageHandler::getPixmapDisabled(record));
        EXPECT_TRUE(dim->isNull());
        std::unique_ptr<QImage> image(ImageHandler::getImage(record));
        EXPECT_TRUE(image->isNull());
        EXPECT_TRUE(ImageHandler::getIcon(record).isNull());
    }
}

// Runs every entry point on one record, then compares its words with the snapshot taken before.
TEST(ImageHandlerRecord, TheRecordIsNeverWritten)
{
    const Record record(2, 1, {kSample, {1, 2, 3, 4}});
    const auto before = record.snapshot();
    delete ImageHandler::getPixmap(record.record());
    delete ImageHandler::getPixmap(record.record(), QColor(10, 20, 30));
    delete ImageHandler::getPixmap(record.record(), 8u, 8u);
    delete ImageHandler::getPixmapGray(record.record());
    delete ImageHandler::getPixmapDisabled(record.record());
    std::unique_ptr<QImage> image(ImageHandler::getImage(record.record()));
    // If the image shared the record's memory, this fill would change the snapshot.
    image->fill(Qt::black); // the image owns its pixels
    delete ImageHandler::getImage(record.record(), QColor(10, 20, 30));
    ImageHandler::getIcon(record.record());
    EXPECT_EQ(record.snapshot(), before);
}

// The build step turns every file in app/resources/images into a record of
// the same name. Each record must hold exactly the file's picture, and the
// program's icons come in the sizes their places need.
namespace {

// A compiled-in record with the size its file must have.
struct CompiledImage
{
    const char* name;
    const unsigned char* record;
    int width;
    int height;
};

const std::vector<CompiledImage>& compiledImages()
{
    // Built once on first use and kept for the rest of the run.
    static const std::vector<CompiledImage> images = {
        {"iconRawData", iconRawData, 32, 32},         {"iconPowerCycle", iconPowerCycle, 32, 32},
        {"iconTakeoff", iconTakeoff, 32, 32},         {"iconData", iconData, 32, 32},
        {"iconGraph", iconGraph, 32, 32},             {"iconFault", iconFault, 32, 32},
        {"iconWarning", iconWarning, 32, 32},         {"iconWarningLamp", iconWarningLamp, 32, 32},
        {"iconStatistic", iconStatistic, 32, 32},     {"iconDez", iconDez, 32, 32},
        {"iconSplitNone", iconSplitNone, 32, 32},     {"iconSplitVertical", iconSplitVertical, 32, 32},
        {"iconSplitHorizontal", iconSplitHorizontal, 32, 32},
        {"iconZoomIn32", iconZoomIn32, 32, 32},       {"iconZoomOut32", iconZoomOut32, 32, 32},
        {"iconZoom1_32", iconZoom1_32, 32, 32},       {"iconZoomArea32", iconZoomArea32, 32, 32},
        {"iconCenter", iconCenter, 32, 32},           {"iconSdCard", iconSdCard, 32, 32},
        {"iconPreferences", iconPreferences, 32, 32}, {"iconProfile", iconProfile, 32, 32},
        {"iconAbout", iconAbout, 32, 32},             {"iconPower", iconPower, 32, 32},
        {"iconExportCsv", iconExportCsv, 32, 32},     {"iconExportKml", iconExportKml, 32, 32},
        {"iconFolder", iconFolder, 32, 32},           {"iconParameter", iconParameter, 32, 32},
        {"iconFlagDE32", iconFlagDE32, 32, 32},       {"iconFlagUK32", iconFlagUK32, 32, 32},
        {"iconStart", iconStart, 24, 24},             {"iconPause", iconPause, 24, 24},
        {"iconStop", iconStop, 24, 24},               {"iconUnitMetric", iconUnitMetric, 48, 43},
        {"iconUnitImperial", iconUnitImperial, 48, 43}, {"iconCylinder", iconCylinder, 48, 41},
        {"imageAircraft", imageAircraft, 64, 64},     {"logoMaker", logoMaker, 210, 77},
        {"logoPartner", logoPartner, 227, 57},
    };
    return images;
}

QDir imageDirectory()
{
    return QDir(QString::fromStdString(testpaths::sourceDir()) + "/app/resources/images");
}

} // namespace

// Checks each record's header, its closing zero and its alignment. Then every PNG or XPM file in
// the directory must have an entry here, so adding an image file fails this test until it is
// listed.
TEST(CompiledImages, EveryImageFileIsARecordOfTheRightSize)
{
    std::set<QString> known;
    for (const CompiledImage& image : compiledImages()) {
        known.insert(image.name);
        const EmbeddedImage view = EmbeddedImage::read(image.record);
        EXPECT_EQ(view.width, static_cast<std::uint32_t>(image.width)) << image.name;
        EXPECT_EQ(view.height, static_cast<std::uint32_t>(image.height)) << image.name;
        EXPECT_EQ(view.bytesPerPixel, 4u) << image.name;
        // Index width*height*4 is the byte just after the last pixel.
        EXPECT_EQ(view.pixels[view.width * view.height * 4], 0) << image.name << ": closing zero byte";
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(image.record) % 4, 0u) << image.name;
    }
    const QStringList files = imageDirectory().entryList({"*.png", "*.xpm"}, QDir::Files);
    ASSERT_FALSE(files.isEmpty()) << imageDirectory().path().toStdString();
    for (const QString& file : files)
        EXPECT_EQ(known.count(file.section('.', 0, 0)), 1u) << file.toStdString() << " has no size check here";
}

TEST(CompiledImages, RecordsMatchTheirImageFiles)
{
    for (const CompiledImage& image : compiledImages()) {
        // Exactly one file per name; a name present as both PNG and XPM fails.
        QStringList candidates = imageDirectory().entryList({QString(image.name) + ".*"}, QDir::Files);
        ASSERT_EQ(candidates.size(), 1) << image.name;
        const QImage file =
            QImage(imageDirectory().filePath(candidates.front())).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(file.isNull()) << image.name;

        std::unique_ptr<QImage> fromRecord(ImageHandler::getImage(image.record));
        ASSERT_EQ(fromRecord->size(), file.size()) << image.name;
        const QImage converted = fromRecord->convertToFormat(QImage::Format_ARGB32);
        int differing = 0;
        for (int y = 0; y < file.height(); ++y)
            for (int x = 0; x < file.width(); ++x)
                differing += converted.pixel(x, y) != file.pixel(x, y);
        EXPECT_EQ(differing, 0) << image.name;

        std::unique_ptr<QPixmap> pixmap(ImageHandler::getPixmap(image.record));
        // Without a size argument the pixmap keeps the record's own size.
        EXPECT_EQ(pixmap->size(), QSize(image.width, image.height)) << image.name;
    }
}
