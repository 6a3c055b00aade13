/*
 * Tests the build step that turns image files into embedded byte records. makeRecord lays out a
 * 12-byte header of width, height and bytes per pixel, each a little-endian 32-bit value, then
 * RGBA pixels row by row from the top and a closing zero byte. loadRecord reads a PNG or XPM,
 * names the record after the file's base name and refuses unreadable files or names that are not
 * identifiers. writeSources emits a header of declarations and a source of definitions, and each
 * failure prints a message on standard output.
 */
#include "ImageRecord.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// Returns the file's whole contents as one string.
std::string readText(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A failing ASSERT here only returns from this helper; the calling test carries on.
void writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

TEST(EmbedImageRecord, LaysOutHeaderPixelsAndClosingZero)
{
    // A 3 by 2 image gives 12 header bytes, 24 pixel bytes and the closing zero: 37 in all.
    QImage image(3, 2, QImage::Format_ARGB32);
    image.setPixelColor(0, 0, QColor(1, 2, 3, 255));
    image.setPixelColor(1, 0, QColor(4, 5, 6, 255));
    image.setPixelColor(2, 0, QColor(7, 8, 9, 255));
    // Premultiplied storage would hold about 100, 50, 25; the record must keep 200, 100, 50.
    image.setPixelColor(0, 1, QColor(200, 100, 50, 128)); // kept unpremultiplied
    image.setPixelColor(1, 1, QColor(0, 0, 0, 0));
    image.setPixelColor(2, 1, QColor(255, 255, 255, 1));

    // Header width 3, height 2, 4 bytes per pixel; then the top row, the bottom row and the
    // closing zero.
    const std::vector<unsigned char> expected = {
        3, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0,
        1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255,
        200, 100, 50, 128, 0, 0, 0, 0, 255, 255, 255, 1,
        0};
    EXPECT_EQ(embedimage::makeRecord(image), expected);
}

TEST(EmbedImageRecord, ReadsPngAndXpmFiles)
{
    QTemporaryDir dir;
    QImage png(2, 1, QImage::Format_ARGB32);
    png.setPixelColor(0, 0, QColor(10, 20, 30, 255));
    png.setPixelColor(1, 0, QColor(40, 50, 60, 70));
    ASSERT_TRUE(png.save(dir.filePath("iconSmall.png")));
    // A 2 by 2 XPM with one character per pixel; the None colour is transparent and must come out
    // as four zero bytes.
    writeText(dir.filePath("icon_Xpm2.xpm"), "/* XPM */\n"
                                             "static const char* xpm[] = {\n"
                                             "\"2 2 2 1\",\n"
                                             "\"r c #FF0000\",\n"
                                             "\". c None\",\n"
                                             "\"r.\",\n"
                                             "\".r\"};\n");

    embedimage::NamedRecord record;
    ASSERT_TRUE(embedimage::loadRecord(dir.filePath("iconSmall.png"), record));
    // The record's name is the file name without its extension.
    EXPECT_EQ(record.name, "iconSmall");
    EXPECT_EQ(record.width, 2u);
    EXPECT_EQ(record.height, 1u);
    EXPECT_EQ(record.bytes, (std::vector<unsigned char>{2, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 10, 20, 30, 255, 40, 50,
                                                        60, 70, 0}));

    ASSERT_TRUE(embedimage::loadRecord(dir.filePath("icon_Xpm2.xpm"), record));
    EXPECT_EQ(record.name, "icon_Xpm2");
    // Rows "r." and ".r" give red, transparent, transparent, red.
    EXPECT_EQ(record.bytes, (std::vector<unsigned char>{2, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0,
                                                        255, 0, 0, 255, 0, 0, 0, 0,
                                                        0, 0, 0, 0, 255, 0, 0, 255, 0}));
}

TEST(EmbedImageRecord, RefusesUnreadableFilesAndBadNames)
{
    QTemporaryDir dir;
    // The PNG signature is followed by a cut-off body, so decoding fails.
    writeText(dir.filePath("broken.png"), "\x89PNG\r\n\x1a\n truncated");
    QImage one(1, 1, QImage::Format_ARGB32);
    one.fill(Qt::red);
    // Valid pictures whose base names are not identifiers: one starts with a digit, one holds a
    // dash.
    ASSERT_TRUE(one.save(dir.filePath("1icon.png")));
    ASSERT_TRUE(one.save(dir.filePath("icon-dash.png")));

    for (const char* name : {"broken.png", "missing.png", "1icon.png", "icon-dash.png"}) {
        embedimage::NamedRecord record;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(embedimage::loadRecord(dir.filePath(name), record)) << name;
        const std::string output = testing::internal::GetCapturedStdout();
        // rfind with position 0 matches only at the start, so the output must begin with the
        // prefix.
        EXPECT_EQ(output.rfind("embedimage loadRecord: ", 0), 0u) << output;
        // On failure the record is left without bytes.
        EXPECT_TRUE(record.bytes.empty()) << name;
    }
}

TEST(EmbedImageRecord, RecordNamesAreIdentifiers)
{
    struct Case
    {
        const char* name;
        bool valid;
    };
    // A name needs a letter or underscore first and then only letters, digits or underscores;
    // empty names, a leading digit, a space, a dot and non-ASCII bytes are rejected.
    const Case cases[] = {{"iconData", true}, {"iconZoom1_32", true}, {"_x", true}, {"", false},
                          {"9lives", false},  {"a b", false},         {"a.b", false}, {"\xc3\xa4", false}};
    for (const Case& c : cases)
        EXPECT_EQ(embedimage::isRecordName(c.name), c.valid) << c.name;
}

TEST(EmbedImageSources, DeclareAndDefineEveryRecord)
{
    QTemporaryDir dir;
    embedimage::NamedRecord a{"first", 1, 1, {1, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 0xAB, 0xCD, 0xEF, 0xFF, 0}};
    // A 0 by 0 record is just the header and the closing zero, 13 bytes.
    embedimage::NamedRecord b{"second", 0, 0, {0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0}};
    const std::string header = dir.filePath("Images.h").toStdString();
    const std::string source = dir.filePath("Images.cpp").toStdString();
    ASSERT_TRUE(embedimage::writeSources({a, b}, header, source, "Images.h"));

    const std::string declarations = readText(header);
    EXPECT_NE(declarations.find("alignas(4) extern const unsigned char first[];"), std::string::npos);
    EXPECT_NE(declarations.find("alignas(4) extern const unsigned char second[];"), std::string::npos);

    const std::string definitions = readText(source);
    EXPECT_NE(definitions.find("#include \"Images.h\""), std::string::npos);
    // The definition's size is the record's length, 17 here; bytes are written as lowercase hex,
    // 16 per line.
    EXPECT_NE(definitions.find("alignas(4) extern const unsigned char first[17] = {\n"
                               "0x01,0x00,0x00,0x00,0x01,0x00,0x00,0x00,0x04,0x00,0x00,0x00,0xab,0xcd,0xef,0xff,\n"
                               "0x00,\n};"),
              std::string::npos)
        << definitions;
    EXPECT_NE(definitions.find("second[13] = {"), std::string::npos);
    // No file named after the source plus .tmp may remain after success.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(source + ".tmp")));
}

TEST(EmbedImageSources, ReportsAnUnwritableDestination)
{
    QTemporaryDir dir;
    // The parent directories do not exist, so the header cannot be opened and writeSources must
    // fail and report it.
    const std::string missing = dir.filePath("no/such/dir/Images.h").toStdString();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(embedimage::writeSources({}, missing, dir.filePath("Images.cpp").toStdString(), "Images.h"));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("cannot open"), std::string::npos);
}
