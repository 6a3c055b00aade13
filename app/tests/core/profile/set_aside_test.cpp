// Setting an unreadable file aside: it moves to a name of its own and never
// over an earlier copy, by the refusing rename and by its link fallback.
#include "SetAside.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

namespace {

struct Way
{
    const char* name;
    std::function<std::string(const std::string&)> setAside;
};

const Way kWays[] = {
    {"rename", QARN::setFileAside},
    {"link", QARN::setFileAsideByLink},
};

class SetAside : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    std::string path(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }
    void write(const std::string& name, const std::string& text) const
    {
        ASSERT_TRUE(testfiles::writeText(QString::fromStdString(path(name)), text));
    }
    std::string read(const std::string& name) const { return testfiles::readText(QString::fromStdString(path(name))); }
    QStringList names() const { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

    QTemporaryDir dir;
};

} // namespace

// Two broken files in a row, in the same place: two copies, each with its
// bytes; a copy left there before (by hand, or a file of that name) stays.
TEST_F(SetAside, EachCopyGetsANameOfItsOwn)
{
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        const std::string name = std::string(way.name) + ".ini";
        write(name + ".unreadable-2", "kept by hand");
        write(name, "<QARN><Prop");
        EXPECT_EQ(way.setAside(path(name)), path(name + ".unreadable"));
        write(name, "<QARN>&");
        EXPECT_EQ(way.setAside(path(name)), path(name + ".unreadable-3"));

        EXPECT_FALSE(QFile::exists(QString::fromStdString(path(name))));
        EXPECT_EQ(read(name + ".unreadable"), "<QARN><Prop");
        EXPECT_EQ(read(name + ".unreadable-2"), "kept by hand");
        EXPECT_EQ(read(name + ".unreadable-3"), "<QARN>&");
    }
}

TEST_F(SetAside, AMissingFileIsNotSetAside)
{
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        errno = 0;
        EXPECT_EQ(way.setAside(path("missing.ini")), "");
        EXPECT_EQ(errno, ENOENT);
    }
    EXPECT_TRUE(names().isEmpty()) << names().join(", ").toStdString();
}

// With every name taken the file stays where it is, and no copy is touched.
TEST_F(SetAside, WhenEveryNameIsTakenTheFileStays)
{
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        const std::string name = std::string(way.name) + ".ini";
        write(name + ".unreadable", "copy 1");
        for (int copy = 2; copy <= QARN::kMaxAsideCopies; ++copy)
            write(name + ".unreadable-" + std::to_string(copy), "copy " + std::to_string(copy));
        write(name, "broken");

        errno = 0;
        EXPECT_EQ(way.setAside(path(name)), "");
        EXPECT_EQ(errno, EEXIST);
        EXPECT_EQ(read(name), "broken");
        EXPECT_EQ(read(name + ".unreadable"), "copy 1");
        EXPECT_EQ(read(name + ".unreadable-" + std::to_string(QARN::kMaxAsideCopies)),
                  "copy " + std::to_string(QARN::kMaxAsideCopies));
    }
    EXPECT_EQ(names().size(), 2 * (QARN::kMaxAsideCopies + 1));
}

// A directory standing where the file belongs is moved by the rename; the
// link cannot move it, and leaves it.
TEST_F(SetAside, ADirectoryMovesByRenameOnly)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("QARN.ini/inside")));
    errno = 0;
    EXPECT_EQ(QARN::setFileAsideByLink(path("QARN.ini")), "");
    EXPECT_NE(errno, 0);
    EXPECT_TRUE(QDir(QString::fromStdString(path("QARN.ini/inside"))).exists());

    EXPECT_EQ(QARN::setFileAside(path("QARN.ini")), path("QARN.ini.unreadable"));
    EXPECT_TRUE(QDir(QString::fromStdString(path("QARN.ini.unreadable/inside"))).exists());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path("QARN.ini"))));
}
