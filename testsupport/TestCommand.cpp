/*
 * Runs shell commands through popen, capturing standard output only, and builds single-quoted
 * shell arguments.
 */
#include "TestCommand.h"

#include <cstdio>

namespace testcmd {

std::string run(const std::string& command, int& status)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        status = -1;
        return out;
    }
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    // pclose gives the raw wait status, not the exit code.
    status = pclose(pipe);
    return out;
}

std::string quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

std::string runPython(const std::string& script, const std::string& arguments, int& status)
{
    return run("/usr/bin/python3 " + quoted(script) + " " + arguments, status);
}

} // namespace testcmd
