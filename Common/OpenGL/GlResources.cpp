/*
 * Holds the GL object helpers of the textured and text classes. Buffers and vertex arrays are made
 * lazily on first upload, and the delete helpers zero the names so a later upload makes them
 * again. A draw runs beginDraw, then the class's own draw call, then endDraw. TightRows guards
 * texture uploads, and readImageRecord with appendImageQuad turns a compiled-in image into pixels
 * and a centred quad.
 */
#include "OpenGL/GlResources.h"

#include "OpenGL/GlHandler.h"

#include <cstdint>
#include <cstring>

namespace ZOLT {
namespace OpenGL {

bool glObjectsReady()
{
    // The handler's constructor runs glewInit, so the entry points below are checked only after
    // GLEW had its chance to load them.
    GlHandler::instance();
    return shaderEntryPointsLoaded() && glGenVertexArrays && glBindVertexArray && glDeleteVertexArrays
        && glGenBuffers && glBindBuffer && glBufferData && glDeleteBuffers && glVertexAttribPointer
        && glEnableVertexAttribArray && glPrimitiveRestartIndex && glMapBuffer && glUnmapBuffer
        && glGenerateMipmap && glActiveTexture;
}

void deleteTexture(GLuint& name)
{
    if (name != 0)
        glDeleteTextures(1, &name);
    name = 0;
}

void deleteBuffer(GLuint& name)
{
    if (name != 0)
        glDeleteBuffers(1, &name);
    name = 0;
}

void deleteVertexArray(GLuint& name)
{
    if (name != 0)
        glDeleteVertexArrays(1, &name);
    name = 0;
}

void uploadBuffer(GLuint& name, GLenum target, const void* data, std::size_t bytes, GLenum usage)
{
    if (name == 0)
        glGenBuffers(1, &name);
    glBindBuffer(target, name);
    // With zero bytes the data pointer is passed as null, which gives the buffer an empty store.
    glBufferData(target, static_cast<GLsizeiptr>(bytes), bytes ? data : nullptr, usage);
}

void attachFloats(GLuint location, int components)
{
    glEnableVertexAttribArray(location);
    // The attribute records the buffer bound to GL_ARRAY_BUFFER now, so it must follow that
    // buffer's upload.
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, 0, nullptr);
}

void fillTexturedArrays(GLuint& vertexArray, GLuint& vertexBuffer,
                        const std::vector<ZOLT::Math::Vector3<float>>& vertices, GLuint& uvBuffer,
                        const std::vector<ZOLT::Math::Vector2<float>>& uvs)
{
    if (vertexArray == 0)
        glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    uploadList(vertexBuffer, GL_ARRAY_BUFFER, vertices);
    attachFloats(0, 3);
    // Once a UV buffer exists it is refilled even with an empty list, so it never keeps
    // coordinates from an earlier upload.
    if (!uvs.empty() || uvBuffer != 0) {
        uploadList(uvBuffer, GL_ARRAY_BUFFER, uvs);
        attachFloats(2, 2);
    }
}

void unbindArrays()
{
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void beginDraw(unsigned int program, const ZOLT::Math::Vector4<float>& colour, GLuint vertexArray,
                       GLuint texture)
{
    GlHandler* handler = GlHandler::instance();
    // Activation comes first because setFloatVar writes to whichever program is active.
    handler->activateShader(program);
    handler->setFloatVar("color", colour.r(), colour.g(), colour.b(), colour.a());
    glBindVertexArray(vertexArray);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
}

void endDraw()
{
    glBindVertexArray(0);
    GlHandler::instance()->deactivateShader();
    glBindTexture(GL_TEXTURE_2D, 0);
}

TightRows::TightRows()
{
    // The previous alignment is saved so the destructor restores it, whatever an outer caller had
    // set.
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &m_saved);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

TightRows::~TightRows() { glPixelStorei(GL_UNPACK_ALIGNMENT, m_saved); }

ImageRecord readImageRecord(const void* record)
{
    ImageRecord image;
    if (!record)
        return image;
    const auto* bytes = static_cast<const unsigned char*>(record);
    std::uint32_t word = 0;
    // memcpy reads the words without assuming the record is 4-byte aligned; the third word (bytes
    // per pixel) is skipped.
    std::memcpy(&word, bytes, 4);
    image.width = word;
    std::memcpy(&word, bytes + 4, 4);
    image.height = word;
    image.pixels = bytes + 12; // after width, height and bytes per pixel
    return image;
}

void appendImageQuad(unsigned int w, unsigned int h, std::vector<ZOLT::Math::Vector3<float>>& vertices,
                     std::vector<ZOLT::Math::Vector2<float>>& uvs)
{
    using ZOLT::Math::Vector2;
    using ZOLT::Math::Vector3;
    const float hw = static_cast<float>(w) / 2.0f;
    const float hh = static_cast<float>(h) / 2.0f;
    // Example: w 4, h 2 gives (-2,-1) with uv (0,1), (-2,1) with (0,0), (2,-1) with (1,1), (2,1)
    // with (1,0), a strip of bottom left, top left, bottom right, top right.
    vertices.insert(vertices.end(), {Vector3<float>(-hw, -hh, 0), Vector3<float>(-hw, hh, 0),
                                     Vector3<float>(hw, -hh, 0), Vector3<float>(hw, hh, 0)});
    uvs.insert(uvs.end(), {Vector2<float>(0, 1), Vector2<float>(0, 0), Vector2<float>(1, 1), Vector2<float>(1, 0)});
}

} // namespace OpenGL
} // namespace ZOLT
