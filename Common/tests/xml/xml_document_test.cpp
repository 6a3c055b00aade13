// Whole documents: what is written is read back by TinyXML, Python's
// xml.etree and xmllint; what cannot be read is reported in two lines.
#include "AllocationWatch.h"
#include "SpecialFiles.h"
#include "TestFiles.h"
#include "XML/XmlDocument.h"
#include "XmlPeers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

using ZOLT::XML::XmlDocument;
using ZOLT::XML::XmlElement;
using namespace zolttest;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

// depth opening <a> tags, then as many closing ones; each opening tag is three characters, which
// lets substr(0, 3 * n) below take the openings alone.
std::string nested(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

} // namespace

// The document and its elements go out of scope at the end of the inner block, so every reader
// sees only what write put on disk.
TEST(XmlDocument, WrittenFileIsReadBackByEveryReader)
{
    ScratchDir dir;
    const std::string path = dir.file("doc.xml");
    {
        XmlDocument document;
        XmlElement root("Root");
        document.appendElement(root);
        // The text mixes a space, markup characters, both quote marks, a non-ASCII letter and a
        // tab; all of them must be escaped on write and restored by every reader.
        root.setAttributeString("text", "a b&<>\"' é\ttab");
        root.setAttributeInt("int", -42);
        root.setAttributeHex("hex", 4096);
        root.setAttributeBool("bool", true);
        root.setAttributeDouble("double", 0.1);
        XmlElement child("Child");
        root.appendElement(child);
        XmlElement grandchild("Grandchild");
        child.appendElement(grandchild);
        grandchild.setAttributeDouble("big", 1234567.0);
        // The document's root wraps the very element that was appended, which is why attributes
        // set on root after appendElement still reach the file.
        EXPECT_EQ(document.root().data(), root.data());
        ASSERT_TRUE(document.write(path));
    }

    const std::string text = readBytes(path);
    EXPECT_THAT(text, StartsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Root "));
    // Each level is indented four more spaces, an element with no children or text is self-closed
    // with " />", and 1234567.0 is written with no point or exponent.
    EXPECT_THAT(text, HasSubstr("\n    <Child>\n        <Grandchild big=\"1234567\" />\n    </Child>\n"));
    EXPECT_TRUE(wellFormedForXmllint(path));

    using Attributes = std::vector<std::pair<std::string, std::string>>;
    const std::vector<PeerElement> peer = readWithEtree(path);
    ASSERT_EQ(peer.size(), 3u);
    EXPECT_EQ(peer[0].tag, "Root");
    // Attributes come back in the order they were set. The hex setter gives lower-case "0x1000",
    // and 0.1 carries 17 significant digits.
    EXPECT_EQ(peer[0].attributes, (Attributes{{"text", "a b&<>\"' é\ttab"}, {"int", "-42"}, {"hex", "0x1000"},
                                              {"bool", "true"}, {"double", "0.10000000000000001"}}));
    EXPECT_EQ(peer[2].tag, "Grandchild");

    XmlDocument back;
    // getAttributeInt accepts the 0x prefix and gives 4096, and the double read back compares
    // exactly equal to 0.1.
    ASSERT_TRUE(back.read(path));
    XmlElement root = back.root();
    ASSERT_TRUE(root.valid());
    EXPECT_EQ(root.name(), "Root");
    EXPECT_EQ(root.getAttributeString("text", 256), "a b&<>\"' é\ttab");
    EXPECT_EQ(root.getAttributeInt("hex", 0), 4096);
    EXPECT_EQ(root.getAttributeDouble("double", 0.0), 0.1);
    EXPECT_EQ(root.firstElement().firstElement().getAttributeDouble("big", 0.0), 1234567.0);
}

TEST(XmlDocument, NewDocumentHasOnlyItsDeclaration)
{
    ScratchDir dir;
    XmlDocument document;
    // A fresh document has no root, and writing it produces the declaration line alone.
    EXPECT_FALSE(document.root().valid());
    ASSERT_TRUE(document.write(dir.file("empty.xml")));
    EXPECT_EQ(readBytes(dir.file("empty.xml")), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n");
}

TEST(XmlDocument, ReadingReplacesTheContents)
{
    ScratchDir dir;
    writeBytes(dir.file("a.xml"), "<A x=\"1\"/>");
    // The second file adds a declaration, a comment before the root and text inside it. Reading it
    // into the same document must leave nothing of element A.
    writeBytes(dir.file("b.xml"), "<?xml version=\"1.0\"?>\n<!-- first -->\n<B y=\"2\">text</B>");
    XmlDocument document;
    ASSERT_TRUE(document.read(dir.file("a.xml")));
    ASSERT_TRUE(document.read(dir.file("b.xml")));
    EXPECT_EQ(document.root().name(), "B");
    EXPECT_EQ(document.root().value(), "text");
    // Nothing follows B, so the earlier contents were dropped rather than kept alongside.
    EXPECT_FALSE(document.root().nextElement().valid());
}

TEST(XmlDocument, WhatCannotBeReadIsReportedInTwoLines)
{
    ScratchDir dir;
    // The file ends inside an open Child, so the missing end tag is reported at row 4, column 1,
    // just past the last newline.
    writeBytes(dir.file("cut.xml"), "<?xml version=\"1.0\"?>\n<Root>\n  <Child a=\"1\">\n");
    writeBytes(dir.file("empty.xml"), "");
    // deep.xml has one level past kMaxDepth after a declaration line, so its error is on row 2.
    // very_deep.xml has no declaration and 200000 levels, yet it is stopped at the same column of
    // row 1.
    writeBytes(dir.file("deep.xml"), "<?xml version=\"1.0\"?>\n" + nested(XmlDocument::kMaxDepth + 1));
    writeBytes(dir.file("very_deep.xml"), nested(200000));
    // A named pipe: opening it for reading would wait for a writer.
    ASSERT_EQ(mkfifo(dir.file("fifo.xml").c_str(), 0600), 0);
    // Sparse: it takes no room on disk, and is refused before any of it is read.
    writeBytes(dir.file("huge.xml"), "<Root/>");
    // truncate extends the file with a hole to one byte over kMaxFileBytes, so the size check must
    // refuse it without reading the content.
    ASSERT_EQ(truncate(dir.file("huge.xml").c_str(), static_cast<off_t>(XmlDocument::kMaxFileBytes) + 1), 0);

    struct Case
    {
        std::string file;
        std::string detail;  // the second line
    } const cases[] = {
        {dir.file("cut.xml"), "Row 4 Col 1 Error Error reading end tag.\n"},
        {dir.file("empty.xml"), "Row 0 Col 0 Error Error document empty.\n"},
        {dir.file("missing.xml"), "Row 0 Col 0 Error Failed to open file\n"},
        // Neither a FIFO (which would block) nor a folder (whose size the
        // parser would try to allocate) is opened.
        {dir.file("fifo.xml"), "Row 0 Col 0 Error Failed to open file\n"},
        {dir.path(), "Row 0 Col 0 Error Failed to open file\n"},
        {dir.file("deep.xml"), "Row 2 Col 769 Error Elements nested too deeply.\n"},
        {dir.file("very_deep.xml"), "Row 1 Col 769 Error Elements nested too deeply.\n"},
        {dir.file("huge.xml"), "Row 0 Col 0 Error File larger than 268435456 bytes.\n"},
    };
    // Each case uses a fresh document and captures stdout. read must return false and print
    // exactly two lines: the path in angle brackets, then the parser's row, column and message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        XmlDocument document;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(document.read(c.file));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error reading <" + c.file + "> :\n" + c.detail);
    }
}

// Line ends are read as LF whatever the file holds (CR LF or CR alone; an
// attribute value keeps them), rows are counted by them, and a NUL ends the
// text.
// A file under /proc reports a size of 0 and holds more: it is read in
// steps, whole, without a buffer of the size limit.
TEST(XmlDocument, FileLargerThanItsReportedSizeIsReadInSteps)
{
    std::string text = "<Root>";
    // Items are appended until the text passes 100000 bytes, so their count is not fixed; it is
    // recovered from the parsed tree below.
    for (int i = 0; text.size() < 100000; ++i)
        text += "<Item n=\"" + std::to_string(i) + "\" text=\"forty bytes of attribute text, or so\"/>";
    text += "</Root>";
    const testfs::ProcFile proc(text);
    ASSERT_TRUE(proc.valid());
    struct stat st;
    ASSERT_EQ(stat(proc.path().c_str(), &st), 0);
    ASSERT_TRUE(S_ISREG(st.st_mode));
    // stat reports a regular file of size 0, so the reader cannot size its buffer from st_size and
    // must keep reading until the end.
    ASSERT_EQ(st.st_size, 0);

    XmlDocument document;
    bool read = false;
    // allocationsDuring reports the largest single allocation made during the read; a negative
    // value means it could not be measured.
    const long long largest = testfs::allocationsDuring([&] { read = document.read(proc.path()); }).largest;
    ASSERT_TRUE(read);
    int items = 0;
    XmlElement last;
    for (XmlElement item = document.root().firstElement(); item.valid(); item = item.nextElement(), ++items)
        last = item;
    EXPECT_GT(text.size(), 100000u);
    // The last item's n equals the count minus one, and the text holds no item numbered with the
    // count, so the whole file was parsed and no tail was lost.
    EXPECT_EQ(last.getAttributeInt("n", -1), items - 1);
    EXPECT_EQ(text.find("<Item n=\"" + std::to_string(items) + "\""), std::string::npos);
    // The skip comes after the content checks, so those checks still run in builds without
    // allocator hooks.
    if (largest < 0)
        GTEST_SKIP() << "no allocator hooks in this build";
    // The text, the parser's copy and a step or two: megabytes at most.
    EXPECT_LT(largest, 4 << 20);
}

TEST(XmlDocument, LineEndsAndNulAsTheParserReadsAFile)
{
    ScratchDir dir;
    writeBytes(dir.file("crlf.xml"), "<?xml version=\"1.0\"?>\r\n<Root a=\"one\r\ntwo\rthree\">text</Root>\r\n");
    writeBytes(dir.file("cut_crlf.xml"), "<?xml version=\"1.0\"?>\r\n<Root>\r\n  <Child a=\"1\">\r\n");
    // 22 bytes: the element, a NUL, then an unclosed tag. The explicit length keeps the bytes
    // after the NUL in the file, and read still succeeds.
    writeBytes(dir.file("nul.xml"), std::string("<Root b=\"y\"/>\0<broken", 22));

    XmlDocument document;
    ASSERT_TRUE(document.read(dir.file("crlf.xml")));
    // Inside the attribute, CR LF and a lone CR each become one LF, so "one\r\ntwo\rthree" reads
    // as "one\ntwo\nthree".
    EXPECT_EQ(document.root().getAttributeString("a", 256), "one\ntwo\nthree");
    EXPECT_EQ(document.root().value(), "text");
    ASSERT_TRUE(document.read(dir.file("nul.xml")));
    EXPECT_EQ(document.root().getAttributeString("b", 256), "y");

    testing::internal::CaptureStdout();
    // The CR LF file fails at the same row 4, column 1 as the LF-only cut.xml, so CR LF counts as
    // a single line end.
    EXPECT_FALSE(document.read(dir.file("cut_crlf.xml")));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error reading <" + dir.file("cut_crlf.xml") + "> :\nRow 4 Col 1 Error Error reading end tag.\n");
}

TEST(XmlDocument, NestingIsCountedAsTheParserMeetsIt)
{
    ScratchDir dir;
    const int limit = XmlDocument::kMaxDepth;
    // Comments, CDATA, quoted values and empty elements open nothing.
    std::string noise;
    // Each repetition holds two empty elements and angle brackets inside both quote styles, none
    // of which may add depth. 2 * limit copies would expose a counter that leaks even one level
    // per element.
    for (int i = 0; i < 2 * limit; ++i)
        noise += "<e/><f x='<a>' y=\"<b>\"/>";
    // r, then limit - 2 levels of a, then last: exactly the limit.
    const std::string inner = nested(limit - 2);
    // The comment holds limit + 10 opening tags and the CDATA holds 3 * limit '<' characters;
    // either would pass the limit if counted. inner's openings, <last/> and inner's closings are
    // then spliced so that last sits at depth limit under r.
    const std::string text = "<r><!-- " + nested(limit + 10).substr(0, 3 * (limit + 10)) + " -->" +
                             "<![CDATA[" + std::string(3 * limit, '<') + "a]]>" + noise +
                             inner.substr(0, 3 * (limit - 2)) + "<last/>" + inner.substr(3 * (limit - 2)) + "</r>";
    writeBytes(dir.file("at_limit.xml"), text);
    XmlDocument document;
    ASSERT_TRUE(document.read(dir.file("at_limit.xml")));
    EXPECT_EQ(document.root().name(), "r");

    // One level more is refused.
    writeBytes(dir.file("above.xml"), "<r>" + text + "</r>");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(document.read(dir.file("above.xml")));
    EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("Error Elements nested too deeply.\n"));
}

TEST(XmlDocument, WriteFailureIsTheResultAndNothingElse)
{
    ScratchDir dir;
    XmlDocument document;
    XmlElement root("Root");
    document.appendElement(root);
    root.setAttributeString("filler", std::string(100000, 'x'));
    // /dev/full fails while writing, and a path under missing folders fails on open. Both must
    // give false and print nothing.
    for (const std::string& path : {std::string("/dev/full"), dir.file("no/such/folder/doc.xml")}) {
        SCOPED_TRACE(path);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(document.write(path));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }

    // A disk that fills up half-way leaves the old file as it was, whether
    // the document fits in one buffer or not.
    for (const size_t filler : {size_t(1500), size_t(100000)}) {
        SCOPED_TRACE(filler);
        root.setAttributeString("filler", std::string(filler, 'x'));
        const std::string path = dir.file("kept.xml");
        // A 300-byte old file that a failed replacement must leave byte for byte.
        writeBytes(path, std::string(300, 'o'));
        bool written = true;
        {
            // The limit holds only inside this block, so readBytes below runs without it. With
            // 1500 or 100000 filler bytes the document passes 1000 bytes, and the write must fail.
            testfs::FileSizeLimit limit(1000);
            ASSERT_TRUE(limit.active());
            written = document.write(path);
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(readBytes(path), std::string(300, 'o'));
    }
}
