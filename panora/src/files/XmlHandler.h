#pragma once
// XmlElement and XmlDocument: the XML view file reader and writer work on
// TinyXML through these two classes, which add the value forms of view file
// attributes (see below), their defaults and the document's declaration.
// They are libPanora's own, beside the SDK's classes of the same names in
// ZOLT::XML: different code, no symbol shared.
//
// Value forms, all in C form whatever the process's numeric locale:
//   text      verbatim; absent ""
//   int       "%d"; read as a C literal (0x hexadecimal, leading 0 octal),
//             the long's low 32 bits, up to the first foreign character;
//             absent 0
//   hex       "0x%x" of the 32 bits (-1 writes 0xffffffff); read as int
//   double    six significant digits, the shorter of plain and exponent
//             notation (0.1, 100, 1.23457e+06); read as far as a leading
//             number goes, 0.0 when none; absent 0.0
//   bool      "true" / "false"; only exactly "true" reads true; absent false
//   colour    "none" or "#rrggbbaa" (components x 255 truncated, held to
//             0..255); absent, or a text under seven characters, opaque white
//   matrix    "%f %f %f %f %f %f" of a b c d e f; absent the identity
//   position  the names of codes 1 to 8, "center" for anything else; absent 9
#include "util/Color.h"
#include "util/Matrix2.h"

#include <memory>
#include <string>

class TiXmlDocument;
class TiXmlElement;

// A non-owning handle on one element, possibly null (invalid). Copies share
// the element. An element made by name belongs to nobody until appended to
// an element or a document, whose tree owns it from then on. Every
// operation but valid, data and copying needs a valid handle.
class XmlElement
{
public:
    explicit XmlElement(const std::string& name);
    XmlElement(TiXmlElement* node = nullptr);

    bool valid() const { return m_node != nullptr; }
    std::string name() const;
    // Child and sibling elements; text, comments and other nodes are
    // skipped. Invalid when there is none.
    XmlElement firstElement() const;
    XmlElement nextElement() const;
    TiXmlElement* data() const { return m_node; }

    // Links `child` (owned by nobody yet) as the last child.
    void appendElement(XmlElement& child);

    // A setter replaces an attribute of that name in place, else adds it
    // after the others: attributes keep the order they were first set in.
    void setAttributeString(const std::string& name, const std::string& value);
    void setAttributeInt(const std::string& name, int value);
    void setAttributeHex(const std::string& name, int value);
    void setAttributeDouble(const std::string& name, double value);
    void setAttributeBool(const std::string& name, bool value);
    void setAttributeColor(const std::string& name, const Color& value);
    void setAttributeMatrix(const std::string& name, const Matrix2<double>& value);
    void setAttributePosition(const std::string& name, int position);

    std::string getAttributeString(const std::string& name) const;
    int getAttributeInt(const std::string& name) const;
    double getAttributeDouble(const std::string& name) const;
    bool getAttributeBool(const std::string& name) const;
    Color getAttributeColor(const std::string& name) const;
    Matrix2<double> getAttributeMatrix(const std::string& name) const;
    int getAttributePosition(const std::string& name) const;

private:
    const char* attribute(const std::string& name) const;

    TiXmlElement* m_node;
};

// One document and its whole tree.
class XmlDocument
{
public:
    // Element nesting beyond this is refused before the parser (which
    // recurses once per level) sees the text: room for 64 nested groups
    // below the root and "geometry", with an element, its action, a
    // threshold and its band inside the deepest.
    static constexpr int kMaxDepth = 70;

    // Empty but for the declaration: version "1.0" alone.
    XmlDocument();
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // Links `element` (owned by nobody yet) as the last top-level node.
    void appendElement(XmlElement& element);
    // The first top-level element; invalid when there is none.
    XmlElement root() const;

    // Prints the document, whole or not at all: a new file beside `path`
    // replaces it once written and synced. False, with an old file as it
    // was, when the file cannot be made or written completely, or `path` is
    // no regular file (never opened). Prints no message.
    bool write(const std::string& path);
    // Replaces the content, declaration included, with the file's, the
    // encoding told by a byte-order mark or the declaration. False for a
    // file that cannot be opened or is not a regular file, is not
    // well-formed or nests deeper than kMaxDepth (the document is then
    // empty). Prints no message.
    bool read(const std::string& path);

private:
    std::unique_ptr<TiXmlDocument> m_document;
};
