#pragma once
// Seed generators write each seed as one file of a corpus folder.
#include <filesystem>
#include <fstream>
#include <string>

inline bool writeSeed(const std::filesystem::path& folder, const std::string& name, const std::string& bytes)
{
    std::ofstream out(folder / name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}
