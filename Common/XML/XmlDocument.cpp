/*
 * Wraps a TinyXML document that starts with an XML 1.0 UTF-8 declaration; appended elements follow
 * it, and the first one becomes the root. write streams the document and checks the stream's error
 * flag, or replaces a file through replaceRegularFile. read refuses unopened, oversized or too
 * deeply nested files, then normalises line ends and parses. On failure it prints the row, column
 * and description.
 */
#include "XML/XmlDocument.h"

#include "FileSystem/RegularFile.h"
#include "FileSystem/ReplaceFile.h"
#include "XML/XmlNesting.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace ZOLT {
namespace XML {

namespace {

void printReadError(const std::string& path, int row, int column, const char* description)
{
    std::printf("Error reading <%s> :\n", path.c_str());
    std::printf("Row %d Col %d Error %s\n", row, column, description);
}

} // namespace

XmlDocument::XmlDocument()
    : m_document(new TiXmlDocument)
{
    m_document->LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
}

XmlDocument::~XmlDocument() = default;

void XmlDocument::appendElement(XmlElement& element)
{
    // TinyXML's LinkEndChild takes ownership, so the element's node belongs to the document from
    // then on.
    m_document->LinkEndChild(element.data());
}

XmlElement XmlDocument::root() const
{
    // RootElement is null for a document without elements, and the wrapper then holds null.
    return XmlElement(m_document->RootElement());
}

bool XmlDocument::write(std::FILE* file)
{
    // The printer ignores write errors (a full disk): they show in the stream.
    return file && m_document->SaveFile(file) && std::ferror(file) == 0;
}

bool XmlDocument::write(const std::string& path)
{
    // Any outcome other than Replaced counts as a failure.
    return FileSystem::replaceRegularFile(path, [this](std::FILE* file) { return write(file); }) ==
           FileSystem::FileReplace::Replaced;
}

bool XmlDocument::read(const std::string& path)
{
    std::string text;
    const FileSystem::WholeFile read = FileSystem::readRegularFile(path, kMaxFileBytes, text);
    if (read == FileSystem::WholeFile::NotOpened) {
        // What the parser says of a file it cannot open.
        m_document->LoadFile(static_cast<FILE*>(nullptr), TIXML_DEFAULT_ENCODING);
        printReadError(path, m_document->ErrorRow(), m_document->ErrorCol(), m_document->ErrorDesc());
        return false;
    }
    if (read == FileSystem::WholeFile::TooLarge) {
        // Cleared so that a failed read leaves no earlier tree behind.
        m_document->Clear();
        printReadError(path, 0, 0, ("File larger than " + std::to_string(kMaxFileBytes) + " bytes.").c_str());
        return false;
    }

    std::size_t where = 0;
    if (xmlNestsTooDeep(text, kMaxDepth, where)) {
        m_document->Clear();
        const std::size_t lineStart = text.rfind('\n', where);
        // Example: a where of 4 in "a\nbc<" gives row 2 and, with the newline at 1, column 4 - 1 -
        // 1 + 1 = 3, which is the '<'.
        const int row = 1 + static_cast<int>(std::count(text.begin(), text.begin() + where, '\n'));
        const int column = 1 + static_cast<int>(lineStart == std::string::npos ? where : where - lineStart - 1);
        printReadError(path, row, column, "Elements nested too deeply.");
        return false;
    }

    // Parsed from the bytes checked, as the parser loads a file: line ends
    // made LF, the text ending at its first NUL.
    std::string::size_type to = 0;
    for (std::string::size_type from = 0; from < text.size() && text[from] != '\0'; ++from) {
        if (text[from] == '\r' && from + 1 < text.size() && text[from + 1] == '\n')
            ++from;
        // Example: "a\r\nb\rc" becomes "a\nb\nc"; writing in place works because to never passes
        // from.
        text[to++] = text[from] == '\r' ? '\n' : text[from];
    }
    text.resize(to);
    // Cleared before parsing so that nothing from an earlier read remains.
    m_document->Clear();
    m_document->Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    if (m_document->Error()) {
        printReadError(path, m_document->ErrorRow(), m_document->ErrorCol(), m_document->ErrorDesc());
        return false;
    }
    return true;
}

} // namespace XML
} // namespace ZOLT
