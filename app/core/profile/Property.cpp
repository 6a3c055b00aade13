/*
 * Keeps the program's settings as a map of key to text, loaded from an XML file of Property
 * elements or from the older "key = value" line format, and written back only as XML. mConfigFile,
 * set by setConfigFile() or readConfigFile(), is the path used by the read, write and update calls
 * that take no path. Typed getters parse the stored text on each call and setters format into
 * text, decimals always with a point; nothing reaches disk until writeXmlFile() is called.
 */
#include "Property.h"
#include "BoundedFile.h"
#include "XmlHandler.h"

#include <QDomDocument>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <locale>
#include <sstream>

namespace QARN {

namespace {

// Settings files move between machines and languages: numbers are always
// read and written with a point, whatever the process locale says.
locale_t cNumericLocale()
{
    // Created on the first call and kept for the process; with it, strtod_l reads "1.5" whole even
    // where the process locale expects a comma.
    static locale_t locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

} // namespace

Property& Property::instance()
{
    // Built on the first call and shared by every caller of instance().
    static Property property;
    return property;
}

void Property::setConfigFile(const std::string& path)
{
    mConfigFile = path;
}

bool Property::readXmlFile()
{
    return readXmlFile(mConfigFile);
}

bool Property::readXmlFile(const std::string& path)
{
    XmlReadError error;
    return readXmlFile(path, error);
}

bool Property::readXmlFile(const std::string& path, XmlReadError& error)
{
    XmlHandler xml;
    QDomDocument document;
    // The result is only printed: a failed read leaves the document empty, the loop finds no
    // children and memory keeps its entries.
    const bool ok = xml.xmlReadFile(document, QString::fromUtf8(path.c_str()), error);
    printf("readXmlFile <%s> %d\n", path.c_str(), ok ? 1 : 0);

    QDomElement root = document.documentElement();
    // Later elements with the same id overwrite earlier ones; keys absent from the file keep their
    // values.
    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (!node.isElement() || node.nodeName() != QLatin1String("Property"))
            continue;
        QDomNamedNodeMap attributes = node.attributes();
        const std::string key = xml.xmlGetStdStringAttribute(attributes, QStringLiteral("id"), std::string());
        mEntries[key] = xml.xmlGetStdStringAttribute(attributes, QStringLiteral("value"), std::string());
    }
    return true;
}

bool Property::writeXmlFile()
{
    // A store without a file (no data directory, or a file that could not
    // be set aside) keeps its keys in memory only.
    if (mConfigFile.empty())
        return false;
    return writeXmlFile(mConfigFile);
}

bool Property::writeXmlFile(const std::string& path)
{
    XmlHandler xml;
    QDomDocument document;
    QDomElement root = xml.xmlCreateElement(document, document, QStringLiteral("QARN"));
    for (const auto& entry : mEntries) {
        // An entry set to the empty text stays in memory but is left out of the file.
        if (entry.second.empty())
            continue;
        QDomElement element = xml.xmlCreateElement(document, root, QStringLiteral("Property"));
        xml.xmlCreateAttribute(document, element, QStringLiteral("id"), entry.first);
        xml.xmlCreateAttribute(document, element, QStringLiteral("value"), entry.second);
    }
    return xml.xmlWriteFile(document, QString::fromUtf8(path.c_str()));
}

std::string Property::getString(const std::string& key, const std::string& defaultValue) const
{
    auto it = mEntries.find(key);
    return it == mEntries.end() ? defaultValue : it->second;
}

int Property::getInt(const std::string& key, int defaultValue) const
{
    auto it = mEntries.find(key);
    if (it == mEntries.end())
        return defaultValue;
    // Text that is not a number gives 0 and trailing text is ignored ("12abc" gives 12);
    // "3000000000" clamps to INT_MAX.
    long long value = std::strtoll(it->second.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

double Property::getDouble(const std::string& key, double defaultValue) const
{
    auto it = mEntries.find(key);
    if (it == mEntries.end())
        return defaultValue;
    // "0,5" gives 0, since parsing stops at the comma.
    return strtod_l(it->second.c_str(), nullptr, cNumericLocale());
}

bool Property::getSwitch(const std::string& key, bool defaultValue) const
{
    auto it = mEntries.find(key);
    if (it == mEntries.end())
        return defaultValue;
    // Only these three spellings are true; "1" or "yes" give false, not the default.
    return it->second == "true" || it->second == "TRUE" || it->second == "True";
}

void Property::setString(const std::string& key, const std::string& value)
{
    mEntries[key] = value;
}

void Property::setInt(const std::string& key, int value)
{
    mEntries[key] = std::to_string(value);
}

void Property::setDouble(const std::string& key, double value)
{
    std::ostringstream stream;
    // Classic locale so getDouble reads it back; the default precision keeps six significant
    // digits, so 3.14159265 is stored as "3.14159".
    stream.imbue(std::locale::classic());
    stream << value;
    mEntries[key] = stream.str();
}

void Property::setSwitch(const std::string& key, bool value)
{
    mEntries[key] = value ? "true" : "false";
}

// Removes any of `characters` from both ends; text made only of them becomes empty, e.g. " \"a b\"
// " with " \t\"" gives "a b".
void Property::strip(std::string& text, const std::string& characters)
{
    const std::string::size_type first = text.find_first_not_of(characters);
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    const std::string::size_type last = text.find_last_not_of(characters);
    text = text.substr(first, last - first + 1);
}

bool Property::readConfigFile()
{
    return readConfigFile(mConfigFile);
}

bool Property::readConfigFile(const std::string& path)
{
    // Remembered even when the read fails, so later writes and update() use this path.
    mConfigFile = path;
    return readLines(path, true);
}

bool Property::update()
{
    // Blank and comment lines are not skipped here: "# x = 1" becomes the key "# x".
    return readLines(mConfigFile, false);
}

bool Property::readLines(const std::string& path, bool skipBlankAndComments)
{
    // Only a regular file (a directory would read as empty and wipe the
    // entries, a pipe would block), and no larger than a settings file.
    QByteArray bytes;
    if (readBoundedFile(QString::fromStdString(path), XmlHandler::kMaxFileSize, bytes) != FileRead::Read)
        return false;
    // Cleared only after a successful read, which then replaces every entry, unlike the merging
    // XML read.
    mEntries.clear();
    std::istringstream lines(bytes.toStdString());
    bytes.clear();
    std::string line;
    while (std::getline(lines, line)) {
        strip(line, " \t");
        if (skipBlankAndComments && (line.empty() || line[0] == '#' || line[0] == ';'))
            continue;
        const std::string::size_type equals = line.find('=');
        // A line without "=" becomes a key with an empty value; quotes are stripped from values
        // only.
        std::string key = line.substr(0, equals);
        std::string value = equals == std::string::npos ? std::string() : line.substr(equals + 1);
        strip(key, " \t");
        strip(value, " \t\"");
        mEntries[key] = value;
    }
    return true;
}

} // namespace QARN
