#pragma once
// Reading one map tile, from a file or from the bytes of a reply. Tiles
// come from the tile directory or a tile server and are outside input: the
// size and the PNG header are checked before anything is decoded, and a
// refused tile gives the reason. Nothing is printed.
#include <cstddef>
#include <string>
#include <vector>

namespace Tilvane {

// Larger files or images are no map tiles.
constexpr std::size_t kMaxTileFileBytes = std::size_t(4) << 20;
constexpr unsigned int kMaxTileSide = 1024;

struct TileImage {
    unsigned int width = 0;
    unsigned int height = 0;
    std::vector<unsigned char> rgba;  // top row first, rows without gaps
};

// False, with `why` set and `image` left alone, for bytes that are no
// acceptable PNG tile.
bool decodeTile(const unsigned char* bytes, std::size_t size, TileImage& image, std::string& why);
// The same for a file; one that is no regular file (a FIFO, a directory)
// or cannot be read is refused without waiting.
bool readTileFile(const std::string& path, TileImage& image, std::string& why);

// The width and height from a PNG header (signature and IHDR chunk) at the
// start of `bytes`; false when they are not there.
bool readPngSize(const unsigned char* bytes, std::size_t size, unsigned int& width, unsigned int& height);

} // namespace Tilvane
