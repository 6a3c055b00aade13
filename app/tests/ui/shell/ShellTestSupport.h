#pragma once
// Per-case set-up for the shell's window tests: a home directory of the
// test's own and the program's options registered and parsed as start-up
// does it.
#include "../ProgramState.h"

#include "CmdLine.h"
#include "SetAside.h"
#include "StartUp.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// Writes `bytes` to `path` as they are.
inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Where a parser runs out of text that was cut short: just past its last
// byte, as the user is told it ("line 3, column 10").
inline QString endOf(const QByteArray& text)
{
    const int lastLine = text.lastIndexOf('\n') + 1;
    return QStringLiteral("line %1, column %2").arg(text.count('\n') + 1).arg(text.size() - lastLine + 1);
}

// Every name that a file at `path` could be set aside under holds a copy
// already, so that the file cannot be moved.
inline void takeEveryAsideName(const QString& path)
{
    writeBytes(path + ".unreadable", "copy 1");
    for (int copy = 2; copy <= QARN::kMaxAsideCopies; ++copy)
        writeBytes(path + ".unreadable-" + QString::number(copy), "copy " + QByteArray::number(copy));
}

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
