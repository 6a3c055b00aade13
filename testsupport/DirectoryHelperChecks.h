#pragma once
// Checks shared by the tests of every definition of the directory helpers
// (apiOpenDir, apiReadDir, apiCloseDir): the main program's and the display
// runtime's keep one contract. Include after gtest.
#include "TestTempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace testdirs {

struct DirectoryHelpers {
    void* (*open)(const char* path);
    int (*read)(void* handle, char* name);
    int (*close)(void* handle);
};

// Missing folders, plain files and NULL arguments give NULL or 0 and
// change nothing; a handle still closes after a refused read.
inline void expectRefusals(const DirectoryHelpers& api)
{
    testfs::TempDir dir("qarn_dirs");
    dir.write("plain");
    EXPECT_EQ(api.open((dir.path() / "missing").c_str()), nullptr);
    EXPECT_EQ(api.open((dir.path() / "plain").c_str()), nullptr) << "a file is not a directory";
    EXPECT_EQ(api.open(nullptr), nullptr);

    char name[256] = "unchanged";
    EXPECT_EQ(api.read(nullptr, name), 0);
    EXPECT_STREQ(name, "unchanged");
    EXPECT_EQ(api.close(nullptr), 0);

    void* handle = api.open(dir.path().c_str());
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(api.read(handle, nullptr), 0);
    EXPECT_EQ(api.close(handle), 1);
}

} // namespace testdirs
