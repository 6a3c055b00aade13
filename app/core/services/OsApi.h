#pragma once

// Thin wrappers over the wall clock, directory listing and the dynamic
// loader. The program exports them so that libraries loaded into it (the
// display runtime and its plug-ins) resolve these definitions from the host.

#if defined(__GNUC__)
#define QARN_OSAPI_EXPORT __attribute__((visibility("default")))
#else
#define QARN_OSAPI_EXPORT
#endif

extern "C" {

// Wall-clock seconds since the Unix epoch, microsecond resolution.
QARN_OSAPI_EXPORT double apiGetTime();

// Directory listing over an opaque handle; apiCloseDir releases the handle.
QARN_OSAPI_EXPORT void* apiOpenDir(const char* path);
// `name` must hold at least 256 bytes; longer entry names are cut to 255.
QARN_OSAPI_EXPORT int apiReadDir(void* handle, char* name);
QARN_OSAPI_EXPORT int apiCloseDir(void* handle);

// Dynamic loader: libraries open with immediate binding and global symbols.
QARN_OSAPI_EXPORT void* apiDllOpen(const char* path);
QARN_OSAPI_EXPORT int apiDllClose(void* handle);
QARN_OSAPI_EXPORT void* apiDllGetSymbol(void* handle, const char* name);

} // extern "C"
