#include "FileSystem/RegularFile.h"
#include "FileSystem/RegularStream.h"

#include <sys/stat.h>

namespace ZOLT {
namespace FileSystem {

bool isRegularFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

FILE* openRegularFile(const std::string& path, std::uint64_t& size)
{
    struct stat st;
    FILE* file = openRegularStream(path.c_str(), st);
    if (file)
        size = static_cast<std::uint64_t>(st.st_size);
    return file;
}

} // namespace FileSystem
} // namespace ZOLT
