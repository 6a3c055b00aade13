/*
 * Streams RGB frames of one fixed size onto a textured quad. init allocates an RGBA texture, the
 * quad's vertices, a vertex array and a pixel-unpack buffer. putFrame maps that buffer, copies a
 * frame in and has GL copy it into the texture from offset 0. render draws the quad's strip with
 * program 3. init must run first, on a context whose GL layer started; until then putFrame and
 * render do nothing.
 */
#include "OpenGL/GlResources.h"
#include "OpenGL/Video.h"

#include "OpenGL/GlHandler.h"
#include "OpenGL/MatrixStack.h"

#include <cstdio>
#include <cstring>

namespace ZOLT {
namespace OpenGL {

using ZOLT::Math::Vector2;
using ZOLT::Math::Vector3;
using ZOLT::Math::Vector4;

Video::Video() = default;

Video::~Video() = default;

void Video::init(unsigned int width, unsigned int height)
{
    // Without GL, the size and any earlier objects stay as they were.
    if (!glObjectsReady())
        return;
    clear();
    // Vertices added before init are dropped here; the quad comes from appendImageQuad.
    clearVertex();
    m_width = width;
    m_height = height;

    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0); // the null data below means "no data", not an offset
    glGenTextures(1, &m_texture);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Allocates storage only: the texture is RGBA inside, while frames arrive as RGB.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_RGB,
                 GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);

    appendImageQuad(width, height, m_vertices, m_uvs);

    glGenVertexArrays(1, &m_vertexArray);
    glBindVertexArray(m_vertexArray);
    // Example: 640 x 480 reserves 1228800 bytes at four per pixel, though a frame copies 640 x 480
    // x 3 = 921600.
    uploadBuffer(m_pixelBuffer, GL_PIXEL_UNPACK_BUFFER, nullptr, std::size_t(width) * height * 4, GL_STREAM_DRAW);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    setData();
    // setData has already sent the lists, but it does not clear the flag itself.
    m_dirty = false;
}

void Video::putFrame(const unsigned char* frame)
{
    if (!frame || m_texture == 0)
        return;
    const std::size_t bytes = std::size_t(m_width) * m_height * 3;
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, m_pixelBuffer);
    void* mapped = glMapBuffer(GL_PIXEL_UNPACK_BUFFER, GL_WRITE_ONLY);
    if (mapped) {
        std::memcpy(mapped, frame, bytes);
        glUnmapBuffer(GL_PIXEL_UNPACK_BUFFER);
        const TightRows rows; // 3 bytes a pixel: rows need not end on 4 bytes
        // With the pixel buffer bound, the null pointer means offset 0 in that buffer.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(m_width), static_cast<GLsizei>(m_height), GL_RGB,
                        GL_UNSIGNED_BYTE, nullptr);
    } else {
        std::printf("Video::putFrame: pixel buffer could not be mapped, frame skipped\n");
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    // Unbound so that later uploads with client pointers are not read as offsets into this buffer.
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
}

void Video::render()
{
    if (m_vertices.empty() || m_vertexArray == 0)
        return;
    if (m_dirty) {
        // setData leaves the flag alone, so it is cleared here.
        m_dirty = false;
        setData();
    }
    beginDraw(3, m_colour, m_vertexArray, m_texture);
    MatrixActivate();
    glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(m_vertices.size()));
    endDraw();
    reportGlErrors("Video", "void ZOLT::OpenGL::Video::render()");
}

void Video::setColor(Vector4<float> colour) { m_colour = colour; }

void Video::addVertex(Vector3<float> position, Vector2<float> uv)
{
    m_vertices.push_back(position);
    m_uvs.push_back(uv);
    m_dirty = true;
}

void Video::addVertex(Vector4<float> position, Vector2<float> uv)
{
    addVertex(Vector3<float>(position.x(), position.y(), position.z()), uv);
}

void Video::clearVertex()
{
    m_vertices.clear();
    m_uvs.clear();
    m_dirty = true;
}

void Video::setData()
{
    // Before init there is no vertex array to fill.
    if (m_vertexArray == 0)
        return; // made by init()
    fillTexturedArrays(m_vertexArray, m_vertexBuffer, m_vertices, m_uvBuffer, m_uvs);
    unbindArrays();
}

void Video::clear()
{
    // init calls this first, so each set-up starts with no GL objects.
    deleteTexture(m_texture);
    deleteBuffer(m_vertexBuffer);
    deleteBuffer(m_pixelBuffer);
    deleteBuffer(m_uvBuffer);
    deleteVertexArray(m_vertexArray);
}

} // namespace OpenGL
} // namespace ZOLT
