#pragma once
#include "XML/XmlElement.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class TiXmlDocument;

namespace ZOLT {
namespace XML {

// One TinyXML document and its whole tree. A new document holds the
// declaration version "1.0", encoding "UTF-8", so that a written file starts
// with it.
class XmlDocument
{
public:
    // Deeper element nesting is refused when reading: the parser recurses
    // once per level and would run out of stack on a hostile file.
    static constexpr int kMaxDepth = 256;
    // Larger files are refused before they are held in memory: far above
    // any document the SDK or the program keeps.
    static constexpr std::uint64_t kMaxFileBytes = 256u * 1024u * 1024u;

    XmlDocument();
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // Appends an element that belongs to nobody yet, normally the root.
    void appendElement(XmlElement& element);

    // The first child element (a null handle for an empty document).
    XmlElement root() const;

    // Saves with TinyXML's printer (declaration first, four blanks per
    // level), whole or not at all: a new file beside `path` replaces it once
    // written and synced. False, with an old file as it was, when the file
    // cannot be made or written completely, or `path` is no regular file;
    // prints nothing.
    bool write(const std::string& path);
    // Prints the document into an open stream; false when the stream took
    // less than all of it.
    bool write(std::FILE* file);

    // Replaces the contents with the file's. Fails on a file that cannot be
    // opened (or is not a regular file), is larger than kMaxFileBytes, does
    // not parse or nests too deeply, printing "Error reading <path> :" and
    // "Row r Col c Error text".
    bool read(const std::string& path);

private:
    std::unique_ptr<TiXmlDocument> m_document;
};

} // namespace XML
} // namespace ZOLT
