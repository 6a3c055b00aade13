#include "FileSystem/RegularFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ZOLT {
namespace FileSystem {

bool isRegularFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

FILE* openRegularFile(const std::string& path, std::uint64_t& size)
{
    // Opened without blocking, so that a FIFO cannot hang the open itself,
    // and checked before the first read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    struct stat st;
    int error = 0;
    if (::fstat(fd, &st) != 0)
        error = errno;
    else if (!S_ISREG(st.st_mode))
        error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    if (error == 0) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        if (FILE* file = ::fdopen(fd, "rb")) {
            size = static_cast<std::uint64_t>(st.st_size);
            return file;
        }
        error = errno;
    }
    ::close(fd);
    errno = error;
    return nullptr;
}

} // namespace FileSystem
} // namespace ZOLT
