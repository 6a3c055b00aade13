/*
 * Tests how StyleHandler reads a style file into one sheet. Each case writes text into a temporary
 * directory, passes the path to readStyle and checks the returned sheet. It also checks the
 * selector, property and variable tables, reached through StyleHandlerInspector. The cases cover
 * comment removal, which entries and sections count, `Variables` sections and `$(name)`
 * substitution. They also cover line endings and NUL bytes, unreadable or oversized inputs, and
 * very large sheets.
 */
#include "StyleHandler.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

// Reaches the tables that no public operation returns.
struct StyleHandlerInspector
{
    // Returns one of two distinct sentinel texts, so a failing case shows whether the selector or
    // only the property was missing.
    static QString property(const QString& selector, const QString& name)
    {
        const auto& styles = StyleHandler::instance().mStyles;
        auto it = styles.find(selector);
        return it == styles.end() ? QStringLiteral("<no selector>")
                                  : it->properties.value(name, QStringLiteral("<no property>"));
    }
    static bool hasSelector(const QString& selector) { return StyleHandler::instance().mStyles.contains(selector); }
    static int selectorCount() { return StyleHandler::instance().mStyles.size(); }
    // Returns the map by value, so later reads do not change a result a case already holds.
    static QMap<QString, QString> variables() { return StyleHandler::instance().mVariables; }
};

namespace {

// The tables accumulate over every read of the process: each case starts
// with them empty, as a new process does.
class StyleHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override { StyleHandler::resetForTests(); }

    // EXPECT rather than ASSERT lets the case go on after a failed open. The QFile closes when it
    // goes out of scope at the return, so the bytes are in the file before readStyle opens it.
    QString write(const QString& name, const QByteArray& text)
    {
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }
    // Every call writes to the same name, and WriteOnly truncates, so each read replaces the
    // previous sheet's file.
    QString read(const QByteArray& text) { return StyleHandler::instance().readStyle(write("sheet.css", text)); }

    QTemporaryDir dir_;
};

} // namespace

// The use in QPushButton comes before the Variables section, yet it is still replaced. The section
// stays in the returned text but is not stored as a selector.
TEST_F(StyleHandlerTest, SubstitutesVariablesEverywhereInTheSheet)
{
    const QString sheet = read("QPushButton { background: $(accent); }\n"
                               "Variables { accent: #FFC743; border: 1px solid black; }\n"
                               "QLabel { color: $(accent); border: $(border); }\n");
    EXPECT_EQ(sheet, "QPushButton { background: #FFC743; }\n"
                     "Variables { accent: #FFC743; border: 1px solid black; }\n"
                     "QLabel { color: #FFC743; border: 1px solid black; }\n");
    EXPECT_EQ(StyleHandler::instance().styleSheet(), sheet);
    EXPECT_EQ(StyleHandlerInspector::property("QLabel", "color"), "#FFC743");
    EXPECT_EQ(StyleHandler::instance().getParameter("accent"), "#FFC743");
    EXPECT_FALSE(StyleHandlerInspector::hasSelector("Variables"));
}

// `late: blue` has no semicolon before its brace, so `late` is never defined and its use stays
// literal. `padding: 2px` is dropped for the same reason, and QMenu has no closing brace, so it is
// not stored.
TEST_F(StyleHandlerTest, ReadsOnlyEntriesClosedBySemicolonsAndSectionsClosedByBraces)
{
    const QString sheet = read("Variables { accent: red; late: blue }\n"
                               "QLabel { color: $(late); padding: 2px }\n"
                               "QFrame { margin: 1px; }\n"
                               "QMenu { spacing: 3px; ");
    EXPECT_TRUE(sheet.contains("color: $(late);")) << "the unclosed last variable is not read";
    EXPECT_FALSE(StyleHandlerInspector::variables().contains("late"));
    EXPECT_EQ(StyleHandlerInspector::property("QLabel", "color"), "$(late)");
    EXPECT_EQ(StyleHandlerInspector::property("QLabel", "padding"), "<no property>");
    EXPECT_EQ(StyleHandlerInspector::property("QFrame", "margin"), "1px");
    EXPECT_FALSE(StyleHandlerInspector::hasSelector("QMenu")) << "text after the last brace";
}

// The selector keeps its own colons, and only the first colon in an entry splits name from value.
// `odd;` has no colon and gets an empty value. `QToolTip` has no braces and adds no selector,
// which leaves the count at 2.
TEST_F(StyleHandlerTest, ValuesAreEverythingAfterTheFirstColon)
{
    read("QWidget#panel:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
         "stop:0 #fff, stop:1 #000); }\n"
         "QCheckBox { odd; }\n"
         "QToolTip  \n");
    EXPECT_EQ(StyleHandlerInspector::property("QWidget#panel:hover", "background"),
              "qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fff, stop:1 #000)");
    EXPECT_EQ(StyleHandlerInspector::property("QCheckBox", "odd"), "") << "no colon: empty value";
    EXPECT_EQ(StyleHandlerInspector::selectorCount(), 2);
}

TEST_F(StyleHandlerTest, RemovesComments)
{
    struct Case
    {
        const char* what;
        QByteArray input;
        QString expected;
    };
    const Case cases[] = {
        {"line comment after a rule", "QLabel { color: red; } // note\nQFrame {}", "QLabel { color: red; } \nQFrame {}"},
        {"line comment inside a value", "QLabel { image: http://host/a.png; }",
         "QLabel { image: http:"},
        {"block comment over lines", "QLabel {}\n/* one\n * two **\n*/\nQFrame {}", "QLabel {}\n\nQFrame {}"},
        {"two block comments on a line", "/* a */ word /* b */", " word "},
        {"starred block comment", "x/***/y/** a * b **/z", "xyz"},
        {"unclosed block comment stays", "QLabel {} /* open", "QLabel {} /* open"},
        {"double-quoted string", "QLabel { qproperty-text: \"a//b /* c */\"; } // gone",
         "QLabel { qproperty-text: \"a//b /* c */\"; } "},
        {"single-quoted string with escaped quote", "QLabel { x: 'it\\'s // here'; }",
         "QLabel { x: 'it\\'s // here'; }"},
        {"url value", "QLabel { image: url(http://host/a.png); } // gone", "QLabel { image: url(http://host/a.png); } "},
        {"url value in capitals with quotes", "QLabel { image: URL(\"//a)b\"); }", "QLabel { image: URL(\"//a)b\"); }"},
        {"url ends at its parenthesis", "x: url(a) // gone", "x: url(a) "},
        {"a word ending in url is no url", "x: myurl(//gone", "x: myurl("},
    };
    // The tables are not reset between cases here; only the returned text is compared.
    for (const Case& c : cases)
        EXPECT_EQ(read(c.input), c.expected) << c.what;
}

// Commented-out entries define nothing, so only `accent: new` and `color` survive.
TEST_F(StyleHandlerTest, CommentsAreRemovedBeforeTheSheetIsRead)
{
    read("Variables { /* accent: old; */ accent: new; // gap: 1px;\n }\n"
         "QLabel { color: $(accent); /* padding: 9px; */ }\n");
    EXPECT_EQ(StyleHandler::instance().getParameter("accent"), "new");
    EXPECT_FALSE(StyleHandlerInspector::variables().contains("gap"));
    EXPECT_EQ(StyleHandlerInspector::property("QLabel", "padding"), "<no property>");
    EXPECT_EQ(StyleHandlerInspector::property("QLabel", "color"), "new");
}

// CRLF becomes LF. Reading stops at the first NUL byte, so the rule after it is not stored.
// Non-ASCII UTF-8 text comes back unchanged.
TEST_F(StyleHandlerTest, ReadsCrLfLikeLfAndStopsAtANulByte)
{
    EXPECT_EQ(read("QLabel {\r\n color: red;\r\n}\r\n"), "QLabel {\n color: red;\n}\n");
    static const char withNul[] = "QLabel { color: red; }\0QFrame { margin: 1px; }";
    // `sizeof - 1` keeps the embedded NUL in the bytes but drops the array's terminating one.
    EXPECT_EQ(read(QByteArray(withNul, sizeof withNul - 1)), "QLabel { color: red; }");
    EXPECT_FALSE(StyleHandlerInspector::hasSelector("QFrame"));
    EXPECT_EQ(read("QLabel { text: \xc3\xa4\xe2\x82\xac; }"), QString::fromUtf8("QLabel { text: \xc3\xa4\xe2\x82\xac; }"));
}

// `accent` from the first read is still known. The second sheet has no Variables section, so its
// use stays literal. The third has one, so both its own `frame` and the earlier `accent` are
// replaced.
TEST_F(StyleHandlerTest, VariablesAccumulateButOnlyAVariablesSectionSubstitutes)
{
    read("Variables { accent: red; }\n");
    EXPECT_EQ(StyleHandler::instance().readStyle(write("second.css", "QLabel { color: $(accent); }")),
              "QLabel { color: $(accent); }");
    EXPECT_EQ(StyleHandler::instance().readStyle(
                  write("third.css", "Variables { frame: 2px; }\nQLabel { color: $(accent); margin: $(frame); }")),
              "Variables { frame: 2px; }\nQLabel { color: red; margin: 2px; }");
    EXPECT_EQ(StyleHandler::instance().readStyle(write("fourth.css", "Variables { accent: blue; }\nQ { c: $(accent); }")),
              "Variables { accent: blue; }\nQ { c: blue; }") << "a later definition replaces the earlier one";
}

// Before any successful read a failed read returns an empty sheet. After one it returns the last
// sheet and keeps its variables.
TEST_F(StyleHandlerTest, AnUnreadableFileKeepsTheLastSheet)
{
    EXPECT_EQ(StyleHandler::instance().readStyle(dir_.filePath("missing.css")), "");
    EXPECT_EQ(StyleHandler::instance().readStyle(dir_.path()), "") << "a directory";
    const QString sheet = read("Variables { a: 1; }\nQLabel { b: $(a); }");
    EXPECT_EQ(StyleHandler::instance().readStyle(dir_.filePath("missing.css")), sheet);
    EXPECT_EQ(StyleHandler::instance().styleSheet(), sheet);
    EXPECT_EQ(StyleHandler::instance().getParameter("a"), "1");
}

// A style file is outside input: a FIFO without a writer, an endless
// device or a huge file must neither hang nor fill the memory; the last
// sheet stays.
TEST_F(StyleHandlerTest, OnlyRegularFilesUpToSixteenMebibytesAreRead)
{
    const QString sheet = read("QLabel { color: red; }");
    const QString fifo = dir_.filePath("pipe.css");
    // A FIFO with no writer would block a plain open-and-read, which this case must show does not
    // happen.
    ASSERT_EQ(::mkfifo(fifo.toUtf8().constData(), 0600), 0);
    const QString huge = write("huge.css", "QLabel { color: blue; }");
    // The file now holds the text followed by zero bytes, one byte past the limit.
    ASSERT_TRUE(QFile::resize(huge, 16 * 1024 * 1024 + 1));  // sparse: costs no disk
    for (const QString& path : {fifo, QStringLiteral("/dev/zero"), huge}) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(StyleHandler::instance().readStyle(path), sheet) << path.toStdString();
        const std::string out = testing::internal::GetCapturedStdout();
        // Only the oversized file prints something. The FIFO and /dev/zero are turned away
        // silently.
        EXPECT_EQ(out.empty(), path != huge) << out;
    }
    EXPECT_EQ(StyleHandler::instance().styleSheet(), sheet);

    // Exactly at the limit the file is read (up to its first NUL byte).
    ASSERT_TRUE(QFile::resize(huge, 16 * 1024 * 1024));
    // The zero padding starts right after the text, so the first NUL ends the sheet there.
    EXPECT_EQ(StyleHandler::instance().readStyle(huge), "QLabel { color: blue; }");
}

// Asking for an unknown name returns empty and also inserts it into the variable table.
TEST_F(StyleHandlerTest, UnknownParametersAreAddedEmpty)
{
    EXPECT_EQ(StyleHandler::instance().getParameter("nothing"), "");
    EXPECT_TRUE(StyleHandlerInspector::variables().contains("nothing"));
}

// A sheet of a hundred thousand rules, one rule of as many entries, and many
// "Variables" sections: every rule and entry is read, and the uses are
// replaced, also where a substitution moved the text of the later rules.
TEST_F(StyleHandlerTest, LargeSheetsAreReadWhole)
{
    const int rules = 100000;
    QByteArray text = "Head { color: $(first); }\n";
    // A Variables section follows R0, R1000 and so on up to R99000, which makes 100 definitions of
    // `first`.
    for (int i = 0; i < rules; ++i) {
        text += "R" + QByteArray::number(i) + " { v: " + QByteArray::number(i) + "; }\n";
        if (i % 1000 == 0)
            text += "Variables { first: substituted-" + QByteArray::number(i) + "; }\n";
    }
    text += "Wide {";
    for (int j = 0; j < rules; ++j)
        text += " p" + QByteArray::number(j) + ": " + QByteArray::number(j) + ";";
    text += " }\nTail { color: $(first); }\n";

    const QString sheet = read(text);
    // The uses in Head and Tail carry the first section's value, while the stored variable below
    // ends with the last one, substituted-99000.
    EXPECT_TRUE(sheet.startsWith("Head { color: substituted-0; }\n"));
    EXPECT_TRUE(sheet.endsWith("Tail { color: substituted-0; }\n"));
    EXPECT_EQ(StyleHandler::instance().getParameter("first"), "substituted-99000");
    // R0 to R99999 plus Head, Wide and Tail; the Variables sections are not counted.
    EXPECT_EQ(StyleHandlerInspector::selectorCount(), rules + 3);
    // Spot-checks the first, second, a middle and the last rule and entry.
    for (int i : {0, 1, 54321, rules - 1}) {
        EXPECT_EQ(StyleHandlerInspector::property("R" + QString::number(i), "v"), QString::number(i)) << i;
        EXPECT_EQ(StyleHandlerInspector::property("Wide", "p" + QString::number(i)), QString::number(i)) << i;
    }
    EXPECT_EQ(StyleHandlerInspector::property("Tail", "color"), "substituted-0");
}
