// Attribute texts written and read by the element wrapper, in memory.
#include "TestFiles.h"
#include "XML/XmlElement.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using ZOLT::XML::XmlElement;

namespace {

// An element that belongs to a test, not to a tree.
struct Owned
{
    // Each Owned creates a fresh element "e" that its unique_ptr deletes. handle wraps the raw
    // pointer, so a handle must not outlive its Owned.
    Owned() : element(std::make_unique<TiXmlElement>("e")) {}
    XmlElement handle() const { return XmlElement(element.get()); }
    std::unique_ptr<TiXmlElement> element;
};

std::string attributeText(const XmlElement& e, const char* name)
{
    // Reads straight from the TinyXML element, bypassing the getters. A missing attribute shows as
    // "<absent>" so that it cannot be mistaken for an empty text.
    const char* text = e.data()->Attribute(name);
    return text ? text : "<absent>";
}

} // namespace

TEST(XmlElement, SettersWriteTheirFixedTexts)
{
    // Each case pairs a setter call with the exact text it must leave. Hex -1 shows the 32-bit
    // pattern "0xffffffff", and trailing zeros are dropped from doubles, so 2.5 and 1234567 stay
    // short.
    struct Case
    {
        std::function<void(XmlElement&)> set;
        const char* text;
    } const cases[] = {
        {[](XmlElement& e) { e.setAttributeString("v", "a b&<>\"' é"); }, "a b&<>\"' é"},
        {[](XmlElement& e) { e.setAttributeString("v", ""); }, ""},
        {[](XmlElement& e) { e.setAttributeInt("v", -42); }, "-42"},
        {[](XmlElement& e) { e.setAttributeInt("v", INT_MIN); }, "-2147483648"},
        {[](XmlElement& e) { e.setAttributeHex("v", 0); }, "0x0"},
        {[](XmlElement& e) { e.setAttributeHex("v", 4096); }, "0x1000"},
        {[](XmlElement& e) { e.setAttributeHex("v", 255); }, "0xff"},
        {[](XmlElement& e) { e.setAttributeHex("v", -1); }, "0xffffffff"},
        {[](XmlElement& e) { e.setAttributeBool("v", true); }, "true"},
        {[](XmlElement& e) { e.setAttributeBool("v", false); }, "false"},
        // 17 significant digits: every double reads back as itself.
        {[](XmlElement& e) { e.setAttributeDouble("v", 0.1); }, "0.10000000000000001"},
        {[](XmlElement& e) { e.setAttributeDouble("v", 2.5); }, "2.5"},
        {[](XmlElement& e) { e.setAttributeDouble("v", 1234567.0); }, "1234567"},
        {[](XmlElement& e) { e.setAttributeDouble("v", 1e-07); }, "9.9999999999999995e-08"},
        {[](XmlElement& e) { e.setAttributeDouble("v", -0.0); }, "-0"},
        {[](XmlElement& e) { e.setAttributeDouble("v", 1e300); }, "1.0000000000000001e+300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Owned owned;
        XmlElement e = owned.handle();
        // Setting "before" first shows that each setter replaces an existing attribute rather than
        // adding a second one.
        e.setAttributeString("v", "before");
        c.set(e);  // replaces
        // The raw text and getAttributeString must both match, so what the setter wrote is what
        // the getter returns.
        EXPECT_EQ(attributeText(e, "v"), c.text);
        EXPECT_EQ(e.getAttributeString("v", 256), c.text);
    }
}

TEST(XmlElement, GettersConvertAsFarAsTheTextAllows)
{
    Owned owned;
    XmlElement e = owned.handle();
    // Each text set as the attribute, then read with the getter.
    const auto expectReads = [&e](const char* name, auto get, auto cases) {
        for (const auto& [text, value] : cases) {
            SCOPED_TRACE(text);
            e.setAttributeString(name, text);
            EXPECT_EQ(get(name), value);
        }
    };
    using Ints = std::vector<std::pair<const char*, int>>;
    using Doubles = std::vector<std::pair<const char*, double>>;
    using Bools = std::vector<std::pair<const char*, bool>>;
    // Int texts follow C base-0 rules: "0x10" is hex and "010" is octal 8, leading spaces are
    // skipped, and parsing stops at the first non-digit, so "12abc" is 12. A text with no digits
    // gives 0, not the default 99, and "0xffffffff" wraps to -1.
    expectReads("i", [&e](const char* n) { return e.getAttributeInt(n, 99); },
                Ints{{"0x10", 16}, {"010", 8}, {"12abc", 12}, {"abc", 0}, {" -5", -5}, {"0xffffffff", -1}, {"", 0}});
    // Doubles also stop at the first character that does not fit, so "1,5" reads as 1.0. An
    // unreadable text gives 0.0, not the default.
    expectReads("d", [&e](const char* n) { return e.getAttributeDouble(n, 99.0); },
                Doubles{{"2.5e3", 2500.0}, {"1.5abc", 1.5}, {"abc", 0.0}, {" -0.25", -0.25}, {"1,5", 1.0}});
    // Only lower-case "true" reads true. Any other present text, even "1" or "TRUE", reads false
    // rather than the default.
    expectReads("b", [&e](const char* n) { return e.getAttributeBool(n, true); },
                Bools{{"true", true}, {"True", false}, {"TRUE", false}, {"1", false}, {"", false}});

    // The default comes back only when the attribute is absent; an absent string reads as "".
    EXPECT_EQ(e.getAttributeInt("absent", 77), 77);
    EXPECT_EQ(e.getAttributeDouble("absent", 7.5), 7.5);
    EXPECT_TRUE(e.getAttributeBool("absent", true));
    EXPECT_FALSE(e.getAttributeBool("absent", false));
    EXPECT_EQ(e.getAttributeString("absent", 256), "");

    // The length argument does not shorten the text.
    const std::string long300(300, 'x');
    e.setAttributeString("s", long300);
    // The 256 passed as a length does not cut a 300-character value.
    EXPECT_EQ(e.getAttributeString("s", 256), long300);
}

TEST(XmlElement, DoublesReadBackExactly)
{
    // Includes the smallest subnormal, DBL_MAX and -0.0, whose sign only a bitwise compare can
    // see.
    const double values[] = {0.1, 1234567.0, 1.0 / 3.0, -2.5, 1e-300, DBL_MAX, DBL_MIN, 4.9e-324,
                             123456789012345678.0, M_PI, -0.0};
    Owned owned;
    XmlElement e = owned.handle();
    for (double v : values) {
        SCOPED_TRACE(v);
        e.setAttributeDouble("d", v);
        const double back = e.getAttributeDouble("d", 0.5);
        // memcmp rather than == tells -0.0 from 0.0. On a mismatch, the stored text is printed.
        EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << e.getAttributeString("d", 0);
    }
    // Infinity compares equal after a round trip. NaN never equals itself, so it is checked with
    // isnan.
    e.setAttributeDouble("d", INFINITY);
    EXPECT_EQ(e.getAttributeDouble("d", 0.0), INFINITY);
    e.setAttributeDouble("d", NAN);
    EXPECT_TRUE(std::isnan(e.getAttributeDouble("d", 0.0)));
}

TEST(XmlElement, CommaDecimalLocaleChangesNoNumber)
{
    zolttest::ScratchDir dir;
    // Switches the process to a comma-decimal locale; the snprintf check proves the switch took
    // effect before the element is used.
    ASSERT_TRUE(zolttest::useCommaDecimalLocale(dir.path()));
    char text[16];
    std::snprintf(text, sizeof text, "%g", 0.5);
    ASSERT_STREQ(text, "0,5");  // the locale is in force

    Owned owned;
    XmlElement e = owned.handle();
    e.setAttributeDouble("d", 0.5);
    // Under that locale the element still writes a point and reads "0.75" as 0.75, unlike %g
    // above. The int is written without any grouping.
    EXPECT_EQ(attributeText(e, "d"), "0.5");
    e.setAttributeString("d", "0.75");
    EXPECT_EQ(e.getAttributeDouble("d", 0.0), 0.75);
    e.setAttributeInt("i", -1234567);
    EXPECT_EQ(attributeText(e, "i"), "-1234567");
}

TEST(XmlElement, HandlesShareTheElementTheyWrap)
{
    // A default handle wraps no element: valid is false and data is null.
    XmlElement null;
    EXPECT_FALSE(null.valid());
    EXPECT_EQ(null.data(), nullptr);

    XmlElement root("root");
    ASSERT_TRUE(root.valid());
    // A named constructor makes a standalone element. The unique_ptr takes it over, so it and its
    // linked children are freed at the end.
    std::unique_ptr<TiXmlElement> owner(root.data());  // nobody else owns it
    EXPECT_EQ(root.name(), "root");
    EXPECT_EQ(root.value(), "");
    EXPECT_FALSE(root.firstElement().valid());

    // Copying a handle copies the pointer, not the element, so a change made through copy shows
    // through root.
    XmlElement copy = root;
    copy.setAttributeInt("n", 3);
    EXPECT_EQ(root.getAttributeInt("n", 0), 3);

    XmlElement a("a"), b("b");
    root.appendElement(a);
    // A text node and a comment between a and b must be skipped by nextElement.
    root.data()->LinkEndChild(new TiXmlText("text between"));
    root.data()->LinkEndChild(new TiXmlComment("comment"));
    root.appendElement(b);
    b.data()->LinkEndChild(new TiXmlText("inner text"));

    // firstElement gives a handle to the same element a, not a copy of it.
    XmlElement first = root.firstElement();
    ASSERT_TRUE(first.valid());
    EXPECT_EQ(first.data(), a.data());
    XmlElement second = first.nextElement();
    ASSERT_TRUE(second.valid());
    EXPECT_EQ(second.name(), "b");
    // b's value is its text child "inner text", while root's value was "" when it had no text.
    EXPECT_EQ(second.value(), "inner text");
    EXPECT_FALSE(second.nextElement().valid());
}
