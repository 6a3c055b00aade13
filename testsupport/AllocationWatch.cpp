/*
 * Counts the heap blocks requested on any thread while a piece of work runs, through sanitizer
 * allocator hooks that are installed once. allocationsDuring resets the shared atomic counters,
 * sets the watching flag around the work and reads the figures back, while onMalloc updates them
 * from whichever thread allocates.
 */
#include "AllocationWatch.h"

#include <atomic>

// The sanitizer runtime's allocator hooks; weak, so that an unsanitized
// build links.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                         void (*)(const volatile void*)) __attribute__((weak));
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void*) __attribute__((weak));

namespace testfs {

namespace {

std::atomic<bool> watching{false};
std::atomic<int> count{0};
std::atomic<std::size_t> largest{0};

void onMalloc(const volatile void*, std::size_t size)
{
    if (!watching)
        return;
    ++count;
    std::size_t seen = largest;
    // A failed exchange reloads seen, so a larger size stored meanwhile by another thread is never
    // overwritten by a smaller one.
    while (size > seen && !largest.compare_exchange_weak(seen, size)) {
    }
}

void onFree(const volatile void*) {}

} // namespace

Allocations allocationsDuring(const std::function<void()>& work)
{
    // The runtime takes a few hook pairs at most: this one is installed once.
    static const bool installed =
        __sanitizer_install_malloc_and_free_hooks && __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
    // Without hooks the work still runs, and -1 marks both figures as unknown.
    if (!installed) {
        work();
        return {-1, -1};
    }
    // Reset before watching starts, so that a run never adds to the figures of the run before it.
    count = 0;
    largest = 0;
    watching = true;
    work();
    watching = false;
    return {count.load(), static_cast<long long>(largest.load())};
}

std::size_t allocatedBytes(const void* block)
{
    return __sanitizer_get_allocated_size ? __sanitizer_get_allocated_size(block) : 0;
}

bool haveAllocatorHooks()
{
    return __sanitizer_install_malloc_and_free_hooks && __sanitizer_get_allocated_size;
}

} // namespace testfs
