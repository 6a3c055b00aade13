#pragma once
#include "XML/XmlElement.h"

#include <map>
#include <string>

namespace ZOLT {
namespace Misc {

// The SDK's settings store: dotted keys (case-sensitive, components split at
// ".") to text values, with typed getters and setters on a memory copy that
// is kept in a "Properties" XML file only when a caller writes it. In the
// file the dots become nesting: every component but the last names a group
// element, and a "Property" element carries the last one as "key" with its
// "value" attribute.
//
// Group names must be XML names (a letter, "_" or a UTF-8 byte first, then
// those, digits or "-") other than "Property", which marks an entry, keys
// and values must be UTF-8, and there are at most 254 groups. A setter
// refuses an entry that breaks these rules, reading skips it and writing
// leaves it out, each with one line: the file could not be read back.
// One thread only.
class Property
{
public:
    static Property& instance();

    Property() = default;

    // Stores the path and reads that file at once.
    void setConfigFile(const std::string& path);

    // Merges a file into the entries: keys in the file replace those in
    // memory, others stay. False (with memory unchanged) when the file cannot
    // be read or parsed. Prints each key read, never its value.
    bool readXmlFile(const std::string& path);
    bool readXmlFile();

    // Replaces the file's content with all entries, through a new file that
    // is renamed over the old one: a failed write leaves the old file whole.
    bool writeXmlFile(const std::string& path);
    bool writeXmlFile();

    // Reads one element of the file, and its children, below prefix.
    bool readElement(XML::XmlElement& element, std::string prefix);

    // The default when the key is absent; no getter inserts the key.
    std::string getString(const std::string& key, const std::string& defaultValue) const;
    // Base 10 as far as the text allows (0 for no number).
    int getInt(const std::string& key, int defaultValue) const;
    // strtod in the C locale, whatever the process locale.
    double getDouble(const std::string& key, double defaultValue) const;
    // True for "true", "TRUE" and "True" only.
    bool getSwitch(const std::string& key, bool defaultValue) const;

    // Memory only. Doubles are kept with six significant digits, as an
    // output stream prints them (1234567.0 becomes 1.23457e+06).
    void setString(const std::string& key, const std::string& value);
    void setInt(const std::string& key, int value);
    void setDouble(const std::string& key, double value);
    void setSwitch(const std::string& key, bool value);

    // Removes every character of the set from both ends of the text.
    static void strip(std::string& text, const std::string& characters);

private:
    void store(const std::string& key, const std::string& value);

    std::map<std::string, std::string> m_entries;
    std::string m_configFile;
};

} // namespace Misc
} // namespace ZOLT
