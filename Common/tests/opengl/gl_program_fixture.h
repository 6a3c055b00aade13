#pragma once
// Shared by the GL layer's tests: a 64 x 64 offscreen context with the GL
// handler made in it, raw draws from float attributes, and textures.
#include <GL/glew.h>

#include "GlReference.h"
#include "GlTestContext.h"
#include "OpenGL/GlHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zolttest {

struct VertexAttribute {
    GLuint location;
    int components;
    std::vector<float> values;
};

// Draws every vertex of the attributes (all of the same count) with `mode`,
// through a vertex array made for this call only.
void drawArrays(GLenum mode, const std::vector<VertexAttribute>& attributes);

// Two triangles covering [x0, x1] x [y0, y1] in pixels (z 0), and the texture
// coordinates that stretch a texture once over them.
std::vector<float> quadVertices(float x0, float y0, float x1, float y1);
std::vector<float> quadUV();

// RGBA8 textures sampled with GL_NEAREST and clamped to the edge. With
// alphaFromRed the texture is GL_R8 with red swizzled into alpha and zero in
// the colour channels (a glyph atlas); `bytes` then holds one byte a texel.
GLuint texture2D(int width, int height, const std::vector<uint8_t>& bytes, bool alphaFromRed = false);
GLuint texture1D(int width, const std::vector<uint8_t>& rgba);

// The handler as the first instance() of a new process builds it, in the
// context current now. Every case has a context of its own, and a handler
// holds the programs of the context it was built in.
ZOLT::OpenGL::GlHandler* freshHandler();

// GLEW as it is when it never started: while the guard lives, the entry
// points the GL layer calls through it are null (the real ones come back
// when it goes). A handler made meanwhile without a current context fails
// its start as in a process whose GL loader failed.
class UnloadedGl {
public:
    UnloadedGl();
    ~UnloadedGl();
    UnloadedGl(const UnloadedGl&) = delete;
    UnloadedGl& operator=(const UnloadedGl&) = delete;

private:
    std::vector<std::pair<void**, void*>> m_saved;
};

// Runs `step` and returns what it printed on standard output.
template <typename Step>
std::string stdoutOf(Step step)
{
    testing::internal::CaptureStdout();
    step();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

class GlProgramTest : public testing::Test {
protected:
    static constexpr int kSize = 64;

    void SetUp() override;
    void TearDown() override;

    // Activates a standard program and gives it the pixel projection as "mvp".
    void useProgram(unsigned int id);
    // Every pixel against `expected(x, y)` (nullopt: not checked); reports
    // the first mismatches and returns how many pixels were compared.
    template <typename Expected>
    int expectPixels(Expected expected, int tolerance, const char* what);

    std::unique_ptr<testgl::Context> gl;
    ZOLT::OpenGL::GlHandler* handler = nullptr;
};

template <typename Expected>
int GlProgramTest::expectPixels(Expected expected, int tolerance, const char* what)
{
    const std::vector<uint8_t> pixels = gl->readPixels();
    int compared = 0;
    int failures = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const auto want = expected(x, y);
            if (!want)
                continue;
            ++compared;
            const uint8_t* p = &pixels[(size_t(y) * kSize + size_t(x)) * 4];
            const testgl::Rgba got{p[0], p[1], p[2], p[3]};
            if (testgl::rgbaDistance(got, *want) > tolerance && ++failures <= 5)
                ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is " << int(got.r) << ' ' << int(got.g)
                              << ' ' << int(got.b) << ' ' << int(got.a) << ", expected " << int(want->r) << ' '
                              << int(want->g) << ' ' << int(want->b) << ' ' << int(want->a);
        }
    }
    EXPECT_EQ(failures, 0) << what;
    return compared;
}

} // namespace zolttest
