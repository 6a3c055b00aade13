#pragma once
// A temporary folder for one test, removed with everything in it at the end,
// a working folder for a while, the names of what a folder holds, and the
// wall clock as the system reports it.
#include <filesystem>
#include <string>
#include <vector>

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

// Runs in another working folder for as long as it lives.
class WorkingFolder
{
public:
    explicit WorkingFolder(const std::filesystem::path& folder) : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder() { std::filesystem::current_path(m_previous); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::filesystem::path m_previous;
};

// The names of what a folder holds (files, FIFOs, folders), sorted; what a
// failed write left beside its target shows here.
std::vector<std::string> namesIn(const std::filesystem::path& folder);

// Seconds since the epoch from gettimeofday, microsecond resolution.
double wallClockSeconds();

} // namespace testfs
