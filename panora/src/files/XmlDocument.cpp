// XmlDocument of files/XmlHandler.h.
#include "files/XmlHandler.h"

#include "FileSystem/ReplaceFile.h"
#include "XML/XmlNesting.h"
#include "util/regularFile.h"

#include <tinyxml.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

namespace {

// The whole regular file; false for anything else or a read error.
bool readRegularFile(const std::string& path, std::string& text)
{
    FILE* file = pxiOpenRegularFile(path.c_str());
    if (!file)
        return false;
    struct stat status;
    bool ok = fstat(fileno(file), &status) == 0;
    try {
        if (ok) {
            text.resize(static_cast<std::size_t>(status.st_size));
            text.resize(std::fread(&text[0], 1, text.size(), file));
            ok = !std::ferror(file);
        }
    } catch (...) {
        std::fclose(file);
        throw;
    }
    std::fclose(file);
    return ok;
}

} // namespace

XmlDocument::XmlDocument()
    : m_document(new TiXmlDocument)
{
    m_document->LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
}

XmlDocument::~XmlDocument() = default;

void XmlDocument::appendElement(XmlElement& element)
{
    m_document->LinkEndChild(element.data());
}

XmlElement XmlDocument::root() const
{
    return XmlElement(m_document->RootElement());
}

bool XmlDocument::write(const std::string& path)
{
    // The printer does not look at what fprintf returns: a full disk shows
    // only in the stream's error flag, which the replacement checks with
    // the flush, the sync and the close.
    return ZOLT::FileSystem::replaceRegularFile(path, [this](FILE* file) {
               return m_document->SaveFile(file) && !std::ferror(file);
           }) == ZOLT::FileSystem::FileReplace::Replaced;
}

bool XmlDocument::read(const std::string& path)
{
    m_document->Clear();
    std::string text;
    std::size_t where = 0;
    if (!readRegularFile(path, text) || xmlNestsTooDeep(text, kMaxDepth, where))
        return false;
    m_document->Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    if (m_document->Error()) {
        m_document->Clear();
        return false;
    }
    return true;
}
