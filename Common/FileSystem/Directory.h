#pragma once
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace ZOLT {
namespace FileSystem {

// Lists what lies below a directory with full paths (path + "/" + name), and
// offers static helpers on directory paths. Paths are used as given and
// symbolic links are followed.
class Directory
{
public:
    explicit Directory(const std::string& path);

    bool exists() const;
    static bool exists(const std::string& path);

    // Creates the directory and every missing parent ("/" and "\\" both
    // separate); true when a directory stands at the path afterwards.
    static bool createDirectoryRecursive(const std::string& path);

    // The path itself when it is a directory, else the text before its last
    // "/" ("" when there is none).
    static std::string extractPathFomFile(const std::string& path);

    // Lists afresh. Non-recursive: files and subdirectories; recursive: every
    // non-directory below, subdirectories walked depth first in system order.
    std::vector<std::string> entryList(bool recursive);

    // Appends the entries below path to the entry list; an unreadable
    // directory adds nothing.
    void readDirectory(const std::string& path, bool recursive);

private:
    using DirectoryId = std::pair<dev_t, ino_t>;
    void readDirectory(const std::string& path, bool recursive, std::vector<DirectoryId>& ancestors);

    std::vector<std::string> m_entries;
    std::string m_path;
};

} // namespace FileSystem
} // namespace ZOLT
