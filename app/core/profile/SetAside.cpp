#include "SetAside.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace QARN {

namespace {

enum class Move { Rename, Link };

// 0, or the errno of a move that did not happen (EEXIST: `to` is taken).
int moveNoReplace(const std::string& from, const std::string& to, Move how)
{
    if (how == Move::Rename) {
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
            return 0;
        // Anything but a file system (or kernel) without the flag is final.
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            return errno;
    }
    if (::link(from.c_str(), to.c_str()) != 0)
        return errno;
    if (::unlink(from.c_str()) != 0) {
        const int error = errno;
        ::unlink(to.c_str());
        return error;
    }
    return 0;
}

std::string setAside(const std::string& path, Move how)
{
    for (int copy = 1; copy <= kMaxAsideCopies; ++copy) {
        const std::string name = path + ".unreadable" + (copy == 1 ? std::string() : "-" + std::to_string(copy));
        const int error = moveNoReplace(path, name, how);
        if (error == 0)
            return name;
        if (error != EEXIST) {
            errno = error;
            return std::string();
        }
    }
    errno = EEXIST;
    return std::string();
}

} // namespace

std::string setFileAside(const std::string& path)
{
    return setAside(path, Move::Rename);
}

std::string setFileAsideByLink(const std::string& path)
{
    return setAside(path, Move::Link);
}

} // namespace QARN
