#include "Misc/Property.h"

#include "FileSystem/ReplaceFile.h"
#include "Misc/NumberText.h"
#include "Misc/StringHelpers.h"
#include "XML/XmlDocument.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace ZOLT {
namespace Misc {

namespace {

const char* const kEntryName = "Property";
const char* const kRootName = "Properties";
const char* const kSeparator = ".";
constexpr int kDoubleDigits = 6;
// The root and an entry's own element take two of the reader's levels.
constexpr int kMaxGroups = XML::XmlDocument::kMaxDepth - 2;

bool isNameByte(unsigned char c, bool first)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80)
        return true;
    return !first && ((c >= '0' && c <= '9') || c == '-');
}

// U+FEFF, U+FFFE and U+FFFF: the parser skips them as white space before an
// element's name, so a name that begins with one never reads back.
bool beginsWithSkippedCharacter(const std::string& text)
{
    if (text.size() < 3 || static_cast<unsigned char>(text[0]) != 0xEF)
        return false;
    const unsigned char second = static_cast<unsigned char>(text[1]);
    const unsigned char third = static_cast<unsigned char>(text[2]);
    return (second == 0xBB && third == 0xBF) || (second == 0xBF && (third == 0xBE || third == 0xBF));
}

bool isXmlName(const std::string& text)
{
    if (text.empty() || beginsWithSkippedCharacter(text))
        return false;
    for (std::string::size_type i = 0; i < text.size(); ++i) {
        if (!isNameByte(static_cast<unsigned char>(text[i]), i == 0))
            return false;
    }
    return true;
}

// Well-formed UTF-8: the file says it is UTF-8, and its reader takes a lead
// byte with the bytes that should follow it, even a closing quote.
bool isUtf8(const std::string& text)
{
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char lead = static_cast<unsigned char>(text[i++]);
        if (lead < 0x80)
            continue;
        std::size_t more = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
            high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing past U+10FFFF
        } else {
            return false;
        }
        if (n - i < more)
            return false;
        for (std::size_t k = 0; k < more; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if (next < (k == 0 ? low : 0x80) || next > (k == 0 ? high : 0xBF))
                return false;
        }
        i += more;
    }
    return true;
}

// Why an entry could not be written and read back as it is, or nothing when
// it can. Each component of the key but the last names a group element,
// which must be an XML name and must not be taken for an entry; the reader
// refuses a file nested deeper than the root, the groups and the entry's
// own element allow.
std::string entryProblem(const std::string& key, const std::string& value)
{
    // XML has no NUL character, not even as a reference: it never reads back.
    if (key.find('\0') != std::string::npos)
        return "the key holds a NUL";
    if (value.find('\0') != std::string::npos)
        return "its value holds a NUL";
    if (!isUtf8(key))
        return "the key is not UTF-8";
    if (!isUtf8(value))
        return "its value is not UTF-8";
    const int groups = StringCount(key, kSeparator);
    if (groups > kMaxGroups)
        return "more than " + std::to_string(kMaxGroups) + " groups";
    for (int i = 0; i < groups; ++i) {
        const std::string component = StringSection(key, kSeparator, i, i);
        if (!isXmlName(component))
            return "<" + component + "> is not an XML name";
        if (component == kEntryName)
            return "<" + component + "> would be read as an entry";
    }
    return std::string();
}

// Setters, the reader and the writer all let an entry pass only here, so
// that a written file always reads back whole.
bool admitted(const std::string& key, const std::string& value)
{
    const std::string problem = entryProblem(key, value);
    if (problem.empty())
        return true;
    std::printf("Property key <%s> refused: %s\n", key.c_str(), problem.c_str());
    return false;
}

// Writes the document whole or not at all, keeping an old file's
// permissions; false, with the old file as it was, when the new one could
// not be written or would be too large to read.
bool replaceFile(XML::XmlDocument& document, const std::string& path)
{
    // Escaping can make a file longer than the entries it holds: one that
    // the reader would refuse must not replace a file it can read.
    return FileSystem::replaceRegularFile(path, [&document](std::FILE* file) {
               if (!document.write(file))
                   return false;
               const long size = std::ftell(file);
               return size >= 0 && static_cast<std::uint64_t>(size) <= XML::XmlDocument::kMaxFileBytes;
           }) == FileSystem::FileReplace::Replaced;
}

} // namespace

Property& Property::instance()
{
    static Property property;
    return property;
}

void Property::setConfigFile(const std::string& path)
{
    m_configFile = path;
    readXmlFile();
}

bool Property::readXmlFile()
{
    return readXmlFile(m_configFile);
}

bool Property::readXmlFile(const std::string& path)
{
    XML::XmlDocument document;
    if (!document.read(path)) {
        std::printf("Error reading XML file <%s>!\n", path.c_str());
        return false;
    }
    const XML::XmlElement root = document.root();
    if (!root.valid())
        return true;
    for (XML::XmlElement child = root.firstElement(); child.valid(); child = child.nextElement())
        readElement(child, std::string());
    return true;
}

bool Property::readElement(XML::XmlElement& element, std::string prefix)
{
    if (element.name() == kEntryName) {
        const std::string key = prefix + element.getAttributeString("key", 256);
        std::string value = element.getAttributeString("value", 256);
        // Kept, the entry would make the next write unreadable.
        if (!admitted(key, value))
            return true;
        m_entries[key] = std::move(value);
        // Values may be secrets: only the key is shown.
        std::printf("Property <%s>\n", key.c_str());
        return true;
    }
    prefix += element.name() + kSeparator;
    for (XML::XmlElement child = element.firstElement(); child.valid(); child = child.nextElement())
        readElement(child, prefix);
    return true;
}

bool Property::writeXmlFile()
{
    return writeXmlFile(m_configFile);
}

bool Property::writeXmlFile(const std::string& path)
{
    XML::XmlDocument document;
    XML::XmlElement root(kRootName);
    document.appendElement(root);

    // Group elements made so far, by the key prefix they stand for.
    std::map<std::string, XML::XmlElement> groups;
    for (const auto& [key, value] : m_entries) {
        // Every way in checks already; a file must read back whatever came in.
        if (!admitted(key, value))
            continue;
        const int dots = StringCount(key, kSeparator);
        XML::XmlElement parent = root;
        for (int i = 0; i < dots; ++i) {
            const std::string prefix = StringSection(key, kSeparator, 0, i);
            auto found = groups.find(prefix);
            if (found == groups.end()) {
                XML::XmlElement group(StringSection(key, kSeparator, i, i));
                parent.appendElement(group);
                found = groups.emplace(prefix, group).first;
            }
            parent = found->second;
        }
        XML::XmlElement entry(kEntryName);
        entry.setAttributeString("key", StringSection(key, kSeparator, dots, dots));
        entry.setAttributeString("value", value);
        parent.appendElement(entry);
    }

    const bool ok = replaceFile(document, path);
    if (!ok)
        std::printf("Error writing property file <%s>!\n", path.c_str());
    return ok;
}

std::string Property::getString(const std::string& key, const std::string& defaultValue) const
{
    const auto found = m_entries.find(key);
    return found == m_entries.end() ? defaultValue : found->second;
}

int Property::getInt(const std::string& key, int defaultValue) const
{
    const auto found = m_entries.find(key);
    return found == m_entries.end() ? defaultValue : static_cast<int>(std::strtol(found->second.c_str(), nullptr, 10));
}

double Property::getDouble(const std::string& key, double defaultValue) const
{
    const auto found = m_entries.find(key);
    return found == m_entries.end() ? defaultValue : textDouble(found->second.c_str());
}

bool Property::getSwitch(const std::string& key, bool defaultValue) const
{
    const auto found = m_entries.find(key);
    if (found == m_entries.end())
        return defaultValue;
    const std::string& v = found->second;
    return v == "true" || v == "TRUE" || v == "True";
}

void Property::setString(const std::string& key, const std::string& value)
{
    store(key, value);
}

void Property::setInt(const std::string& key, int value)
{
    store(key, std::to_string(value));
}

void Property::setDouble(const std::string& key, double value)
{
    store(key, doubleText(value, kDoubleDigits));
}

void Property::setSwitch(const std::string& key, bool value)
{
    store(key, value ? "true" : "false");
}

void Property::store(const std::string& key, const std::string& value)
{
    if (admitted(key, value))
        m_entries[key] = value;
}

void Property::strip(std::string& text, const std::string& characters)
{
    const std::string::size_type first = text.find_first_not_of(characters);
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    text = text.substr(first, text.find_last_not_of(characters) - first + 1);
}

} // namespace Misc
} // namespace ZOLT
