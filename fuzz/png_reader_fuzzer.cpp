// PNG reader on arbitrary bytes: every accepted image is read to its last
// pixel, and a refused one leaves the caller's image alone; the bytes in
// memory give what their file gives.
#include "FuzzTempDir.h"
#include "Image/PngReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    clearFuzzScratch();
    const std::string path = fuzzScratch().filePath("fuzz.png").toStdString();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    using ZOLT::Image::PngReader;
    unsigned char kept = 0;
    PngReader::ImageRGBA image{1, 1, &kept};
    PngReader::ImageRGBA memory{1, 1, &kept};
    const bool fromMemory = PngReader().readMemoryRGBA(data, size, memory);
    if (!PngReader().readFileRGBA(path, image)) {
        if (image.width != 1 || image.height != 1 || image.pixels != &kept)
            __builtin_trap();
        if (fromMemory || memory.pixels != &kept)
            __builtin_trap();
        return 0;
    }
    if (!fromMemory || memory.width != image.width || memory.height != image.height
        || std::memcmp(memory.pixels, image.pixels, std::size_t(image.width) * image.height * 4) != 0)
        __builtin_trap();
    std::free(memory.pixels);
    const std::size_t bytes = std::size_t(image.width) * image.height * 4;
    if (bytes == 0 || bytes > PngReader::kMaxImageBytes)
        __builtin_trap();
    volatile unsigned sum = 0;
    for (std::size_t i = 0; i < bytes; ++i)
        sum = sum + image.pixels[i];
    std::free(image.pixels);
    return 0;
}
