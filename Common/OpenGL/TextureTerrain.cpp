/*
 * Implements TextureTerrain, which draws one triangle strip with program 4. The map texture goes
 * on unit 0, an optional 16-bit normal texture on unit 1, and an optional 1D colour-map texture on
 * unit 2. Vertices collect on the CPU; the vertex array and buffers are created at the first
 * render, and the lists are uploaded again whenever they are dirty. The setters only store values,
 * and render sends them as uniforms on every draw. clear deletes the map and normal textures and
 * the GL geometry, but not the colour map, which is only referenced.
 */
#include "OpenGL/GlResources.h"
#include "OpenGL/TextureTerrain.h"

#include "OpenGL/GlHandler.h"
#include "OpenGL/MatrixStack.h"

namespace ZOLT {
namespace OpenGL {

using ZOLT::Math::Vector2;
using ZOLT::Math::Vector3;
using ZOLT::Math::Vector4;

// Eight entries whose first values rise from 0 to 1.
TextureTerrain::TextureTerrain()
    : m_colorRamp{{0.0, 0.152f, 0.737f, 0.866f},    {0.001, 0.152f, 0.737f, 0.866f}, {0.002, 0.0f, 0.5176f, 0.2078f},
                  {0.125, 0.2f, 0.8f, 0.0f},         {0.25, 0.9569f, 0.9412f, 0.4431f},
                  {0.5, 0.9569f, 0.7412f, 0.2706f},  {0.75, 0.6f, 0.3922f, 0.1686f},
                  {1.0, 1.0f, 1.0f, 1.0f}}
{
}

TextureTerrain::~TextureTerrain() = default;

void TextureTerrain::load(const unsigned char* pixels, unsigned int width, unsigned int height, unsigned int format)
{
    // Nothing else can reach the texture loaded before: a reload replaces it.
    if (pixels && glObjectsReady())
        deleteTexture(m_mapTexture);
    createTexture(m_mapTexture, pixels, width, height, format);
}

void TextureTerrain::load(const void* record, unsigned int format)
{
    if (!record)
        return;
    const ImageRecord image = readImageRecord(record);
    load(image.pixels, image.width, image.height, format);
}

void TextureTerrain::loadNormals(const unsigned short* pixels, unsigned int width, unsigned int height,
                                 unsigned int format)
{
    // The same replace-only-on-success rule as load(), applied to the normal texture.
    if (pixels && glObjectsReady())
        deleteTexture(m_normalTexture);
    createTextureNormal(m_normalTexture, pixels, width, height, format);
}

void TextureTerrain::createTexture(unsigned int& name, const unsigned char* pixels, unsigned int width,
                                   unsigned int height, unsigned int format)
{
    makeTexture(name, pixels, width, height, format, GL_UNSIGNED_BYTE);
}

void TextureTerrain::createTextureNormal(unsigned int& name, const unsigned short* pixels, unsigned int width,
                                         unsigned int height, unsigned int format)
{
    makeTexture(name, pixels, width, height, format, GL_UNSIGNED_SHORT);
}

// Both the map and the normals set m_width and m_height, so the texture loaded last decides them.
// The internal format is always GL_RGBA, with linear filtering, clamped edges and no mipmaps.
void TextureTerrain::makeTexture(unsigned int& name, const void* pixels, unsigned int width, unsigned int height,
                                 unsigned int format, unsigned int type)
{
    if (!pixels || !glObjectsReady())
        return;
    m_width = width;
    m_height = height;
    GLuint made = 0;
    glGenTextures(1, &made);
    name = made;
    glBindTexture(GL_TEXTURE_2D, made);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    {
        // The scope of rows covers only the upload.
        const TightRows rows;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, format,
                     type, pixels);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Stored, not owned: clear() never deletes this texture.
void TextureTerrain::setColorMap(unsigned int texture) { m_colorMapTexture = texture; }
void TextureTerrain::setShading(bool on) { m_shading = on; }
void TextureTerrain::setShadingFactor(double factor) { m_shadingFactor = factor; }
void TextureTerrain::setShadingContrast(double contrast) { m_shadingContrast = contrast; }
void TextureTerrain::setShadingBrightness(double brightness) { m_shadingBrightness = brightness; }
void TextureTerrain::setTerrainTlv(double mix) { m_terrainTlv = mix; }
void TextureTerrain::setColor(Vector4<float> colour) { m_colour = colour; }
void TextureTerrain::setLightDirection(Vector3<float> direction) { m_lightDirection = direction; }

void TextureTerrain::addVertex(Vector3<float> position, Vector2<float> uv)
{
    m_vertices.push_back(position);
    m_uvs.push_back(uv);
    m_dirty = true;
}

void TextureTerrain::addVertex(Vector4<float> position, Vector2<float> uv)
{
    addVertex(Vector3<float>(position.x(), position.y(), position.z()), uv);
}

void TextureTerrain::clearVertex()
{
    m_vertices.clear();
    m_uvs.clear();
    m_dirty = true;
}

// Each attribute is attached while its own buffer is bound, so the vertex array records attribute
// 0 with three floats from the vertex buffer and attribute 2 with two floats from the UV buffer.
void TextureTerrain::init()
{
    if (!glObjectsReady())
        return;
    glGenVertexArrays(1, &m_vertexArray);
    glBindVertexArray(m_vertexArray);
    glGenBuffers(1, &m_vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    attachFloats(0, 3); // "vertex"
    glGenBuffers(1, &m_uvBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_uvBuffer);
    attachFloats(2, 2); // "vertexUV"
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Set only once creation has gone ahead, so render tries again after a context without GL
    // objects.
    m_initialised = true;
}

void TextureTerrain::setData()
{
    // Does nothing before init; render calls it only after init has succeeded.
    if (!m_initialised)
        return;
    uploadList(m_vertexBuffer, GL_ARRAY_BUFFER, m_vertices);
    uploadList(m_uvBuffer, GL_ARRAY_BUFFER, m_uvs);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void TextureTerrain::render()
{
    if (!m_initialised)
        init();
    if (!m_initialised)
        return; // no GL layer in this context
    if (m_dirty) {
        // The flag is cleared before the upload, and addVertex or clearVertex set it again for the
        // next render.
        m_dirty = false;
        setData();
    }
    GlHandler* handler = GlHandler::instance();
    handler->activateShader(4);
    handler->setFloatVar("color", m_colour.r(), m_colour.g(), m_colour.b(), m_colour.a());
    // Shading is turned on only when a normal texture exists, even if m_shading is set.
    handler->setIntVar("shadingOn", m_shading && m_normalTexture != 0 ? 1 : 0);
    // When shading is off, the light direction is not sent and the program keeps whatever value it
    // had.
    if (m_shading)
        handler->setFloatVar("lightDirection", m_lightDirection.x(), m_lightDirection.y(), m_lightDirection.z());
    handler->setFloatVar("terrainShadingFactor", static_cast<float>(m_shadingFactor));
    handler->setFloatVar("terrainContrast", static_cast<float>(m_shadingContrast));
    handler->setFloatVar("terrainBrightness", static_cast<float>(m_shadingBrightness));
    handler->setFloatVar("tlvTerrain", static_cast<float>(m_terrainTlv));
    // The sampler units are fixed: map 0, normals 1, colour map 2.
    handler->setIntVar("Texture0", 0);
    handler->setIntVar("Texture1", 1);
    handler->setIntVar("Texture2", 2);

    glBindVertexArray(m_vertexArray);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_mapTexture);
    glEnable(GL_TEXTURE_2D);
    // Units 1 and 2 are bound only when their textures exist; otherwise those units are left as
    // they are.
    if (m_normalTexture != 0) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, m_normalTexture);
        glEnable(GL_TEXTURE_2D);
    }
    if (m_colorMapTexture != 0) {
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_1D, m_colorMapTexture);
        glEnable(GL_TEXTURE_1D);
    }
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    MatrixActivate();
    // The whole vertex list is drawn as one strip.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(m_vertices.size()));

    // All three units are disabled whether or not they were used, and unit 0 is made active again
    // last.
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE2);
    glDisable(GL_TEXTURE_1D);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
    handler->deactivateShader();
    glBindTexture(GL_TEXTURE_2D, 0);
    reportGlErrors("TextureTerrain", "void ZOLT::OpenGL::TextureTerrain::render()");
}

void TextureTerrain::clear()
{
    deleteTexture(m_mapTexture);
    deleteTexture(m_normalTexture);
    deleteVertexArray(m_vertexArray);
    deleteBuffer(m_vertexBuffer);
    deleteBuffer(m_uvBuffer);
    // After a reset, the next render re-creates the vertex array and uploads the current lists
    // again.
    m_initialised = false;
    m_dirty = true;
}

} // namespace OpenGL
} // namespace ZOLT
