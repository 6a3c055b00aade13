#pragma once
// Operating-system helpers of the runtime: wall clock, directory listing,
// shared libraries and the current GL context.
//
// The runtime calls the api* functions by name through the dynamic linker
// (default visibility, no symbolic binding), so a host program that exports
// functions of the same names and signatures replaces them: the main program
// does, and so does the test host of the runtime's tests. The definitions
// here serve every other host.

extern "C" {

// Wall-clock seconds (gettimeofday: seconds + microseconds * 1e-6).
double apiGetTime(void);

// Opens a directory; the handle is a box around the stream, NULL when the
// directory cannot be opened.
void* apiOpenDir(const char* path);
// Writes the next entry's name (at most 255 characters, terminated) into
// `name`, which holds 256 bytes, and returns 1; returns 0 at the end or for
// NULL arguments. File-system order, "." and ".." included.
int apiReadDir(void* handle, char* name);
// Closes the stream and frees the handle; returns 1, or 0 for NULL.
int apiCloseDir(void* handle);

// Loads a shared library with immediate binding and local symbols. Failures
// print "apiDllOpen: <loader text>" and give NULL.
void* apiDllOpen(const char* path);
// Unloads a non-NULL handle; returns 0.
int apiDllClose(void* handle);
// The address of a symbol, or NULL with a printed message.
void* apiDllGetSymbol(void* handle, const char* name);

// The current GLX context, NULL when none is current on this thread.
void* getGlContext(void);

} // extern "C"
