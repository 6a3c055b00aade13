#include "FileSystem/RegularFile.h"
#include "FileSystem/RegularStream.h"

#include <sys/stat.h>

#include <algorithm>
#include <limits>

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

namespace {

// The rest of an open file, never more than one byte past `limit`, so that
// a file over the limit shows as longer than it.
std::string readAtMost(FILE* file, std::uint64_t size, std::uint64_t limit)
{
    // The first step past the reported size: a /proc file that reports 0
    // is read in a few calls rather than byte by byte.
    constexpr std::size_t kFirstStep = 64 * 1024;
    const std::size_t most =
        static_cast<std::size_t>(std::min<std::uint64_t>(limit, std::numeric_limits<std::size_t>::max() / 2)) + 1;
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(size, most - 1)) + 1;
    std::string bytes;
    for (;;) {
        const std::size_t have = bytes.size();
        bytes.resize(want);
        const std::size_t got = std::fread(&bytes[have], 1, want - have, file);
        bytes.resize(have + got);
        if (have + got < want || want == most)
            return bytes;
        const std::size_t step = std::max(want, kFirstStep);
        want = most - want > step ? want + step : most;
    }
}

} // namespace

WholeFile readRegularFile(const std::string& path, std::uint64_t limit, std::string& bytes)
{
    bytes.clear();
    std::uint64_t size = 0;
    FILE* file = openRegularFile(path, size);
    if (!file)
        return WholeFile::NotOpened;
    if (size <= limit)
        bytes = readAtMost(file, size, limit);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (size > limit || bytes.size() > limit) {
        bytes.clear();
        return WholeFile::TooLarge;
    }
    return failed ? WholeFile::ReadError : WholeFile::Read;
}

} // namespace FileSystem
} // namespace ZOLT
