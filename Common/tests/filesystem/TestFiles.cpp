/*
 * Helpers for the file tests: a scratch folder made by mkdtemp and removed by a shell rm,
 * whole-file reads and writes, shell quoting, and a popen runner that the Python and locale
 * helpers go through.
 */
#include "TestFiles.h"

#include "TestPaths.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include <unistd.h>

namespace zolttest {

ScratchDir::ScratchDir()
{
    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp replaces the six X's in place, so the pattern becomes the folder's path; on failure
    // m_path stays empty and the destructor removes nothing.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zolt_files_XXXXXX";
    if (mkdtemp(&pattern[0]))
        m_path = pattern;
}

ScratchDir::~ScratchDir()
{
    if (!m_path.empty())
        std::system(("rm -rf " + quoted(m_path)).c_str());
}

std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string quoted(const std::string& text)
{
    std::string out = "'";
    // A quote cannot stand inside single quotes, so each one closes the quoting, adds an escaped
    // quote and reopens: it's becomes 'it'\''s'.
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string run(const std::string& command, int& status)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        status = -1;
        return out;
    }
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    // pclose yields the wait status rather than the bare exit code; callers only test it against
    // zero.
    status = pclose(pipe);
    return out;
}

std::string runPython(const std::string& script, const std::string& arguments, int& status)
{
    // Debian's interpreter: Pillow is installed for it, not for a virtual
    // environment that may come first on PATH.
    return run("/usr/bin/python3 " + quoted(testpaths::sourceDir() + "/Common/tests/" + script) + " " + arguments,
               status);
}

bool useCommaDecimalLocale(const std::string& dir)
{
    int status = 0;
    run("localedef -i de_DE -f UTF-8 " + quoted(dir + "/de_DE.UTF-8") + " 2>&1", status);
    if (status != 0)
        return false;
    // LOCPATH makes setlocale find the locale just built in dir.
    setenv("LOCPATH", dir.c_str(), 1);
    return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

} // namespace zolttest
