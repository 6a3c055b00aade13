/*
 * Allocates model memory with calloc, behind a process-wide countdown that a test sets to make
 * exactly one allocation fail.
 */
#include "util/alloc.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<long> allocationsBeforeFailure{-1};

// The countdown is lowered atomically while it is not negative, and the call that takes it from 0
// to -1 fails. E.g. after pxiFailAllocationAfter(2) the third call fails and the fourth sees -1.
bool failThisAllocation()
{
    long left = allocationsBeforeFailure.load(std::memory_order_relaxed);
    while (left >= 0) {
        if (allocationsBeforeFailure.compare_exchange_weak(left, left - 1, std::memory_order_relaxed))
            return left == 0;
    }
    return false;
}

} // namespace

extern "C" {

void* pxiAlloc(size_t size)
{
    if (failThisAllocation())
        return nullptr;
    // Size 0 is raised to 1 so calloc is never asked for zero bytes.
    return std::calloc(1, size > 0 ? size : 1);
}

void* pxiDuplicate(const void* source, size_t size)
{
    if (!source || size == 0)
        return nullptr;
    void* copy = pxiAlloc(size);
    if (copy)
        std::memcpy(copy, source, size);
    return copy;
}

void pxiFailAllocationAfter(long successes)
{
    allocationsBeforeFailure.store(successes < 0 ? -1 : successes, std::memory_order_relaxed);
}

} // extern "C"
