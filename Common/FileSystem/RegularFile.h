#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace ZOLT {
namespace FileSystem {

// True when the path names a regular file (symbolic links followed).
bool isRegularFile(const std::string& path);

// Opens a regular file for reading ("rb") and gives its size. A FIFO or a
// device under a file's name would block or never end, and a directory has
// no bytes: those fail with errno EINVAL or EISDIR, as a missing file fails
// with ENOENT. Null on failure.
FILE* openRegularFile(const std::string& path, std::uint64_t& size);

// What reading a whole file came to.
enum class WholeFile {
    Read,       // all of it is in the bytes
    NotOpened,  // no regular file, or it does not open (errno says why)
    TooLarge,   // more than the limit; the bytes are empty
    ReadError,  // the bytes hold what was read before the error
};

// Reads the whole of a regular file (opened as openRegularFile opens it) of
// at most `limit` bytes into `bytes`. Memory follows the bytes read, not the
// limit: the size the file reports and one byte more are asked for at once,
// and what lies beyond (a file under /proc reports 0, a file may grow
// meanwhile) is read in steps that double what is held, up to one byte past
// the limit.
WholeFile readRegularFile(const std::string& path, std::uint64_t limit, std::string& bytes);

} // namespace FileSystem
} // namespace ZOLT
