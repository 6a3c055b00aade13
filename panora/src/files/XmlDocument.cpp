// XmlDocument of files/XmlHandler.h.
#include "files/XmlHandler.h"

#include <tinyxml.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

namespace {

bool opensElement(const std::string& text, std::size_t i)
{
    // As the parser decides that "<" opens an element: a letter, "_" or a
    // byte of a multi-byte character follows.
    if (i + 1 >= text.size())
        return false;
    const unsigned char c = static_cast<unsigned char>(text[i + 1]);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}

// True when the element nesting of the text passes `limit`, read as the
// parser reads it: comments, CDATA sections, declarations and quoted
// attribute values open nothing; "/>" closes at once.
bool nestsDeeperThan(const std::string& text, int limit)
{
    int depth = 0;
    std::size_t i = 0;
    const auto skipPast = [&](const char* marker) {
        const std::size_t hit = text.find(marker, i);
        i = hit == std::string::npos ? text.size() : hit + std::strlen(marker);
    };
    while ((i = text.find('<', i)) != std::string::npos) {
        if (text.compare(i, 4, "<!--") == 0) {
            i += 4;
            skipPast("-->");
        } else if (text.compare(i, 9, "<![CDATA[") == 0) {
            i += 9;
            skipPast("]]>");
        } else if (text.compare(i, 2, "</") == 0) {
            if (depth > 0)
                --depth;
            skipPast(">");
        } else if (opensElement(text, i)) {
            if (++depth > limit)
                return true;
            char quote = 0;
            for (++i; i < text.size(); ++i) {
                const char c = text[i];
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    if (text[i - 1] == '/')
                        --depth;
                    break;
                }
            }
        } else {
            ++i;
            skipPast(">");
        }
    }
    return false;
}

// The whole regular file; false for anything else or a read error.
bool readRegularFile(const std::string& path, std::string& text)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    struct stat status;
    bool ok = fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode);
    if (ok) {
        text.resize(static_cast<std::size_t>(status.st_size));
        text.resize(std::fread(&text[0], 1, text.size(), file));
        ok = !std::ferror(file);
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
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
        return false;
    // The printer does not look at what fprintf returns: a full disk shows
    // only in the stream's error flag and at the flush.
    bool ok = m_document->SaveFile(file);
    ok = std::fflush(file) == 0 && !std::ferror(file) && ok;
    return std::fclose(file) == 0 && ok;
}

bool XmlDocument::read(const std::string& path)
{
    m_document->Clear();
    std::string text;
    if (!readRegularFile(path, text) || nestsDeeperThan(text, kMaxDepth))
        return false;
    m_document->Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    if (m_document->Error()) {
        m_document->Clear();
        return false;
    }
    return true;
}
