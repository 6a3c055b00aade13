// Map tiles on arbitrary bytes: an accepted tile is within the tile limits
// and read to its last pixel; a refused one gives a reason and leaves the
// caller's image alone; the bytes as a reply give what their file gives.
#include "FuzzTempDir.h"
#include "TileFile.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    clearFuzzScratch();
    const std::string path = fuzzScratch().filePath("tile.png").toStdString();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    Tilvane::TileImage image, reply;
    image.width = 7;
    reply.width = 7;
    std::string why, replyWhy;
    const bool fromReply = Tilvane::decodeTile(data, size, reply, replyWhy);
    if (!Tilvane::readTileFile(path, image, why)) {
        if (why.empty() || image.width != 7 || !image.rgba.empty())
            __builtin_trap();
        if (fromReply || replyWhy != why || reply.width != 7)
            __builtin_trap();
        return 0;
    }
    if (!fromReply || reply.width != image.width || reply.height != image.height || reply.rgba != image.rgba)
        __builtin_trap();
    if (image.width == 0 || image.height == 0 || image.width > Tilvane::kMaxTileSide
        || image.height > Tilvane::kMaxTileSide || image.rgba.size() != std::size_t(image.width) * image.height * 4)
        __builtin_trap();
    volatile unsigned sum = 0;
    for (unsigned char byte : image.rgba)
        sum = sum + byte;
    return 0;
}
