/*
 * Reads the source and build folders from QARN_SOURCE_DIR and QARN_BINARY_DIR on each call, with
 * "." when a variable is unset.
 */
#include "TestPaths.h"
#include <cstdlib>

namespace testpaths {

static std::string envOr(const char* name, const char* fallback)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string(fallback);
}

std::string sourceDir() { return envOr("QARN_SOURCE_DIR", "."); }
std::string binaryDir() { return envOr("QARN_BINARY_DIR", "."); }

} // namespace testpaths
