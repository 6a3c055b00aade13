#pragma once
// Several small files packed into one buffer, so a fuzz input can stand for
// a whole card directory. Each file: one byte choosing its name from
// kCardPackNames, two bytes of length (little-endian), then its bytes. A
// truncated tail becomes a shorter last file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace samplecard {

// Record suffixes in every case, names the scan must skip, a hidden file
// and a name that is its own suffix.
inline constexpr const char* kCardPackNames[] = {
    "REC00001.CAN", "REC00002.CAN", "rec00003.can", "REC00004.jnb", "REC00005.Can",
    "REC00006.CAN.bak", "CAN", ".hidden.CAN", "CARDINFO.TXT", "a.CAN", "B.CAN",
};
inline constexpr std::size_t kCardPackNameCount = sizeof(kCardPackNames) / sizeof(kCardPackNames[0]);

struct PackedFile {
    std::string name;
    std::vector<unsigned char> bytes;
};

inline std::vector<PackedFile> unpackCard(const std::uint8_t* data, std::size_t size)
{
    std::vector<PackedFile> files;
    std::size_t pos = 0;
    while (pos < size) {
        PackedFile file;
        file.name = kCardPackNames[data[pos] % kCardPackNameCount];
        pos += 1;
        std::size_t length = 0;
        if (pos + 2 <= size) {
            length = static_cast<std::size_t>(data[pos]) | (static_cast<std::size_t>(data[pos + 1]) << 8);
            pos += 2;
        } else {
            pos = size;
        }
        if (length > size - pos)
            length = size - pos;
        file.bytes.assign(data + pos, data + pos + length);
        pos += length;
        files.push_back(std::move(file));
    }
    return files;
}

inline void packFile(std::vector<unsigned char>& out, std::uint8_t nameIndex, const std::vector<unsigned char>& bytes)
{
    const std::size_t length = bytes.size() > 0xFFFF ? 0xFFFF : bytes.size();
    out.push_back(nameIndex);
    out.push_back(static_cast<unsigned char>(length & 0xFF));
    out.push_back(static_cast<unsigned char>(length >> 8));
    out.insert(out.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
}

} // namespace samplecard
