#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace ZOLT {
namespace FileSystem {

// Reads the entries of a ZIP archive by walking its local file headers from
// the start of the file (the central directory is never read) and inflates
// deflated entries with zlib. Archives are outside input: a header that
// cannot be trusted ends the walk with one printed line, and no size from
// the file is allocated before it was checked against the file.
//
// Not supported: ZIP64 sizes (refused), encryption, methods other than
// deflate, and anything before the first local header.
class ZipFile
{
public:
    // One entry as its local header gives it.
    struct FileData
    {
        std::uint64_t headerOffset = 0;   // position of the local header
        std::uint64_t dataOffset = 0;     // header + 30 + name and extra lengths
        std::uint64_t uncompressedSize = 0;
        std::uint64_t compressedSize = 0;
        std::string name;                 // stored name up to its first NUL byte
    };

    // Larger entries are not inflated: the result is one array in memory.
    static constexpr std::uint64_t kMaxEntrySize = std::uint64_t(1) << 30;

    explicit ZipFile(const std::string& path);

    // True when the path names a regular file.
    bool exists() const;

    // Entries found so far (0 before the headers were read).
    unsigned int nrFiles() const;

    // Walks the local headers and lists an entry for each; false only when
    // the archive cannot be opened. The reading calls below walk once, on
    // their first use, and not again even when that walk failed.
    bool readAllHeaders();

    std::vector<std::string> getFiles();

    // The inflated content of the first entry of that exact name, or of the
    // first entry: a new array of size + 1 bytes (the last one 0) that the
    // caller frees with delete[]. Null with size 0 on any failure.
    unsigned char* readFile(const std::string& name, unsigned int& size);
    unsigned char* readFirstFile(unsigned int& size);
    unsigned char* readFileContent(FileData& entry, unsigned int& size);

    // Little-endian fields at the file's current position, never read past
    // its end: 0, "" or null when the bytes are not there. getData returns a
    // new array of length + 1 bytes.
    static unsigned int getUInt(FILE* file);
    static unsigned int getUShort(FILE* file);
    static std::string getString(FILE* file, unsigned int length);
    static unsigned char* getData(FILE* file, unsigned int length);

private:
    std::string m_path;
    std::vector<FileData> m_files;
    bool m_headersRead = false;
};

} // namespace FileSystem
} // namespace ZOLT
