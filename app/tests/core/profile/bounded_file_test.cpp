// Whole-file reads of outside input: regular files up to a size the caller
// names, whatever that limit is.
#include "BoundedFile.h"
#include "TestFiles.h"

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

TEST(BoundedFile, OnlyRegularFilesAreOpened)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    for (const QString& path : {fifo, dir.path(), dir.filePath("absent"), QStringLiteral("/dev/zero")}) {
        QByteArray bytes = "stale";
        EXPECT_EQ(readBoundedFile(path, 1 << 20, bytes), FileRead::NotOpened) << path.toStdString();
        EXPECT_TRUE(bytes.isEmpty());
    }
}
