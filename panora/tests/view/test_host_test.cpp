// A host that exports its own apiGetTime and apiDllOpen: the dynamic linker
// resolves every call of these names made through it (the runtime's own
// calls, a plug-in's) to the host, and the rest to the runtime.
#include "PanoraTestHost.h"
#include "TestCommand.h"
#include "TestTempDir.h"
#include "util/apiLinux.h"
#include "util/log.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kHostNames[] = {"apiGetTime", "apiDllOpen"};
const char* const kRuntimeNames[] = {"apiOpenDir", "apiReadDir", "apiCloseDir", "apiDllClose", "apiDllGetSymbol"};

std::string runtimePath()
{
    Dl_info info{};
    EXPECT_NE(dladdr(reinterpret_cast<void*>(&logMsg), &info), 0);
    return info.dli_fname != nullptr ? info.dli_fname : "";
}

// The runtime's own definition of a name (lookup within the runtime only).
void* runtimeDefinition(const char* name)
{
    void* runtime = dlopen(runtimePath().c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(runtime, nullptr);
    void* address = dlsym(runtime, name);
    dlclose(runtime);
    return address;
}

} // namespace

TEST(TestHost, ItsDefinitionsComeFirstInSymbolLookup)
{
    for (const char* name : kHostNames) {
        void* global = dlsym(RTLD_DEFAULT, name);
        ASSERT_NE(global, nullptr) << name << " is exported by the host";
        Dl_info info{};
        ASSERT_NE(dladdr(global, &info), 0);
        EXPECT_NE(std::string(info.dli_fname), runtimePath()) << name << " resolves to the host";
        void* own = runtimeDefinition(name);
        EXPECT_NE(own, nullptr) << "the runtime keeps a definition of " << name;
        EXPECT_NE(own, global) << name;
    }
    for (const char* name : kRuntimeNames)
        EXPECT_EQ(dlsym(RTLD_DEFAULT, name), runtimeDefinition(name)) << name << " stays the runtime's";
}

// What makes the runtime's own calls go to the host: its helpers are
// exported with default visibility and it is not bound symbolically, so the
// dynamic linker resolves its references in the global scope, host first.
TEST(TestHost, RuntimeLeavesItsHelpersToTheDynamicLinker)
{
    int status = 0;
    const std::string output = testcmd::run("readelf -W --dyn-syms -d " + testcmd::quoted(runtimePath()), status);
    ASSERT_EQ(status, 0) << output;
    EXPECT_EQ(output.find("SYMBOLIC"), std::string::npos) << "no DT_SYMBOLIC or DF_SYMBOLIC";
    std::istringstream lines(output);
    int exported = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string number, value, size, type, bind, visibility, index, name;
        fields >> number >> value >> size >> type >> bind >> visibility >> index >> name;
        if (name.rfind("api", 0) != 0)
            continue;
        EXPECT_EQ(type, "FUNC") << line;
        EXPECT_EQ(bind, "GLOBAL") << line;
        EXPECT_EQ(visibility, "DEFAULT") << line;
        EXPECT_NE(index, "UND") << line;
        ++exported;
    }
    EXPECT_EQ(exported, 7) << output;
}

TEST(TestHost, ClockIsTheTestsToSet)
{
    auto clock = reinterpret_cast<double (*)()>(dlsym(RTLD_DEFAULT, "apiGetTime"));
    ASSERT_NE(clock, nullptr);
    const long readsBefore = testhost::clockReads();
    const double before = testfs::wallClockSeconds();
    const double wall = clock();
    EXPECT_GE(wall, before);
    EXPECT_LE(wall, testfs::wallClockSeconds());

    testhost::setClock(1000.0);
    EXPECT_EQ(clock(), 1000.0);
    EXPECT_EQ(clock(), 1000.0) << "time stands still until the test moves it";
    testhost::advanceClock(0.25);
    EXPECT_EQ(clock(), 1000.25);
    testhost::useWallClock();
    EXPECT_GE(clock(), before);
    EXPECT_EQ(testhost::clockReads() - readsBefore, 5);
}

TEST(TestHost, LoaderLogsEveryOpen)
{
    auto open = reinterpret_cast<void* (*)(const char*)>(dlsym(RTLD_DEFAULT, "apiDllOpen"));
    ASSERT_NE(open, nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(open(nullptr), nullptr);
    EXPECT_EQ(open("/nonexistent/libPxdNothing.so"), nullptr);
    void* runtime = open(runtimePath().c_str());
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(runtime, nullptr);
    EXPECT_EQ(printed.rfind("host apiDllOpen: ", 0), 0u) << printed;
    EXPECT_EQ(testhost::openedLibraries(),
              (std::vector<std::string>{"", "/nonexistent/libPxdNothing.so", runtimePath()}));
    apiDllClose(runtime);
    testhost::forgetOpenedLibraries();
    EXPECT_TRUE(testhost::openedLibraries().empty());
}

// Entry points an editing host finds by name in the runtime: the
// rectangle's rotate actions, the render texture's parts, and the action
// and data block readers of every revision family.
TEST(TestHost, RuntimeExportsItsEntryPoints)
{
    std::vector<std::string> names = {"actionRect", "actionPoly", "fillRenderTexture", "pbufferInit",
                                      "pbufferEnable", "pbufferDisable", "pbufferDestroy"};
    for (const char* family : {"100", "101", "102", "107", "111", "113", "201", "202", "203", "204", "301", "302",
                               "303"}) {
        names.push_back(std::string("actionLoad_") + family);
        names.push_back(std::string("dataLoad_") + family);
    }
    for (const std::string& name : names)
        EXPECT_NE(runtimeDefinition(name.c_str()), nullptr) << name;
}
