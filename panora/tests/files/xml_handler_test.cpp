// The XML element and document wrapper: value forms written and read, the
// walk over child elements, and documents on disk (Python's parser and
// xmllint as the peers that read what we write).
#include "files/XmlHandler.h"

#include "CommaLocale.h"
#include "TestCommand.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

namespace {

// Reads the stored attribute text straight from the underlying TinyXML element, bypassing the
// wrapper's getters, so write tests see exactly what was stored; a missing attribute yields
// "<absent>", which no write in these tests produces.
std::string attributeText(const XmlElement& element, const char* name)
{
    const char* text = element.data()->Attribute(name);
    return text ? text : "<absent>";
}

// An element holding one attribute "v" with the given text.
struct Holder {
    // A null text leaves the element without "v", so the read tests can check a missing attribute
    // apart from an empty one.
    explicit Holder(const char* text)
        : node("e")
    {
        if (text)
            node.data()->SetAttribute("v", text);
    }
    // Frees the element that XmlElement("e") created, as every test that builds an XmlElement from
    // a name does with delete e.data().
    ~Holder() { delete node.data(); }
    XmlElement node;
};

// Reads the whole file in binary mode, so the declaration line is compared byte for byte.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What the standard stream prints for a double in the C locale: the form
// the writer promises.
std::string streamForm(double value)
{
    // The classic locale forces a decimal point whatever the global locale is. The default
    // precision of six significant digits turns 1234567.0 into "1.23457e+06", which is the form
    // the tests expect.
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

// These values cover both zeros, negatives, values the default form writes with an exponent
// (1234567, 1e6, 1e-5, 1e300, 6.02e23), and values with more digits than the six it keeps.
const double kDoubles[] = {0.0, 0.1, 0.5, 2.0, 100.0, 123.456789, 1234567.0, 0.000123, 1e6, -12.5, 1e-5,
                           3.14159265358979, -0.0, 1e300, 6.02214076e23, 99999.95};

} // namespace

// Each value is compared with what the stream prints. The literal table below then pins some
// texts, so a change in streamForm itself is also caught.
TEST(XmlElementWrite, NumbersTakeTheStreamsDefaultFormInCForm)
{
    XmlElement e("e");
    for (double value : kDoubles) {
        e.setAttributeDouble("v", value);
        EXPECT_EQ(attributeText(e, "v"), streamForm(value)) << value;
    }
    const struct {
        double value;
        const char* text;
    } fixed[] = {{1234567.0, "1.23457e+06"}, {0.5, "0.5"}, {2.0, "2"}, {0.000123, "0.000123"}, {1e6, "1e+06"}};
    for (const auto& c : fixed) {
        e.setAttributeDouble("v", c.value);
        EXPECT_EQ(attributeText(e, "v"), c.text);
    }
    delete e.data();
}

TEST(XmlElementWrite, IntegersHexBooleansPositionsColoursAndMatrices)
{
    XmlElement e("e");
    const auto text = [&] { return attributeText(e, "v"); };
    e.setAttributeInt("v", -42);
    EXPECT_EQ(text(), "-42");
    e.setAttributeHex("v", 255);
    // A negative value is written as its 32-bit pattern: -1 gives "0xffffffff".
    EXPECT_EQ(text(), "0xff");
    e.setAttributeHex("v", -1);
    EXPECT_EQ(text(), "0xffffffff");
    e.setAttributeBool("v", true);
    EXPECT_EQ(text(), "true");
    e.setAttributeBool("v", false);
    EXPECT_EQ(text(), "false");

    // Codes 1 to 8 run clockwise from the upper left. The code 9 and any code outside 1..9 (0, -3,
    // 10) all write "center".
    const struct {
        int code;
        const char* name;
    } positions[] = {{1, "leftUpper"}, {2, "centerUpper"}, {3, "rightUpper"}, {4, "rightCenter"}, {5, "rightLower"},
                     {6, "centerLower"}, {7, "leftLower"}, {8, "leftCenter"}, {9, "center"}, {0, "center"},
                     {-3, "center"}, {10, "center"}};
    for (const auto& p : positions) {
        e.setAttributePosition("v", p.code);
        EXPECT_EQ(text(), p.name) << p.code;
    }

    // Each channel is scaled by 255 and cut to an integer: 0.5 gives 127.5, written "7f", and 0.8
    // gives 204, written "cc". The none flag overrides the channels. Out-of-range values are
    // clamped: 2.0 gives ff, -1 gives 00 and NaN gives 00.
    const struct {
        Color color;
        bool none;
        const char* text;
    } colours[] = {{Color(1.0f, 0.5f, 0.0f, 1.0f), false, "#ff7f00ff"},
                   {Color(0.2f, 0.4f, 0.6f, 0.8f), false, "#336699cc"},
                   {Color(0.0f, 0.0f, 0.0f, 0.0f), true, "none"},
                   // Outside 0..1 (never written by the runtime) stays a colour.
                   {Color(2.0f, -1.0f, std::nanf(""), 1.0f), false, "#ff0000ff"}};
    for (const auto& c : colours) {
        Color color = c.color;
        color.setNone(c.none);
        e.setAttributeColor("v", color);
        EXPECT_EQ(text(), c.text);
    }

    // m[row][col] with column 2 as the translation. The text lists a b c d e f, which is column by
    // column, each value with six decimals, so 1/3 becomes 0.333333.
    Matrix2<double> m;
    m.m[0][0] = 2.0;       // a
    m.m[1][0] = -0.5;      // b
    m.m[0][1] = 0.25;      // c
    m.m[1][1] = 1.0 / 3.0; // d
    m.m[0][2] = 10.0;      // e
    m.m[1][2] = -20.0;     // f
    e.setAttributeMatrix("v", m);
    EXPECT_EQ(text(), "2.000000 -0.500000 0.250000 0.333333 10.000000 -20.000000");
    delete e.data();
}

// Setting "first" again replaces its value where it stands rather than appending it after
// "second".
TEST(XmlElementWrite, ASecondSetKeepsTheAttributesPlace)
{
    XmlElement e("e");
    e.setAttributeInt("first", 1);
    e.setAttributeString("second", "b");
    e.setAttributeInt("first", 7);
    const TiXmlAttribute* a = e.data()->FirstAttribute();
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->Name(), "first");
    EXPECT_STREQ(a->Value(), "7");
    ASSERT_NE(a->Next(), nullptr);
    EXPECT_STREQ(a->Next()->Name(), "second");
    EXPECT_EQ(a->Next()->Next(), nullptr);
    delete e.data();
}

TEST(XmlElementRead, IntegersAndNumbers)
{
    // Integer text is read with base prefixes: a leading 0 means octal ("010" is 8) and 0x means
    // hex. Reading stops at the first foreign character ("2.7" gives 2) and skips leading blanks.
    // The result wraps to 32 bits: 4294967297 = 2^32 + 1 reads as 1, and 0xffffffff reads as -1.
    // Empty, absent or non-numeric text gives 0.
    const struct {
        const char* text;
        int value;
    } ints[] = {{"010", 8},       {"0x10", 16},     {"0x1f", 31}, {"2.7", 2},          {"-5", -5},
                {"0xffffffff", -1}, {"12abc", 12},  {"abc", 0},   {"", 0},             {nullptr, 0},
                {" 7", 7},        {"4294967297", 1}};
    for (const auto& c : ints)
        EXPECT_EQ(Holder(c.text).node.getAttributeInt("v"), c.value) << (c.text ? c.text : "absent");

    // Reading stops at the first foreign character, so "1,5" gives 1 and "7px" gives 7. A leading
    // '+' is accepted.
    const struct {
        const char* text;
        double value;
    } numbers[] = {{"12.5", 12.5}, {"1e+06", 1e6}, {"0.000123", 0.000123}, {"-3", -3.0}, {" 2.5", 2.5},
                   {"+4.5", 4.5},  {"1,5", 1.0},   {"abc", 0.0},          {"", 0.0},   {nullptr, 0.0},
                   {"7px", 7.0}};
    for (const auto& c : numbers)
        EXPECT_DOUBLE_EQ(Holder(c.text).node.getAttributeDouble("v"), c.value) << (c.text ? c.text : "absent");
    // An exponent past the double range reads as infinity, not 0.
    EXPECT_TRUE(std::isinf(Holder("1e999").node.getAttributeDouble("v")));
}

TEST(XmlElementRead, BooleansPositionsAndTexts)
{
    // Only the exact lowercase "true" is true; "True", "1" and "yes" are false.
    const struct {
        const char* text;
        bool value;
    } bools[] = {{"true", true}, {"True", false}, {"TRUE", false}, {"1", false}, {"yes", false}, {nullptr, false}};
    for (const auto& c : bools)
        EXPECT_EQ(Holder(c.text).node.getAttributeBool("v"), c.value) << (c.text ? c.text : "absent");

    // Position names are case-sensitive. Any unknown, empty or absent text reads as 9, the code
    // for center.
    const struct {
        const char* text;
        int code;
    } positions[] = {{"leftUpper", 1}, {"rightCenter", 4}, {"leftCenter", 8}, {"center", 9},
                     {"LEFTUPPER", 9}, {"", 9},            {nullptr, 9}};
    for (const auto& c : positions)
        EXPECT_EQ(Holder(c.text).node.getAttributePosition("v"), c.code) << (c.text ? c.text : "absent");

    // Markup characters come back unchanged, and a missing attribute reads as an empty string.
    EXPECT_EQ(Holder("a <b> & \"c\"").node.getAttributeString("v"), "a <b> & \"c\"");
    EXPECT_EQ(Holder(nullptr).node.getAttributeString("v"), "");
}

TEST(XmlElementRead, Colours)
{
    // Two-digit hex pairs sit at fixed offsets 1, 3, 5 and 7, and the first character is never
    // examined. For "#f0ff00": f0 is 240/255, ff is 1, 00 is 0, and the missing alpha pair is 0.
    // Text shorter than seven characters gives opaque white with the none flag clear; "none" gives
    // white with the flag set.
    const struct {
        const char* text;
        float r, g, b, a;
        bool none;
    } cases[] = {
        {"#ff000080", 1.0f, 0.0f, 0.0f, 128.0f / 255.0f, false},
        {"#ff0000", 1.0f, 0.0f, 0.0f, 0.0f, false}, // no alpha pair: alpha 0
        {"#336699cc", 0.2f, 0.4f, 0.6f, 0.8f, false},
        {"X00ff00ffjunk", 0.0f, 1.0f, 0.0f, 1.0f, false}, // first character unseen, tail ignored
        {"#zz00ff", 0.0f, 0.0f, 1.0f, 0.0f, false},       // a pair without digits reads 0
        {"#f0ff00", 240.0f / 255.0f, 1.0f, 0.0f, 0.0f, false},
        {"#f ff00ff", 15.0f / 255.0f, 1.0f, 0.0f, 1.0f, false}, // a pair stops at a foreign character
        {"none", 1.0f, 1.0f, 1.0f, 1.0f, true},
        {"#fff", 1.0f, 1.0f, 1.0f, 1.0f, false}, // under seven characters: the default
        {"", 1.0f, 1.0f, 1.0f, 1.0f, false},
        {nullptr, 1.0f, 1.0f, 1.0f, 1.0f, false},
    };
    for (const auto& c : cases) {
        const Color color = Holder(c.text).node.getAttributeColor("v");
        const std::string label = c.text ? c.text : "absent";
        EXPECT_FLOAT_EQ(color.r(), c.r) << label;
        EXPECT_FLOAT_EQ(color.g(), c.g) << label;
        EXPECT_FLOAT_EQ(color.b(), c.b) << label;
        EXPECT_FLOAT_EQ(color.a(), c.a) << label;
        EXPECT_EQ(color.none(), c.none) << label;
    }
}

TEST(XmlElementRead, MatricesMapPointsAsWritten)
{
    // The six numbers map a point as x' = a x + c y + e. For "2 0 0 2 10 20" and the point (1, 1):
    // 2 + 0 + 10 = 12 and 0 + 2 + 20 = 22.
    const auto apply = [](const Matrix2<double>& m, double x, double y) { return m * Vector2<double>(x, y); };

    const Matrix2<double> scaled = Holder("2 0 0 2 10 20").node.getAttributeMatrix("v");
    const Vector2<double> p = apply(scaled, 1.0, 1.0);
    EXPECT_DOUBLE_EQ(p.x, 12.0);
    EXPECT_DOUBLE_EQ(p.y, 22.0);

    // a b c d e f: x' = a x + c y + e, y' = b x + d y + f.
    const Vector2<double> q = apply(Holder("1 2 3 4 5 6").node.getAttributeMatrix("v"), 10.0, 100.0);
    EXPECT_DOUBLE_EQ(q.x, 1 * 10 + 3 * 100 + 5);
    EXPECT_DOUBLE_EQ(q.y, 2 * 10 + 4 * 100 + 6);

    // Entries the text does not give stay 0; absent is the identity.
    const Matrix2<double> empty = Holder("").node.getAttributeMatrix("v");
    // Reading stops at "x", so d, e and f stay 0 and the 9 after it is never reached. An empty
    // text zeroes the 2x3 part but keeps m[2][2] at 1.
    const Matrix2<double> shortList = Holder("1 2 3 x 9").node.getAttributeMatrix("v");
    const Matrix2<double> absent = Holder(nullptr).node.getAttributeMatrix("v");
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(empty.m[r][c], 0.0);
            EXPECT_EQ(absent.m[r][c], r == c ? 1.0 : 0.0);
        }
    EXPECT_EQ(shortList.m[0][0], 1.0);
    EXPECT_EQ(shortList.m[1][0], 2.0);
    EXPECT_EQ(shortList.m[0][1], 3.0);
    EXPECT_EQ(shortList.m[1][1], 0.0);
    EXPECT_EQ(shortList.m[0][2], 0.0);
    EXPECT_EQ(empty.m[2][2], 1.0);

    // Written and read back: six decimals.
    XmlElement e("e");
    Matrix2<double> m;
    m.m[0][0] = std::cos(0.3);
    m.m[1][0] = std::sin(0.3);
    m.m[0][1] = -std::sin(0.3);
    m.m[1][1] = std::cos(0.3);
    e.setAttributeMatrix("v", m);
    const Matrix2<double> back = e.getAttributeMatrix("v");
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(back.m[r][c], m.m[r][c], 5e-7);
    delete e.data();
}

// Under a decimal-comma locale, writing must still produce a point and reading must still accept
// one. The tolerance |value| * 5e-6 is half a unit in the sixth significant digit, so both zeros
// must come back exact.
TEST(XmlElementRead, NumbersKeepTheirCFormUnderADecimalCommaLocale)
{
    testfs::TempDir dir;
    testlocale::CommaLocale comma(dir.path().string());
    ASSERT_TRUE(comma.active());
    XmlElement e("e");
    for (double value : kDoubles) {
        e.setAttributeDouble("v", value);
        EXPECT_EQ(attributeText(e, "v").find(','), std::string::npos) << attributeText(e, "v");
        EXPECT_NEAR(e.getAttributeDouble("v"), value, std::fabs(value) * 5e-6) << value;
    }
    Matrix2<double> m;
    m.m[0][0] = 0.5;
    e.setAttributeMatrix("m", m);
    EXPECT_EQ(attributeText(e, "m"), "0.500000 0.000000 0.000000 1.000000 0.000000 0.000000");
    EXPECT_EQ(e.getAttributeMatrix("m").m[0][0], 0.5);
    e.data()->SetAttribute("v", "2.25");
    EXPECT_EQ(e.getAttributeDouble("v"), 2.25);
    delete e.data();
}

// Text, comment and processing-instruction nodes are skipped. Only direct children are walked, so
// the x inside b is not listed. A default-constructed XmlElement is invalid.
TEST(XmlElementWalk, ChildElementsSkipTextAndComments)
{
    TiXmlDocument doc;
    doc.Parse("<r>text<!-- c --><a/>more<b><x/></b><?pi?><c/></r>");
    ASSERT_FALSE(doc.Error());
    XmlElement root(doc.RootElement());
    std::string names;
    for (XmlElement child = root.firstElement(); child.valid(); child = child.nextElement())
        names += child.name() + ",";
    EXPECT_EQ(names, "a,b,c,");
    EXPECT_FALSE(root.firstElement().firstElement().valid());
    EXPECT_FALSE(XmlElement().valid());
}

// The root is invalid until an element is appended. The declaration carries only the version, with
// no encoding. The name holding &, < and quotes must be escaped on write so that xmllint, Python
// and our own reader each get it back unchanged.
TEST(XmlDocument, WritesTheVersionAloneAndReadsItBack)
{
    testfs::TempDir dir;
    const std::string path = (dir.path() / "doc.xml").string();
    {
        XmlDocument doc;
        EXPECT_FALSE(doc.root().valid());
        XmlElement root("Plexa2D");
        root.setAttributeString("version", "3.4");
        XmlElement child("header");
        child.setAttributeDouble("x", 0.5);
        child.setAttributeString("name", "a & b <\"c\">");
        root.appendElement(child);
        doc.appendElement(root);
        EXPECT_EQ(doc.root().name(), "Plexa2D");
        ASSERT_TRUE(doc.write(path));
    }
    const std::string text = readFile(path);
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" ?>", 0), 0u) << text;

    int status = 0;
    EXPECT_EQ(testcmd::run("xmllint --noout " + testcmd::quoted(path) + " 2>&1", status), "");
    EXPECT_EQ(status, 0);
    const std::string script = "import sys, xml.etree.ElementTree as T\n"
                               "r = T.parse(sys.argv[1]).getroot()\n"
                               "h = r.find('header')\n"
                               "print(r.tag, r.get('version'), h.get('x'), h.get('name'))\n";
    EXPECT_EQ(testcmd::run("/usr/bin/python3 -c " + testcmd::quoted(script) + " " + testcmd::quoted(path), status),
              "Plexa2D 3.4 0.5 a & b <\"c\">\n");
    EXPECT_EQ(status, 0);

    XmlDocument back;
    ASSERT_TRUE(back.read(path));
    XmlElement root = back.root();
    ASSERT_TRUE(root.valid());
    EXPECT_EQ(root.name(), "Plexa2D");
    EXPECT_EQ(root.firstElement().getAttributeString("name"), "a & b <\"c\">");
    EXPECT_EQ(root.firstElement().getAttributeDouble("x"), 0.5);
}

TEST(XmlDocument, ReadRefusesWhatItCannotParse)
{
    testfs::TempDir dir;
    const struct {
        const char* name;
        std::string content;
    } bad[] = {
        {"empty.xml", ""},
        {"broken.xml", "<a><b></a>"},
        {"open.xml", "<a attr=\"1\">"},
        {"garbage.xml", std::string("\x00\x01\xff<<", 5)},
    };
    // Every refused read must also leave the root invalid, so a failed read never exposes a
    // partial tree.
    for (const auto& c : bad) {
        XmlDocument doc;
        EXPECT_FALSE(doc.read(dir.write(c.name, c.content).string())) << c.name;
        EXPECT_FALSE(doc.root().valid()) << c.name;
    }
    XmlDocument doc;
    EXPECT_FALSE(doc.read((dir.path() / "missing.xml").string()));
    EXPECT_FALSE(doc.read(dir.path().string())); // a folder
    // /dev/zero has no end and the FIFO has no writer, so both must be refused without reading or
    // waiting.
    EXPECT_FALSE(doc.read("/dev/zero"));         // not a regular file: never read to its end
    const std::string fifo = (dir.path() / "pipe.xml").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(doc.read(fifo)); // refused without waiting for a writer
}

TEST(XmlDocument, NestingIsBoundedBeforeTheParserRecurses)
{
    testfs::TempDir dir;
    // Each level opens <g a="<g>">. The "<g>" inside the quotes checks that the depth count
    // ignores markup in attribute values.
    const auto nested = [](int depth, const std::string& filler) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<g a=\"<g>\">" + filler;
        for (int i = 0; i < depth; ++i)
            text += "</g>";
        return text;
    };
    XmlDocument doc;
    EXPECT_TRUE(doc.read(dir.write("limit.xml", nested(XmlDocument::kMaxDepth, "")).string()));
    EXPECT_FALSE(doc.read(dir.write("deeper.xml", nested(XmlDocument::kMaxDepth + 1, "")).string()));
    EXPECT_FALSE(doc.root().valid());
    // Comments, CDATA and quoted values open nothing; an empty element is
    // closed at once.
    const std::string filler = "<!-- <g> --><![CDATA[<g>]]><e/><e v='<g>' />";
    // The empty element <e/> briefly adds one level before it closes. Filler at kMaxDepth - 1
    // levels therefore peaks at kMaxDepth and is accepted, while at kMaxDepth levels it reaches
    // kMaxDepth + 1 and is refused.
    EXPECT_TRUE(doc.read(dir.write("filler.xml", nested(XmlDocument::kMaxDepth - 1, filler)).string()));
    EXPECT_FALSE(doc.read(dir.write("filler2.xml", nested(XmlDocument::kMaxDepth, filler)).string()));
    // A hostile depth far beyond the stack reads as a failure, not a crash.
    EXPECT_FALSE(doc.read(dir.write("hostile.xml", nested(100000, "")).string()));
}

// Both writes must return false: /dev/full refuses data for lack of space, and the second path
// names a folder that does not exist.
TEST(XmlDocument, WriteReportsAFullDiskAndAMissingFolder)
{
    XmlDocument doc;
    XmlElement root("Plexa2D");
    root.setAttributeString("version", std::string(70000, 'x'));
    doc.appendElement(root);
    EXPECT_FALSE(doc.write("/dev/full"));
    EXPECT_FALSE(doc.write("/nonexistent-folder/doc.xml"));
}
