/*
 * Gives XmlElement's typed attributes their text forms on top of a TinyXML element pointer. Each
 * setter formats its value in C form with snprintf or to_chars and stores it through SetAttribute.
 * Each getter fetches the text through attribute(), which yields null for an absent name, then
 * parses it back or falls back to a default. The anonymous helpers do the number, hex-digit and
 * colour-byte conversions that the setters and getters share.
 */
#include "files/XmlHandler.h"

#include <tinyxml.h>

#include <sys/stat.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Position codes 1 to 8 index this table at code - 1 in both the setter and the getter, so its
// order fixes which name each code is written as.
const char* const kPositionNames[] = {"leftUpper",   "centerUpper", "rightUpper", "rightCenter",
                                      "rightLower",  "centerLower", "leftLower",  "leftCenter"};
// Returned for an absent or unknown name; it is not in the table, and the setter writes "center"
// for it as for any code outside 1 to 8.
constexpr int kPositionCenter = 9;

// The number at the start of `text` in C form (after blanks and a "+"), or
// 0.0 when none; `end` gets where it stopped (text itself when nothing parsed).
double leadingDouble(const char* text, const char** end)
{
    const char* p = text;
    while (*p && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    // from_chars takes no leading plus, so it is skipped here; with "+-5" the plus stays,
    // from_chars then fails on it and the text reads as 0 rather than -5.
    if (*p == '+' && p[1] != '-')
        ++p;
    double value = 0.0;
    // The general format takes plain and exponent notation but no "0x" prefix: "0x10" reads as 0,
    // stopping at the "x".
    const auto result = std::from_chars(p, p + std::strlen(p), value, std::chars_format::general);
    // Setting end back to text lets callers such as the matrix reader tell "nothing parsed" from a
    // parsed 0.
    if (result.ec == std::errc::invalid_argument) {
        *end = text;
        return 0.0;
    }
    // Out of range: from_chars leaves the value alone; strtod's answer is the
    // signed infinity or zero, which keeps "1e999" from reading as 0.
    if (result.ec == std::errc::result_out_of_range)
        value = std::strtod(std::string(p, result.ptr).c_str(), nullptr);
    *end = result.ptr;
    return value;
}

// Up to two hexadecimal digits from p (never past the text's end); 0 without a digit.
int hexPair(const char* p)
{
    int value = 0;
    // Stops at the first character that is not a hex digit, so a terminating NUL ends the read.
    // For example "7f" gives 7 * 16 + 15 = 127.
    for (int i = 0; i < 2 && std::isxdigit(static_cast<unsigned char>(p[i])); ++i)
        value = value * 16 + (std::isdigit(static_cast<unsigned char>(p[i])) ? p[i] - '0' : std::tolower(p[i]) - 'a' + 10);
    return value;
}

int colorByte(float component)
{
    const double scaled = static_cast<double>(component) * 255.0;
    // The negated comparison sends negative values, zero and NaN all to 0.
    if (!(scaled > 0.0))
        return 0; // NaN too
    // Truncates, so 0.5 gives 127.5 and then 127; components of 1.0 or more give 255.
    return scaled >= 255.0 ? 255 : static_cast<int>(scaled);
}

} // namespace

// ---------------------------------------------------------------- XmlElement

XmlElement::XmlElement(const std::string& name)
    : m_node(new TiXmlElement(name))
{
}

// No ownership is taken; the default null pointer makes an invalid handle.
XmlElement::XmlElement(TiXmlElement* node)
    : m_node(node)
{
}

std::string XmlElement::name() const
{
    return m_node->ValueStr();
}

XmlElement XmlElement::firstElement() const
{
    return XmlElement(m_node->FirstChildElement());
}

XmlElement XmlElement::nextElement() const
{
    return XmlElement(m_node->NextSiblingElement());
}

// From here the parent's tree owns the node, and `child` still points at it.
void XmlElement::appendElement(XmlElement& child)
{
    m_node->LinkEndChild(child.m_node);
}

const char* XmlElement::attribute(const std::string& name) const
{
    return m_node->Attribute(name.c_str());
}

void XmlElement::setAttributeString(const std::string& name, const std::string& value)
{
    m_node->SetAttribute(name, value);
}

void XmlElement::setAttributeInt(const std::string& name, int value)
{
    char text[16];
    // Sixteen bytes hold the longest int, "-2147483648", and its NUL.
    std::snprintf(text, sizeof text, "%d", value);
    m_node->SetAttribute(name, text);
}

void XmlElement::setAttributeHex(const std::string& name, int value)
{
    char text[16];
    // The cast to unsigned writes two's-complement bits, so negative values come out as eight hex
    // digits.
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned int>(value));
    m_node->SetAttribute(name, text);
}

void XmlElement::setAttributeDouble(const std::string& name, double value)
{
    // The stream's default form (%g, six digits) without the locale.
    char text[32];
    // One byte is held back for the NUL. Precision 6 in general format picks plain or exponent
    // notation the way %g does, so 1234567 gives "1.23457e+06".
    const auto result = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::general, 6);
    *result.ptr = '\0';
    m_node->SetAttribute(name, text);
}

void XmlElement::setAttributeBool(const std::string& name, bool value)
{
    m_node->SetAttribute(name, value ? "true" : "false");
}

void XmlElement::setAttributeColor(const std::string& name, const Color& value)
{
    if (value.none()) {
        m_node->SetAttribute(name, "none");
        return;
    }
    char text[16];
    // For example r 1, g 0.5, b 0, a 1 gives "#ff7f00ff".
    std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", colorByte(value.r()), colorByte(value.g()),
                  colorByte(value.b()), colorByte(value.a()));
    m_node->SetAttribute(name, text);
}

void XmlElement::setAttributeMatrix(const std::string& name, const Matrix2<double>& value)
{
    // Column by column: m[0][0] m[1][0], then m[0][1] m[1][1], then the translation column;
    // getAttributeMatrix assigns back in the same order.
    const double entries[6] = {value.m[0][0], value.m[1][0], value.m[0][1], value.m[1][1], value.m[0][2], value.m[1][2]};
    std::string text;
    for (int i = 0; i < 6; ++i) {
        // "%f" in C form: fixed notation, six decimals.
        char number[400];
        const auto result =
            std::to_chars(number, number + sizeof number - 1, entries[i], std::chars_format::fixed, 6);
        *result.ptr = '\0';
        if (i > 0)
            text += ' ';
        text += number;
    }
    m_node->SetAttribute(name, text);
}

void XmlElement::setAttributePosition(const std::string& name, int position)
{
    m_node->SetAttribute(name, position >= 1 && position <= 8 ? kPositionNames[position - 1] : "center");
}

std::string XmlElement::getAttributeString(const std::string& name) const
{
    const char* text = attribute(name);
    return text ? std::string(text) : std::string();
}

int XmlElement::getAttributeInt(const std::string& name) const
{
    const char* text = attribute(name);
    if (!text)
        return 0;
    // The low 32 bits, so "0xffffffff" reads back as -1.
    return static_cast<int>(static_cast<unsigned int>(static_cast<unsigned long>(std::strtol(text, nullptr, 0))));
}

double XmlElement::getAttributeDouble(const std::string& name) const
{
    const char* text = attribute(name);
    const char* end = nullptr;
    return text ? leadingDouble(text, &end) : 0.0;
}

bool XmlElement::getAttributeBool(const std::string& name) const
{
    const char* text = attribute(name);
    // Any other spelling, such as "True" or "1", reads false.
    return text && std::strcmp(text, "true") == 0;
}

Color XmlElement::getAttributeColor(const std::string& name) const
{
    Color color;
    const char* text = attribute(name);
    if (!text)
        return color;
    if (std::strcmp(text, "none") == 0) {
        color.setNone(true);
        return color;
    }
    const std::size_t length = std::strlen(text);
    // At exactly seven characters the alpha pair starts at the NUL, so it reads 0.
    if (length < 7)
        return color;
    // The first character (the writer's "#") is skipped unseen; a missing
    // alpha pair reads 0.
    color.setRgba(float(hexPair(text + 1) / 255.0), float(hexPair(text + 3) / 255.0),
                  float(hexPair(text + 5) / 255.0), float(hexPair(text + 7) / 255.0));
    return color;
}

Matrix2<double> XmlElement::getAttributeMatrix(const std::string& name) const
{
    Matrix2<double> matrix;
    const char* text = attribute(name);
    if (!text)
        return matrix;
    double entries[6] = {0, 0, 0, 0, 0, 0};
    const char* p = text;
    // Each entry starts where the previous one stopped, and leadingDouble skips the blanks between
    // them. A present text with fewer than six numbers leaves the rest at 0, not at the identity:
    // "1 0 0 1" gives a 1, d 1 and e and f 0.
    for (double& entry : entries) {
        const char* end = p;
        const double value = leadingDouble(p, &end);
        // Nothing parsed; this entry and all later ones stay 0.
        if (end == p)
            break;
        entry = value;
        p = end;
    }
    matrix.m[0][0] = entries[0];
    matrix.m[1][0] = entries[1];
    matrix.m[0][1] = entries[2];
    matrix.m[1][1] = entries[3];
    matrix.m[0][2] = entries[4];
    matrix.m[1][2] = entries[5];
    return matrix;
}

int XmlElement::getAttributePosition(const std::string& name) const
{
    const char* text = attribute(name);
    if (!text)
        return kPositionCenter;
    // Returns i + 1, so the codes match the setter's table index.
    for (int i = 0; i < 8; ++i)
        if (std::strcmp(text, kPositionNames[i]) == 0)
            return i + 1;
    return kPositionCenter;
}
