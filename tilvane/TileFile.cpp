#include "TileFile.h"

#include "Image/PngReader.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>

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

constexpr std::size_t kHeaderBytes = 8 + 4 + 4 + 8;  // signature, IHDR length and type, width, height

} // namespace

bool readPngSize(const unsigned char* bytes, std::size_t size, unsigned int& width, unsigned int& height)
{
    ByteCursor cursor(bytes, size);
    if (!cursor.expect("\x89PNG\r\n\x1a\n", 8) || cursor.be32() != 13 || !cursor.expect("IHDR", 4))
        return false;
    const std::uint32_t w = cursor.be32();
    const std::uint32_t h = cursor.be32();
    if (!cursor.ok())
        return false;
    width = w;
    height = h;
    return true;
}

bool readTileFile(const std::string& path, TileImage& image, std::string& why)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        why = "cannot be opened";
        return false;
    }
    const std::streamoff size = in.tellg();
    if (size <= 0 || static_cast<std::uint64_t>(size) > kMaxTileFileBytes) {
        why = size <= 0 ? "empty" : "larger than a tile";
        return false;
    }
    unsigned char header[kHeaderBytes] = {};
    in.seekg(0);
    in.read(reinterpret_cast<char*>(header), sizeof header);
    unsigned int width = 0, height = 0;
    if (!readPngSize(header, static_cast<std::size_t>(in.gcount()), width, height)) {
        why = "not a PNG image";
        return false;
    }
    if (width == 0 || height == 0 || width > kMaxTileSide || height > kMaxTileSide) {
        why = "image of " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
        return false;
    }

    ZOLT::Image::PngReader::ImageRGBA decoded;
    if (!ZOLT::Image::PngReader().readFileRGBA(path, decoded)) {
        why = "not decoded";
        return false;
    }
    // The file may have changed between the two reads.
    const bool same = decoded.width == width && decoded.height == height;
    if (same) {
        image.width = width;
        image.height = height;
        image.rgba.assign(decoded.pixels, decoded.pixels + std::size_t(width) * height * 4);
    } else {
        why = "changed while read";
    }
    std::free(decoded.pixels);
    return same;
}

} // namespace Tilvane
