#pragma once

#include <cstdint>
#include <cstring>

// A compiled-in image record, as the build step (tools/embedimage) writes it
// into read-only data, in host byte order:
//
//   offset 0   uint32 width in pixels
//   offset 4   uint32 height in pixels
//   offset 8   uint32 bytes per pixel (always 4)
//   offset 12  width * height pixels, top row first, bytes red, green, blue,
//              alpha, rows without gaps
//   then       one zero byte
//
// Records are passed around as untyped constant pointers; this view reads the
// header without assuming anything about the pointer's alignment.
struct EmbeddedImage
{
    static constexpr std::uint32_t kBytesPerPixel = 4;
    static constexpr std::size_t kHeaderSize = 12;

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bytesPerPixel = 0;
    const unsigned char* pixels = nullptr;

    static EmbeddedImage read(const void* record)
    {
        EmbeddedImage view;
        if (record == nullptr)
            return view;
        const auto* bytes = static_cast<const unsigned char*>(record);
        std::memcpy(&view.width, bytes, 4);
        std::memcpy(&view.height, bytes + 4, 4);
        std::memcpy(&view.bytesPerPixel, bytes + 8, 4);
        view.pixels = bytes + kHeaderSize;
        return view;
    }
};
