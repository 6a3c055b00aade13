/*
 * Gives each test its own uniquely named temporary folder, deleted with its contents on
 * destruction, plus helpers that list a folder's entries and read the wall clock.
 */
#include "TestTempDir.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sys/time.h>

namespace testfs {

TempDir::TempDir(const std::string& prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
    // mkdtemp fills in the six X's in place; if it fails, m_path stays empty, so the destructor
    // removes nothing.
    if (mkdtemp(pattern.data()) != nullptr)
        m_path = pattern;
}

TempDir::~TempDir()
{
    std::error_code error;
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, error);
}

std::filesystem::path TempDir::write(const std::string& name, const std::string& bytes) const
{
    const std::filesystem::path file = m_path / name;
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
}

std::vector<std::string> namesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Sorted because directory_iterator yields entries in no set order.
    std::sort(names.begin(), names.end());
    return names;
}

double wallClockSeconds()
{
    timeval now{};
    gettimeofday(&now, nullptr);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_usec) * 1e-6;
}

} // namespace testfs
