/*
 * Counts and lists the GL objects alive in the current context by probing every name from 1 to
 * kHighestName. It also builds image records byte by byte and loads a pixel projection onto the
 * matrix stack. buffersOfSize borrows the copy-read binding and puts the caller's binding back.
 */
#include "texture_fixture.h"

#include "OpenGL/MatrixStack.h"

#include <cstring>
#include <ostream>

namespace zolttest {

namespace {

// Names above this are never probed, so objects holding them go uncounted.
constexpr GLuint kHighestName = 511;

} // namespace

LiveObjects liveObjects()
{
    LiveObjects live;
    for (GLuint name = 1; name <= kHighestName; ++name) {
        live.textures += glIsTexture(name) ? 1 : 0;
        live.buffers += glIsBuffer(name) ? 1 : 0;
        live.vertexArrays += glIsVertexArray(name) ? 1 : 0;
    }
    return live;
}

std::ostream& operator<<(std::ostream& out, const LiveObjects& live)
{
    return out << live.textures << " textures, " << live.buffers << " buffers, " << live.vertexArrays
               << " vertex arrays";
}

std::vector<GLuint> buffersOfSize(GLint bytes)
{
    std::vector<GLuint> found;
    GLint bound = 0;
    // Saved here and rebound at the end, so the caller's copy-read binding is unchanged.
    glGetIntegerv(GL_COPY_READ_BUFFER_BINDING, &bound);
    for (GLuint name = 1; name <= kHighestName; ++name) {
        if (!glIsBuffer(name))
            continue;
        glBindBuffer(GL_COPY_READ_BUFFER, name);
        GLint size = -1;
        glGetBufferParameteriv(GL_COPY_READ_BUFFER, GL_BUFFER_SIZE, &size);
        if (size == bytes)
            found.push_back(name);
    }
    glBindBuffer(GL_COPY_READ_BUFFER, GLuint(bound));
    return found;
}

std::vector<GLuint> liveTextures()
{
    std::vector<GLuint> found;
    for (GLuint name = 1; name <= kHighestName; ++name)
        if (glIsTexture(name))
            found.push_back(name);
    return found;
}

std::vector<unsigned char> imageRecord(uint32_t width, uint32_t height, uint32_t bytesPerPixel,
                                       const std::vector<uint8_t>& pixels)
{
    // 12 header bytes, then the pixels, then one zero byte left by the zero fill. A 2 by 1 RGBA
    // image gives 12 + 8 + 1 = 21 bytes.
    std::vector<unsigned char> record(12 + pixels.size() + 1, 0);
    // The fields are copied in host byte order.
    std::memcpy(record.data(), &width, 4);
    std::memcpy(record.data() + 4, &height, 4);
    std::memcpy(record.data() + 8, &bytesPerPixel, 4);
    std::memcpy(record.data() + 12, pixels.data(), pixels.size());
    return record;
}

void pixelMatrix(int width, int height)
{
    ZOLT::Math::Matrix4<float> projection;
    const std::array<float, 16> m = testgl::pixelProjection(width, height);
    std::copy(m.begin(), m.end(), projection.m);
    ZOLT::OpenGL::MatrixSet(projection);
}

ZOLT::Math::Matrix4<float> translation(float x, float y)
{
    ZOLT::Math::Matrix4<float> m = ZOLT::Math::Matrix4<float>::identity();
    // Elements 12 and 13 hold the translation, as in OpenGL's column-major layout.
    m.m[12] = x;
    m.m[13] = y;
    return m;
}

} // namespace zolttest
