#pragma once
// Heap blocks of the display model. Every record, slot array and text that
// the model's create functions make comes from pxiAlloc, so a test can make
// one allocation fail and check that the create function frees what it had
// made and returns NULL.
#include <stddef.h>

extern "C" {

// A zero-filled block of `size` bytes (at least one byte is allocated), or
// NULL when memory runs out. Freed with free().
void* pxiAlloc(size_t size);

// A heap copy of `size` bytes, or NULL (also for a NULL source or size 0).
void* pxiDuplicate(const void* source, size_t size);

// Test hook: the next `successes` allocations succeed and the one after them
// fails; every later one succeeds again. A negative count (the start) never
// fails. Process-wide.
void pxiFailAllocationAfter(long successes);

} // extern "C"
