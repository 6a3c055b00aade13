#pragma once
#include "Math/Vector.h"

#include <vector>

namespace ZOLT {
namespace OpenGL {

// A stream of RGB frames of one size on a quad centred on the origin, drawn
// with standard program 3 and tinted by a colour. Frames pass through a
// pixel-unpack buffer into an RGBA texture. GL thread only; frames made on
// another thread are handed to putFrame on the GL thread. The destructor
// deletes no GL object: clear() does, with the context current.
class Video
{
public:
    Video();
    ~Video();

    // Set up for frames of width x height pixels; an earlier set-up goes first.
    void init(unsigned int width, unsigned int height);
    // One frame: width x height pixels of red, green, blue bytes, top row
    // first, rows without padding. Null, or before init, does nothing.
    void putFrame(const unsigned char* frame);
    void render();

    void setColor(ZOLT::Math::Vector4<float> colour);
    unsigned int width() const { return m_width; }
    unsigned int height() const { return m_height; }

    // Further vertices of the quad's triangle strip (w is dropped).
    void addVertex(ZOLT::Math::Vector3<float> position, ZOLT::Math::Vector2<float> uv);
    void addVertex(ZOLT::Math::Vector4<float> position, ZOLT::Math::Vector2<float> uv);
    void clearVertex();
    void setData();
    // Deletes the texture, the buffers and the vertex array.
    void clear();

private:
    unsigned int m_texture = 0;
    std::vector<ZOLT::Math::Vector3<float>> m_vertices;
    std::vector<ZOLT::Math::Vector2<float>> m_uvs;
    bool m_dirty = true;
    unsigned int m_width = 0;
    unsigned int m_height = 0;
    unsigned int m_vertexArray = 0;
    unsigned int m_vertexBuffer = 0;
    unsigned int m_pixelBuffer = 0;
    unsigned int m_uvBuffer = 0;
    ZOLT::Math::Vector4<float> m_colour{1, 1, 1, 1};
};

} // namespace OpenGL
} // namespace ZOLT
