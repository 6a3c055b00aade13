/*
 * Helpers for the GL layer's tests: raw draws through a throwaway vertex array, quad geometry,
 * nearest-sampled clamped textures, a freshly built handler, and a guard that nulls GLEW's entry
 * points. The fixture's SetUp makes a 64 x 64 context, builds the handler in it and clears to
 * transparent black. useProgram then activates a program and loads the projection, and TearDown
 * requires no GL error left pending.
 */
#include "gl_program_fixture.h"

#include "OpenGL/MatrixStack.h"

namespace zolttest {

// Each attribute gets a buffer of its own, but the vertex count is taken from the last one: 18
// floats of 3 components give 6 vertices.
void drawArrays(GLenum mode, const std::vector<VertexAttribute>& attributes)
{
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    std::vector<GLuint> buffers(attributes.size());
    glGenBuffers(GLsizei(buffers.size()), buffers.data());
    GLsizei count = 0;
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        const VertexAttribute& a = attributes[i];
        glBindBuffer(GL_ARRAY_BUFFER, buffers[i]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(a.values.size() * sizeof(float)), a.values.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(a.location);
        glVertexAttribPointer(a.location, a.components, GL_FLOAT, GL_FALSE, 0, nullptr);
        count = GLsizei(a.values.size() / size_t(a.components));
    }
    glDrawArrays(mode, 0, count);
    // The vertex array and buffer are unbound before deletion, so no binding is left naming the
    // deleted objects.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(GLsizei(buffers.size()), buffers.data());
    glDeleteVertexArrays(1, &vao);
}

std::vector<float> quadVertices(float x0, float y0, float x1, float y1)
{
    // Triangles (x0,y0)-(x1,y0)-(x1,y1) and (x0,y0)-(x1,y1)-(x0,y1); quadUV lists its corners in
    // the same order.
    return {x0, y0, 0, x1, y0, 0, x1, y1, 0, x0, y0, 0, x1, y1, 0, x0, y1, 0};
}

std::vector<float> quadUV() { return {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1}; }

ZOLT::OpenGL::GlHandler* freshHandler()
{
    // Dropping the previous instance makes instance() build its programs again, in the context
    // current now.
    ZOLT::OpenGL::GlHandler::resetForTests();
    return ZOLT::OpenGL::GlHandler::instance();
}

// GLEW's glName macros call through the pointer variable __glewName; taking its address lets the
// guard overwrite it.
#define GLEW_ENTRY(name) reinterpret_cast<void**>(&__glew##name)

UnloadedGl::UnloadedGl()
{
    void** const entries[] = {
        GLEW_ENTRY(GenVertexArrays), GLEW_ENTRY(BindVertexArray), GLEW_ENTRY(DeleteVertexArrays),
        GLEW_ENTRY(GenBuffers), GLEW_ENTRY(BindBuffer), GLEW_ENTRY(BufferData), GLEW_ENTRY(DeleteBuffers),
        GLEW_ENTRY(VertexAttribPointer), GLEW_ENTRY(EnableVertexAttribArray), GLEW_ENTRY(PrimitiveRestartIndex),
        GLEW_ENTRY(MapBuffer), GLEW_ENTRY(UnmapBuffer), GLEW_ENTRY(GenerateMipmap), GLEW_ENTRY(ActiveTexture),
        GLEW_ENTRY(CreateShader), GLEW_ENTRY(ShaderSource), GLEW_ENTRY(CompileShader), GLEW_ENTRY(GetShaderiv),
        GLEW_ENTRY(GetShaderInfoLog), GLEW_ENTRY(CreateProgram), GLEW_ENTRY(AttachShader),
        GLEW_ENTRY(DetachShader), GLEW_ENTRY(BindAttribLocation), GLEW_ENTRY(LinkProgram),
        GLEW_ENTRY(GetProgramiv), GLEW_ENTRY(GetProgramInfoLog), GLEW_ENTRY(UseProgram),
        GLEW_ENTRY(GetUniformLocation), GLEW_ENTRY(Uniform1f), GLEW_ENTRY(Uniform2f), GLEW_ENTRY(Uniform3f),
        GLEW_ENTRY(Uniform4f), GLEW_ENTRY(Uniform1i), GLEW_ENTRY(Uniform1iv), GLEW_ENTRY(UniformMatrix4fv),
        GLEW_ENTRY(DebugMessageCallback), GLEW_ENTRY(DebugMessageControl),
    };
    for (void** entry : entries) {
        // Each real pointer is saved before being nulled, and the destructor writes every saved
        // pointer back.
        m_saved.emplace_back(entry, *entry);
        *entry = nullptr;
    }
}

#undef GLEW_ENTRY

UnloadedGl::~UnloadedGl()
{
    for (const auto& [entry, real] : m_saved)
        *entry = real;
}

namespace {

void nearestClamped(GLenum target)
{
    // The default minifying filter uses mipmaps, which these single-level textures lack, so
    // GL_NEAREST is also what makes them complete.
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

} // namespace

GLuint texture2D(int width, int height, const std::vector<uint8_t>& bytes, bool alphaFromRed)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // With alignment 1, rows are read unpadded: a 5-texel GL_R8 row is 5 bytes, not 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (alphaFromRed) {
        // Sampling then yields (0, 0, 0, red): the byte becomes alpha and the colour is black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ZERO);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ZERO);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ZERO);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, bytes.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    }
    nearestClamped(GL_TEXTURE_2D);
    return name;
}

GLuint texture1D(int width, const std::vector<uint8_t>& rgba)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_1D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA8, width, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    nearestClamped(GL_TEXTURE_1D);
    return name;
}

void GlProgramTest::SetUp()
{
    gl = std::make_unique<testgl::Context>(kSize, kSize);
    ASSERT_TRUE(gl->valid());
    handler = freshHandler();
    glClearColor(0, 0, 0, 0);
    // Every case starts from all channels zero, whatever an earlier case left.
    glClear(GL_COLOR_BUFFER_BIT);
}

void GlProgramTest::TearDown()
{
    // Draws leave no GL error behind.
    if (gl) {
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

void GlProgramTest::useProgram(unsigned int id)
{
    // The program must be active first: MatrixActivate sets nothing when no program is active.
    handler->activateShader(id);
    ZOLT::Math::Matrix4<float> projection;
    const std::array<float, 16> m = testgl::pixelProjection(kSize, kSize);
    std::copy(m.begin(), m.end(), projection.m);
    ZOLT::OpenGL::MatrixSet(projection);
    ZOLT::OpenGL::MatrixActivate();
}

} // namespace zolttest
