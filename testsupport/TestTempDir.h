#pragma once
// A temporary folder for one test, removed with everything in it at the end,
// and the wall clock as the system reports it.
#include <filesystem>
#include <string>

namespace testfs {

class TempDir
{
public:
    explicit TempDir(const std::string& prefix = "qarn_test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // Writes `bytes` into a file of that name below the folder; returns its path.
    std::filesystem::path write(const std::string& name, const std::string& bytes = "x") const;

private:
    std::filesystem::path m_path;
};

// Seconds since the epoch from gettimeofday, microsecond resolution.
double wallClockSeconds();

} // namespace testfs
