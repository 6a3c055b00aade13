// The SDK's zip and PNG readers against the bare library work they wrap.
//
// Zip: a terrain tile of 1201 x 1201 big-endian heights (2.9 MB) as one
// deflated entry, read with ZipFile (open, header walk, inflate into a new
// array), once with the sizes in its local header and once streamed (sizes
// only in a signed descriptor, found by searching the data); baseline: raw
// inflate of the same deflate bytes already in memory.
// PNG: a 256 x 256 RGBA map tile read with PngReader; baseline: libpng's
// simplified API reading the same file into RGBA. The same tile's bytes
// decoded in memory, as the map decodes a tile, against the simplified
// API on the same bytes ("per_libpng").
#include "BenchSupport.h"
#include "FileSystem/ZipFile.h"
#include "Image/PngReader.h"

#include <benchmark/benchmark.h>
#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>


namespace {

// Builds its inputs once in a scratch folder (a synthetic height tile, its raw deflate stream, two
// single-entry zip files and a PNG tile) and times the SDK's zip and PNG readers against the
// library calls they wrap. folder, tile, deflated and pngTile each compute their result on first
// call and share it with every benchmark, while zipFile rewrites its file on each call.
// BM_PngReaderReadMemory first measures libpng's best time over 200 runs and passes it to
// runAgainst, which reports the reader's figure against it as per_libpng.
const std::string& folder()
{
    static const std::string dir = benchsupport::scratchFolder("zolt_bench");
    return dir;
}

std::string le(std::uint32_t v, int bytes)
{
    // Lowest byte first, as ZIP header fields are stored: le(0x0102, 2) yields the bytes 0x02 then
    // 0x01.
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>(v >> (8 * i) & 0xFF);
    return out;
}

const std::string& tile()
{
    static const std::string heights = [] {
        std::string t;
        std::uint32_t noise = 17;
        for (int row = 0; row < 1201; ++row) {
            for (int col = 0; col < 1201; ++col) {
                // A linear congruential step; its top four bits, taken below, add 0 to 15 to each
                // height.
                noise = noise * 1103515245u + 12345u;
                // Heights run from 800 up to about 800 + 400 + 240 + 15 = 1455, so they fit in 16
                // bits.
                const int h = 800 + row / 3 + col / 5 + static_cast<int>(noise >> 28);
                // High byte first, giving the big-endian layout the tile uses: 1201 x 1201 x 2 =
                // 2,884,802 bytes.
                t += static_cast<char>(h >> 8);
                t += static_cast<char>(h & 0xFF);
            }
        }
        return t;
    }();
    return heights;
}

const std::string& deflated()
{
    static const std::string data = [] {
        z_stream zs{};
        // Negative window bits produce a raw deflate stream with no zlib header or trailer, which
        // is what a zip entry stores.
        deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        // deflateBound guarantees room for the whole output, so one Z_FINISH call completes the
        // stream.
        std::string out(deflateBound(&zs, tile().size()), '\0');
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(tile().data()));
        zs.avail_in = static_cast<uInt>(tile().size());
        zs.next_out = reinterpret_cast<Bytef*>(&out[0]);
        zs.avail_out = static_cast<uInt>(out.size());
        deflate(&zs, Z_FINISH);
        // Trims the buffer to the bytes actually produced.
        out.resize(zs.total_out);
        deflateEnd(&zs);
        return out;
    }();
    return data;
}

// One entry, with its sizes in the local header or (streamed) only in a
// signed data descriptor after the data.
std::string zipFile(bool streamed)
{
    const std::string path = folder() + (streamed ? "/streamed.zip" : "/tile.zip");
    const std::string name = "N47E011.hgt";
    const std::uint32_t crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(tile().data()), static_cast<uInt>(tile().size())));
    const std::uint32_t c = static_cast<std::uint32_t>(deflated().size());
    const std::uint32_t u = static_cast<std::uint32_t>(tile().size());
    // Local header fields in order: signature, version 20, flags (bit 3 set when streamed), method
    // 8 for deflate, zero time and date, CRC, compressed and uncompressed sizes, name length and a
    // zero extra length.
    std::string bytes = le(0x04034B50, 4) + le(20, 2) + le(streamed ? 8 : 0, 2) + le(8, 2) + le(0, 4) +
                        le(streamed ? 0 : crc, 4) + le(streamed ? 0 : c, 4) + le(streamed ? 0 : u, 4) +
                        le(static_cast<std::uint32_t>(name.size()), 2) + le(0, 2) + name + deflated();
    // With bit 3 set the header carries zeros, so the real CRC and sizes follow the data in a
    // signed descriptor the reader must find.
    if (streamed)
        bytes += le(0x08074B50, 4) + le(crc, 4) + le(c, 4) + le(u, 4);
    // If the file cannot be written the path is still returned, and the size check in the
    // benchmark then skips it.
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path;
}

void BM_InflateInMemory(benchmark::State& state)
{
    // The buffer is one byte larger than the tile, so output space cannot run out before the
    // stream ends.
    std::vector<unsigned char> out(tile().size() + 1);
    for (auto _ : state) {
        z_stream zs{};
        // The stream is set up inside the loop, so each iteration pays for one full init, inflate
        // and teardown.
        inflateInit2(&zs, -MAX_WBITS);
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated().data()));
        zs.avail_in = static_cast<uInt>(deflated().size());
        zs.next_out = out.data();
        zs.avail_out = static_cast<uInt>(out.size());
        if (inflate(&zs, Z_FINISH) != Z_STREAM_END)
            state.SkipWithError("inflate failed");
        inflateEnd(&zs);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(tile().size()));
}

void BM_ZipFileReadFirstFile(benchmark::State& state)
{
    // Argument 0 uses sizes from the local header, 1 the streamed layout.
    const std::string path = zipFile(state.range(0) != 0);
    for (auto _ : state) {
        ZOLT::FileSystem::ZipFile zip(path);
        unsigned int size = 0;
        // The caller takes ownership of the returned array, released here through unique_ptr.
        std::unique_ptr<unsigned char[]> content(zip.readFirstFile(size));
        if (size != tile().size())
            state.SkipWithError("tile not read");
        benchmark::DoNotOptimize(content.get());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(tile().size()));
}

std::string pngTile()
{
    static const std::string path = [] {
        const std::string p = folder() + "/tile.png";
        std::vector<unsigned char> rgba(256 * 256 * 4);
        // A fixed byte pattern, so the tile is identical in every run.
        for (std::size_t i = 0; i < rgba.size(); ++i)
            rgba[i] = static_cast<unsigned char>((i * 7 + i / 1024 * 3) & 0xFF);
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = 256;
        image.height = 256;
        image.format = PNG_FORMAT_RGBA;
        // A row stride of 0 lets libpng derive it from the width and format.
        png_image_write_to_file(&image, p.c_str(), 0, rgba.data(), 0, nullptr);
        return p;
    }();
    return path;
}

void BM_LibpngSimplifiedRead(benchmark::State& state)
{
    const std::string path = pngTile();
    std::vector<unsigned char> out(256 * 256 * 4);
    for (auto _ : state) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, path.c_str()))
            state.SkipWithError("libpng could not read the tile");
        // Setting the format after the header read asks libpng to convert whatever the file holds
        // into RGBA.
        image.format = PNG_FORMAT_RGBA;
        png_image_finish_read(&image, nullptr, out.data(), 0, nullptr);
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_PngReaderReadFile(benchmark::State& state)
{
    const std::string path = pngTile();
    const ZOLT::Image::PngReader reader;
    for (auto _ : state) {
        ZOLT::Image::PngReader::ImageRGBA image;
        if (!reader.readFileRGBA(path, image))
            state.SkipWithError("tile not read");
        benchmark::DoNotOptimize(image.pixels);
        // The reader hands the pixel buffer to the caller, which releases it with std::free each
        // iteration so memory does not grow.
        std::free(image.pixels);
    }
}

std::string fileBytes(const std::string& path)
{
    std::string bytes;
    // An unopenable file yields an empty string, which the memory decode then fails on.
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char chunk[65536];
        std::size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
            bytes.append(chunk, got);
        std::fclose(file);
    }
    return bytes;
}

void BM_PngReaderReadMemory(benchmark::State& state)
{
    const std::string bytes = fileBytes(pngTile());
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::vector<unsigned char> out(256 * 256 * 4);
    // libpng's best time over 200 in-memory decodes of the same bytes is the yardstick for the
    // per_libpng ratio.
    const double libpng = benchsupport::bestSeconds(
        [&] {
            png_image image{};
            image.version = PNG_IMAGE_VERSION;
            if (png_image_begin_read_from_memory(&image, data, bytes.size())) {
                image.format = PNG_FORMAT_RGBA;
                png_image_finish_read(&image, nullptr, out.data(), 0, nullptr);
            }
            benchmark::DoNotOptimize(out.data());
        },
        200);
    const ZOLT::Image::PngReader reader;
    bool decoded = true;
    benchsupport::runAgainst(
        state,
        [&] {
            ZOLT::Image::PngReader::ImageRGBA image;
            // Once any decode fails, decoded stays false and later calls are skipped by the
            // short-circuit.
            decoded = decoded && reader.readMemoryRGBA(data, bytes.size(), image);
            benchmark::DoNotOptimize(image.pixels);
            std::free(image.pixels);
        },
        libpng, "per_libpng");
    // The error is reported only after the timed runs, because the lambda cannot stop them.
    if (!decoded)
        state.SkipWithError("tile not decoded");
    state.SetLabel("256 x 256 RGBA tile in memory against libpng's simplified API");
}

} // namespace

BENCHMARK(BM_InflateInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZipFileReadFirstFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibpngSimplifiedRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PngReaderReadFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PngReaderReadMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
