#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace ZOLT {
namespace FileSystem {

// Reads an archive's little-endian fields through one position that never
// passes the end of the file: every read checks the bytes left first. A read
// that does not fit, or a file that shrank under it, fails the cursor, and a
// failed cursor reads nothing more (numbers read as 0, texts as "").
class ZipCursor
{
public:
    ZipCursor(FILE* file, std::uint64_t size, std::uint64_t position = 0);

    // The cursor at the file's current position, its size from the file.
    static ZipCursor atCurrent(FILE* file);

    bool ok() const { return m_ok; }
    std::uint64_t position() const { return m_position; }
    std::uint64_t size() const { return m_size; }
    std::uint64_t remaining() const { return m_position <= m_size ? m_size - m_position : 0; }

    bool seek(std::uint64_t position);
    bool skip(std::uint64_t count);
    std::uint16_t u16();
    std::uint32_t u32();
    bool read(void* out, std::size_t count);
    // count bytes, given back up to the first NUL byte.
    std::string text(std::size_t count);

private:
    bool fail();

    FILE* m_file;
    std::uint64_t m_size;
    std::uint64_t m_position;
    bool m_ok;
};

} // namespace FileSystem
} // namespace ZOLT
