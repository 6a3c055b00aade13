#pragma once
// Helpers of the display model's tests.
#include <functional>
#include <string>

namespace modeltest {

// What the runtime's log holds now (and empties it).
std::string takeLog();

// Makes the first, second, ... allocation of `create` fail in turn until it
// succeeds. `create` returns true when it made its record (and frees it
// again). Each failed attempt must log `message`. Returns the number of
// failed attempts (the allocations the function makes before its last);
// the leak check of the test process shows whether a failure left
// anything behind.
int failEachAllocation(const std::function<bool()>& create, const std::string& message);

} // namespace modeltest
