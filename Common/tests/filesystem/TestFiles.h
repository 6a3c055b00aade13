#pragma once
// Scratch folders, raw file access and outside programs (the peers that
// check what libZOLT reads and writes) for the SDK's file tests.

#include <string>

namespace zolttest {

// A fresh folder below TMPDIR, removed with everything in it.
class ScratchDir
{
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

std::string readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::string& bytes);

// The text in single quotes for the shell.
std::string quoted(const std::string& text);
// Runs a shell command and returns its standard output; exit status in status.
std::string run(const std::string& command, int& status);
// Runs a Python script of the test sources with Debian's interpreter (where
// Pillow lives), arguments already quoted.
std::string runPython(const std::string& script, const std::string& arguments, int& status);

// Switches every locale category to a comma-decimal locale, built into dir
// with localedef; false when that cannot be done.
bool useCommaDecimalLocale(const std::string& dir);

} // namespace zolttest
