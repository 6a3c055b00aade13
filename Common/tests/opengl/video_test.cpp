// Video under Xvfb: frames of a known pattern read back pixel for pixel
// (rows of any length), the pixel buffer's size, a new size, and a pixel
// buffer that cannot be mapped.
#include "texture_fixture.h"

#include "OpenGL/MatrixStack.h"
#include "OpenGL/Video.h"

#include <optional>

using testgl::Rgba;
using ZOLT::OpenGL::Video;
using zolttest::GlProgramTest;

namespace {

using VideoTest = GlProgramTest;

Rgba patternPixel(int x, int yFromTop, int frame)
{
    return Rgba{uint8_t(x * 19 + frame * 7), uint8_t(yFromTop * 29 + 3), uint8_t((x * yFromTop * 11 + frame) % 256),
                255};
}

std::vector<uint8_t> frameBytes(int width, int height, int frame)
{
    std::vector<uint8_t> bytes;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgba p = patternPixel(x, y, frame);
            bytes.insert(bytes.end(), {p.r, p.g, p.b});
        }
    return bytes;
}

// The quad's left and bottom edges on whole pixels: each pixel samples its
// texel's centre.
struct Placement {
    int left, bottom;
};
Placement drawCentred(Video& video)
{
    const int w = int(video.width()), h = int(video.height());
    const Placement at{32 - w / 2, 32 - h / 2};
    zolttest::pixelMatrix(64, 64);
    ZOLT::OpenGL::MatrixTranslate(at.left + w / 2.0, at.bottom + h / 2.0, 0);
    video.render();
    return at;
}

} // namespace

// Every pixel is the frame's, top row on top, whether or not 3 x width is a
// multiple of 4; the next frame replaces it.
TEST_F(VideoTest, FramesShowTheirPixels)
{
    const int sizes[][2] = {{13, 5}, {16, 8}, {7, 9}, {1, 3}};
    for (const auto& size : sizes) {
        const int w = size[0], h = size[1];
        Video video;
        video.init(unsigned(w), unsigned(h));
        for (int frame = 0; frame < 2; ++frame) {
            const std::vector<uint8_t> bytes = frameBytes(w, h, frame);
            video.putFrame(bytes.data());
            glClear(GL_COLOR_BUFFER_BIT);
            const Placement at = drawCentred(video);
            const std::string what = std::to_string(w) + " x " + std::to_string(h) + " frame " + std::to_string(frame);
            expectPixels(
                [&](int x, int y) {
                    const int column = x - at.left, rowFromTop = at.bottom + h - 1 - y;
                    if (column < 0 || column >= w || rowFromTop < 0 || rowFromTop >= h)
                        return std::optional<Rgba>(Rgba{});
                    return std::optional<Rgba>(patternPixel(column, rowFromTop, frame));
                },
                0, what.c_str());
        }
        video.clear();
    }
}

// A 640 x 480 video streams through a 1228800-byte pixel buffer; a new size
// deletes the old texture and buffers and draws a quad of the new size.
TEST_F(VideoTest, PixelBufferAndNewSize)
{
    const zolttest::LiveObjects before = zolttest::liveObjects();
    Video video;
    video.init(640, 480);
    EXPECT_EQ(zolttest::buffersOfSize(640 * 480 * 4).size(), 1u);
    const zolttest::LiveObjects large = zolttest::liveObjects();
    EXPECT_EQ(large.textures, before.textures + 1);
    EXPECT_EQ(large.buffers, before.buffers + 3);
    EXPECT_EQ(large.vertexArrays, before.vertexArrays + 1);
    const std::vector<uint8_t> big = frameBytes(640, 480, 0);
    video.putFrame(big.data());

    video.init(10, 6);
    EXPECT_EQ(video.width(), 10u);
    EXPECT_TRUE(zolttest::buffersOfSize(640 * 480 * 4).empty());
    EXPECT_EQ(zolttest::buffersOfSize(10 * 6 * 4).size(), 1u);
    EXPECT_EQ(zolttest::liveObjects(), large);
    const std::vector<uint8_t> small = frameBytes(10, 6, 1);
    video.putFrame(small.data());
    drawCentred(video);
    EXPECT_EQ(gl->countPixels(Rgba{}, 0), 64 * 64 - 60);
    video.clear();
    EXPECT_EQ(zolttest::liveObjects(), before);
}

// A pixel buffer that cannot be mapped (here: mapped already) skips the
// frame with a line; the texture keeps the frame before.
TEST_F(VideoTest, UnmappableBufferSkipsTheFrame)
{
    Video video;
    video.init(4, 4);
    const std::vector<uint8_t> first = frameBytes(4, 4, 0), second = frameBytes(4, 4, 1);
    video.putFrame(first.data());
    const std::vector<GLuint> buffers = zolttest::buffersOfSize(4 * 4 * 4);
    ASSERT_EQ(buffers.size(), 1u);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffers[0]);
    ASSERT_NE(glMapBuffer(GL_PIXEL_UNPACK_BUFFER, GL_WRITE_ONLY), nullptr);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);

    const std::string printed = zolttest::stdoutOf([&] { video.putFrame(second.data()); });
    EXPECT_EQ(printed, "Video::putFrame: pixel buffer could not be mapped, frame skipped\n");
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffers[0]);
    glUnmapBuffer(GL_PIXEL_UNPACK_BUFFER);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    ZOLT::OpenGL::GlHandler::clearError();

    const Placement at = drawCentred(video);
    EXPECT_EQ(gl->pixel(at.left, at.bottom + 3), patternPixel(0, 0, 0));
    EXPECT_EQ(gl->pixel(at.left + 3, at.bottom), patternPixel(3, 3, 0));
    video.clear();
}

// A null frame, or a frame before init, does nothing; render before init
// draws nothing.
TEST_F(VideoTest, NullFrameAndNoSetUp)
{
    const zolttest::LiveObjects before = zolttest::liveObjects();
    Video video;
    const std::vector<uint8_t> bytes = frameBytes(4, 4, 0);
    video.putFrame(bytes.data());
    drawCentred(video);
    EXPECT_EQ(zolttest::liveObjects(), before);
    EXPECT_EQ(gl->countPixels(Rgba{}, 0), 64 * 64);

    video.init(4, 4);
    video.putFrame(bytes.data());
    video.putFrame(nullptr);
    const Placement at = drawCentred(video);
    EXPECT_EQ(gl->pixel(at.left + 1, at.bottom + 2), patternPixel(1, 1, 0));
    video.clear();
}
