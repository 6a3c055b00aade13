#pragma once
#include <cstddef>
#include <string>

namespace ZOLT {
namespace Image {

// Decodes PNG files into 8-bit RGBA pixels that the GL layer can upload as
// a texture. Palette images are expanded (with alpha from their
// transparency), RGB images get opaque alpha, 16-bit samples are reduced to
// their upper 8 bits; grey-scale images are refused.
class PngReader
{
public:
    struct ImageRGBA
    {
        unsigned int width = 0;
        unsigned int height = 0;
        // width x height pixels of R, G, B, A, top row first, rows without
        // gaps; allocated with malloc, freed by the caller with free.
        unsigned char* pixels = nullptr;
    };

    // Images beyond these are refused before anything is allocated for them.
    static constexpr unsigned int kMaxSide = 65535;
    static constexpr std::size_t kMaxImageBytes = std::size_t(1) << 30;

    virtual ~PngReader();

    // Fills all of image on success; on failure (printed, except for a file
    // that cannot be opened) the image is left as it was.
    bool readFileRGBA(const std::string& path, ImageRGBA& image) const;

    // The same decoding of `size` bytes in memory, for bytes that came from
    // elsewhere (a download): fails without a word, the caller says why it
    // refuses them.
    bool readMemoryRGBA(const unsigned char* data, std::size_t size, ImageRGBA& image) const;

    // Decoding a buffer of unknown size is not offered: prints the pointer
    // and fails.
    bool readDataRGBA(unsigned char* data, ImageRGBA& image) const;
};

} // namespace Image
} // namespace ZOLT
