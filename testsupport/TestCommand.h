#pragma once
// Running outside programs (reference tools, Python scripts) from tests.
#include <string>

namespace testcmd {

// Runs a shell command and returns what it printed on standard output;
// `status` gets pclose's status (-1 when the command could not start).
std::string run(const std::string& command, int& status);

// `text` in single quotes for the shell.
std::string quoted(const std::string& text);

// Runs /usr/bin/python3 (Debian's, with Debian's modules) on a script with
// the given (already quoted) arguments.
std::string runPython(const std::string& script, const std::string& arguments, int& status);

} // namespace testcmd
