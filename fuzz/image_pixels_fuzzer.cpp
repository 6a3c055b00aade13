// The image element's picture loaders on arbitrary bytes: a declared width
// and height (32-bit, little-endian), a mode byte (0 RGBA stream, 1 RGB
// stream, 2 RGBA in memory) and the pixels. A loaded picture must hold
// exactly the bytes given (RGB widened with alpha 255); a refused one
// leaves texture -1; a size the stream cannot back must not allocate it.
#include "elements/image.h"
#include "elements/texture.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t kHeader = 9;
constexpr std::size_t kMaxInput = 1 << 22;

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

int32_t readInt(const uint8_t* p)
{
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < kHeader || size > kMaxInput)
        return 0;
    IMAGE_STRUCT* image = createImage();
    check(image != nullptr);
    image->pixelWidth = readInt(data);
    image->pixelHeight = readInt(data + 4);
    const int mode = data[8] % 3;
    const uint8_t* pixels = data + kHeader;
    const std::size_t available = size - kHeader;
    std::size_t bytes = 0;
    const bool sized = txPictureBytes(image->pixelWidth, image->pixelHeight, &bytes);

    int result = -1;
    if (mode == 2) {
        // In memory the caller vouches for the size: only hand over what is there.
        if (sized && bytes <= available)
            result = loadTextureFromData(pixels, image);
        else
            result = loadTextureFromData(nullptr, image);
    } else {
        // fmemopen takes no empty buffer: an empty stream is a read-out one-byte buffer.
        static uint8_t none[1] = {0};
        FILE* stream = available > 0 ? fmemopen(const_cast<uint8_t*>(pixels), available, "rb")
                                     : fmemopen(none, 1, "rb");
        check(stream != nullptr);
        if (available == 0)
            std::fgetc(stream);
        result = mode == 0 ? loadTexture(stream, image) : loadTextureOld(stream, image);
        std::fclose(stream);
    }

    if (result == 0) {
        check(sized && image->texture > 0);
        const uint8_t* held = txData(image->texture);
        check(held != nullptr);
        const std::size_t count = bytes / 4;
        for (std::size_t i = 0; i < count; ++i) {
            if (mode == 1) {
                check(std::memcmp(held + 4 * i, pixels + 3 * i, 3) == 0 && held[4 * i + 3] == 255);
            } else {
                check(std::memcmp(held + 4 * i, pixels + 4 * i, 4) == 0);
            }
        }
        check(txDelete(image->texture) == 0);
    } else {
        check(image->texture == -1);
    }
    std::free(image);
    return 0;
}
