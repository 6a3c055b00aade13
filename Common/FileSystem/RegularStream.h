#pragma once
// Opening outside input for reading. Header-only with internal linkage: the
// SDK and the display runtime (a library that does not link the SDK) both
// open their files through it. Only
// a regular file has an end to read to: a FIFO would block or never end, a
// device such as /dev/zero never ends, and a directory holds no bytes.
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ZOLT {
namespace FileSystem {
namespace {

// The file open for binary reading when `path` names a regular file, with
// its status in `status`; null otherwise, with errno set (EISDIR for a
// directory, EINVAL for anything else that is no regular file, or the
// open's own). Never waits for a FIFO's writer.
inline FILE* openRegularStream(const char* path, struct stat& status)
{
    // Without O_NONBLOCK the open of a FIFO waits for a writer.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    int error = 0;
    if (::fstat(fd, &status) != 0)
        error = errno;
    else if (!S_ISREG(status.st_mode))
        error = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
    else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        error = errno;
    FILE* file = error == 0 ? ::fdopen(fd, "rb") : nullptr;
    if (!file) {
        if (error == 0)
            error = errno;
        ::close(fd);
        errno = error;
    }
    return file;
}

} // namespace
} // namespace FileSystem
} // namespace ZOLT
