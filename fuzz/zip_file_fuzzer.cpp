// Zip reader on arbitrary bytes: the header walk, then every entry inflated.
#include "FileSystem/ZipFile.h"
#include "FuzzTempDir.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Reads every byte handed out, so that a short buffer shows under ASan.
void touch(const unsigned char* data, unsigned int size)
{
    volatile unsigned sum = 0;
    for (unsigned int i = 0; i <= size; ++i)
        sum = sum + data[i];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    clearFuzzScratch();
    const std::string path = fuzzScratch().filePath("fuzz.zip").toStdString();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    using ZOLT::FileSystem::ZipFile;
    ZipFile zip(path);
    const std::vector<std::string> names = zip.getFiles();
    // Every entry takes at least its 30-byte header.
    check(names.size() == zip.nrFiles() && names.size() <= size / 30);
    for (const std::string& name : names) {
        unsigned int length = 1;
        std::unique_ptr<unsigned char[]> content(zip.readFile(name, length));
        if (content) {
            // Deflate gives at most 1032 bytes per byte read.
            check(length <= ZipFile::kMaxEntrySize && length <= 1032ull * size);
            touch(content.get(), length);
        } else {
            check(length == 0);
        }
    }
    unsigned int length = 1;
    std::unique_ptr<unsigned char[]> first(zip.readFirstFile(length));
    check(first ? !names.empty() : length == 0);
    return 0;
}
