/*
 * Builds the program name and its "major.minor.release" version from the class constants, and
 * prints a start-up banner to standard output. The banner shows the logo, the version string, the
 * build time and the working directory, framed by dashed rules.
 */
#include "Revision.h"

#include <cstdio>
#include <unistd.h>

namespace QARN {

std::string Revision::getName() { return "QARN"; }

std::string Revision::getRevisionNumber()
{
    return std::to_string(mMajor) + "." + std::to_string(mMinor) + "." + std::to_string(mRelease);
}

std::string Revision::getRevisionString() { return getName() + " " + getRevisionNumber(); }

// The macros hold the time this file was compiled, not the time the program starts.
std::string Revision::compileTime() { return std::string(__DATE__) + " " + __TIME__; }

void Revision::printHeader()
{
    static const char* const logo[] = {
        "          ___      _      ____   _   _",
        "         / _ \\    / \\    |  _ \\ | \\ | |",
        "        | | | |  / _ \\   | |_) ||  \\| |",
        "        | |_| | / ___ \\  |  _ < | |\\  |",
        "         \\__\\_\\/_/   \\_\\ |_| \\_\\|_| \\_|",
        "",
        "           engine data card debriefing",
        "        ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
        "",
    };
    const std::string rule(49, '-');

    char cwd[256];
    // When the directory cannot be read, for example a path longer than 255 characters, the banner
    // shows an empty CWD.
    if (getcwd(cwd, sizeof(cwd)) == nullptr)
        cwd[0] = '\0';

    std::printf("%s\n\n", rule.c_str());
    for (const char* line : logo)
        std::printf("%s\n", line);
    std::printf("\n");
    std::printf("                Version  : %s\n", getRevisionString().c_str());
    std::printf("                Compiled : %s\n", compileTime().c_str());
    std::printf("                CWD      : %s\n", cwd);
    std::printf("%s\n", rule.c_str());
    // Flushed so the banner shows up in full before any output that follows.
    std::fflush(stdout);
}

} // namespace QARN
