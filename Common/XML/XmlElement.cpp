/*
 * Wraps a raw TinyXML element pointer in a copyable handle. Setters turn each value type into
 * attribute text, getters parse that text back or return the caller's default, and navigation
 * wraps further pointers of the same tree. No method frees the element; it passes into a tree only
 * through appendElement.
 */
#include "XML/XmlElement.h"

#include "Misc/NumberText.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>

namespace ZOLT {
namespace XML {

namespace {

// Doubles keep every bit through their text.
constexpr int kDoubleDigits = 17;

} // namespace

XmlElement::XmlElement(const std::string& name)
    : m_element(new TiXmlElement(name))
{
}

// Implicit, so that the pointers TinyXML returns from navigation, null included, become handles
// directly.
XmlElement::XmlElement(TiXmlElement* element)
    : m_element(element)
{
}

void XmlElement::setAttributeString(const std::string& name, const std::string& value)
{
    m_element->SetAttribute(name, value);
}

void XmlElement::setAttributeInt(const std::string& name, int value)
{
    m_element->SetAttribute(name, value);
}

void XmlElement::setAttributeHex(const std::string& name, int value)
{
    // Sixteen bytes hold "0x", eight hex digits of a 32-bit value and the terminator; the cast
    // prints a negative int as its unsigned bits, e.g. -1 gives "0xffffffff".
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned int>(value));
    m_element->SetAttribute(name, text);
}

void XmlElement::setAttributeBool(const std::string& name, bool value)
{
    m_element->SetAttribute(name, value ? "true" : "false");
}

void XmlElement::setAttributeDouble(const std::string& name, double value)
{
    m_element->SetAttribute(name, Misc::doubleText(value, kDoubleDigits));
}

int XmlElement::getAttributeInt(const std::string& name, int defaultValue) const
{
    const char* text = m_element->Attribute(name.c_str());
    // Base 0 lets strtol read back the texts setAttributeHex writes, e.g. "0xff" gives 255.
    return text ? static_cast<int>(std::strtol(text, nullptr, 0)) : defaultValue;
}

double XmlElement::getAttributeDouble(const std::string& name, double defaultValue) const
{
    const char* text = m_element->Attribute(name.c_str());
    return text ? Misc::textDouble(text) : defaultValue;
}

bool XmlElement::getAttributeBool(const std::string& name, bool defaultValue) const
{
    const char* text = m_element->Attribute(name.c_str());
    // Case-sensitive: "TRUE" or "1" read as false, not as the default.
    return text ? std::string(text) == "true" : defaultValue;
}

std::string XmlElement::getAttributeString(const std::string& name, unsigned int maxLength) const
{
    const char* text = m_element->Attribute(name.c_str());
    return text ? std::string(text) : std::string();
}

std::string XmlElement::name() const
{
    return m_element->ValueStr();
}

std::string XmlElement::value() const
{
    const char* text = m_element->GetText();
    return text ? std::string(text) : std::string();
}

bool XmlElement::valid() const
{
    return m_element != nullptr;
}

XmlElement XmlElement::firstElement() const
{
    return XmlElement(m_element->FirstChildElement());
}

XmlElement XmlElement::nextElement() const
{
    return XmlElement(m_element->NextSiblingElement());
}

TiXmlElement* XmlElement::data() const
{
    return m_element;
}

void XmlElement::appendElement(XmlElement& child)
{
    // LinkEndChild takes the pointer into this tree, which deletes it with the parent; the child
    // handle keeps pointing at it and is usable only while that tree lives.
    m_element->LinkEndChild(child.data());
}

} // namespace XML
} // namespace ZOLT
