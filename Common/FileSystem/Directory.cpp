#include "FileSystem/Directory.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

namespace ZOLT {
namespace FileSystem {

Directory::Directory(const std::string& path)
    : m_path(path)
{
}

bool Directory::exists() const
{
    return exists(m_path);
}

bool Directory::exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Directory::createDirectoryRecursive(const std::string& path)
{
    if (exists(path))
        return true;

    // Failures on the way (a prefix that exists, no permission) show in the
    // final test; starting at 1 keeps a leading separator from giving "".
    for (std::string::size_type i = 1; i < path.size(); ++i) {
        if (path[i] == '/' || path[i] == '\\')
            mkdir(path.substr(0, i).c_str(), 0777);
    }
    mkdir(path.c_str(), 0777);

    // A plain file standing at the path is not the directory asked for.
    return exists(path);
}

std::string Directory::extractPathFomFile(const std::string& path)
{
    if (exists(path))
        return path;
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    return path.substr(0, slash);
}

std::vector<std::string> Directory::entryList(bool recursive)
{
    m_entries.clear();
    readDirectory(m_path, recursive);
    return m_entries;
}

void Directory::readDirectory(const std::string& path, bool recursive)
{
    std::vector<DirectoryId> ancestors;
    struct stat st;
    if (stat(path.c_str(), &st) == 0)
        ancestors.emplace_back(st.st_dev, st.st_ino);
    readDirectory(path, recursive, ancestors);
}

void Directory::readDirectory(const std::string& path, bool recursive, std::vector<DirectoryId>& ancestors)
{
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr)
        return;

    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string full = path + "/" + name;

        struct stat st;
        const bool isDirectory = stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        if (!isDirectory || !recursive) {
            m_entries.push_back(full);
            continue;
        }

        // A link back to a directory on the way down would be walked forever.
        const DirectoryId id(st.st_dev, st.st_ino);
        if (std::find(ancestors.begin(), ancestors.end(), id) != ancestors.end())
            continue;
        ancestors.push_back(id);
        readDirectory(full, recursive, ancestors);
        ancestors.pop_back();
    }

    closedir(dir);
}

} // namespace FileSystem
} // namespace ZOLT
