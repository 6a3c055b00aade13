#include "XmlHandler.h"
#include "CommaLocale.h"
#include "SpecialFiles.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

using QARN::XmlHandler;

namespace {

// One element carrying the attribute under test (or none when absent).
QDomNamedNodeMap attributesOf(QDomDocument& document, const char* name, const char* value)
{
    QDomElement element = document.createElement(QStringLiteral("E"));
    document.appendChild(element);
    if (value)
        element.setAttribute(QString::fromLatin1(name), QString::fromUtf8(value));
    return element.attributes();
}

// Element names, attributes sorted by name, and texts, depth first: the DOM
// orders attributes at will, so text comparison would be flaky.
std::string canonical(const QDomNode& node)
{
    std::string out;
    if (node.isText())
        return "'" + node.nodeValue().toStdString() + "'";
    if (node.isElement()) {
        out += "<" + node.nodeName().toStdString();
        QDomNamedNodeMap attributes = node.attributes();
        QStringList names;
        for (int i = 0; i < attributes.count(); ++i)
            names << attributes.item(i).nodeName();
        names.sort();
        for (const QString& name : names)
            out += " " + name.toStdString() + "=" + attributes.namedItem(name).nodeValue().toStdString();
        out += ">";
    }
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
        out += canonical(child);
    if (node.isElement())
        out += "</>";
    return out;
}

} // namespace

struct IntCase { const char* text; int expected; };

TEST(XmlHandlerAttributes, IntegerGetterReadsCNumberSyntaxAndDefaults)
{
    const IntCase cases[] = {
        {"0x1F4", 500}, {"0X10", 16}, {"010", 8}, {"42", 42}, {"-5", -5},
        {"12abc", 0}, {"abc", 0}, {"99999999999", 0}, {"", 77}, {nullptr, 77},
    };
    XmlHandler xml;
    for (const IntCase& c : cases) {
        QDomDocument document;
        QDomNamedNodeMap attributes = attributesOf(document, "v", c.text);
        EXPECT_EQ(xml.xmlGetIntAttribute(attributes, QStringLiteral("v"), 77), c.expected)
            << (c.text ? c.text : "(absent)");
    }
}

struct DoubleCase { const char* text; double expected; };

TEST(XmlHandlerAttributes, DoubleGetterReadsPointNumbersAndDefaults)
{
    const DoubleCase cases[] = {
        {"2.5", 2.5}, {"-0.125", -0.125}, {"1e3", 1000.0}, {"abc", 0.0}, {"2,5", 0.0},
        {"1e999", 0.0}, {"", 7.5}, {nullptr, 7.5},
    };
    XmlHandler xml;
    for (const DoubleCase& c : cases) {
        QDomDocument document;
        QDomNamedNodeMap attributes = attributesOf(document, "v", c.text);
        EXPECT_DOUBLE_EQ(xml.xmlGetDoubleAttribute(attributes, QStringLiteral("v"), 7.5), c.expected)
            << (c.text ? c.text : "(absent)");
    }
}

struct BoolCase { const char* text; bool expected; };

TEST(XmlHandlerAttributes, BoolGetterAcceptsOnlyLowerCaseTrueAndOne)
{
    const BoolCase cases[] = {
        {"true", true}, {"1", true}, {"True", false}, {"TRUE", false}, {"yes", false},
        {"0", false}, {"", false}, {nullptr, true},
    };
    XmlHandler xml;
    for (const BoolCase& c : cases) {
        QDomDocument document;
        QDomNamedNodeMap attributes = attributesOf(document, "v", c.text);
        EXPECT_EQ(xml.xmlGetBoolAttribute(attributes, QStringLiteral("v"), true), c.expected)
            << (c.text ? c.text : "(absent)");
    }
}

TEST(XmlHandlerAttributes, StringGettersTellEmptyFromAbsent)
{
    XmlHandler xml;
    {
        QDomDocument document;
        QDomNamedNodeMap attributes = attributesOf(document, "v", "");
        EXPECT_EQ(xml.xmlGetStringAttribute(attributes, QStringLiteral("v"), QStringLiteral("x")), QString());
        EXPECT_EQ(xml.xmlGetStdStringAttribute(attributes, QStringLiteral("v"), "x"), "");
    }
    {
        QDomDocument document;
        QDomNamedNodeMap attributes = attributesOf(document, "v", nullptr);
        EXPECT_EQ(xml.xmlGetStringAttribute(attributes, QStringLiteral("v"), QStringLiteral("x")), QStringLiteral("x"));
        EXPECT_EQ(xml.xmlGetStdStringAttribute(attributes, QStringLiteral("v"), "x"), "x");
    }
    {
        QDomDocument document;
        QDomNamedNodeMap attributes = attributesOf(document, "v", " Gr\xc3\xbc\xc3\x9f" "e ");
        EXPECT_EQ(xml.xmlGetStdStringAttribute(attributes, QStringLiteral("v"), "x"), " Gr\xc3\xbc\xc3\x9f" "e ");
        // Names are case-sensitive.
        EXPECT_EQ(xml.xmlGetStdStringAttribute(attributes, QStringLiteral("V"), "x"), "x");
    }
}

TEST(XmlHandlerNodes, AttributesAreWrittenInFixedFormats)
{
    XmlHandler xml;
    QDomDocument document;
    QDomElement root = xml.xmlCreateElement(document, document, QStringLiteral("root"));
    xml.xmlCreateAttribute(document, root, QStringLiteral("d1"), 1.0);
    xml.xmlCreateAttribute(document, root, QStringLiteral("d2"), 0.5);
    xml.xmlCreateAttribute(document, root, QStringLiteral("d3"), -2.25);
    xml.xmlCreateAttribute(document, root, QStringLiteral("i"), -5);
    xml.xmlCreateAttribute(document, root, QStringLiteral("l"), -7L);
    xml.xmlCreateAttribute(document, root, QStringLiteral("u"), 18446744073709551615UL);
    xml.xmlCreateAttribute(document, root, QStringLiteral("s"), std::string("ab\0cd", 5));
    xml.xmlCreateAttribute(document, root, QStringLiteral("q"), QStringLiteral("first"));
    xml.xmlCreateAttribute(document, root, QStringLiteral("q"), QStringLiteral("second"));
    xml.xmlCreateParameter(root, QStringLiteral("p"), "\xc3\xa4");

    EXPECT_EQ(root.attribute(QStringLiteral("d1")), QStringLiteral("1.000000000000"));
    EXPECT_EQ(root.attribute(QStringLiteral("d2")), QStringLiteral("0.500000000000"));
    EXPECT_EQ(root.attribute(QStringLiteral("d3")), QStringLiteral("-2.250000000000"));
    EXPECT_EQ(root.attribute(QStringLiteral("i")), QStringLiteral("-5"));
    EXPECT_EQ(root.attribute(QStringLiteral("l")), QStringLiteral("-7"));
    EXPECT_EQ(root.attribute(QStringLiteral("u")), QStringLiteral("18446744073709551615"));
    EXPECT_EQ(root.attribute(QStringLiteral("s")), QStringLiteral("ab"));
    EXPECT_EQ(root.attribute(QStringLiteral("q")), QStringLiteral("second"));
    EXPECT_EQ(root.attributes().count(), 9);
    EXPECT_EQ(root.attribute(QStringLiteral("p")), QString(QChar(0xE4)));
}

TEST(XmlHandlerNodes, DoublesIgnoreTheProcessLocale)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const testlocale::CommaLocale comma(dir.path().toLocal8Bit().toStdString());
    if (!comma.active())
        GTEST_SKIP() << "no German locale available";
    XmlHandler xml;
    QDomDocument document;
    QDomElement root = xml.xmlCreateElement(document, document, QStringLiteral("root"));
    xml.xmlCreateAttribute(document, root, QStringLiteral("d"), 0.5);
    EXPECT_EQ(root.attribute(QStringLiteral("d")), QStringLiteral("0.500000000000"));
    root.setAttribute(QStringLiteral("e"), QStringLiteral("2.5"));
    QDomNamedNodeMap attributes = root.attributes();
    EXPECT_DOUBLE_EQ(xml.xmlGetDoubleAttribute(attributes, QStringLiteral("e"), 0.0), 2.5);
}

TEST(XmlHandlerNodes, ElementsAndTextAreAppendedInOrder)
{
    XmlHandler xml;
    QDomDocument document;
    QDomElement root = xml.xmlCreateElement(document, document, QStringLiteral("root"));
    QDomElement a = xml.xmlCreateElement(document, root, QStringLiteral("a"));
    QDomText text = xml.xmlCreateTextElement(document, root, QStringLiteral("hello"));
    QDomElement b = xml.xmlCreateElement(document, root, QStringLiteral("b"));

    EXPECT_EQ(document.documentElement().tagName(), QStringLiteral("root"));
    ASSERT_EQ(root.childNodes().count(), 3);
    EXPECT_EQ(root.childNodes().at(0).nodeName(), QStringLiteral("a"));
    EXPECT_TRUE(root.childNodes().at(1).isText());
    EXPECT_EQ(root.childNodes().at(1).nodeValue(), QStringLiteral("hello"));
    EXPECT_EQ(root.lastChild().nodeName(), QStringLiteral("b"));
    EXPECT_EQ(a.parentNode(), root);
    EXPECT_EQ(text.parentNode(), root);
    EXPECT_EQ(b.parentNode(), root);
}

TEST(XmlHandlerFiles, WrittenDocumentReadsBackTheSame)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    XmlHandler xml;
    QDomDocument document;
    QDomElement root = xml.xmlCreateElement(document, document, QStringLiteral("root"));
    QDomElement child = xml.xmlCreateElement(document, root, QStringLiteral("child"));
    xml.xmlCreateAttribute(document, child, QStringLiteral("name"), std::string("M\xc3\xbcnchen <&\"'>"));
    xml.xmlCreateAttribute(document, child, QStringLiteral("n"), 12);
    xml.xmlCreateElement(document, child, QStringLiteral("empty"));
    xml.xmlCreateTextElement(document, root, QStringLiteral("text"));

    const QString path = dir.filePath(QStringLiteral("doc.xml"));
    ASSERT_TRUE(xml.xmlWriteFile(document, path));
    const std::string written = testfiles::readText(path);
    EXPECT_NE(written.find("\n    <child"), std::string::npos) << written;
    EXPECT_NE(written.find("<empty/>"), std::string::npos) << written;
    EXPECT_NE(written.find("M\xc3\xbcnchen"), std::string::npos) << "not UTF-8: " << written;
    EXPECT_EQ(written.find("<?xml"), std::string::npos);

    QDomDocument back;
    ASSERT_TRUE(xml.xmlReadFile(back, path));
    EXPECT_EQ(canonical(back), canonical(document));
    EXPECT_EQ(canonical(back), "<root><child n=12 name=M\xc3\xbcnchen <&\"'>><empty></></>'text'</>");

    QDomDocument viaDirectory;
    ASSERT_TRUE(xml.xmlReadFile(viaDirectory, dir.path(), QStringLiteral("doc.xml")));
    EXPECT_EQ(canonical(viaDirectory), canonical(document));
    ASSERT_TRUE(xml.xmlWriteFile(document, dir.path(), QStringLiteral("doc2.xml")));
    QDomDocument second;
    ASSERT_TRUE(xml.xmlReadFile(second, dir.filePath(QStringLiteral("doc2.xml"))));
    EXPECT_EQ(canonical(second), canonical(document));
}

TEST(XmlHandlerFiles, ReadFailuresPrintTheirLine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    XmlHandler xml;
    const QString missing = dir.filePath(QStringLiteral("missing.xml"));
    const QString broken = dir.filePath(QStringLiteral("broken.xml"));
    ASSERT_TRUE(testfiles::writeText(broken, "<root><a></root>"));

    struct Case { QString path; std::string line; };
    const Case cases[] = {
        {missing, "could not open file <" + missing.toStdString() + ">\n"},
        {broken, "could not set content <" + broken.toStdString() + ">\n"},
        {dir.path(), "could not open file <" + dir.path().toStdString() + ">\n"},
    };
    for (const Case& c : cases) {
        QDomDocument document;
        testing::internal::CaptureStdout();
        const bool ok = xml.xmlReadFile(document, c.path);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(ok) << c.path.toStdString();
        EXPECT_EQ(out, c.line);
        EXPECT_TRUE(document.documentElement().isNull());
    }

    // The directory-and-name forms fail silently.
    QDomDocument document;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(xml.xmlReadFile(document, dir.path(), QStringLiteral("missing.xml")));
    EXPECT_FALSE(xml.xmlReadFile(document, dir.path(), QStringLiteral("broken.xml")));
    EXPECT_FALSE(xml.xmlWriteFile(document, dir.filePath(QStringLiteral("no/such")), QStringLiteral("x.xml")));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// A caller that tells the user learns why a read failed and, for text that
// does not parse, where; the printed line stays the one of the plain form.
TEST(XmlHandlerFiles, ReadFailureTellsWhyAndWhere)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto file = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    // A URL typed by hand: the raw "&" starts a reference that never ends.
    ASSERT_TRUE(testfiles::writeText(file("ampersand.ini"),
                                     "<QARN>\n    <Property id=\"FontSize\" value=\"14\"/>\n"
                                     "    <Property id=\"TileServer\" value=\"https://tiles.example/{z}/{x}/{y}.png"
                                     "?key=abc&style=topo\"/>\n</QARN>\n"));
    ASSERT_TRUE(testfiles::writeText(file("cut.ini"), "<QARN>\n    <Property id=\"a\" value=\"9\"/>\n    <Prop"));
    std::string deep;
    for (int i = 0; i < 300; ++i)
        deep += "<a>";
    ASSERT_TRUE(testfiles::writeText(file("deep.xml"), deep));
    ASSERT_TRUE(testfiles::writeText(file("huge.xml"), "<a/>"));
    ASSERT_EQ(truncate(file("huge.xml").toLocal8Bit().constData(), XmlHandler::kMaxFileSize + 1), 0);
    ASSERT_TRUE(testfiles::writeText(file("good.xml"), "<a/>"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.xml")));

    using Kind = QARN::XmlReadError::Kind;
    const struct {
        const char* name;
        Kind kind;
        int line;
        int column;
        QString message;  // empty: any
    } cases[] = {
        {"ampersand.ini", Kind::NotParsed, 3, 89, QString()},  // at the "=" where the reference should end
        {"cut.ini", Kind::NotParsed, 3, 10, QString()},        // just past the last byte
        {"missing.xml", Kind::Missing, 0, 0, qt_error_string(ENOENT)},
        {"folder.xml", Kind::NotOpened, 0, 0, qt_error_string(EISDIR)},
        {"huge.xml", Kind::TooLarge, 0, 0, QString()},
        {"deep.xml", Kind::TooDeep, 0, 0, QString()},
        {"good.xml", Kind::None, 0, 0, QString()},
    };
    XmlHandler xml;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDomDocument plain;
        testing::internal::CaptureStdout();
        const bool plainRead = xml.xmlReadFile(plain, file(c.name));
        const std::string plainOutput = testing::internal::GetCapturedStdout();

        QARN::XmlReadError error;
        error.line = -1;  // left over from an earlier read
        QDomDocument document;
        testing::internal::CaptureStdout();
        const bool read = xml.xmlReadFile(document, file(c.name), error);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), plainOutput);

        EXPECT_EQ(read, plainRead);
        EXPECT_EQ(read, c.kind == Kind::None);
        EXPECT_EQ(error.kind, c.kind);
        EXPECT_EQ(error.line, c.line);
        EXPECT_EQ(error.column, c.column);
        EXPECT_EQ(error.unreadable(), c.kind != Kind::None && c.kind != Kind::Missing);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(error.message, c.message);
        }
        if (c.kind == Kind::NotParsed) {
            EXPECT_FALSE(error.message.isEmpty());
        }
        EXPECT_EQ(document.documentElement().isNull(), !read);
    }
}

// The DOM parser recurses per level; a hostile nesting must be refused
// before it overflows the stack, while ordinary depths still read.
TEST(XmlHandlerFiles, DeepNestingIsRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    XmlHandler xml;
    struct Case { int depth; bool readable; };
    for (const Case& c : {Case{100000, false}, Case{257, false}, Case{256, true}, Case{5, true}}) {
        std::string text;
        for (int i = 0; i < c.depth; ++i)
            text += "<a>";
        for (int i = 0; i < c.depth; ++i)
            text += "</a>";
        const QString path = dir.filePath(QStringLiteral("deep.xml"));
        ASSERT_TRUE(testfiles::writeText(path, text));
        QDomDocument document;
        testing::internal::CaptureStdout();
        EXPECT_EQ(xml.xmlReadFile(document, path), c.readable) << c.depth;
        const std::string out = testing::internal::GetCapturedStdout();
        if (!c.readable) {
            EXPECT_EQ(out, "XmlHandler::xmlReadFile elements nested deeper than 256 levels <" + path.toStdString() + ">\n");
            EXPECT_TRUE(document.documentElement().isNull());
        }
    }
}

TEST(XmlHandlerFiles, OnlyRegularFilesAreRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("pipe.xml"));
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    XmlHandler xml;
    QDomDocument document;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(xml.xmlReadFile(document, fifo));  // would block if it were opened
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "could not open file <" + fifo.toStdString() + ">\n");
}

TEST(XmlHandlerFiles, WritingIntoAMissingDirectoryFails)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    XmlHandler xml;
    QDomDocument document;
    xml.xmlCreateElement(document, document, QStringLiteral("root"));
    const QString path = dir.filePath(QStringLiteral("no/such/file.xml"));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(xml.xmlWriteFile(document, path));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "could not open file for writing !<" + path.toStdString() + ">\n");
    EXPECT_FALSE(QFile::exists(path));
}

// A write that fails half-way (here: the file-size limit), whether the
// document fits in one buffer or takes many, must report the failure and
// leave the previous file as it was, nothing beside it; a FIFO at the path
// is refused without being opened.
TEST(XmlHandlerFiles, FailedWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("settings.xml"));
    const QString fifo = dir.filePath(QStringLiteral("pipe.xml"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const std::string old = "<QARN>\n    <Property id=\"a\" value=\"1\"/>\n</QARN>\n";
    const struct Case {
        const char* what;
        int properties;
        std::uint64_t limit;  // 0: below the document's size
        QString target;
        std::string line;
    } cases[] = {
        {"one buffer", 40, 0, path, "XmlHandler::xmlWriteFile could not write <"},
        {"many buffers", 2000, 4096, path, "XmlHandler::xmlWriteFile could not write <"},
        {"a FIFO", 40, 0, fifo, "could not open file for writing !<"},
    };
    for (const Case& c : cases) {
        XmlHandler xml;
        QDomDocument document;
        QDomElement root = xml.xmlCreateElement(document, document, QStringLiteral("QARN"));
        for (int i = 0; i < c.properties; ++i) {
            QDomElement element = xml.xmlCreateElement(document, root, QStringLiteral("Property"));
            xml.xmlCreateAttribute(document, element, QStringLiteral("id"), i);
        }
        ASSERT_TRUE(xml.xmlWriteFile(document, path)) << c.what;
        const std::uint64_t size = static_cast<std::uint64_t>(QFileInfo(path).size());
        ASSERT_TRUE(testfiles::writeText(path, old));

        bool ok = true;
        testing::internal::CaptureStdout();
        const bool returned = testfs::returnsWithoutWriter(QFile::encodeName(fifo).toStdString(), [&] {
            testfs::FileSizeLimit limit(c.limit ? c.limit : size - 100);
            ok = xml.xmlWriteFile(document, c.target);
        });
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(returned) << c.what;
        EXPECT_FALSE(ok) << c.what << ": " << size << " bytes";
        EXPECT_EQ(out, c.line + c.target.toStdString() + ">\n") << c.what;
        EXPECT_EQ(testfiles::readText(path), old) << c.what;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList{QStringLiteral("pipe.xml"), QStringLiteral("settings.xml")}))
            << c.what;
    }
}
