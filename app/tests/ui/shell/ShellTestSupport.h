#pragma once
// Per-case set-up for the shell's window tests: a home directory of the
// test's own and the program's options registered and parsed as start-up
// does it.
#include "../ProgramState.h"

#include "CmdLine.h"
#include "StartUp.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>
#include <vector>

namespace shelltest {

// A home of the test's own, with the program's state as a new process has
// it: a case starts the program afresh there.
class Home
{
public:
    Home()
    {
        programstate::reset();
        setenv("HOME", mDir.path().toUtf8().constData(), 1);
    }
    QString path() const { return mDir.path(); }
    QString dataPath() const { return mDir.path() + "/QARN/data/"; }

    // Writes a settings file holding the given keys before start-up reads it.
    void writeSettings(const std::vector<std::pair<std::string, std::string>>& entries) const
    {
        QDir().mkpath(dataPath());
        QFile file(dataPath() + "QARN.ini");
        file.open(QIODevice::WriteOnly);
        QByteArray text = "<QARN>\n";
        for (const auto& entry : entries)
            text += "    <Property id=\"" + QByteArray::fromStdString(entry.first) + "\" value=\"" +
                    QByteArray::fromStdString(entry.second) + "\"/>\n";
        text += "</QARN>\n";
        file.write(text);
    }

private:
    QTemporaryDir mDir;
};

// Registers the options and parses `arguments` (without the program name).
inline void parseArguments(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "QARN");
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    QARN::StartUp::registerOptions();
    QARN::StartUp::parseOptions(static_cast<int>(argv.size()), argv.data());
}

} // namespace shelltest
