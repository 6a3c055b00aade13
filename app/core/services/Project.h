#pragma once

#include <map>
#include <string>

namespace QARN {

struct XmlReadError;

// The user's choice of parameters, kept in a project file of its own (by
// default "CurrentProject.xml" in the data directory). The selection itself
// lives in the profile's parameters; the name table bridges a file to those
// flags. CAN properties are carried through from file to file unchanged.
class Project
{
public:
    static Project& instance();

    // Writes the profile's current selection and the CAN properties; false
    // when the file could not be written completely (the old file is kept).
    bool saveProject(const std::string& path);
    // Replaces both tables with the file's content and selects the named
    // parameters; false (tables empty, selection untouched) when the file is
    // missing or not XML.
    bool readProject(const std::string& path);
    // The same, telling why a read failed.
    bool readProject(const std::string& path, XmlReadError& error);
    // Empties both tables and deselects every parameter.
    void clear();
    // Whether the file reads as XML whose root is "QarnProject" (what
    // saveProject writes); readProject itself takes any XML file.
    static bool isProjectFile(const std::string& path);
    // Selects exactly the profile's parameters whose path is in the name table.
    void setProfileData();

    void setCanProperties(std::map<std::string, std::string> properties);
    std::map<std::string, std::string> canProperties() const;

    // Tests only: empties both tables, as a new process has them, and unlike
    // clear() leaves the profile's selection alone. Test programs run many
    // cases in one process; the program itself never calls this.
    static void resetForTests();

private:
    Project() = default;
    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;
    Project& operator=(Project&&) = default;  // resetForTests() only

    std::map<std::string, int> mParameters; // selected parameter paths; values always 0
    std::map<std::string, std::string> mCanProperties;
};

} // namespace QARN
