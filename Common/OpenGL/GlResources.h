#pragma once
// Internal to the GL layer's textured and text classes: GL object handling
// shared by them. Include it before any other GL header.
#include "OpenGL/GlInternal.h"

#include "Math/Vector.h"

#include <cstddef>
#include <vector>

namespace ZOLT {
namespace OpenGL {

// Each deletes its object when the name is non-zero and sets the name to 0.
void deleteTexture(GLuint& name);
void deleteBuffer(GLuint& name);
void deleteVertexArray(GLuint& name);

// Creates the buffer when the name is 0, binds it to `target` and fills it.
void uploadBuffer(GLuint& name, GLenum target, const void* data, std::size_t bytes, GLenum usage = GL_STATIC_DRAW);

template <typename Item>
void uploadList(GLuint& name, GLenum target, const std::vector<Item>& items)
{
    uploadBuffer(name, target, items.data(), items.size() * sizeof(Item));
}

// Points attribute `location` of the bound vertex array at the bound array
// buffer, `components` floats a vertex.
void attachFloats(GLuint location, int components);

// Binds the vertex array (made when the name is 0) and fills its positions
// ("vertex", attribute 0) and, when there are any, texture coordinates
// ("vertexUV", attribute 2). The vertex array stays bound for more (an index
// buffer); unbindArrays() ends.
void fillTexturedArrays(GLuint& vertexArray, GLuint& vertexBuffer,
                        const std::vector<ZOLT::Math::Vector3<float>>& vertices, GLuint& uvBuffer,
                        const std::vector<ZOLT::Math::Vector2<float>>& uvs);
void unbindArrays();

// The bracket of a draw: `program` active with the colour as "color", the
// vertex array and the texture (GL_TEXTURE_2D of the active unit; 0 for
// none) bound, blending source alpha over the rest; and its end, which
// unbinds them and releases the program.
void beginDraw(unsigned int program, const ZOLT::Math::Vector4<float>& colour, GLuint vertexArray,
                       GLuint texture);
void endDraw();

// Pixel rows of any length: GL_UNPACK_ALIGNMENT is 1 while the guard lives.
// Callers hand over rows without padding, which the default of 4 would read
// past whenever a row's length is not a multiple of 4 bytes.
class TightRows
{
public:
    TightRows();
    ~TightRows();
    TightRows(const TightRows&) = delete;
    TightRows& operator=(const TightRows&) = delete;

private:
    GLint m_saved = 4;
};

// The header of a compiled-in image record: three unsigned 32-bit words
// (width, height, bytes per pixel) in host byte order, then the pixels.
struct ImageRecord {
    unsigned int width = 0;
    unsigned int height = 0;
    const unsigned char* pixels = nullptr;
};
ImageRecord readImageRecord(const void* record);

// The quad of an image of w x h pixels centred on the origin as a four-vertex
// triangle strip, its first pixel row at +h/2 so it stands upright in a y-up
// frame.
void appendImageQuad(unsigned int w, unsigned int h, std::vector<ZOLT::Math::Vector3<float>>& vertices,
                     std::vector<ZOLT::Math::Vector2<float>>& uvs);

} // namespace OpenGL
} // namespace ZOLT
