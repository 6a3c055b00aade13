/*
 * Tests Property, a store of text values under string keys, through its typed getters and setters
 * and through its XML and line-format file readers and writers. The getter tests store raw text
 * with setString and then check how getInt, getDouble and getSwitch convert it, including partial
 * numbers, overflow and absent keys. The file tests use the PropertyFile fixture's temporary
 * directory to write or read files. They check what was written with fileEntries, a separate
 * QXmlStreamReader pass, so the check does not depend on Property's own reader. Several tests
 * capture stdout, because readXmlFile and writeXmlFile report their outcome by printing.
 */
#include "Property.h"
#include "CommaLocale.h"
#include "SpecialFiles.h"
#include "TestFiles.h"
#include "TestTempDir.h"
#include "XmlHandler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using QARN::Property;

namespace {

// Fixture that gives each file test a fresh temporary directory; path() turns a bare name into a
// path inside it, and write() and read() go through the testfiles helpers.
class PropertyFile : public testing::Test {
protected:
    // Every path below lies inside this directory, so the test stops at once if the directory
    // could not be made.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // The name may hold subdirectories, as in "no/such/dir/QARN.ini". An empty name yields the
    // directory itself, which LineFormatReplacesEntries uses as a path that is not a file.
    std::string path(const char* name) const { return dir.filePath(QString::fromLatin1(name)).toStdString(); }
    void write(const char* name, const std::string& text) const
    {
        // ASSERT inside a void helper returns only from this helper: the test is marked failed,
        // but the caller keeps running.
        ASSERT_TRUE(testfiles::writeText(QString::fromStdString(path(name)), text));
    }
    std::string read(const char* name) const { return testfiles::readText(QString::fromStdString(path(name))); }

    // By default QTemporaryDir removes itself and its contents when the fixture is destroyed, so
    // no test sees another test's files.
    QTemporaryDir dir;
};

// The file as an independent stream parser sees it: the root's name, then
// "id=value" for every element below it (Qt orders attributes at will).
std::vector<std::string> fileEntries(const std::string& path)
{
    // The output is one line per element: "<root>" for the outermost element, and "name id=value
    // #count" for every deeper one at any nesting level. The attribute count means a stray extra
    // attribute shows up as "#3" rather than going unnoticed.
    std::vector<std::string> result;
    QFile file(QString::fromStdString(path));
    // A file that cannot be opened becomes a single marker entry, so a comparison fails with a
    // readable value instead of an empty list.
    if (!file.open(QIODevice::ReadOnly))
        return {"(unreadable)"};
    QXmlStreamReader reader(&file);
    // depth counts the elements currently open; only an element started at depth 0 is the root.
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QXmlStreamAttributes a = reader.attributes();
            if (depth == 0)
                result.push_back("<" + reader.name().toString().toStdString() + ">");
            else
                result.push_back(reader.name().toString().toStdString() + " " + a.value("id").toString().toStdString()
                                 + "=" + a.value("value").toString().toStdString() + " #"
                                 + std::to_string(a.size()));
            ++depth;
        } else if (reader.isEndElement()) {
            --depth;
        }
    }
    // After a parse error the entries read so far are kept and "(error)" is appended, so a
    // truncated file cannot match an expected list that simply ends early.
    if (reader.hasError())
        result.push_back("(error)");
    return result;
}

} // namespace

TEST(PropertyGetters, ConvertStoredTexts)
{
    Property p;
    p.setString("int1", "42abc");
    p.setString("int2", "12.7");
    p.setString("int3", "0x10");
    p.setString("int4", "  -17");
    p.setString("int5", "abc");
    p.setString("int6", "99999999999");
    // The integer conversion takes the leading digits and ignores the rest: "42abc" gives 42,
    // "12.7" gives 12, "0x10" gives 0 because hexadecimal is not recognised, and leading blanks in
    // "  -17" are skipped.
    EXPECT_EQ(p.getInt("int1", 5), 42);
    EXPECT_EQ(p.getInt("int2", 5), 12);
    EXPECT_EQ(p.getInt("int3", 5), 0);
    EXPECT_EQ(p.getInt("int4", 5), -17);
    // A stored text with no digits converts to 0, not to the default; the default 5 applies only
    // when the key is absent.
    EXPECT_EQ(p.getInt("int5", 5), 0);
    // 99999999999 is beyond the int range and is clamped to 2147483647, the largest int.
    EXPECT_EQ(p.getInt("int6", 5), 2147483647);
    EXPECT_EQ(p.getInt("absent", 5), 5);

    p.setString("d1", "abc");
    p.setString("d2", "2.5xyz");
    // Doubles follow the same rule: "abc" gives 0.0, while "2.5xyz" gives 2.5 from its numeric
    // prefix.
    EXPECT_DOUBLE_EQ(p.getDouble("d1", 3.0), 0.0);
    EXPECT_DOUBLE_EQ(p.getDouble("d2", 3.0), 2.5);
    EXPECT_DOUBLE_EQ(p.getDouble("absent", 3.0), 3.0);

    // Only the exact spellings "true", "TRUE" and "True" count as true. "tRUE", "1", "yes" and
    // even the empty string give false, and any stored value overrides the default true.
    const std::pair<const char*, bool> switches[] = {
        {"true", true}, {"TRUE", true}, {"True", true}, {"tRUE", false},
        {"1", false}, {"yes", false}, {"false", false}, {"", false},
    };
    for (const auto& s : switches) {
        p.setString("sw", s.first);
        EXPECT_EQ(p.getSwitch("sw", true), s.second) << s.first;
    }
    EXPECT_TRUE(p.getSwitch("absent", true));
    EXPECT_FALSE(p.getSwitch("absent", false));

    p.setString("empty", "");
    // An empty stored string is a real value and is returned instead of the default ".".
    EXPECT_EQ(p.getString("empty", "."), "");
    EXPECT_EQ(p.getString("absent", "."), ".");
}

TEST(PropertySetters, StoreTextForms)
{
    Property p;
    p.setInt("i", -42);
    EXPECT_EQ(p.getString("i", ""), "-42");
    p.setSwitch("s", true);
    EXPECT_EQ(p.getString("s", ""), "true");
    p.setSwitch("s", false);
    EXPECT_EQ(p.getString("s", ""), "false");

    const std::pair<double, const char*> doubles[] = {
        {0.1, "0.1"}, {0.5, "0.5"}, {1.0, "1"}, {1234567.0, "1.23457e+06"}, {-2.25, "-2.25"},
    };
    for (const auto& d : doubles) {
        p.setDouble("d", d.first);
        EXPECT_EQ(p.getString("d", ""), d.second);
    }
}

TEST(PropertySetters, GettersNeverInsert)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath(QStringLiteral("QARN.ini")).toStdString();
    Property p;
    p.getString("a", "x");
    p.getInt("b", 1);
    p.getDouble("c", 1.0);
    p.getSwitch("d", true);
    ASSERT_TRUE(p.writeXmlFile(path));
    // The getters' defaults must not create keys; if they did, they would appear here as Property
    // elements instead of the empty root "<QARN/>".
    EXPECT_EQ(testfiles::readText(QString::fromStdString(path)), "<QARN/>\n");
}

TEST(PropertySetters, NumbersIgnoreTheProcessLocale)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const testlocale::CommaLocale comma(dir.path().toLocal8Bit().toStdString());
    // The test runs under a locale whose decimal separator is a comma. setDouble must still write
    // "0.5", getDouble must still parse "1.25", and setInt must add no grouping; the test is
    // skipped when that locale cannot be set.
    if (!comma.active())
        GTEST_SKIP() << "no German locale available";
    Property p;
    p.setDouble("d", 0.5);
    EXPECT_EQ(p.getString("d", ""), "0.5");
    p.setString("e", "1.25");
    EXPECT_DOUBLE_EQ(p.getDouble("e", 0.0), 1.25);
    p.setInt("i", 1234567);
    EXPECT_EQ(p.getString("i", ""), "1234567");
}

TEST(PropertyStrip, RemovesSetCharactersFromBothEnds)
{
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"  a b \t", " \t", "a b"}, {"\"x\"", "\"", "x"}, {" \t ", " \t", ""}, {"", " ", ""}, {"abc", " ", "abc"},
    };
    for (const auto& c : cases) {
        std::string text = std::get<0>(c);
        Property::strip(text, std::get<1>(c));
        EXPECT_EQ(text, std::get<2>(c));
    }
}

TEST_F(PropertyFile, WritesSortedNonEmptyEntries)
{
    Property p;
    p.setString("b", "2");
    p.setString("a", "1");
    p.setString("empty", "");
    p.setString("quote", "<\"&>");
    ASSERT_TRUE(p.writeXmlFile(path("QARN.ini")));
    // The entries come out sorted by id even though "b" was set before "a", the empty value is
    // left out, and the markup characters in "quote" survive the round trip.
    const std::vector<std::string> expected = {
        "<QARN>", "Property a=1 #2", "Property b=2 #2", "Property quote=<\"&> #2"};
    EXPECT_EQ(fileEntries(path("QARN.ini")), expected);
    // rfind with start position 0 is a starts-with test: the root opens a line and the first child
    // follows on the next line, indented by four spaces.
    EXPECT_EQ(read("QARN.ini").rfind("<QARN>\n    <Property ", 0), 0u) << read("QARN.ini");

    Property back;
    // readXmlFile() with no argument reads the path given to setConfigFile.
    back.setConfigFile(path("QARN.ini"));
    ASSERT_TRUE(back.readXmlFile());
    EXPECT_EQ(back.getString("a", ""), "1");
    EXPECT_EQ(back.getString("quote", ""), "<\"&>");
    // The empty value was not written: after a restart the default applies.
    EXPECT_EQ(back.getString("empty", "."), ".");
}

TEST_F(PropertyFile, ReadingMergesAndIgnoresOtherElements)
{
    write("QARN.ini",
          "<Settings>\n"
          "  <Property id=\"a\" value=\"1\"/>\n"
          "  <Other id=\"b\" value=\"2\"/>\n"
          "  <Group><Property id=\"c\" value=\"3\"/></Group>\n"
          "  <property id=\"d\" value=\"4\"/>\n"
          "  <Property value=\"noid\"/>\n"
          "  <Property id=\"novalue\"/>\n"
          "  <Property id=\"a\" value=\"later\"/>\n"
          "  text\n"
          "</Settings>\n");
    Property p;
    p.setString("kept", "yes");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(p.readXmlFile(path("QARN.ini")));
    // A successful read prints one line with the path and "1".
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "readXmlFile <" + path("QARN.ini") + "> 1\n");
    // Reading merges into the existing entries. A repeated id takes its later value, so "a" ends
    // up as "later".
    EXPECT_EQ(p.getString("a", ""), "later");
    EXPECT_EQ(p.getString("b", "-"), "-");
    // Only Property elements directly below the root are taken. The nested one in Group, the
    // differently named Other, and lowercase "property" are all ignored, and the root's own name
    // does not matter.
    EXPECT_EQ(p.getString("c", "-"), "-");
    EXPECT_EQ(p.getString("d", "-"), "-");
    // A Property without id is stored under the empty key, and one without value is stored as an
    // empty string.
    EXPECT_EQ(p.getString("", "-"), "noid");
    EXPECT_EQ(p.getString("novalue", "-"), "");
    EXPECT_EQ(p.getString("kept", ""), "yes");
}

TEST_F(PropertyFile, BadFilesLeaveEntriesAsTheyWere)
{
    // The truncated file contains a complete Property with "a" set to 9 before the cut. The
    // expectation below that "a" stays "1" shows that nothing from a partly parsed file is
    // applied.
    write("truncated.ini", "<QARN>\n    <Property id=\"a\" value=\"9\"/>\n    <Prop");
    write("notxml.ini", "Locale = de\nFontSize = 14\n");
    write("empty.ini", "");
    const char* names[] = {"missing.ini", "truncated.ini", "notxml.ini", "empty.ini"};
    for (const char* name : names) {
        Property p;
        p.setString("a", "1");
        testing::internal::CaptureStdout();
        // readXmlFile returns true even for a missing, truncated, non-XML or empty file; the
        // failure shows only as "0" in the printed line.
        EXPECT_TRUE(p.readXmlFile(path(name)));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("readXmlFile <" + path(name) + "> 0\n"), std::string::npos) << out;
        EXPECT_EQ(p.getString("a", ""), "1") << name;
        EXPECT_EQ(p.getString("Locale", "us"), "us") << name;
    }
    Property p;
    testing::internal::CaptureStdout();
    p.readXmlFile(path("missing.ini"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "could not open file <" + path("missing.ini") + ">\nreadXmlFile <" + path("missing.ini") + "> 0\n");
}

// Start-up must tell a file it may replace (none there) from one whose
// bytes it must keep; entries stay as they were either way.
TEST_F(PropertyFile, ReadTellsWhyTheFileGaveNothing)
{
    write("good.ini", "<QARN><Property id=\"Unit\" value=\"1\"/></QARN>");
    write("cut.ini", "<QARN>\n    <Property id=\"Unit\" value=\"1\"/>\n    <Prop");
    using Kind = QARN::XmlReadError::Kind;
    const struct {
        const char* name;
        Kind kind;
        int line;
        const char* unit;
    } cases[] = {{"good.ini", Kind::None, 0, "1"}, {"cut.ini", Kind::NotParsed, 3, "0"},
                 {"missing.ini", Kind::Missing, 0, "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Property p;
        p.setString("Unit", "0");
        QARN::XmlReadError error;
        testing::internal::CaptureStdout();
        EXPECT_TRUE(p.readXmlFile(path(c.name), error));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("readXmlFile <" + path(c.name) + "> " + (c.kind == Kind::None ? "1" : "0")), std::string::npos)
            << out;
        EXPECT_EQ(error.kind, c.kind);
        EXPECT_EQ(error.line, c.line);
        EXPECT_EQ(p.getString("Unit", ""), c.unit);
    }
}

TEST_F(PropertyFile, UnwritableTargetReportsFailureAndKeepsMemory)
{
    Property p;
    p.setConfigFile(path("no/such/dir/QARN.ini"));
    p.setString("Locale", "de");
    testing::internal::CaptureStdout();
    // When the directory does not exist, writeXmlFile() returns false and prints a line naming the
    // path, while the entries in memory stay unchanged.
    EXPECT_FALSE(p.writeXmlFile());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "could not open file for writing !<" + path("no/such/dir/QARN.ini") + ">\n");
    EXPECT_EQ(p.getString("Locale", "us"), "de");
}

// A settings file kept elsewhere and linked in stays linked: the file
// behind the link gets every change, and the link is left as it was.
TEST_F(PropertyFile, ASettingsFileBehindALinkStaysLinked)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath("dotfiles"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("data"));
    write("dotfiles/qarn.ini", "<QARN>\n    <Property id=\"FontSize\" value=\"14\"/>\n</QARN>\n");
    // The link target is relative to the link's own directory, so it resolves to
    // dotfiles/qarn.ini.
    ASSERT_EQ(::symlink("../dotfiles/qarn.ini", path("data/QARN.ini").c_str()), 0);

    Property p;
    p.setConfigFile(path("data/QARN.ini"));
    p.readXmlFile();
    p.setString("LastProjectPath", "/home/pilot/QARN/data/CurrentProject.xml");
    ASSERT_TRUE(p.writeXmlFile());
    p.setString("Unit", "1");
    // There is a second write because the first one must not have replaced the link with a regular
    // file; otherwise this write would miss dotfiles/qarn.ini.
    ASSERT_TRUE(p.writeXmlFile());

    const QFileInfo link(QString::fromStdString(path("data/QARN.ini")));
    EXPECT_TRUE(link.isSymLink());
    EXPECT_EQ(link.symLinkTarget(), QFileInfo(QString::fromStdString(path("dotfiles/qarn.ini"))).absoluteFilePath());
    const std::vector<std::string> expected = {"<QARN>", "Property FontSize=14 #2",
                                               "Property LastProjectPath=/home/pilot/QARN/data/CurrentProject.xml #2",
                                               "Property Unit=1 #2"};
    // The file behind the link holds the entry it was read with plus both new ones, in id order.
    EXPECT_EQ(fileEntries(path("dotfiles/qarn.ini")), expected);
    const QDir data(dir.filePath("data"));
    // The data directory holds only the link, with no temporary or backup file beside it.
    EXPECT_EQ(data.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("QARN.ini")});
}

// Without a file (no data directory, or one that could not be set aside)
// the store keeps its keys in memory: nothing is written anywhere, not even
// for a moment in the working folder, and no failure is printed.
TEST_F(PropertyFile, AStoreWithoutAFileWritesNothing)
{
    // The working folder is the watched temporary directory, so a write that fell back to a
    // relative path would show up in watch.made().
    testfs::WorkingFolder working(dir.path().toStdString());
    testfs::FolderWatch watch(dir.path().toStdString());
    ASSERT_TRUE(watch.active());
    Property p;
    p.setString("TileServer", "https://tiles.example.com/?key=abc&tile=");
    testing::internal::CaptureStdout();
    // A default-constructed Property has no configuration file, so writing fails; an explicitly
    // empty path behaves the same way, and neither case prints anything.
    EXPECT_FALSE(p.writeXmlFile());
    p.setConfigFile(std::string());
    EXPECT_FALSE(p.writeXmlFile());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(watch.made(), std::vector<std::string>{});
    EXPECT_EQ(p.getString("TileServer", ""), "https://tiles.example.com/?key=abc&tile=");
}

TEST_F(PropertyFile, RewriteReplacesTheWholeFile)
{
    write("QARN.ini", "<QARN>\n    <Property id=\"old\" value=\"1\"/>\n    <Property id=\"x\" value=\"2\"/>\n</QARN>\n");
    Property p;
    p.setConfigFile(path("QARN.ini"));
    p.readXmlFile();
    // Setting "x" to empty drops it from the file. "old" is still written because reading loaded
    // it into memory.
    p.setString("x", "");
    p.setString("new", "3");
    ASSERT_TRUE(p.writeXmlFile());
    const std::vector<std::string> expected = {"<QARN>", "Property new=3 #2", "Property old=1 #2"};
    EXPECT_EQ(fileEntries(path("QARN.ini")), expected);
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("QARN.ini")});
}

TEST_F(PropertyFile, LineFormatReplacesEntries)
{
    write("old.cfg",
          "# comment\n"
          "; another\n"
          "\n"
          "  key1 =  \"value one\"  \n"
          "\tkey2=two=2\n"
          "noequals\n"
          "key1 = again\n");
    Property p;
    p.setString("gone", "1");
    // A missing file makes readConfigFile return false and leaves the existing entries untouched,
    // unlike a successful read.
    EXPECT_FALSE(p.readConfigFile(path("missing.cfg")));
    EXPECT_EQ(p.getString("gone", ""), "1");
    // A directory is no settings file: refused, entries kept.
    EXPECT_FALSE(p.readConfigFile(path("")));
    EXPECT_EQ(p.getString("gone", ""), "1");
    // Nor is a FIFO (refused at once, not waited for) or a file larger than
    // any settings file (sparse: no room on disk).
    ASSERT_EQ(mkfifo(path("fifo.cfg").c_str(), 0600), 0);
    write("huge.cfg", "key = value\n");
    // Extending the file to one byte past kMaxFileSize makes it too large to be a settings file,
    // while the file stays sparse on disk.
    ASSERT_EQ(truncate(path("huge.cfg").c_str(), static_cast<off_t>(QARN::XmlHandler::kMaxFileSize) + 1), 0);
    for (const char* name : {"fifo.cfg", "huge.cfg"}) {
        bool read = true;
        // returnsWithoutWriter is given the FIFO path for both names; as the comment above
        // requires, each read must return without anyone opening the FIFO for writing.
        EXPECT_TRUE(testfs::returnsWithoutWriter(path("fifo.cfg"), [&] { read = p.readConfigFile(path(name)); }))
            << name;
        EXPECT_FALSE(read) << name;
        EXPECT_EQ(p.getString("gone", ""), "1") << name;
    }

    EXPECT_TRUE(p.readConfigFile(path("old.cfg")));
    // A successful line-format read replaces all entries, so "gone" is dropped rather than merged.
    EXPECT_EQ(p.getString("gone", "-"), "-");
    // Keys and values are stripped of blanks, tabs and quotes, and the line is split at its first
    // '=', so "two=2" stays whole. A later "key1" overrides the earlier one, and "noequals"
    // becomes a key with an empty value.
    EXPECT_EQ(p.getString("key1", ""), "again");
    EXPECT_EQ(p.getString("key2", ""), "two=2");
    EXPECT_EQ(p.getString("noequals", "-"), "");
    EXPECT_EQ(p.getString("# comment", "-"), "-");

    // update() re-reads without skipping blank and comment lines.
    EXPECT_TRUE(p.update());
    // update() keeps the comment line as a key with an empty value, and the blank line gives the
    // empty key.
    EXPECT_EQ(p.getString("# comment", "-"), "");
    EXPECT_EQ(p.getString("", "-"), "");
    EXPECT_EQ(p.getString("key1", ""), "again");
}

TEST(PropertySingleton, IsOneObject)
{
    Property::instance().setString("k", "v");
    // instance() returns the same object on each call, so values set through it persist for the
    // rest of the test process.
    EXPECT_EQ(&Property::instance(), &Property::instance());
    EXPECT_EQ(Property::instance().getString("k", ""), "v");
}
