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

} // namespace FileSystem
} // namespace ZOLT
