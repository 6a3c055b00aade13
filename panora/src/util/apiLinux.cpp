/*
 * Supplies the default Linux definitions of the runtime's system helpers. Wall time comes from
 * gettimeofday, directory listing goes through a heap box around a DIR stream, shared libraries
 * through dlopen and dlsym, and the GL context from GLX. A directory handle goes open, any reads,
 * close; only apiCloseDir frees its box and stream.
 */
#include "util/apiLinux.h"

#include <GL/glx.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <new>
#include <sys/time.h>

namespace {

// The box behind a directory handle.
struct DirectoryBox {
    DIR* stream;
};

constexpr size_t kNameCapacity = 256;

// Used only to print pointers with %x; the high half of a 64-bit pointer is dropped.
unsigned low32(const void* pointer)
{
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(pointer));
}

} // namespace

extern "C" {

double apiGetTime(void)
{
    timeval now{};
    gettimeofday(&now, nullptr);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_usec) * 1e-6;
}

void* apiOpenDir(const char* path)
{
    if (path == nullptr)
        return nullptr;
    DIR* stream = opendir(path);
    if (stream == nullptr)
        return nullptr;
    // If the box cannot be allocated, the stream is closed and NULL is returned, so nothing is
    // left open.
    auto* box = new (std::nothrow) DirectoryBox{stream};
    if (box == nullptr)
        closedir(stream);
    return box;
}

int apiReadDir(void* handle, char* name)
{
    if (handle == nullptr || name == nullptr)
        return 0;
    const dirent* entry = readdir(static_cast<DirectoryBox*>(handle)->stream);
    if (entry == nullptr)
        return 0;
    // At most 255 characters are copied, so the name and its terminator fit the 256 bytes.
    const size_t length = strnlen(entry->d_name, kNameCapacity - 1);
    std::memcpy(name, entry->d_name, length);
    name[length] = '\0';
    return 1;
}

int apiCloseDir(void* handle)
{
    if (handle == nullptr)
        return 0;
    auto* box = static_cast<DirectoryBox*>(handle);
    closedir(box->stream);
    delete box;
    return 1;
}

void* apiDllOpen(const char* path)
{
    if (path == nullptr) {
        std::printf("apiDllOpen: path = NULL\n");
        return nullptr;
    }
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* error = dlerror();
        // Prints the loader's error text when there is one, otherwise the path.
        std::printf("apiDllOpen: %s\n", error != nullptr ? error : path);
    }
    return library;
}

int apiDllClose(void* handle)
{
    if (handle != nullptr)
        dlclose(handle);
    return 0;
}

void* apiDllGetSymbol(void* handle, const char* name)
{
    if (handle == nullptr || name == nullptr) {
        std::printf("apiDllGetSymbol: handle 0x%x symbol 0x%x\n", low32(handle), low32(name));
        return nullptr;
    }
    // dlerror is cleared first because a symbol may resolve to NULL; only an error reported after
    // dlsym marks a failure.
    dlerror();
    void* address = dlsym(handle, name);
    const char* error = dlerror();
    if (error != nullptr) {
        std::printf("apiDllGetSymbol: %s\n", error);
        return nullptr;
    }
    return address;
}

void* getGlContext(void)
{
    return glXGetCurrentContext();
}

} // extern "C"
