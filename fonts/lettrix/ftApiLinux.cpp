/*
 * Supplies the Linux side of the operating-system layer: GLX for the current context, POSIX
 * directory reading, and stat for file types. A directory handle is a malloc'd wrapper around a
 * DIR, which ftApiCloseDir closes and frees.
 */
#include "ftApi.h"

#include <GL/glx.h>
#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

namespace {
struct DirHandle {
    DIR* dir;
};
} // namespace

void* ftApiGetGlContext(void)
{
    return reinterpret_cast<void*>(glXGetCurrentContext());
}

void* ftApiOpenDir(const char* path)
{
    if (!path)
        return nullptr;
    DIR* dir = opendir(path);
    if (!dir)
        return nullptr;
    DirHandle* handle = static_cast<DirHandle*>(std::malloc(sizeof(DirHandle)));
    if (!handle) {
        closedir(dir);
        return nullptr;
    }
    handle->dir = dir;
    return handle;
}

int ftApiReadDir(void* handle, char* name)
{
    if (!handle || !name)
        return 0;
    // The entry readdir returns may be overwritten by the next call, so its name is copied out at
    // once.
    const dirent* entry = readdir(static_cast<DirHandle*>(handle)->dir);
    if (!entry)
        return 0;
    // A name fits in 255 bytes and its terminator.
    const std::size_t length = strnlen(entry->d_name, 255);
    std::memcpy(name, entry->d_name, length);
    name[length] = '\0';
    return 1;
}

int ftApiCloseDir(void* handle)
{
    if (!handle)
        return 0;
    closedir(static_cast<DirHandle*>(handle)->dir);
    std::free(handle);
    return 1;
}

int ftApiIsRegularFile(const char* path)
{
    struct stat info;
    // stat follows symbolic links, so a link to a regular file also counts.
    return path && stat(path, &info) == 0 && S_ISREG(info.st_mode);
}
