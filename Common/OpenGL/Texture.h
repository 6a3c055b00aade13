#pragma once
#include "Math/Vector.h"

#include <vector>

namespace ZOLT {
namespace OpenGL {

// An image drawn as textured geometry with standard program 3, tinted by a
// colour: one GL 2D texture and an indexed triangle-strip batch. load() makes
// a quad of the image's pixel size centred on the origin; the caller places it
// with the matrix stack. GL thread only.
//
// The destructor deletes no GL object (it may run without a context): an
// owner that wants them released calls clear() with the context current.
class Texture
{
public:
    enum : unsigned int { RestartIndex = 0xFFFFFFFFu };

    Texture();
    ~Texture();

    // Take effect at the next load().
    void setUseMipMaps(bool on);
    void setWrapMode(unsigned int mode);
    // On (the default) the driver may compress the image; off keeps every
    // colour exact and spares the compression time (map tiles).
    void setCompressed(bool on);
    // Tint (r, g, b, a); (1, 1, 1, 1) shows the image unchanged.
    void setColor(ZOLT::Math::Vector4<float> colour);

    unsigned int width() const { return m_width; }
    unsigned int height() const { return m_height; }

    // Replaces texture and geometry by the image: rows of `width` pixels in
    // the GL pixel `format`, unsigned bytes, top row first, no padding. Null
    // pixels change nothing.
    void load(const unsigned char* pixels, unsigned int width, unsigned int height, unsigned int format);
    // The same from a compiled-in image record; `format` alone says how its
    // pixels are laid out. A null record changes nothing.
    void load(const void* record, unsigned int format);

    // Append to the strip batch (w is dropped); the next render uploads again.
    void addVertex(ZOLT::Math::Vector3<float> position, ZOLT::Math::Vector2<float> uv);
    void addVertex(ZOLT::Math::Vector4<float> position, ZOLT::Math::Vector2<float> uv);
    // A strip of its own: every position, then every coordinate, then a
    // restart index. Lists of unequal length are refused with a line.
    void addTexture(std::vector<ZOLT::Math::Vector3<float>> positions, std::vector<ZOLT::Math::Vector2<float>> uvs);
    void addTexture(std::vector<ZOLT::Math::Vector4<float>> positions, std::vector<ZOLT::Math::Vector2<float>> uvs);
    void clearVertex();

    // Deletes the texture, vertex array and buffers, and empties the batch.
    void clear();
    // Uploads the three lists into their buffers.
    void setData();
    // Draws the batch; nothing without a texture and indices.
    void render();

    // A new GL texture from a compiled-in image record, owned by the caller
    // and independent of this object; 0 for a null record.
    unsigned int createTexture(const void* record);

private:
    void appendPosition(float x, float y, float z, ZOLT::Math::Vector2<float> uv);

    unsigned int m_texture = 0;
    std::vector<ZOLT::Math::Vector3<float>> m_vertices;
    std::vector<ZOLT::Math::Vector2<float>> m_uvs;
    std::vector<unsigned int> m_indices;
    bool m_dirty = true;
    unsigned int m_width = 0;
    unsigned int m_height = 0;
    bool m_useMipMaps = false;
    bool m_compressed = true;
    unsigned int m_wrapMode;
    unsigned int m_vertexArray = 0;
    unsigned int m_vertexBuffer = 0;
    unsigned int m_indexBuffer = 0;
    unsigned int m_nextIndex = 0;
    unsigned int m_uvBuffer = 0;
    ZOLT::Math::Vector4<float> m_colour{1, 1, 1, 1};
};

} // namespace OpenGL
} // namespace ZOLT
