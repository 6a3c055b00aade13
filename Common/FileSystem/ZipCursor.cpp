/*
 * Keeps one position and a size for an open FILE: the constructor or atCurrent sets them, and each
 * seek, skip and read checks the bytes left before touching the file. Any failure goes through
 * fail(), which clears m_ok for good, so a caller can chain reads and test ok() once.
 */
#include "FileSystem/ZipCursor.h"

#include <sys/stat.h>

#include <cstring>

namespace ZOLT {
namespace FileSystem {

ZipCursor::ZipCursor(FILE* file, std::uint64_t size, std::uint64_t position)
    : m_file(file)
    , m_size(size)
    , m_position(position)
    , m_ok(file != nullptr && position <= size)
{
    if (m_ok && fseeko(m_file, static_cast<off_t>(m_position), SEEK_SET) != 0)
        fail();
}

ZipCursor ZipCursor::atCurrent(FILE* file)
{
    struct stat st;
    // A null file or a failed ftello returns a cursor with a null file, which starts failed.
    const off_t position = file ? ftello(file) : -1;
    if (position < 0 || fstat(fileno(file), &st) != 0)
        return ZipCursor(nullptr, 0);
    return ZipCursor(file, static_cast<std::uint64_t>(st.st_size), static_cast<std::uint64_t>(position));
}

bool ZipCursor::fail()
{
    m_ok = false;
    return false;
}

bool ZipCursor::seek(std::uint64_t position)
{
    // A position equal to the size is allowed: the cursor stands at the end with nothing left.
    if (!m_ok || position > m_size)
        return fail();
    if (fseeko(m_file, static_cast<off_t>(position), SEEK_SET) != 0)
        return fail();
    m_position = position;
    return true;
}

bool ZipCursor::skip(std::uint64_t count)
{
    // Comparing with remaining() first keeps m_position + count from overflowing.
    if (count > remaining())
        return fail();
    return seek(m_position + count);
}

bool ZipCursor::read(void* out, std::size_t count)
{
    if (!m_ok || count > remaining())
        return fail();
    // A short fread, as from a file that shrank, fails the cursor.
    if (count > 0 && std::fread(out, 1, count, m_file) != count)
        return fail();
    m_position += count;
    return true;
}

std::uint16_t ZipCursor::u16()
{
    unsigned char b[2] = {};
    if (!read(b, sizeof b))
        return 0;
    // The bytes 0x50 0x4B give 0x4B50.
    return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

std::uint32_t ZipCursor::u32()
{
    unsigned char b[4] = {};
    if (!read(b, sizeof b))
        return 0;
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

std::string ZipCursor::text(std::size_t count)
{
    // Checked before allocating: a name length from the file is at most
    // 65535, but it may still point past the end.
    if (!m_ok || count > remaining()) {
        fail();
        return std::string();
    }
    std::string bytes(count, '\0');
    if (!read(&bytes[0], count))
        return std::string();
    // The position still moves by count: "ab\0c" read with count 4 gives "ab".
    bytes.resize(std::strlen(bytes.c_str()));
    return bytes;
}

} // namespace FileSystem
} // namespace ZOLT
