#pragma once
// Readers that take paths get each fuzz input through one scratch file,
// in a folder of the process's own that is removed at exit.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

inline const std::string& scratchFolder()
{
    static const std::string folder = [] {
        char name[] = "/tmp/qarn_fuzz_XXXXXX";
        if (!mkdtemp(name))
            std::abort();
        return std::string(name);
    }();
    static const int cleanup = std::atexit([] {
        std::remove((folder + "/in").c_str());
        std::remove((folder + "/out").c_str());
        rmdir(folder.c_str());
    });
    (void)cleanup;
    return folder;
}

// The input as the file "in" of the folder; its path, or "" for an input
// above maxSize or one that could not be written. Standard output, where
// the readers speak, goes to /dev/null.
inline std::string scratchInput(const std::uint8_t* data, std::size_t size, std::size_t maxSize)
{
    static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)quiet;
    if (size > maxSize)
        return std::string();
    const std::string path = scratchFolder() + "/in";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return std::string();
    const bool ok = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok ? path : std::string();
}

// Where a target writes what it read back.
inline std::string scratchOutput()
{
    return scratchFolder() + "/out";
}
