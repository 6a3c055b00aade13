#pragma once
#include "Math/Vector.h"

#include <vector>

namespace ZOLT {
namespace OpenGL {

// A patch of ground drawn with standard program 4: one triangle strip
// textured from the map image (unit 0), a normal map with the height in its
// alpha (unit 1) and the caller's one-dimensional colour ramp (unit 2),
// shaded by a light direction. GL thread only; the destructor makes no GL
// call, clear() is the owner's last GL call on the object.
class TextureTerrain
{
public:
    // One entry of a height-to-colour ramp: a height fraction (0 to 1) and
    // its colour.
    struct ColorMapEntry {
        double value;
        float r, g, b;
    };

    TextureTerrain();
    ~TextureTerrain();

    // The map image from 8-bit data in the GL pixel `format`, rows without
    // padding; null pixels do nothing.
    void load(const unsigned char* pixels, unsigned int width, unsigned int height, unsigned int format);
    // The same from a compiled-in image record.
    void load(const void* record, unsigned int format);
    // The normal map from 16-bit channels: normal in r, g, b (scaled to the
    // 0..1 range), height in a.
    void loadNormals(const unsigned short* pixels, unsigned int width, unsigned int height, unsigned int format);
    // The workers of the loads: make a new texture into `name` and store the
    // size. The texture `name` held before is left alone (the loads above
    // delete their own before they replace it).
    void createTexture(unsigned int& name, const unsigned char* pixels, unsigned int width, unsigned int height,
                       unsigned int format);
    void createTextureNormal(unsigned int& name, const unsigned short* pixels, unsigned int width,
                             unsigned int height, unsigned int format);

    // The caller's 1D colour-ramp texture (0: none); it stays the caller's.
    void setColorMap(unsigned int texture);
    void setShading(bool on);
    void setShadingFactor(double factor);
    void setShadingContrast(double contrast);
    void setShadingBrightness(double brightness);
    // 1 shows the map image only, 0 the height colours only.
    void setTerrainTlv(double mix);
    void setColor(ZOLT::Math::Vector4<float> colour);
    void setLightDirection(ZOLT::Math::Vector3<float> direction);

    // One triangle strip, in order (w is dropped).
    void addVertex(ZOLT::Math::Vector3<float> position, ZOLT::Math::Vector2<float> uv);
    void addVertex(ZOLT::Math::Vector4<float> position, ZOLT::Math::Vector2<float> uv);
    void clearVertex();

    // Makes the vertex array and buffers (uploads nothing).
    void init();
    void setData();
    void render();
    // Deletes the two textures, the vertex array and buffers, so the object
    // can be loaded and drawn again; the colour ramp texture stays.
    void clear();

    unsigned int width() const { return m_width; }
    unsigned int height() const { return m_height; }
    // The default height colours; the class itself never reads them.
    const std::vector<ColorMapEntry>& colorMap() const { return m_colorRamp; }

private:
    void makeTexture(unsigned int& name, const void* pixels, unsigned int width, unsigned int height,
                     unsigned int format, unsigned int type);

    unsigned int m_mapTexture = 0;
    unsigned int m_normalTexture = 0;
    unsigned int m_colorMapTexture = 0;
    std::vector<ZOLT::Math::Vector3<float>> m_vertices;
    std::vector<ZOLT::Math::Vector2<float>> m_uvs;
    bool m_dirty = true;
    bool m_shading = false;
    unsigned int m_width = 0;
    unsigned int m_height = 0;
    double m_shadingFactor = 0.5;
    double m_shadingContrast = 1.0;
    double m_shadingBrightness = 1.0;
    double m_terrainTlv = 0.0;
    bool m_initialised = false;
    unsigned int m_vertexArray = 0;
    unsigned int m_vertexBuffer = 0;
    unsigned int m_uvBuffer = 0;
    ZOLT::Math::Vector4<float> m_colour{1, 1, 1, 1};
    ZOLT::Math::Vector3<float> m_lightDirection{0, 0, 0};
    std::vector<ColorMapEntry> m_colorRamp;
};

} // namespace OpenGL
} // namespace ZOLT
