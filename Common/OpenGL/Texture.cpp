/*
 * Keeps a GL texture and a textured mesh to draw it on. load makes the texture from pixels and
 * sets the mesh to a quad covering the image. Callers can then add vertices with texture
 * coordinates as triangle strips ended by RestartIndex. The vertex, uv and index lists are kept in
 * parallel and marked dirty on change; render uploads them through setData before drawing all
 * indices as GL_TRIANGLE_STRIP with primitive restart on. createTexture stands apart: it makes a
 * repeating RGBA texture and returns its name without keeping it.
 */
#include "OpenGL/GlResources.h"
#include "OpenGL/Texture.h"

#include "OpenGL/GlHandler.h"
#include "OpenGL/MatrixStack.h"

#include <cstdio>

namespace ZOLT {
namespace OpenGL {

using ZOLT::Math::Vector2;
using ZOLT::Math::Vector3;
using ZOLT::Math::Vector4;

Texture::Texture()
    : m_wrapMode(GL_CLAMP_TO_EDGE)
{
}

Texture::~Texture() = default;

void Texture::setUseMipMaps(bool on) { m_useMipMaps = on; }

void Texture::setWrapMode(unsigned int mode) { m_wrapMode = mode; }

void Texture::setCompressed(bool on) { m_compressed = on; }

void Texture::setColor(Vector4<float> colour) { m_colour = colour; }

void Texture::load(const unsigned char* pixels, unsigned int width, unsigned int height, unsigned int format)
{
    // With no pixels or no GL, nothing changes and any earlier texture stays.
    if (!pixels || !glObjectsReady())
        return;
    // clear deletes the old objects and empties the lists, so a load replaces everything,
    // including vertices added before it.
    clear();
    m_width = width;
    m_height = height;

    glGenTextures(1, &m_texture);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    if (m_useMipMaps) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // As a texture parameter this makes GL build the mip levels on the next image upload, so
        // it must come before glTexImage2D.
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(m_wrapMode));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(m_wrapMode));
    {
        // rows lives only in this block, so whatever it sets up covers just the glTexImage2D call.
        const TightRows rows;
        // format describes the incoming pixels; the stored form is always RGBA, compressed or not.
        glTexImage2D(GL_TEXTURE_2D, 0, m_compressed ? GL_COMPRESSED_RGBA : GL_RGBA8, static_cast<GLsizei>(width),
                     static_cast<GLsizei>(height), 0, format, GL_UNSIGNED_BYTE, pixels);
    }
    glBindTexture(GL_TEXTURE_2D, 0);

    appendImageQuad(width, height, m_vertices, m_uvs);
    // The lists were emptied by clear, so the quad's vertices are numbered 0 to 3.
    m_indices = {0, 1, 2, 3};
    m_nextIndex = 4;
    // The data is uploaded at once, so the first render has nothing dirty to upload.
    setData();
    m_dirty = false;
}

void Texture::load(const void* record, unsigned int format)
{
    if (!record)
        return;
    const ImageRecord image = readImageRecord(record);
    load(image.pixels, image.width, image.height, format);
}

void Texture::appendPosition(float x, float y, float z, Vector2<float> uv)
{
    m_vertices.emplace_back(x, y, z);
    m_uvs.push_back(uv);
    m_indices.push_back(m_nextIndex++);
    m_dirty = true;
}

void Texture::addVertex(Vector3<float> position, Vector2<float> uv)
{
    appendPosition(position.x(), position.y(), position.z(), uv);
}

void Texture::addVertex(Vector4<float> position, Vector2<float> uv)
{
    appendPosition(position.x(), position.y(), position.z(), uv);
}

void Texture::addTexture(std::vector<Vector3<float>> positions, std::vector<Vector2<float>> uvs)
{
    // GL would read the shorter list's buffer past its end.
    if (positions.size() != uvs.size()) {
        std::printf("Texture::addTexture refused: %zu positions, %zu texture coordinates\n", positions.size(),
                    uvs.size());
        return;
    }
    for (const Vector3<float>& p : positions) {
        m_vertices.push_back(p);
        m_indices.push_back(m_nextIndex++);
    }
    m_uvs.insert(m_uvs.end(), uvs.begin(), uvs.end());
    // For example, three positions added to empty lists give the indices 0 1 2 R.
    m_indices.push_back(RestartIndex);
    m_dirty = true;
}

void Texture::addTexture(std::vector<Vector4<float>> positions, std::vector<Vector2<float>> uvs)
{
    std::vector<Vector3<float>> dropped;
    dropped.reserve(positions.size());
    for (const Vector4<float>& p : positions)
        dropped.emplace_back(p.x(), p.y(), p.z());
    addTexture(std::move(dropped), std::move(uvs));
}

void Texture::clearVertex()
{
    m_vertices.clear();
    m_uvs.clear();
    m_indices.clear();
    m_nextIndex = 0;
    m_dirty = true;
}

void Texture::clear()
{
    // Names are only ever non-zero once the GL entry points were there.
    deleteTexture(m_texture);
    deleteVertexArray(m_vertexArray);
    deleteBuffer(m_vertexBuffer);
    deleteBuffer(m_uvBuffer);
    deleteBuffer(m_indexBuffer);
    clearVertex();
}

void Texture::setData()
{
    if (!glObjectsReady())
        return;
    fillTexturedArrays(m_vertexArray, m_vertexBuffer, m_vertices, m_uvBuffer, m_uvs);
    uploadList(m_indexBuffer, GL_ELEMENT_ARRAY_BUFFER, m_indices);
    unbindArrays();
}

void Texture::render()
{
    // A mesh with no indices or no texture draws nothing.
    if (m_indices.empty() || m_texture == 0)
        return;
    if (m_dirty) {
        m_dirty = false;
        setData();
    }
    // The restart index is set before restart is enabled, so the markers from addTexture split the
    // strips.
    glPrimitiveRestartIndex(RestartIndex);
    beginDraw(3, m_colour, m_vertexArray, m_texture);
    glEnable(GL_PRIMITIVE_RESTART);
    MatrixActivate();
    glDrawElements(GL_TRIANGLE_STRIP, static_cast<GLsizei>(m_indices.size()), GL_UNSIGNED_INT, nullptr);
    endDraw();
    glDisable(GL_PRIMITIVE_RESTART);
    reportGlErrors("Texture", "void ZOLT::OpenGL::Texture::render()");
}

unsigned int Texture::createTexture(const void* record)
{
    if (!record || !glObjectsReady())
        return 0;
    const ImageRecord image = readImageRecord(record);
    const TightRows rows;
    GLuint name = 0;
    // Each call is followed by a clear, so no error from any step is reported and the name is
    // returned whatever happened.
    GlHandler::clearError();
    glGenTextures(1, &name);
    GlHandler::clearError();
    glBindTexture(GL_TEXTURE_2D, name);
    GlHandler::clearError();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(image.width), static_cast<GLsizei>(image.height), 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, image.pixels);
    GlHandler::clearError();
    // Linear filtering and repeat wrapping are fixed here, independent of the wrap mode and mipmap
    // setting used by load.
    const GLenum parameters[][2] = {{GL_TEXTURE_MIN_FILTER, GL_LINEAR},
                                    {GL_TEXTURE_MAG_FILTER, GL_LINEAR},
                                    {GL_TEXTURE_WRAP_S, GL_REPEAT},
                                    {GL_TEXTURE_WRAP_T, GL_REPEAT}};
    for (const auto& p : parameters) {
        glTexParameteri(GL_TEXTURE_2D, p[0], static_cast<GLint>(p[1]));
        GlHandler::clearError();
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    GlHandler::clearError();
    return name;
}

} // namespace OpenGL
} // namespace ZOLT
