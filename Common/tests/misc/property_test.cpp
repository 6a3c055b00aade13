// The SDK's property store: its file's tree (checked with xmllint --xpath
// and Python's xml.etree), reading back, typed access and the keys it
// refuses.
#include "Misc/Property.h"
#include "SpecialFiles.h"
#include "TestTempDir.h"
#include "TestFiles.h"
#include "XML/XmlDocument.h"
#include "XmlPeers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

using ZOLT::Misc::Property;
using ZOLT::XML::XmlDocument;
using namespace zolttest;
using testing::HasSubstr;
using testing::Not;

// Dotted keys are written as nested group elements named after each component except the last, and
// each entry is a Property element whose key attribute holds the last component and whose value
// attribute holds the text.
TEST(Property, KeysBecomeNestedGroupsInKeyOrder)
{
    ScratchDir dir;
    const std::string path = dir.file("props.xml");
    Property store;
    // Set out of order: the file follows byte-wise key order.
    store.setString("f", "4");
    store.setString("a.e", "3");
    store.setString("a.b.d", "2");
    store.setString("a.b.c", "1");
    ASSERT_TRUE(store.writeXmlFile(path));

    EXPECT_TRUE(wellFormedForXmllint(path));
    EXPECT_EQ(xpath(path, "name(/*)"), "Properties\n");
    // Sorted byte-wise, the keys are a.b.c, a.b.d, a.e and f, so the root holds group a and entry
    // f; inside a, subgroup b comes before entry e.
    EXPECT_EQ(xpath(path, "count(/Properties/*)"), "2\n");
    EXPECT_EQ(xpath(path, "name(/Properties/*[1])"), "a\n");
    EXPECT_EQ(xpath(path, "name(/Properties/a/*[1])"), "b\n");
    EXPECT_EQ(xpath(path, "count(/Properties/a/b/*)"), "2\n");
    // xmllint ends each result with a newline, which the expected strings include.
    EXPECT_EQ(xpath(path, "string(/Properties/a/b/Property[1]/@key)"), "c\n");
    EXPECT_EQ(xpath(path, "string(/Properties/a/b/Property[2]/@key)"), "d\n");
    EXPECT_EQ(xpath(path, "string(/Properties/a/b/Property[2]/@value)"), "2\n");
    EXPECT_EQ(xpath(path, "string(/Properties/a/*[2]/@key)"), "e\n");
    EXPECT_EQ(xpath(path, "name(/Properties/*[2])"), "Property\n");
    EXPECT_EQ(xpath(path, "string(/Properties/*[2]/@key)"), "f\n");
    EXPECT_EQ(xpath(path, "string(/Properties/*[2]/@value)"), "4\n");
    // key before value
    EXPECT_THAT(readBytes(path), HasSubstr("<Property key=\"f\" value=\"4\" />"));

    Property back;
    // Reading prints one line per accepted entry with its full dotted key, in the order the file
    // holds them.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(back.readXmlFile(path));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Property <a.b.c>\nProperty <a.b.d>\nProperty <a.e>\nProperty <f>\n");
    EXPECT_EQ(back.getString("a.b.c", "-"), "1");
    EXPECT_EQ(back.getString("a.b.d", "-"), "2");
    EXPECT_EQ(back.getString("a.e", "-"), "3");
    EXPECT_EQ(back.getString("f", "-"), "4");
    // Nothing else came in: written again, the file is the same.
    ASSERT_TRUE(back.writeXmlFile(dir.file("again.xml")));
    EXPECT_EQ(readBytes(dir.file("again.xml")), readBytes(path));
}

// Reading ignores the root's name, comments, stray text and extra attributes, and merges entries
// into what is already in memory instead of replacing it.
TEST(Property, ReadsAnyRootAndMergesIntoMemory)
{
    ScratchDir dir;
    writeBytes(dir.file("other.xml"),
               "<?xml version=\"1.0\"?>\n<Settings version=\"2\">\n"
               "  <!-- comment -->\n  text\n"
               "  <Map><View><Property key=\"Zoom\" value=\"12\" extra=\"x\"/></View></Map>\n"
               "  <Property key=\"Twice\" value=\"first\"/>\n"
               "  <Property key=\"Twice\" value=\"later\"/>\n"
               "  <Property value=\"no key\"/>\n"
               "  <Property.x><Property key=\"y\" value=\"lost\"/></Property.x>\n"
               "</Settings>\n");
    Property store;
    store.setString("Twice", "memory");
    store.setString("Kept", "memory");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(store.readXmlFile(dir.file("other.xml")));
    // The group Property.x would make the key Property.x.y, which a reader refuses with the same
    // line that a setter prints.
    EXPECT_THAT(testing::internal::GetCapturedStdout(),
                HasSubstr("Property key <Property.x.y> refused: <Property> would be read as an entry\n"));
    // Nested groups Map and View rebuild the dotted key, and getInt turns "12" into a number.
    EXPECT_EQ(store.getInt("Map.View.Zoom", 0), 12);
    // Of two entries with the same key, the later one in the file wins over both the earlier one
    // and the value in memory.
    EXPECT_EQ(store.getString("Twice", ""), "later");
    // A key absent from the file keeps its value from memory.
    EXPECT_EQ(store.getString("Kept", ""), "memory");
    // An entry without a key attribute is stored under the empty key.
    EXPECT_EQ(store.getString("", "-"), "no key");
    // A group named like an entry element would not come back as a group.
    EXPECT_EQ(store.getString("Property.x.y", "-"), "-");

    // A group element named Property reads as an entry without a key.
    Property tricky;
    // The outer Property element is taken as an entry with no key and no value, so the empty key
    // reads as empty text, and its child is never read as part of a group.
    writeBytes(dir.file("tricky.xml"),
               "<Properties><Property><Property key=\"x\" value=\"1\"/></Property></Properties>");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(tricky.readXmlFile(dir.file("tricky.xml")));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(tricky.getString("", "-"), "");
    EXPECT_EQ(tricky.getString("Property.x", "-"), "-");
}

TEST(Property, FileThatCannotBeReadLeavesMemoryAsItWas)
{
    ScratchDir dir;
    // This file lacks its closing root tag, and the other path names no file at all.
    writeBytes(dir.file("broken.xml"), "<Properties><Property key=\"a\" value=\"new\"/>");
    Property store;
    store.setString("a", "old");
    for (const std::string& path : {dir.file("broken.xml"), dir.file("missing.xml")}) {
        SCOPED_TRACE(path);
        testing::internal::CaptureStdout();
        // Reading fails as a whole: the complete entry "a" in the broken file is not merged, so
        // memory keeps "old".
        EXPECT_FALSE(store.readXmlFile(path));
        const std::string out = testing::internal::GetCapturedStdout();
        // Both failures print the parser's error, which gives a row, and then a summary line for
        // the file.
        EXPECT_THAT(out, HasSubstr("Error reading <" + path + "> :\nRow "));
        EXPECT_THAT(out, HasSubstr("Error reading XML file <" + path + ">!\n"));
        EXPECT_EQ(store.getString("a", ""), "old");
    }
}

TEST(Property, ValuesSurviveTheFileWhole)
{
    ScratchDir dir;
    const std::string path = dir.file("values.xml");
    // The values cover a long text, XML special characters, surrounding blanks, non-ASCII text, a
    // newline, the empty string and a tab.
    const std::vector<std::string> values = {
        std::string(300, 'v'), "a & b < c > d \" e ' f", "  leading and trailing  ", "Grüße, 日本",
        "line one\nline two", "", "tab\there"};
    Property store;
    for (std::size_t i = 0; i < values.size(); ++i)
        store.setString("V.k" + std::to_string(i), values[i]);
    ASSERT_TRUE(store.writeXmlFile(path));

    // A separate reader checks the written file; attribute 1 is the value because the writer puts
    // key before value.
    const std::vector<PeerElement> peer = readWithEtree(path);
    std::vector<std::string> peerValues;
    for (const PeerElement& e : peer) {
        if (e.tag == "Property")
            peerValues.push_back(e.attributes.at(1).second);
    }
    // With single-digit indices, the keys V.k0 to V.k6 sort in index order, so the file order
    // matches the vector.
    EXPECT_EQ(peerValues, values);

    Property back;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(back.readXmlFile(path));
    const std::string printed = testing::internal::GetCapturedStdout();
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(back.getString("V.k" + std::to_string(i), "-"), values[i]) << i;
    // Values may be secrets: reading shows keys only.
    EXPECT_THAT(printed, HasSubstr("Property <V.k0>\n"));
    // "vvvv" is part of the 300-character value, so its absence shows that values are not printed.
    EXPECT_THAT(printed, Not(HasSubstr("vvvv")));
    EXPECT_THAT(printed, Not(HasSubstr("Grüße")));
}

TEST(Property, TypedAccessConvertsAsTheTextAllows)
{
    Property store;
    store.setString("s.yes", "yes");
    store.setString("s.True", "True");
    store.setString("s.TRUE", "TRUE");
    store.setString("s.true", "true");
    store.setString("s.tRuE", "tRuE");
    // Only "true", "True" and "TRUE" read as true; any other stored text reads false whatever the
    // default, and the default applies only to a missing key.
    EXPECT_FALSE(store.getSwitch("s.yes", true));
    EXPECT_TRUE(store.getSwitch("s.True", false));
    EXPECT_TRUE(store.getSwitch("s.TRUE", false));
    EXPECT_TRUE(store.getSwitch("s.true", false));
    EXPECT_FALSE(store.getSwitch("s.tRuE", true));
    EXPECT_TRUE(store.getSwitch("s.absent", true));
    EXPECT_FALSE(store.getSwitch("s.absent", false));

    store.setString("i.hex", "0x10");
    store.setString("i.tail", "42abc");
    store.setString("i.blank", "  -7");
    store.setString("i.none", "abc");
    // getInt reads an optional sign and decimal digits after leading blanks and stops at the first
    // other character: "0x10" gives 0, "42abc" gives 42, and text with no digits gives 0, not the
    // default.
    EXPECT_EQ(store.getInt("i.hex", 9), 0);
    EXPECT_EQ(store.getInt("i.tail", 9), 42);
    EXPECT_EQ(store.getInt("i.blank", 9), -7);
    EXPECT_EQ(store.getInt("i.none", 9), 0);
    EXPECT_EQ(store.getInt("i.absent", 9), 9);
    // Getters never insert: the absent keys stay absent.
    EXPECT_EQ(store.getString("i.absent", "default"), "default");

    store.setInt("n.int", -123);
    store.setSwitch("n.on", true);
    store.setSwitch("n.off", false);
    store.setDouble("n.small", 0.1);
    store.setDouble("n.big", 1234567.0);
    EXPECT_EQ(store.getString("n.int", ""), "-123");
    EXPECT_EQ(store.getString("n.on", ""), "true");
    EXPECT_EQ(store.getString("n.off", ""), "false");
    // setDouble keeps six significant digits, so 1234567 is stored as "1.23457e+06".
    EXPECT_EQ(store.getString("n.small", ""), "0.1");
    EXPECT_EQ(store.getString("n.big", ""), "1.23457e+06");
    // The digits dropped when storing stay lost: getDouble returns 1234570, not 1234567.
    EXPECT_EQ(store.getDouble("n.big", 0.0), 1.23457e6);
    EXPECT_EQ(store.getDouble("n.absent", 2.5), 2.5);
}

TEST(Property, CommaDecimalLocaleChangesNoNumber)
{
    ScratchDir dir;
    // The check means nothing unless the comma-decimal locale is really in effect, so the test
    // stops if it could not be set.
    ASSERT_TRUE(useCommaDecimalLocale(dir.path()));
    Property store;
    store.setString("d", "0.5");
    // Text with a point still parses, and stored numbers still use a point, whatever the locale.
    EXPECT_EQ(store.getDouble("d", 0.0), 0.5);
    store.setDouble("d", 2.25);
    EXPECT_EQ(store.getString("d", ""), "2.25");
}

namespace {

// A key of n groups "g." and the last component "x".
std::string keyOfGroups(int n)
{
    // For example, n = 2 gives "g.g.x".
    std::string key;
    for (int i = 0; i < n; ++i)
        key += "g.";
    return key + "x";
}

} // namespace

TEST(Property, RefusesEntriesThatCouldNotBeReadBack)
{
    ScratchDir dir;
    Property store;
    store.setString("Map.Colors.Background", "0");
    const std::string notAName = " is not an XML name";
    // A group named like an entry element would come back as an entry with
    // an empty key.
    const std::string entryName = " would be read as an entry";
    // Each row pairs a refused key with the reason printed. Every component but the last becomes
    // an element name, so it must be an XML name other than Property, and an empty component shows
    // as "<>".
    const std::string refused[][2] = {
        {"a b.c", "<a b>" + notAName},
        {"1a.c", "<1a>" + notAName},
        {"a&b.c", "<a&b>" + notAName},
        {"a..c", "<>" + notAName},
        {".a", "<>" + notAName},
        {"x.a:b.c", "<a:b>" + notAName},
        {"Map.<x>.y", "<<x>>" + notAName},
        // The parser skips these before a name as it skips blanks.
        {"\xEF\xBB\xBF" "a.x", "<\xEF\xBB\xBF" "a>" + notAName},
        {"\xEF\xBF\xBF.x", "<\xEF\xBF\xBF>" + notAName},
        {"Map.Property.x", "<Property>" + entryName},
        {"Property.x", "<Property>" + entryName},
        // The file is UTF-8: Latin-1, a cut sequence, a surrogate, an
        // overlong form.
        {"Gr\xF6\xDF" "e", "the key is not UTF-8"},
        {"a.\xC3", "the key is not UTF-8"},
        {"\xED\xA0\x80", "the key is not UTF-8"},
        {"\xC0\xAE", "the key is not UTF-8"},
        // Nested deeper than the reader takes.
        {keyOfGroups(255), "more than 254 groups"},
    };
    // All four setters check the key in the same way, so each prints the same single line, four
    // lines in all.
    for (const auto& r : refused) {
        SCOPED_TRACE(r[0]);
        testing::internal::CaptureStdout();
        store.setString(r[0], "lost");
        store.setInt(r[0], 1);
        store.setDouble(r[0], 1.5);
        store.setSwitch(r[0], true);
        const std::string line = "Property key <" + r[0] + "> refused: " + r[1] + "\n";
        EXPECT_EQ(testing::internal::GetCapturedStdout(), line + line + line + line);
        // A refused key is not stored by any of the setters.
        EXPECT_EQ(store.getString(r[0], "absent"), "absent");
    }
    // XML carries no NUL: the line shows the key up to it.
    const std::string nulKey("nul\0key", 7);
    // The key cut at its NUL reads "nul", and a NUL in the value brings a separate reason for the
    // otherwise acceptable key "nul".
    testing::internal::CaptureStdout();
    store.setString(nulKey, "lost");
    store.setString("nul", std::string("a\0b", 3));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Property key <nul> refused: the key holds a NUL\n"
              "Property key <nul> refused: its value holds a NUL\n");
    EXPECT_EQ(store.getString(nulKey, "absent"), "absent");
    EXPECT_EQ(store.getString("nul", "absent"), "absent");
    // Values, too, must be UTF-8; the line never shows one.
    for (const char* value : {"Gru\xDF", "\xE2\x82", "\xF4\x90\x80\x80"}) {
        // The key "secret" is acceptable, so only its value is refused, and nothing is stored.
        testing::internal::CaptureStdout();
        store.setString("secret", value);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Property key <secret> refused: its value is not UTF-8\n");
        EXPECT_EQ(store.getString("secret", "absent"), "absent");
    }
    // The last component is an attribute value: anything goes there.
    const std::vector<std::string> kept = {"Recent.0", "Größe.x", "_a.b-c.d", "a.b c&1", "a.", "plain key",
                                           "Map.Property", "Properties.x", "property.x", "\xEF\xBB\xBF",
                                           "a.b\xEF\xBB\xBF", keyOfGroups(254)};
    // These keys pass: spaces, "&", non-ASCII text and a trailing dot appear only in the last
    // component; Property as a last component, or differing by case or by a trailing s, is not the
    // entry element's name; 254 groups is the most allowed.
    for (const std::string& key : kept)
        store.setString(key, "v:" + key);
    // Well-formed multibyte values are accepted.
    store.setString("utf8", "\xF4\x8F\xBF\xBF \xE2\x82\xAC \xC3\xA9");

    const std::string path = dir.file("keys.xml");
    // The file must be well-formed and read back without a single refusal.
    ASSERT_TRUE(store.writeXmlFile(path));
    EXPECT_TRUE(wellFormedForXmllint(path));
    Property back;
    testing::internal::CaptureStdout();
    const bool readBack = back.readXmlFile(path);
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(readBack) << printed;
    EXPECT_THAT(printed, Not(HasSubstr("refused")));
    for (const std::string& key : kept)
        EXPECT_EQ(back.getString(key, "-"), "v:" + key) << key;
    // An entry stored before the refusals is untouched by them.
    EXPECT_EQ(back.getString("Map.Colors.Background", "-"), "0");
    EXPECT_EQ(back.getString("utf8", "-"), "\xF4\x8F\xBF\xBF \xE2\x82\xAC \xC3\xA9");
}

// Keys and values that the writer could not keep, read from a file: each is
// skipped with the line a setter gives, and the file written next reads
// back with every other entry.
TEST(Property, EntriesReadThatCouldNotBeWrittenAreSkipped)
{
    ScratchDir dir;
    const std::string path = dir.file("hostile.xml");
    // Refused keys and values sit among accepted ones, both at the top level and inside a group;
    // "deep." followed by 254 groups makes 255 groups.
    writeBytes(path,
               "<Properties>\n"
               "  <Property key=\"a b.c\" value=\"1\"/>\n"
               "  <Property key=\"Property.x\" value=\"2\"/>\n"
               "  <Property key=\"good\" value=\"kept\"/>\n"
               "  <Map><Property key=\"x y.z\" value=\"3\"/><Property key=\"Zoom\" value=\"12\"/></Map>\n"
               "  <Property key=\"\xEF\xBB\xBF" "g.x\" value=\"4\"/>\n"
               "  <Property key=\"deep." + keyOfGroups(254) + "\" value=\"5\"/>\n"
               "  <Property key=\"latin\" value=\"Gru\xDF\"/>\n"
               "  <Property key=\"k\xE4\" value=\"6\"/>\n"
               "  <Property key=\"last\" value=\"also kept\"/>\n"
               "</Properties>\n");
    Property store;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(store.readXmlFile(path));
    // Each entry prints one line in file order: a refusal shows the full dotted key with its group
    // path, as in "Map.x y.z".
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Property key <a b.c> refused: <a b> is not an XML name\n"
              "Property key <Property.x> refused: <Property> would be read as an entry\n"
              "Property <good>\n"
              "Property key <Map.x y.z> refused: <x y> is not an XML name\n"
              "Property <Map.Zoom>\n"
              "Property key <\xEF\xBB\xBF" "g.x> refused: <\xEF\xBB\xBF" "g> is not an XML name\n"
              "Property key <deep." + keyOfGroups(254) + "> refused: more than 254 groups\n"
              "Property key <latin> refused: its value is not UTF-8\n"
              "Property key <k\xE4> refused: the key is not UTF-8\n"
              "Property <last>\n");

    const std::string written = dir.file("written.xml");
    ASSERT_TRUE(store.writeXmlFile(written));
    EXPECT_TRUE(wellFormedForXmllint(written));
    Property back;
    testing::internal::CaptureStdout();
    const bool readBack = back.readXmlFile(written);
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(readBack) << printed;
    // Only the three accepted entries were kept, written in byte-wise key order, with "Map.Zoom"
    // before "good" because capitals sort first.
    EXPECT_EQ(printed, "Property <Map.Zoom>\nProperty <good>\nProperty <last>\n");
    EXPECT_EQ(back.getString("good", "-"), "kept");
    EXPECT_EQ(back.getInt("Map.Zoom", 0), 12);
    EXPECT_EQ(back.getString("last", "-"), "also kept");
}

TEST(Property, WritingReplacesTheFileWholeOrNotAtAll)
{
    ScratchDir dir;
    const std::string path = dir.file("props.xml");
    Property store;
    store.setString("a", "first");
    ASSERT_TRUE(store.writeXmlFile(path));
    // A mode that differs from the usual default shows that a later replacement keeps the mode and
    // does not take a new one.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    const std::string first = readBytes(path);

    // A write that fails half-way (here: past the file size limit) must
    // leave the old file as it was, not cut short.
    store.setString("b", std::string(1 << 16, 'x'));
    {
        testfs::FileSizeLimit limit(4096);
        // The limit holds only within this block, and the test stops if it could not be set, since
        // the write would then succeed.
        ASSERT_TRUE(limit.active());
        testing::internal::CaptureStdout();
        EXPECT_FALSE(store.writeXmlFile(path));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error writing property file <" + path + ">!\n");
    }
    EXPECT_EQ(readBytes(path), first);
    // Only props.xml is listed, so no partial or extra file was left beside it.
    EXPECT_EQ(testfs::namesIn(dir.path()), std::vector<std::string>{"props.xml"});

    // A good write keeps the file's permissions and leaves nothing beside it.
    ASSERT_TRUE(store.writeXmlFile(path));
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // Masking with 0777 keeps only the permission bits.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(testfs::namesIn(dir.path()), std::vector<std::string>{"props.xml"});
    Property back;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(back.readXmlFile(path));
    testing::internal::GetCapturedStdout();
    // All 65536 characters came back, which shows that the limit was gone for this write.
    EXPECT_EQ(back.getString("b", "").size(), 1u << 16);

    // Where no file can be made, nothing is left behind either.
    for (const std::string& bad : {dir.file("missing/props.xml"), dir.path()}) {
        testing::internal::CaptureStdout();
        EXPECT_FALSE(store.writeXmlFile(bad));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error writing property file <" + bad + ">!\n");
    }
    EXPECT_EQ(testfs::namesIn(dir.path()), std::vector<std::string>{"props.xml"});
}

// Escaped, a double quote takes six bytes: entries that fit in memory can
// make a file larger than the reader takes, which must not replace one it
// can read.
TEST(Property, NoFileTooLargeToReadIsWritten)
{
    ScratchDir dir;
    const std::string path = dir.file("props.xml");
    Property store;
    store.setString("a", "first");
    ASSERT_TRUE(store.writeXmlFile(path));
    const std::string first = readBytes(path);

    // Each quote escapes to six bytes, so kMaxFileBytes / 6 + 1 quotes make a file larger than
    // kMaxFileBytes; with a limit of 600, 101 quotes would take 606 bytes.
    store.setString("b", std::string(XmlDocument::kMaxFileBytes / 6 + 1, '"'));
    testing::internal::CaptureStdout();
    const bool written = store.writeXmlFile(path);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error writing property file <" + path + ">!\n");
    EXPECT_FALSE(written);
    // Not EXPECT_EQ: a failure would print the whole file.
    EXPECT_TRUE(readBytes(path) == first) << "the file was replaced";
    // The refused write leaves no extra file in the directory.
    EXPECT_EQ(testfs::namesIn(dir.path()), std::vector<std::string>{"props.xml"});
}

TEST(Property, ConfigFileIsReadWhenSetAndWrittenOnRequest)
{
    ScratchDir dir;
    const std::string path = dir.file("config.xml");
    writeBytes(path, "<Properties><Property key=\"k\" value=\"from file\"/></Properties>");
    // The instance is shared for the whole process, so what this test reads or sets stays in it
    // afterwards.
    Property& store = Property::instance();
    EXPECT_EQ(&store, &Property::instance());
    testing::internal::CaptureStdout();
    // Setting the config file reads it at once and prints the keys it took.
    store.setConfigFile(path);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Property <k>\n");
    EXPECT_EQ(store.getString("k", ""), "from file");

    store.setString("k", "changed");
    EXPECT_THAT(readBytes(path), HasSubstr("from file"));  // setters do not write
    // Called with no path, writeXmlFile uses the config file.
    ASSERT_TRUE(store.writeXmlFile());
    EXPECT_THAT(readBytes(path), HasSubstr("value=\"changed\""));
    writeBytes(path, "<Properties><Property key=\"k\" value=\"edited\"/></Properties>");
    testing::internal::CaptureStdout();
    // Called with no path, readXmlFile reads the config file again, and the value edited there
    // replaces "changed" in memory.
    ASSERT_TRUE(store.readXmlFile());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(store.getString("k", ""), "edited");
}

TEST(Property, StripRemovesTheSetFromBothEnds)
{
    // Each row gives the text, the set of characters to strip, and the result; characters inside
    // the text stay, and an empty set leaves the text unchanged.
    const char* const cases[][3] = {
        {"  abc\t", " \t", "abc"}, {"   ", " \t", ""}, {"", " ", ""},
        {"xxaxbxx", "x", "axb"},   {"abc", "", "abc"}, {"\t a b \t", " \t", "a b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        std::string text = c[0];
        Property::strip(text, c[1]);
        EXPECT_EQ(text, c[2]);
    }
}
