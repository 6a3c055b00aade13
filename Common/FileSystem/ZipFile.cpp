#include "FileSystem/ZipFile.h"

#include "FileSystem/RegularFile.h"
#include "FileSystem/ZipCursor.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace ZOLT {
namespace FileSystem {

namespace {

constexpr std::uint32_t kLocalHeaderSignature = 0x04034B50;
constexpr std::uint32_t kDescriptorSignature = 0x08074B50;
constexpr std::uint64_t kLocalHeaderSize = 30;
constexpr std::uint32_t kZip64Size = 0xFFFFFFFF;
constexpr std::uint16_t kFlagDescriptor = 1 << 3;

// CRC-32, compressed and uncompressed size, with or without the signature
// before them.
constexpr std::uint64_t kDescriptorSize = 12;
constexpr std::uint64_t kSignedDescriptorSize = 16;

// Deflate cannot expand one input byte to more than 1032 output bytes: a
// header claiming more is not deflate data, whatever it asks to allocate.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

constexpr std::size_t kChunkSize = 64 * 1024;

// Why the header walk stopped before the end of the entries.
enum class Refusal { None, Truncated, Zip64, BeyondEnd, NoDescriptor };

const char* refusalText(Refusal refusal)
{
    switch (refusal) {
    case Refusal::None: return "";
    case Refusal::Truncated: return "local header cut short";
    case Refusal::Zip64: return "ZIP64 sizes are not supported";
    case Refusal::BeyondEnd: return "entry data runs past the end of the file";
    case Refusal::NoDescriptor: return "no data descriptor after the entry data";
    }
    return "";
}

FILE* openArchive(const std::string& path, std::uint64_t& size)
{
    FILE* file = openRegularFile(path, size);
    if (!file) {
        std::printf("could not open <%s>\n", path.c_str());
        std::fflush(stdout);
        std::perror("fopen");
    }
    return file;
}

// Sizes written only into a signed data descriptor (streaming writers) are
// found by searching for a descriptor whose compressed size is its distance
// from the data; the signature alone could be part of the data.
bool findDescriptor(ZipCursor& in, std::uint64_t dataOffset, ZipFile::FileData& entry)
{
    std::vector<unsigned char> window(kChunkSize + kSignedDescriptorSize);
    for (std::uint64_t start = dataOffset; start < in.size(); start += kChunkSize) {
        const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(window.size(), in.size() - start));
        if (!in.seek(start) || !in.read(window.data(), length))
            return false;
        // A descriptor starting in the overlap is looked at by the next window.
        const std::size_t last = start + length < in.size() ? kChunkSize : length;
        for (std::size_t i = 0; i < last && i + kSignedDescriptorSize <= length; ++i) {
            const unsigned char* d = window.data() + i;
            if (d[0] != 'P' || d[1] != 'K' || d[2] != 7 || d[3] != 8)
                continue;
            const auto field = [d](int k) {
                return static_cast<std::uint32_t>(d[k]) | static_cast<std::uint32_t>(d[k + 1]) << 8 |
                       static_cast<std::uint32_t>(d[k + 2]) << 16 | static_cast<std::uint32_t>(d[k + 3]) << 24;
            };
            if (field(8) == start + i - dataOffset) {
                entry.compressedSize = field(8);
                entry.uncompressedSize = field(12);
                return true;
            }
        }
    }
    return false;
}

// Reads the local header at offset (its signature already read) into entry
// and gives the offset of the next header.
Refusal readLocalHeader(ZipCursor& in, std::uint64_t offset, ZipFile::FileData& entry, std::uint64_t& next)
{
    in.skip(2);  // version needed
    const std::uint16_t flags = in.u16();
    in.skip(2 + 4 + 4);  // method, time and date, CRC-32
    const std::uint32_t compressed = in.u32();
    const std::uint32_t uncompressed = in.u32();
    const std::uint16_t nameLength = in.u16();
    const std::uint16_t extraLength = in.u16();
    entry.headerOffset = offset;
    entry.name = in.text(nameLength);
    in.skip(extraLength);
    if (!in.ok())
        return Refusal::Truncated;
    entry.dataOffset = offset + kLocalHeaderSize + nameLength + extraLength;
    entry.compressedSize = compressed;
    entry.uncompressedSize = uncompressed;
    if (compressed == kZip64Size || uncompressed == kZip64Size)
        return Refusal::Zip64;

    std::uint64_t descriptor = 0;
    if (flags & kFlagDescriptor) {
        if (compressed == 0) {
            if (!findDescriptor(in, entry.dataOffset, entry))
                return Refusal::NoDescriptor;
            if (entry.uncompressedSize == kZip64Size)
                return Refusal::Zip64;
            descriptor = kSignedDescriptorSize;
        } else {
            descriptor = kDescriptorSize;
            if (in.seek(entry.dataOffset + compressed) && in.remaining() >= kSignedDescriptorSize) {
                const std::uint32_t signature = in.u32();
                in.skip(4);
                if (signature == kDescriptorSignature && in.u32() == compressed)
                    descriptor = kSignedDescriptorSize;
            }
        }
    }
    if (entry.compressedSize > in.size() - entry.dataOffset)
        return Refusal::BeyondEnd;
    next = entry.dataOffset + entry.compressedSize + descriptor;
    return Refusal::None;
}

} // namespace

ZipFile::ZipFile(const std::string& path)
    : m_path(path)
{
}

bool ZipFile::exists() const
{
    return isRegularFile(m_path);
}

unsigned int ZipFile::nrFiles() const
{
    return static_cast<unsigned int>(m_files.size());
}

bool ZipFile::readAllHeaders()
{
    m_headersRead = true;
    m_files.clear();
    std::uint64_t size = 0;
    FILE* file = openArchive(m_path, size);
    if (!file)
        return false;

    ZipCursor in(file, size);
    std::uint64_t offset = 0;
    // Every header moves the walk on by at least its own 30 bytes.
    while (in.seek(offset) && in.remaining() >= 4 && in.u32() == kLocalHeaderSignature) {
        FileData entry;
        std::uint64_t next = 0;
        const Refusal refusal = readLocalHeader(in, offset, entry, next);
        if (refusal != Refusal::None) {
            std::printf("could not read <%s>: %s (header at %llu)\n", m_path.c_str(), refusalText(refusal),
                        static_cast<unsigned long long>(offset));
            break;
        }
        m_files.push_back(entry);
        offset = next;
    }
    std::fclose(file);
    return true;
}

std::vector<std::string> ZipFile::getFiles()
{
    if (!m_headersRead)
        readAllHeaders();
    std::vector<std::string> names;
    names.reserve(m_files.size());
    for (const FileData& entry : m_files)
        names.push_back(entry.name);
    return names;
}

unsigned char* ZipFile::readFile(const std::string& name, unsigned int& size)
{
    size = 0;
    if (!m_headersRead)
        readAllHeaders();
    for (FileData& entry : m_files) {
        if (entry.name == name)
            return readFileContent(entry, size);
    }
    return nullptr;
}

unsigned char* ZipFile::readFirstFile(unsigned int& size)
{
    size = 0;
    if (!m_headersRead)
        readAllHeaders();
    return m_files.empty() ? nullptr : readFileContent(m_files.front(), size);
}

unsigned char* ZipFile::readFileContent(FileData& entry, unsigned int& size)
{
    size = 0;
    const std::uint64_t expected = entry.uncompressedSize;
    if (expected > kMaxEntrySize || (expected + kMaxDeflateRatio - 1) / kMaxDeflateRatio > entry.compressedSize)
        return nullptr;
    std::uint64_t fileSize = 0;
    FILE* file = openArchive(m_path, fileSize);
    if (!file)
        return nullptr;
    ZipCursor in(file, fileSize);
    unsigned char* result = nullptr;
    if (in.seek(entry.dataOffset) && entry.compressedSize <= in.remaining())
        result = new (std::nothrow) unsigned char[expected + 1];

    bool inflated = false;
    z_stream zs{};
    if (result && inflateInit2(&zs, -MAX_WBITS) == Z_OK) {
        // One byte more than expected: an entry that inflates to more than
        // its header says shows as output beyond the expected size.
        zs.next_out = result;
        zs.avail_out = static_cast<uInt>(expected + 1);
        std::vector<unsigned char> chunk(static_cast<std::size_t>(std::min<std::uint64_t>(kChunkSize, entry.compressedSize)));
        std::uint64_t left = entry.compressedSize;
        int rc = Z_OK;
        while (rc == Z_OK) {
            if (zs.avail_in == 0) {
                const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk.size()));
                if (n == 0 || !in.read(chunk.data(), n))
                    break;
                left -= n;
                zs.next_in = chunk.data();
                zs.avail_in = static_cast<uInt>(n);
            }
            rc = inflate(&zs, Z_NO_FLUSH);
        }
        // A stream that ends short of the size would hand out bytes never set.
        inflated = rc == Z_STREAM_END && zs.total_out == expected;
        inflateEnd(&zs);
    }
    std::fclose(file);
    if (!inflated) {
        delete[] result;
        return nullptr;
    }
    result[expected] = 0;
    size = static_cast<unsigned int>(expected);
    return result;
}

unsigned int ZipFile::getUInt(FILE* file)
{
    return ZipCursor::atCurrent(file).u32();
}

unsigned int ZipFile::getUShort(FILE* file)
{
    return ZipCursor::atCurrent(file).u16();
}

std::string ZipFile::getString(FILE* file, unsigned int length)
{
    return ZipCursor::atCurrent(file).text(length);
}

unsigned char* ZipFile::getData(FILE* file, unsigned int length)
{
    ZipCursor in = ZipCursor::atCurrent(file);
    if (!in.ok() || length > in.remaining())
        return nullptr;
    unsigned char* data = new (std::nothrow) unsigned char[std::size_t(length) + 1];
    if (data && !in.read(data, length)) {
        delete[] data;
        return nullptr;
    }
    return data;
}

} // namespace FileSystem
} // namespace ZOLT
