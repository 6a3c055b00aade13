/*
 * Turns tile bytes into an RGBA image in stages, cheapest first: the size limits, then a
 * bounds-checked read of the PNG signature and the IHDR width and height through ByteCursor, then
 * the side limits, and only then the full PNG decode. readTileFile reads the whole file, up to the
 * same size limit, hands the bytes to decodeTile, and gives each read failure its own reason in
 * `why`.
 */
#include "TileFile.h"

#include "FileSystem/RegularFile.h"
#include "Image/PngReader.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Tilvane {

namespace {

// Big-endian fields through one position that never passes the end; a
// read that does not fit fails the cursor, and a failed cursor reads 0.
class ByteCursor
{
public:
    ByteCursor(const unsigned char* bytes, std::size_t size) : m_bytes(bytes), m_size(size) {}

    bool ok() const { return m_ok; }
    bool take(std::size_t count, const unsigned char*& at)
    {
        // Written as a subtraction so it cannot overflow, since the position never passes the
        // size. A failed take leaves m_ok false, so every later read fails too and be32 gives 0.
        if (!m_ok || count > m_size - m_position)
            return m_ok = false;
        at = m_bytes + m_position;
        m_position += count;
        return true;
    }
    std::uint32_t be32()
    {
        const unsigned char* at = nullptr;
        if (!take(4, at))
            return 0;
        return std::uint32_t(at[0]) << 24 | std::uint32_t(at[1]) << 16 | std::uint32_t(at[2]) << 8 | at[3];
    }
    bool expect(const char* text, std::size_t count)
    {
        const unsigned char* at = nullptr;
        return take(count, at) && std::memcmp(at, text, count) == 0;
    }

private:
    const unsigned char* m_bytes;
    std::size_t m_size;
    std::size_t m_position = 0;
    bool m_ok = true;
};

} // namespace

bool readPngSize(const unsigned char* bytes, std::size_t size, unsigned int& width, unsigned int& height)
{
    ByteCursor cursor(bytes, size);
    if (!cursor.expect("\x89PNG\r\n\x1a\n", 8) || cursor.be32() != 13 || !cursor.expect("IHDR", 4))
        return false;
    const std::uint32_t w = cursor.be32();
    const std::uint32_t h = cursor.be32();
    // The IHDR chunk must come right after the signature, with length 13. For example, 16 bytes
    // holding the signature, length and type fail on the width read, and this check turns that
    // into false.
    if (!cursor.ok())
        return false;
    width = w;
    height = h;
    return true;
}

bool decodeTile(const unsigned char* bytes, std::size_t size, TileImage& image, std::string& why)
{
    // Checked before the header is looked at, so an oversized buffer is refused without being
    // parsed.
    if (size == 0 || size > kMaxTileFileBytes) {
        why = size == 0 ? "empty" : "larger than a tile";
        return false;
    }
    unsigned int width = 0, height = 0;
    if (!readPngSize(bytes, size, width, height)) {
        why = "not a PNG image";
        return false;
    }
    // The header's own numbers are checked before the decoder runs. For example, a 2048 x 256
    // header is refused as "image of 2048 x 256 pixels".
    if (width == 0 || height == 0 || width > kMaxTileSide || height > kMaxTileSide) {
        why = "image of " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
        return false;
    }
    ZOLT::Image::PngReader::ImageRGBA decoded;
    if (!ZOLT::Image::PngReader().readMemoryRGBA(bytes, size, decoded)) {
        why = "not decoded";
        return false;
    }
    image.width = decoded.width;
    image.height = decoded.height;
    // Four bytes per pixel, copied row after row. The decoder's buffer is released with std::free
    // only after the copy.
    image.rgba.assign(decoded.pixels, decoded.pixels + std::size_t(decoded.width) * decoded.height * 4);
    std::free(decoded.pixels);
    return true;
}

bool readTileFile(const std::string& path, TileImage& image, std::string& why)
{
    std::string bytes;
    switch (ZOLT::FileSystem::readRegularFile(path, kMaxTileFileBytes, bytes)) {
    case ZOLT::FileSystem::WholeFile::Read:
        return decodeTile(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), image, why);
    case ZOLT::FileSystem::WholeFile::NotOpened:
        // errno after the failed open separates EISDIR and EINVAL, reported as "not a regular
        // file", from every other open failure.
        why = errno == EISDIR || errno == EINVAL ? "not a regular file" : "cannot be opened";
        return false;
    case ZOLT::FileSystem::WholeFile::TooLarge:
        why = "larger than a tile";
        return false;
    case ZOLT::FileSystem::WholeFile::ReadError:
        break;
    }
    // Reached by ReadError and by any result the switch does not return on.
    why = "cannot be read";
    return false;
}

} // namespace Tilvane
