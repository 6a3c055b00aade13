/*
 * Checks the OS helpers against what the system itself reports. apiGetTime is compared with the
 * wall clock, and apiOpenDir, apiReadDir and apiCloseDir with std::filesystem. apiDllOpen,
 * apiDllGetSymbol and apiDllClose are tested through the probe library at OSAPI_PROBE_PATH, whose
 * exported functions are looked up and called. Those calls only work when the helpers' symbols are
 * visible from this executable. Directory cases build their trees in testfs::TempDir, so each
 * listing is known in advance.
 */
#include "OsApi.h"

#include "DirectoryHelperChecks.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

std::set<std::string> listWithApi(const fs::path& directory)
{
    // A set makes the comparison independent of order; the separate count catches an entry
    // returned twice, which the set alone would hide.
    std::set<std::string> names;
    void* handle = apiOpenDir(directory.c_str());
    EXPECT_NE(handle, nullptr);
    if (handle == nullptr)
        return names;
    // 256 bytes hold the 255-character name written by the long-name case plus its terminator.
    char name[256];
    int count = 0;
    while (apiReadDir(handle, name) == 1) {
        names.insert(name);
        ++count;
    }
    EXPECT_EQ(count, static_cast<int>(names.size())) << "an entry was reported twice";
    // Reading once more after the end must give 0 again, and closing must report 1.
    EXPECT_EQ(apiReadDir(handle, name), 0) << "the end stays the end";
    EXPECT_EQ(apiCloseDir(handle), 1);
    return names;
}

// What the file system itself reports, with the two dot entries.
std::set<std::string> listWithFilesystem(const fs::path& directory)
{
    // std::filesystem::directory_iterator never yields . and .., so they are seeded here to match
    // what apiReadDir returns.
    std::set<std::string> names{".", ".."};
    for (const auto& entry : fs::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

} // namespace

TEST(OsApiTime, FollowsTheWallClock)
{
    const double before = testfs::wallClockSeconds();
    const double value = apiGetTime();
    const double after = testfs::wallClockSeconds();
    EXPECT_GE(value, before);
    EXPECT_LE(value, after);
    // Microseconds are kept, not just whole seconds.
    bool fractional = false;
    // A single reading may land exactly on a whole second, so up to 50 readings are taken, and one
    // with a fractional part is enough.
    for (int i = 0; i < 50 && !fractional; ++i) {
        const double t = apiGetTime();
        fractional = t != std::floor(t);
    }
    EXPECT_TRUE(fractional);
}

// The interval between two readings lies within what the system clock saw
// around them: no bound on how long a loaded machine takes to wake up.
TEST(OsApiTime, MeasuresAnInterval)
{
    const double outerStart = testfs::wallClockSeconds();
    const double start = apiGetTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const double end = apiGetTime();
    const double outerEnd = testfs::wallClockSeconds();
    const double elapsed = end - start;
    // sleep_for waits at least the given time, so this lower bound holds however loaded the
    // machine is.
    EXPECT_GE(elapsed, 0.5);
    // The readings have microseconds; allow one for each rounding.
    EXPECT_LE(elapsed, outerEnd - outerStart + 2e-6);
}

TEST(OsApiDirectory, ListsEveryEntryWithTheDotEntries)
{
    testfs::TempDir dir("qarn_osapi");
    dir.write("alpha.CAN");
    dir.write("beta.txt");
    const std::set<std::string> names = listWithApi(dir.path());
    EXPECT_EQ(names, (std::set<std::string>{".", "..", "alpha.CAN", "beta.txt"}));
    EXPECT_EQ(names, listWithFilesystem(dir.path()));
}

TEST(OsApiDirectory, KeepsTheLongestPossibleName)
{
    testfs::TempDir dir("qarn_osapi");
    // 255 characters fill name[256] in listWithApi up to its terminator; the subdirectory shows
    // that directories are listed too.
    const std::string longName(255, 'n');
    dir.write(longName);
    fs::create_directory(dir.path() / "sub");
    const std::set<std::string> names = listWithApi(dir.path());
    EXPECT_EQ(names, (std::set<std::string>{".", "..", longName, "sub"}));
}

TEST(OsApiDirectory, RefusesMissingDirectoriesAndNullArguments)
{
    testdirs::expectRefusals({&apiOpenDir, &apiReadDir, &apiCloseDir});
}

TEST(OsApiLibrary, OpenReportsLoaderFailures)
{
    testfs::TempDir dir("qarn_osapi");
    dir.write("notalibrary.so", "just text, no ELF header");
    struct Case
    {
        std::string path;
        bool message;
    };
    // A file that is not a library and a file that does not exist must both make the open fail
    // with a message.
    const Case cases[] = {
        {(dir.path() / "notalibrary.so").string(), true},
        {(dir.path() / "missing.so").string(), true},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        void* handle = apiDllOpen(c.path.c_str());
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(handle, nullptr) << c.path;
        // rfind from position 0 can only match at the start, so this checks the prefix.
        EXPECT_EQ(output.rfind("Error dlopen: ", 0), 0u) << output;
        EXPECT_NE(output.find(c.path), std::string::npos) << "the loader's text names the file: " << output;
        EXPECT_EQ(output.back(), '\n');
        EXPECT_EQ(output.find('\n'), output.size() - 1) << "one line only";
    }

    testing::internal::CaptureStdout();
    // Unlike the two loader failures, a null path gives null and prints nothing.
    EXPECT_EQ(apiDllOpen(nullptr), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(OsApiLibrary, NullHandlesAndUnknownSymbolsGiveNullSilently)
{
    // The capture spans every call, so a line printed by any null argument or by the unknown
    // symbol fails the final check.
    testing::internal::CaptureStdout();
    EXPECT_EQ(apiDllGetSymbol(nullptr, "probeGetTime"), nullptr);
    EXPECT_EQ(apiDllClose(nullptr), 0);
    void* library = apiDllOpen(OSAPI_PROBE_PATH);
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(apiDllGetSymbol(library, nullptr), nullptr);
    EXPECT_EQ(apiDllGetSymbol(library, "noSuchSymbolInTheProbe"), nullptr);
    EXPECT_EQ(apiDllClose(library), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// The probe library calls the helpers without linking them: they resolve
// from this executable only because it exports them.
TEST(OsApiLibrary, LoadedLibraryResolvesTheHelpersFromTheHost)
{
    void* library = apiDllOpen(OSAPI_PROBE_PATH);
    ASSERT_NE(library, nullptr);

    using AddressFn = void* (*)();
    using TimeFn = double (*)();
    using ListFn = int (*)(const char*, char*, int);
    auto address = reinterpret_cast<AddressFn>(apiDllGetSymbol(library, "probeGetTimeAddress"));
    auto getTime = reinterpret_cast<TimeFn>(apiDllGetSymbol(library, "probeGetTime"));
    auto list = reinterpret_cast<ListFn>(apiDllGetSymbol(library, "probeListDirectory"));
    ASSERT_NE(address, nullptr);
    ASSERT_NE(getTime, nullptr);
    ASSERT_NE(list, nullptr);

    // Equal addresses show that the probe's apiGetTime is bound to this executable's own function.
    EXPECT_EQ(address(), reinterpret_cast<void*>(&apiGetTime));

    const double before = testfs::wallClockSeconds();
    const double seen = getTime();
    EXPECT_GE(seen, before);
    EXPECT_LE(seen, testfs::wallClockSeconds());

    testfs::TempDir dir("qarn_osapi");
    dir.write("one");
    dir.write("two");
    char listing[4096];
    // 4 counts the two dot entries plus one and two; the listing is parsed line by line into a
    // set.
    ASSERT_EQ(list(dir.path().c_str(), listing, sizeof listing), 4);
    std::set<std::string> names;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);)
        names.insert(line);
    EXPECT_EQ(names, listWithFilesystem(dir.path()));
    // A directory that does not open makes the probe return -1 before anything is written to the
    // buffer.
    EXPECT_EQ(list((dir.path() / "missing").c_str(), listing, sizeof listing), -1);

    EXPECT_EQ(apiDllClose(library), 0);
}

TEST(OsApiLibrary, OpenMakesTheLibrarysSymbolsGlobal)
{
    // This check only holds while the probe is not yet resident in the process.
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "probeListDirectory"), nullptr) << "not loaded yet";
    void* library = apiDllOpen(OSAPI_PROBE_PATH);
    ASSERT_NE(library, nullptr);
    // Visible to every later lookup, not only through the handle.
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "probeListDirectory"), apiDllGetSymbol(library, "probeListDirectory"));
    apiDllClose(library);
}
