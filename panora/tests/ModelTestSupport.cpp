#include "ModelTestSupport.h"

#include "util/alloc.h"
#include "util/log.h"

#include <gtest/gtest.h>

#include <vector>

namespace modeltest {

std::string takeLog()
{
    std::vector<char> buffer(16384 + 1);
    getLogMsg(buffer.data(), int(buffer.size()));
    return buffer.data();
}

int failEachAllocation(const std::function<bool()>& create, const std::string& message)
{
    constexpr int kLimit = 10000;
    for (int failing = 0; failing < kLimit; ++failing) {
        takeLog();
        pxiFailAllocationAfter(failing);
        const bool made = create();
        pxiFailAllocationAfter(-1);
        if (made)
            return failing;
        EXPECT_NE(takeLog().find(message), std::string::npos) << "allocation " << failing << " failed silently";
    }
    ADD_FAILURE() << "still failing after " << kLimit << " allocations";
    return kLimit;
}

} // namespace modeltest
