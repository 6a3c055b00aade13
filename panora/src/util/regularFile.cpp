/*
 * Opens outside input through openRegularStream; a NULL path fails at once with EINVAL, before any
 * file-system call.
 */
#include "util/regularFile.h"

#include "FileSystem/RegularStream.h"

#include <cerrno>

extern "C" {

FILE* pxiOpenRegularFile(const char* path)
{
    if (!path) {
        errno = EINVAL;
        return nullptr;
    }
    struct stat status;
    return ZOLT::FileSystem::openRegularStream(path, status);
}

} // extern "C"
