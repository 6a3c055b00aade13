/*
 * Implements the exported C wrappers on POSIX calls. A directory handle is a heap box around the
 * DIR stream: apiOpenDir creates it, apiReadDir reads from it, and apiCloseDir closes the stream
 * and frees the box. Loader calls return null on failure.
 */
#include "OsApi.h"

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <sys/time.h>

namespace {

// The box behind a directory handle.
struct DirectoryBox
{
    DIR* stream;
};

constexpr std::size_t kNameBufferSize = 256;

} // namespace

extern "C" {

double apiGetTime()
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
    return new DirectoryBox{stream};
}

int apiReadDir(void* handle, char* name)
{
    if (handle == nullptr || name == nullptr)
        return 0;
    auto* box = static_cast<DirectoryBox*>(handle);
    const dirent* entry = readdir(box->stream);
    if (entry == nullptr)
        return 0;
    // The name is cut at 255 characters so that it and its terminator fit the 256-byte buffer the
    // header requires.
    const std::size_t length = strnlen(entry->d_name, kNameBufferSize - 1);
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
    if (path == nullptr)
        return nullptr;
    // Clears any earlier loader error, so only an error from this dlopen is read below.
    dlerror();
    void* library = dlopen(path, RTLD_NOW | RTLD_GLOBAL);
    const char* error = dlerror();
    if (error != nullptr) {
        std::printf("Error dlopen: %s\n", error);
        if (library != nullptr)
            dlclose(library);
        return nullptr;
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
    if (handle == nullptr || name == nullptr)
        return nullptr;
    dlerror();
    void* address = dlsym(handle, name);
    // A symbol's address may itself be null, so failure is judged by dlerror rather than by the
    // address.
    if (dlerror() != nullptr)
        return nullptr;
    return address;
}

} // extern "C"
