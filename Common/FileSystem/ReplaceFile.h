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
//
// A symbolic link at the target is followed to the file it names, as an
// open for writing follows it: that file is replaced in its own folder and
// the link stays (a settings file kept elsewhere and linked in goes on
// getting every change). A dangling link gets the file it points to. In a
// shared folder (sticky and writable by everyone, as the system's temporary
// folder) a link is followed only where the kernel would follow it for an
// open: when the writer or the folder's owner owns it; another user's link
// there could aim the write at any file of the writer's. A cache follows no
// link: a link among its entries is replaced as it stands, and nothing
// outside the cache is written. The new file's name is short and of fixed
// length, so that every name the file system takes can be written, however
// long.
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ZOLT {
namespace FileSystem {

// What replacing a file came to; on failure errno says why.
enum class FileReplace {
    Replaced,    // the target holds the new bytes, synced
    NotCreated,  // no path, no writable regular file at the target (ENOENT, EINVAL, EISDIR, EACCES, ELOOP),
                 // or no new file beside it
    NotWritten,  // a write, the flush, the sync, the close or the rename failed
};

// What may stand at the target.
enum class ReplaceTarget {
    RegularOnly,   // anything but a regular file is refused
    AnyButFolder,  // a FIFO, a device, a socket or a link is renamed over, neither opened nor followed;
                   // a folder is refused
};

namespace {

// Links followed at most before a chain counts as a loop (the kernel's own
// limit for one path).
constexpr int kMaxLinkDepth = 40;

// Whether the link at `link` may be followed where it stands: the kernel's
// rule for opens in shared folders (fs.protected_symlinks), applied whatever
// the machine's setting, since readlink below is not subject to it. In a
// folder that is sticky and writable by everyone only a link of the writer's
// own or of the folder's owner is followed; otherwise false, errno EACCES.
inline bool mayFollowLink(const std::string& link, const struct stat& linkStatus)
{
    if (linkStatus.st_uid == ::geteuid())
        return true;
    const std::string::size_type slash = link.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : link.substr(0, slash);
    struct stat folderStatus;
    if (::stat(folder.c_str(), &folderStatus) != 0)
        return false;
    const bool shared = (folderStatus.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    if (!shared || folderStatus.st_uid == linkStatus.st_uid)
        return true;
    errno = EACCES;
    return false;
}

// The file `path` names once symbolic links at its end are followed; a path
// that is no link (or names nothing yet) is its own. False, with errno set,
// for a chain that loops, a link that cannot be read or one that may not be
// followed where it stands.
inline bool followLinks(std::string& path)
{
    for (int depth = 0;; ++depth) {
        struct stat status;
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return true;
        if (depth == kMaxLinkDepth) {
            errno = ELOOP;
            return false;
        }
        if (!mayFollowLink(path, status))
            return false;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
        if (length < 0)
            return false;
        if (length == 0 || static_cast<std::size_t>(length) == sizeof target) {
            errno = length == 0 ? ENOENT : ENAMETOOLONG;
            return false;
        }
        // A relative target counts from the link's folder.
        const std::string::size_type slash = path.rfind('/');
        if (target[0] == '/' || slash == std::string::npos)
            path.assign(target, static_cast<std::size_t>(length));
        else
            path = path.substr(0, slash + 1).append(target, static_cast<std::size_t>(length));
    }
}

// Creates a new, empty file named `prefix` + ".tmp-" + eight letters or
// digits, exclusively; its descriptor, or -1 with errno set.
inline int createNewFile(const std::string& prefix, std::string& name)
{
    static const char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::uint64_t bits = 0;
        if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits)) {
            timespec now{};
            ::clock_gettime(CLOCK_MONOTONIC, &now);
            bits = (static_cast<std::uint64_t>(now.tv_nsec) << 20) ^ static_cast<std::uint64_t>(now.tv_sec) ^
                   (static_cast<std::uint64_t>(::getpid()) << 40) ^ static_cast<std::uint64_t>(attempt);
        }
        name = prefix + ".tmp-";
        for (int i = 0; i < 8; ++i, bits /= 36)
            name += kDigits[bits % 36];
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Fills a new file beside `path` through `write(FILE*)`, which returns false
// when it could not write everything (or refuses what it wrote), and renames
// it over `path`, keeping an old regular file's permissions. An empty path
// names no file: nothing is created (ENOENT), as an open would refuse it.
// An exception from `write` reaches the caller, once the new file is closed
// and removed: the target stays as it was.
template <class Write>
FileReplace replaceRegularFile(const std::string& targetPath, Write&& write,
                               ReplaceTarget target = ReplaceTarget::RegularOnly)
{
    if (targetPath.empty()) {
        errno = ENOENT;
        return FileReplace::NotCreated;
    }
    std::string path = targetPath;
    if (target == ReplaceTarget::RegularOnly && !followLinks(path))
        return FileReplace::NotCreated;
    // What stands at the name itself: a cache's entry that is a link counts as no regular file.
    struct stat status;
    const bool existed = ::lstat(path.c_str(), &status) == 0;
    const bool regular = existed && S_ISREG(status.st_mode);
    if (existed && !regular && (S_ISDIR(status.st_mode) || target == ReplaceTarget::RegularOnly)) {
        errno = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
        return FileReplace::NotCreated;
    }
    // A file the user made read-only stays (errno EACCES).
    if (regular && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
        return FileReplace::NotCreated;
    const std::string::size_type slash = path.rfind('/');
    std::string temp;
    const int fd = createNewFile(slash == std::string::npos ? std::string() : path.substr(0, slash + 1), temp);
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
    bool wrote = false;
    try {
        wrote = write(file);
    } catch (...) {
        std::fclose(file);
        ::unlink(temp.c_str());
        throw;
    }
    bool ok = check(wrote);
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
