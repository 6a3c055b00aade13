#pragma once
// A host program for the display runtime's tests. Linked into a test
// executable that exports its symbols (ENABLE_EXPORTS), it defines
// apiGetTime and apiDllOpen, and the runtime's calls of these names run here
// instead of in the runtime, as they run in the main program when it hosts
// the runtime. The other api* helpers stay the runtime's own.
//
//   qarn_add_test(my_test SOURCES ... LIBS Panora qarn_panora_test_host)
//   set_target_properties(my_test PROPERTIES ENABLE_EXPORTS ON)
//
// The clock lets a test move time by hand (view start times, blink clocks,
// stop timeouts); the library log shows which plug-ins the runtime opened.
// Both are safe to use while a view's data thread runs.
#include <string>
#include <vector>

namespace testhost {

// From setClock on, apiGetTime reports the set time, moved only by setClock
// and advanceClock, until useWallClock (the start: gettimeofday).
void setClock(double seconds);
void advanceClock(double seconds);
void useWallClock();
// Calls of apiGetTime so far.
long clockReads();

// The paths apiDllOpen was given, in call order ("" for NULL).
std::vector<std::string> openedLibraries();
void forgetOpenedLibraries();

} // namespace testhost

extern "C" {
// The host's definitions: a clock under the test's control, and a loader that
// logs every path and opens with immediate binding and local symbols
// (failures print "host apiDllOpen: <loader text>").
double apiGetTime(void);
void* apiDllOpen(const char* path);
}
