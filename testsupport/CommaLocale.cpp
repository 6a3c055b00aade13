#include "CommaLocale.h"

#include "TestCommand.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <locale>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define LOCALE_LEAK_SCOPE __lsan::ScopedDisabler leakScope
#else
#define LOCALE_LEAK_SCOPE do {} while (0)
#endif

namespace testlocale {

namespace {

// Compiling the locale takes seconds: it is compiled once into the build
// folder (when the tests know it) and shared by every test that needs it.
std::string compiledLocaleDir(const std::string& scratchDir, const char* name)
{
    namespace fs = std::filesystem;
    const char* binary = std::getenv("QARN_BINARY_DIR");
    const fs::path home = binary != nullptr ? fs::path(binary) / "test-locale" : fs::path(scratchDir) / "locale";
    std::error_code error;
    if (fs::exists(home / name, error))
        return home.string();
    // Compiled beside and moved in whole, so a test running at the same time
    // never sees half a locale.
    const fs::path building = home / ("building-" + std::to_string(getpid()));
    fs::create_directories(building, error);
    if (error)
        return std::string();
    int status = 0;
    testcmd::run("localedef -i de_DE -f UTF-8 " + testcmd::quoted((building / name).string()) + " >/dev/null 2>&1",
                 status);
    if (status == 0)
        fs::rename(building / name, home / name, error);
    fs::remove_all(building, error);
    return fs::exists(home / name, error) ? home.string() : std::string();
}

bool useCommaLocale(const std::string& scratchDir)
{
    // glibc keeps the locale search path for good; that is not our leak.
    LOCALE_LEAK_SCOPE;
    const char* name = "de_DE.UTF-8";
    if (!std::setlocale(LC_ALL, name)) {
        const std::string localeDir = compiledLocaleDir(scratchDir, name);
        if (localeDir.empty())
            return false;
        setenv("LOCPATH", localeDir.c_str(), 1);
        if (!std::setlocale(LC_ALL, name))
            return false;
    }
    try {
        std::locale::global(std::locale(name));
    } catch (...) {
        return false;
    }
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.1f", 0.5);
    return std::string(buffer) == "0,5";
}

} // namespace

CommaLocale::CommaLocale(const std::string& scratchDir)
    : mPreviousC(std::setlocale(LC_ALL, nullptr))
    , mPreviousGlobal(std::locale())
    , mActive(useCommaLocale(scratchDir))
{
}

CommaLocale::~CommaLocale()
{
    LOCALE_LEAK_SCOPE;
    // The C++ global first: setting it sets the C locale too, when it has a name.
    std::locale::global(mPreviousGlobal);
    std::setlocale(LC_ALL, mPreviousC.c_str());
}

} // namespace testlocale
