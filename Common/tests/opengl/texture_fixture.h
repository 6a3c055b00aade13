#pragma once
// Shared by the tests of the textured classes and fonts: counting the GL
// objects alive in the test's context, compiled-in image records, and the
// pixel projection on the matrix stack.
#include "gl_program_fixture.h"

#include <cstdint>
#include <vector>

namespace zolttest {

// The objects alive in the context (names 1 to 511: a fresh context hands
// out small names). Equal counts after a reload show the old objects went.
struct LiveObjects {
    int textures = 0;
    int buffers = 0;
    int vertexArrays = 0;
    bool operator==(const LiveObjects& o) const
    {
        return textures == o.textures && buffers == o.buffers && vertexArrays == o.vertexArrays;
    }
};
LiveObjects liveObjects();
::std::ostream& operator<<(::std::ostream& out, const LiveObjects& live);
// Live buffers whose size is `bytes`.
std::vector<GLuint> buffersOfSize(GLint bytes);
// Live textures.
std::vector<GLuint> liveTextures();

// A compiled-in image record as the program's build step writes it:
// width, height and the bytes-per-pixel field, the pixels, a zero byte.
std::vector<unsigned char> imageRecord(uint32_t width, uint32_t height, uint32_t bytesPerPixel,
                                       const std::vector<uint8_t>& pixels);

// The current matrix = window pixels with y up, origin bottom left.
void pixelMatrix(int width, int height);
// A matrix that moves by (x, y).
ZOLT::Math::Matrix4<float> translation(float x, float y);

} // namespace zolttest
