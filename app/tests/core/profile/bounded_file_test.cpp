// Whole-file reads of outside input: regular files up to a size the caller
// names, whatever that limit is.
#include "BoundedFile.h"
#include "AllocationWatch.h"
#include "SpecialFiles.h"
#include "TestFiles.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace QARN;

TEST(BoundedFile, ReadsRegularFilesUpToTheLimit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("f.xml");
    ASSERT_TRUE(testfiles::writeText(path, "<a>\r\n</a>"));
    const struct {
        qint64 limit;
        FileRead result;
        QByteArray bytes;
    } cases[] = {
        {9, FileRead::Read, "<a>\r\n</a>"},
        {8, FileRead::TooLarge, ""},
        {0, FileRead::TooLarge, ""},
        // A limit far beyond what memory holds: the file's own size
        // decides what is read.
        {qint64{1} << 40, FileRead::Read, "<a>\r\n</a>"},
    };
    for (const auto& c : cases) {
        QByteArray bytes = "stale";
        EXPECT_EQ(readBoundedFile(path, c.limit, bytes), c.result) << c.limit;
        EXPECT_EQ(bytes, c.bytes) << c.limit;
    }
    QByteArray text;
    EXPECT_EQ(readBoundedFile(path, 100, text, QIODevice::Text), FileRead::Read);
    EXPECT_EQ(text, "<a>\n</a>");
}

// The built-in style sheet is read through the same function.
TEST(BoundedFile, ReadsCompiledInResourcesUpToTheLimit)
{
    const QString path = ":/bounded/compiled-in.txt";
    QByteArray bytes;
    EXPECT_EQ(readBoundedFile(path, 100, bytes, QIODevice::Text), FileRead::Read);
    EXPECT_EQ(bytes, "compiled in\n");
    EXPECT_EQ(readBoundedFile(path, 5, bytes), FileRead::TooLarge);
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_EQ(readBoundedFile(":/bounded/none.txt", 100, bytes), FileRead::NotOpened);
}

TEST(BoundedFile, OnlyRegularFilesAreOpened)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    for (const QString& path : {fifo, dir.path(), dir.filePath("absent"), QStringLiteral("/dev/zero")}) {
        QByteArray bytes = "stale";
        FileRead result = FileRead::Read;
        // A FIFO without a writer is refused at once rather than waited for.
        EXPECT_TRUE(testfs::returnsWithoutWriter(fifo.toStdString(),
                                                 [&] { result = readBoundedFile(path, 1 << 20, bytes); }))
            << path.toStdString();
        EXPECT_EQ(result, FileRead::NotOpened) << path.toStdString();
        EXPECT_TRUE(bytes.isEmpty());
    }
}

// A file under /proc reports a size of 0 and holds more: it is read whole,
// in steps, without a buffer of the limit's size.
TEST(BoundedFile, FileLargerThanItsReportedSizeIsReadInSteps)
{
    const testfs::ProcFile proc(std::string(100000, 'x') + "\r\n<end/>");
    ASSERT_TRUE(proc.valid());
    const QString path = QString::fromStdString(proc.path());
    ASSERT_EQ(QFileInfo(path).size(), 0);
    const qint64 limit = qint64{256} << 20;
    QByteArray bytes;
    FileRead result = FileRead::NotOpened;
    const long long largest = testfs::allocationsDuring([&] { result = readBoundedFile(path, limit, bytes); }).largest;
    EXPECT_EQ(result, FileRead::Read);
    EXPECT_EQ(bytes.toStdString(), proc.content());
    std::string text = proc.content();
    text.erase(text.find('\r'), 1);
    EXPECT_EQ(readBoundedFile(path, limit, bytes, QIODevice::Text), FileRead::Read);
    EXPECT_EQ(bytes.toStdString(), text);
    // Past the limit, wherever the file reports its end.
    EXPECT_EQ(readBoundedFile(path, 100000, bytes), FileRead::TooLarge);
    EXPECT_TRUE(bytes.isEmpty());
    if (largest < 0)
        GTEST_SKIP() << "no allocator hooks in this build";
    EXPECT_LT(largest, 4 << 20);
}
