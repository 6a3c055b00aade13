#pragma once
#include <string>

class TiXmlElement;

namespace ZOLT {
namespace XML {

// A non-owning handle on one TinyXML element, possibly null. Copies share
// the element; destroying a handle frees nothing. An element made by name
// belongs to nobody until it is appended to an element or a document, whose
// tree owns it from then on.
//
// Attribute texts: strings unchanged, ints in decimal, hex as "0x%x" of the
// value taken as unsigned, bools as "true"/"false", doubles with 17
// significant digits (so that they read back exactly), all independent of
// the process locale.
//
// Every operation but valid, data, copying and assignment needs a non-null
// handle.
class XmlElement
{
public:
    XmlElement() = default;
    explicit XmlElement(const std::string& name);
    XmlElement(TiXmlElement* element);

    void setAttributeString(const std::string& name, const std::string& value);
    void setAttributeInt(const std::string& name, int value);
    void setAttributeHex(const std::string& name, int value);
    void setAttributeBool(const std::string& name, bool value);
    void setAttributeDouble(const std::string& name, double value);

    // The default when the attribute is absent. Ints convert with automatic
    // base ("0x" hexadecimal, leading "0" octal) and doubles with strtod in
    // the C locale, both as far as the text allows; bools are true only for
    // the exact text "true".
    int getAttributeInt(const std::string& name, int defaultValue) const;
    double getAttributeDouble(const std::string& name, double defaultValue) const;
    bool getAttributeBool(const std::string& name, bool defaultValue) const;
    // The whole text ("" when absent): maxLength does not shorten it.
    std::string getAttributeString(const std::string& name, unsigned int maxLength) const;

    std::string name() const;
    // The text of a text node that is the first child, else "".
    std::string value() const;
    bool valid() const;

    // Child and sibling elements (text and comments skipped); null handles
    // when there are none.
    XmlElement firstElement() const;
    XmlElement nextElement() const;

    TiXmlElement* data() const;

    // Appends an element that belongs to nobody yet as the last child.
    void appendElement(XmlElement& child);

private:
    TiXmlElement* m_element = nullptr;
};

} // namespace XML
} // namespace ZOLT
