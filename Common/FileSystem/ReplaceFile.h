#pragma once
// Writing a file the user keeps: whole or not at all. Header-only with
// internal linkage, as RegularStream.h: the SDK, the display runtime (a
// library that does not link the SDK) and the program all write through it.
//
// The bytes go to a new file in the target's folder; every write, the
// flush, the sync and the close are checked, and only then is the new file
// renamed over the target. On any failure the new file is removed and an
// old file stays as it was. A target that exists and is no regular file (a
// FIFO, a device, a directory) is refused without being opened: a FIFO
// would block the writer, and renaming over it would replace what the user
// put there. A cache that owns its folder may ask for a FIFO or a device to
// be replaced instead (ReplaceTarget::AnyButFolder); it is still never
// opened. A regular file that may not be written (read-only) is refused as
// an open for writing would refuse it: the rename alone would not ask.
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ZOLT {
namespace FileSystem {

// What replacing a file came to; on failure errno says why.
enum class FileReplace {
    Replaced,    // the target holds the new bytes, synced
    NotCreated,  // no writable regular file at the target (EINVAL, EISDIR, EACCES), or no new file beside it
    NotWritten,  // a write, the flush, the sync, the close or the rename failed
};

// What may stand at the target.
enum class ReplaceTarget {
    RegularOnly,   // anything but a regular file is refused
    AnyButFolder,  // a FIFO, a device or a socket is renamed over, not opened; a folder is refused
};

namespace {

// Fills a new file beside `path` through `write(FILE*)`, which returns false
// when it could not write everything (or refuses what it wrote), and renames
// it over `path`, keeping an old regular file's permissions.
template <class Write>
FileReplace replaceRegularFile(const std::string& path, Write&& write,
                               ReplaceTarget target = ReplaceTarget::RegularOnly)
{
    struct stat status;
    const bool existed = ::stat(path.c_str(), &status) == 0;
    const bool regular = existed && S_ISREG(status.st_mode);
    if (existed && !regular && (S_ISDIR(status.st_mode) || target == ReplaceTarget::RegularOnly)) {
        errno = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
        return FileReplace::NotCreated;
    }
    // A file the user made read-only stays (errno EACCES).
    if (regular && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
        return FileReplace::NotCreated;
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return FileReplace::NotCreated;
    }
    if (fd < 0)
        return FileReplace::NotCreated;
    if (regular)
        ::fchmod(fd, status.st_mode & 07777);
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        const int error = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        errno = error;
        return FileReplace::NotCreated;
    }

    // The first failure's errno is the one worth telling.
    int error = 0;
    auto check = [&error](bool ok) {
        if (!ok && error == 0)
            error = errno != 0 ? errno : EIO;
        return ok;
    };
    errno = 0;
    bool ok = check(write(file));
    ok = check(std::fflush(file) == 0) && ok;
    ok = ok && check(std::ferror(file) == 0);
    ok = ok && check(::fsync(::fileno(file)) == 0);
    ok = check(std::fclose(file) == 0) && ok;
    ok = ok && check(std::rename(temp.c_str(), path.c_str()) == 0);
    if (!ok) {
        ::unlink(temp.c_str());
        errno = error;
        return FileReplace::NotWritten;
    }
    return FileReplace::Replaced;
}

// The same for bytes already in memory.
inline FileReplace replaceRegularFile(const std::string& path, const void* bytes, std::size_t size,
                                      ReplaceTarget target = ReplaceTarget::RegularOnly)
{
    return replaceRegularFile(
        path, [&](std::FILE* file) { return size == 0 || std::fwrite(bytes, 1, size, file) == size; }, target);
}

} // namespace
} // namespace FileSystem
} // namespace ZOLT
