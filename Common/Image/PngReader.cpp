#include "Image/PngReader.h"

#include "FileSystem/RegularFile.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace ZOLT {
namespace Image {

namespace {

constexpr std::size_t kSignatureSize = 8;

// Deflate cannot expand one byte to more than 1032: a file too short to
// hold the image's compressed rows is cut short, however large its header.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

struct Decoded
{
    unsigned char* pixels;
    png_uint_32 width;
    png_uint_32 height;
};

// Hands a decoded picture over to its caller.
bool deliver(const Decoded& decoded, PngReader::ImageRGBA& image)
{
    image.width = decoded.width;
    image.height = decoded.height;
    image.pixels = decoded.pixels;
    return true;
}

// libpng's error and warning handlers that say nothing (the error one must
// not return).
void silentError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void silentWarning(png_structp, png_const_charp) {}

// Everything between setjmp and a libpng error is plain C: a long jump over
// a C++ object would skip its destructor. Takes ownership of nothing; frees
// all it allocated when it fails. Failures are printed with the path; a
// null path prints nothing, nor does libpng then.
bool decode(FILE* file, const char* path, std::uint64_t fileSize, Decoded* out)
{
    png_structp png = path ? png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr)
                           : png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, silentError, silentWarning);
    if (!png) {
        if (path)
            std::printf("[read_png_file] png_create_read_struct failed\n");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        if (path)
            std::printf("[read_png_file] png_create_info_struct failed\n");
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }

    unsigned char* volatile pixels = nullptr;
    png_bytep* volatile rows = nullptr;
    volatile bool readingImage = false;
    if (setjmp(png_jmpbuf(png))) {
        if (readingImage && path)
            std::printf("[read_png_file] Error during read_image %s\n", path);
        else if (path)
            std::printf("[read_png_file] Error during init_io\n");
        std::free(rows);
        std::free(pixels);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }

    png_init_io(png, file);
    png_set_sig_bytes(png, static_cast<int>(kSignatureSize));
    png_set_user_limits(png, PngReader::kMaxSide, PngReader::kMaxSide);
    // Only IHDR, PLTE, tRNS and IDAT make the pixels. Every other chunk is
    // skipped through a small buffer: libpng would allocate what a text,
    // palette or metadata chunk's length claims before its bytes arrive.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const png_byte colorType = png_get_color_type(png, info);
    const std::uint64_t storedBytes = std::uint64_t(height) * (1 + png_get_rowbytes(png, info));
    const std::uint64_t imageBytes = std::uint64_t(width) * height * 4;
    if (imageBytes > PngReader::kMaxImageBytes) {
        if (path)
            std::printf("[read_png_file] Image %s of %u x %u pixels is too large\n", path, width, height);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    if (storedBytes > fileSize * kMaxDeflateRatio) {
        if (path)
            std::printf("[read_png_file] Error during read_image %s\n", path);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }

    // Palette images become RGB, or RGBA with their transparency; RGB rows
    // get an opaque alpha byte, so every accepted row is width x 4 bytes.
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    const bool paletteAlpha = colorType == PNG_COLOR_TYPE_PALETTE && png_get_valid(png, info, PNG_INFO_tRNS);
    if (colorType == PNG_COLOR_TYPE_RGB || (colorType == PNG_COLOR_TYPE_PALETTE && !paletteAlpha))
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_strip_16(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const png_byte outType = png_get_color_type(png, info);
    if ((outType != PNG_COLOR_TYPE_RGBA && outType != PNG_COLOR_TYPE_RGB) ||
        png_get_rowbytes(png, info) != std::size_t(width) * 4) {
        if (path)
            std::printf("wrong file format %d\n", outType);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }

    readingImage = true;
    pixels = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(imageBytes)));
    rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (!pixels || !rows)
        png_error(png, "out of memory");
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = pixels + std::size_t(y) * width * 4;
    png_read_image(png, rows);

    std::free(rows);
    png_destroy_read_struct(&png, &info, nullptr);
    out->pixels = pixels;
    out->width = width;
    out->height = height;
    return true;
}

} // namespace

PngReader::~PngReader() = default;

bool PngReader::readFileRGBA(const std::string& path, ImageRGBA& image) const
{
    std::uint64_t fileSize = 0;
    FILE* file = FileSystem::openRegularFile(path, fileSize);
    if (!file)
        return false;

    unsigned char signature[kSignatureSize] = {};
    if (std::fread(signature, 1, kSignatureSize, file) != kSignatureSize ||
        png_sig_cmp(signature, 0, kSignatureSize) != 0) {
        std::printf("[read_png_file] File %s is not recognized as a PNG file\n", path.c_str());
        std::fclose(file);
        return false;
    }

    Decoded decoded{};
    const bool ok = decode(file, path.c_str(), fileSize, &decoded);
    std::fclose(file);
    return ok && deliver(decoded, image);
}

bool PngReader::readMemoryRGBA(const unsigned char* data, std::size_t size, ImageRGBA& image) const
{
    if (!data || size < kSignatureSize || png_sig_cmp(data, 0, kSignatureSize) != 0)
        return false;
    // Only read through the stream, never written.
    FILE* stream = fmemopen(const_cast<unsigned char*>(data), size, "rb");
    if (!stream)
        return false;
    Decoded decoded{};
    const bool ok = std::fseek(stream, static_cast<long>(kSignatureSize), SEEK_SET) == 0
        && decode(stream, nullptr, size, &decoded);
    std::fclose(stream);
    return ok && deliver(decoded, image);
}

bool PngReader::readDataRGBA(unsigned char* data, ImageRGBA& image) const
{
    std::printf("read PNG Data <%p>\n", static_cast<void*>(data));
    return false;
}

} // namespace Image
} // namespace ZOLT
