// The allocation watch runs the work it is given in every build, and counts
// what the work asks of the heap where the sanitizer's hooks are there.
#include "AllocationWatch.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(AllocationWatch, RunsTheWorkInEveryBuild)
{
    int runs = 0;
    const testfs::Allocations seen = testfs::allocationsDuring([&] {
        ++runs;
        void* volatile block = std::malloc(1000);
        std::free(block);
    });
    EXPECT_EQ(runs, 1);
    if (!testfs::haveAllocatorHooks()) {
        EXPECT_EQ(seen.count, -1);
        EXPECT_EQ(seen.largest, -1);
        return;
    }
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(seen.largest, 1000);
}
