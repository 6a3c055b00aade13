// The runtime's own OS helpers, as every host that does not replace them gets them.
#include "util/apiLinux.h"

#include "DirectoryHelperChecks.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <dlfcn.h>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The entries as the C library lists them, in its order.
std::vector<std::string> readdirOrder(const fs::path& directory)
{
    std::vector<std::string> names;
    DIR* stream = opendir(directory.c_str());
    // Reads until readdir returns null, keeping "." and ".." where they come, so the result is the
    // reference order that apiOrder must match.
    while (const dirent* entry = readdir(stream))
        names.emplace_back(entry->d_name);
    closedir(stream);
    return names;
}

// Lists the same directory through the runtime's functions: apiReadDir returns 1 for each name it
// copies into the buffer, and anything else ends the loop.
std::vector<std::string> apiOrder(const fs::path& directory)
{
    std::vector<std::string> names;
    void* handle = apiOpenDir(directory.c_str());
    EXPECT_NE(handle, nullptr);
    // 256 bytes hold the longest entry name, 255 characters, plus its terminator; the wide-name
    // check further down relies on this size.
    char name[256];
    while (apiReadDir(handle, name) == 1)
        names.emplace_back(name);
    EXPECT_EQ(apiReadDir(handle, name), 0) << "the end stays the end";
    // The handle is freed here: the leak check of this test would report it otherwise.
    EXPECT_EQ(apiCloseDir(handle), 1);
    return names;
}

// Formats a pointer the way the expected messages show it: the value cast to unsigned int, in
// lowercase hex after 0x, so null gives 0x0; at most ten characters plus the terminator fit in 16
// bytes.
std::string hex32(const void* pointer)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(reinterpret_cast<uintptr_t>(pointer)));
    return text;
}

} // namespace

TEST(RuntimeApi, TimeIsTheWallClock)
{
    // apiGetTime is read between two readings of the test clock, so it must count seconds on the
    // same wall clock.
    const double before = testfs::wallClockSeconds();
    const double now = apiGetTime();
    EXPECT_GE(now, before);
    EXPECT_LE(now, testfs::wallClockSeconds());
}

TEST(RuntimeApi, ListsADirectoryInFileSystemOrder)
{
    testfs::TempDir dir("panora_api");
    dir.write("only.file");
    const std::vector<std::string> names = apiOrder(dir.path());
    // The runtime's listing must keep readdir's order rather than sort it, and keep the dot
    // entries, so one file gives three names.
    EXPECT_EQ(names, readdirOrder(dir.path()));
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), (std::set<std::string>{".", "..", "only.file"}));

    testfs::TempDir wide("panora_api");
    // A 255-character name fills the caller's buffer up to the terminator, so any cut-off name
    // would fail the search.
    const std::string longest(255, 'n');
    wide.write(longest);
    const std::vector<std::string> wideNames = apiOrder(wide.path());
    EXPECT_NE(std::find(wideNames.begin(), wideNames.end(), longest), wideNames.end());
}

TEST(RuntimeApi, DirectoryFunctionsRefuseWhatTheyCannotUse)
{
    testdirs::expectRefusals({&apiOpenDir, &apiReadDir, &apiCloseDir});
}

TEST(RuntimeApi, OpensLibrariesWithLocalSymbols)
{
    testing::internal::CaptureStdout();
    void* library = apiDllOpen(PANORA_API_PROBE);
    ASSERT_NE(library, nullptr);
    using Answer = int (*)();
    auto answer = reinterpret_cast<Answer>(apiDllGetSymbol(library, "panoraProbeAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    // Local binding: the library's symbols stay out of the global scope.
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "panoraProbeAnswer"), nullptr);
    EXPECT_EQ(apiDllClose(library), 0);
    // RTLD_NOLOAD returns a handle only if the library is still loaded, so a null result shows
    // that apiDllClose really unloaded it.
    EXPECT_EQ(dlopen(PANORA_API_PROBE, RTLD_NOW | RTLD_NOLOAD), nullptr) << "unloaded";
    EXPECT_EQ(apiDllClose(nullptr), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "success is silent";
}

TEST(RuntimeApi, LoaderFailuresPrintTheirReason)
{
    testfs::TempDir dir("panora_api");
    dir.write("text.so", "no ELF header here");
    // Two different loader failures, a file that is not an ELF object and one that does not exist,
    // must each print one line that starts with the function name and carries the loader's reason,
    // which names the path.
    for (const fs::path& path : {dir.path() / "text.so", dir.path() / "missing.so"}) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(apiDllOpen(path.c_str()), nullptr);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed.rfind("apiDllOpen: ", 0), 0u) << printed;
        EXPECT_NE(printed.find(path.string()), std::string::npos) << "the loader's text names the file: " << printed;
        // The first line feed being the last character means exactly one line.
        EXPECT_EQ(printed.find('\n'), printed.size() - 1) << "one line";
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(apiDllOpen(nullptr), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "apiDllOpen: path = NULL\n");
}

TEST(RuntimeApi, SymbolLookupFailuresPrintTheirReason)
{
    void* library = apiDllOpen(PANORA_API_PROBE);
    ASSERT_NE(library, nullptr);
    const char* symbol = "panoraProbeAnswer";

    testing::internal::CaptureStdout();
    // A null handle or a null symbol name gives an exact message with both pointers in hex32 form;
    // a missing symbol only needs the prefix and its name, since the rest is loader text.
    EXPECT_EQ(apiDllGetSymbol(nullptr, symbol), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "apiDllGetSymbol: handle 0x0 symbol " + hex32(symbol) + "\n");

    testing::internal::CaptureStdout();
    EXPECT_EQ(apiDllGetSymbol(library, nullptr), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "apiDllGetSymbol: handle " + hex32(library) + " symbol 0x0\n");

    testing::internal::CaptureStdout();
    EXPECT_EQ(apiDllGetSymbol(library, "noSuchSymbol"), nullptr);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.rfind("apiDllGetSymbol: ", 0), 0u) << printed;
    EXPECT_NE(printed.find("noSuchSymbol"), std::string::npos) << printed;

    apiDllClose(library);
}

TEST(RuntimeApi, NoGlContextOutsideADraw)
{
    // No draw is running in this test, so the current context must be null.
    EXPECT_EQ(getGlContext(), nullptr);
}
