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

// Reads the rest of an open file, but never more than one byte past
// `limit`, so that a file over the limit shows as longer than it. The
// `size` the file reported and one byte more are asked for at once; what
// lies beyond (a file under /proc reports 0, a file may grow meanwhile) is
// read in steps that double what is held, so that memory follows the bytes
// read rather than the limit.
std::string readAtMost(FILE* file, std::uint64_t size, std::uint64_t limit);

} // namespace FileSystem
} // namespace ZOLT
