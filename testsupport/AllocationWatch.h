#pragma once
// What a piece of work asks of the heap, on any thread, through the
// sanitizer's allocator hooks. The test builds are sanitized; elsewhere the
// checks that need this skip themselves.
#include <cstddef>
#include <functional>

namespace testfs {

struct Allocations {
    int count;          // heap blocks asked for
    long long largest;  // the largest block asked for, in bytes
};

// Runs the work in every build; the figures are both -1 in a build without
// the hooks.
Allocations allocationsDuring(const std::function<void()>& work);
// The size of a heap block as allocated; 0 in a build without the hooks.
std::size_t allocatedBytes(const void* block);
// Whether the two above can answer.
bool haveAllocatorHooks();

} // namespace testfs
