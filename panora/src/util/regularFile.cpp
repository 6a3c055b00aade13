#include "util/regularFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {

FILE* pxiOpenRegularFile(const char* path)
{
    if (!path) {
        errno = EINVAL;
        return nullptr;
    }
    // Without O_NONBLOCK the open of a FIFO waits for a writer.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    struct stat status;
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

} // extern "C"
