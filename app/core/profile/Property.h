#pragma once
#include <map>
#include <string>

namespace QARN {

struct XmlReadError;

// The program's settings: keys to texts in memory, kept in an XML file
// (root "QARN", one "Property" element with "id" and "value" per key).
// Typed getters convert on the way out; setters touch memory only, callers
// write the file with writeXmlFile() right after a change.
class Property {
public:
    static Property& instance();

    Property() = default;

    void setConfigFile(const std::string& path);

    // Merges the file into memory; a missing or broken file leaves memory
    // as it was. Always true.
    bool readXmlFile();
    bool readXmlFile(const std::string& path);
    // The same, telling why the file gave nothing.
    bool readXmlFile(const std::string& path, XmlReadError& error);
    // Replaces the file's content with all non-empty entries; false when the
    // file could not be written (the old file is then left untouched), and,
    // without a line, when the store has no file.
    bool writeXmlFile();
    bool writeXmlFile(const std::string& path);

    std::string getString(const std::string& key, const std::string& defaultValue) const;
    int getInt(const std::string& key, int defaultValue) const;
    double getDouble(const std::string& key, double defaultValue) const;
    bool getSwitch(const std::string& key, bool defaultValue) const;

    void setString(const std::string& key, const std::string& value);
    void setInt(const std::string& key, int value);
    void setDouble(const std::string& key, double value);
    void setSwitch(const std::string& key, bool value);

    static void strip(std::string& text, const std::string& characters);

    // Older "key = value" line format.
    bool readConfigFile();
    bool readConfigFile(const std::string& path);
    bool update();

private:
    bool readLines(const std::string& path, bool skipBlankAndComments);

    std::map<std::string, std::string> mEntries;
    std::string mConfigFile;
};

} // namespace QARN
