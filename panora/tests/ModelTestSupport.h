#pragma once
// Helpers of the display model's tests.
#include "elements/element.h"

#include <functional>
#include <string>
#include <vector>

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

// Deletes an element that is in no list (it heads a list of its own).
void freeElement(ELEMENT_STRUCT* element);
// A rectangle element with its corners in drawing order (lower-left,
// upper-left, upper-right, lower-right), handles built.
ELEMENT_STRUCT* makeRect(float xmin, float ymin, float xmax, float ymax);

// One handle as a test expects it.
struct HandleSpec {
    int id, kind;
    float x, y, dx, dy;
};
// Expects exactly these handles in this order, hit flags clear.
void expectHandles(const STICKY_STRUCT* first, const std::vector<HandleSpec>& expected);
// The box layout: handles 1 to 9, then the outline record 0.
std::vector<HandleSpec> boxHandles(float xmin, float ymin, float xmax, float ymax);

} // namespace modeltest
