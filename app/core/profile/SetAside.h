#pragma once
// A settings or project file that the program cannot read still holds the
// user's bytes: it is moved to a name of its own before a fresh file takes
// its place.
#include <string>

namespace QARN {

// Copies kept of one file at most: "<path>.unreadable", then
// "<path>.unreadable-2" and so on up to this number.
constexpr int kMaxAsideCopies = 100;

// Renames `path` to the first of those names that holds nothing, never over
// an existing file: one rename that refuses to replace, or, where the file
// system does not offer that, a hard link under the new name and the removal
// of the old one. The new path; empty, with errno set, when the file stays
// where it is (EEXIST when every name is taken).
std::string setFileAside(const std::string& path);

// The same with the link and the removal alone, as on a file system without
// the refusing rename; a directory cannot be moved this way.
std::string setFileAsideByLink(const std::string& path);

} // namespace QARN
