/*
 * Text-drawing support. It starts FreeType, reports failed atlas builds, reads font files and
 * computes alignment shifts. It also creates the coverage texture of an atlas. GlyphQuads uploads
 * every glyph's quad into one vertex array and draws text a character at a time, moving the quads
 * with an "offset" uniform. TextBatch instead bakes each character's transformed corners into an
 * indexed list, ends each glyph's strip, and draws the whole text at once with primitive restart.
 * Both build their lists on the CPU first and create GL objects only when glObjectsReady allows
 * it.
 */
#include "OpenGL/FontSupport.h"

#include "OpenGL/GlHandler.h"
#include "OpenGL/GlResources.h"

#include "FileSystem/RegularFile.h"

#include <cstdint>
#include <cstdio>

namespace ZOLT {
namespace OpenGL {

using ZOLT::Math::Matrix4;
using ZOLT::Math::Vector2;
using ZOLT::Math::Vector3;

namespace {

// Larger than any font file: a bigger one is refused rather than read.
constexpr std::uint64_t kLargestFontFile = 64u * 1024 * 1024;

} // namespace

bool startFreeType(FT_Library& library)
{
    if (FT_Init_FreeType(&library) != 0) {
        // The library handle is nulled on failure, so callers can tell that no library exists.
        library = nullptr;
        std::puts("init freetype failed !");
        return false;
    }
    std::puts("INIT Freetype done");
    return true;
}

bool atlasBuilt(const AtlasResult& result, const char* faceFormat, const char* name)
{
    switch (result.status) {
    case AtlasStatus::FaceFailed:
        // faceFormat receives the error and then the name, or an empty string when the name is
        // null.
        std::printf(faceFormat, result.error, name ? name : "");
        return false;
    case AtlasStatus::PixelSizeFailed:
        std::puts("FT_Set_Pixel_Sizes failed !");
        return false;
    case AtlasStatus::OutOfMemory:
        std::puts("pixelData: out of memory");
        return false;
    // A status not listed here also falls through to true.
    case AtlasStatus::Built:
        break;
    }
    return true;
}

bool readFontFile(const char* path, std::vector<unsigned char>& bytes)
{
    if (!path)
        return false;
    // Only a regular file: a FIFO would block the open, a device or a
    // folder holds no font.
    std::string text;
    switch (ZOLT::FileSystem::readRegularFile(path, kLargestFontFile, text)) {
    case ZOLT::FileSystem::WholeFile::Read:
        bytes.assign(text.begin(), text.end());
        return true;
    case ZOLT::FileSystem::WholeFile::TooLarge:
        std::printf("font file <%s> is larger than %llu bytes\n", path,
                    static_cast<unsigned long long>(kLargestFontFile));
        return false;
    // Any other outcome of readRegularFile fails without a message.
    default:
        return false;
    }
}

TextShift alignmentShift(int alignment, float width, float height)
{
    if (alignment < 0 || alignment > 8)
        return {};
    // Alignment 0..8 is read as horizontal = alignment / 3 and vertical = alignment % 3. Alignment
    // 4 gives (-width/2, -height/2), the centre. Alignment 0 gives (0, -height), and 5 gives
    // (-width/2, 0). Values outside 0..8 give a value-initialised shift.
    const int horizontal = alignment / 3;
    const int vertical = alignment % 3;
    const float dx[] = {0.0f, -width / 2.0f, -width};
    const float dy[] = {-height, -height / 2.0f, 0.0f};
    return {dx[horizontal], dy[vertical]};
}

Vector3<float> transformAffine(const Matrix4<float>& m, float x, float y, float z)
{
    // The matrix is column-major, and the bottom row and w are ignored, so only the affine part
    // applies.
    const float* e = m.data();
    return Vector3<float>(e[0] * x + e[4] * y + e[8] * z + e[12], e[1] * x + e[5] * y + e[9] * z + e[13],
                          e[2] * x + e[6] * y + e[10] * z + e[14]);
}

unsigned int createCoverageTexture(const unsigned char* pixels, int width, int height, const char* signature)
{
    GLuint name = 0;
    // Earlier errors are cleared so the reports below refer to these calls only.
    GlHandler::clearError();
    glGenTextures(1, &name);
    reportGlErrors("glGenTextures", signature);
    glBindTexture(GL_TEXTURE_2D, name);
    reportGlErrors("glBindTexture", signature);
    // The swizzle makes each texel black with its alpha taken from the single red channel, which
    // holds the coverage.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ZERO);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ZERO);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ZERO);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    {
        // The TightRows object lives only for the upload inside this block.
        const TightRows rows;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The mipmaps are built from the level just uploaded. Only after that does the min filter
    // switch to a mipmapped one.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
    // Clamping keeps filtering at the atlas border from wrapping to the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    reportGlErrors("glTexParameteri", signature);
    // The texture is unbound and its name returned even when an error was reported.
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

void Glyph::setQuad(float x0, float y0, float x1, float y1)
{
    const GlyphRecord& m = metrics;
    // The corners go round the quad, (x0,y0), (x0,y1), (x1,y1), (x1,y0), as a triangle fan needs.
    // Each UV is paired with the corner at the same position.
    vertices = {Vector3<float>(x0, y0, 0), Vector3<float>(x0, y1, 0), Vector3<float>(x1, y1, 0),
                Vector3<float>(x1, y0, 0)};
    uvs = {Vector2<float>(m.s0, m.t0), Vector2<float>(m.s0, m.t1), Vector2<float>(m.s1, m.t1),
           Vector2<float>(m.s1, m.t0)};
}

float advanceSum(const std::string& text, const GlyphTable& glyphs)
{
    float sum = 0;
    // Each character is mapped through glyphIndex, so the sum is in the units of the glyph
    // advances.
    for (char c : text)
        sum += glyphs[std::size_t(glyphIndex(c))].metrics.advance;
    return sum;
}

void GlyphQuads::build(const GlyphTable& glyphs)
{
    clear();
    // Glyph g's quad lands at vertex 4*g, which drawText relies on. This holds only while every
    // glyph holds exactly four vertices, as setQuad gives.
    for (const Glyph& glyph : glyphs) {
        m_vertices.insert(m_vertices.end(), glyph.vertices.begin(), glyph.vertices.end());
        m_uvs.insert(m_uvs.end(), glyph.uvs.begin(), glyph.uvs.end());
    }
    // Without GL the lists are kept but m_vertexArray stays 0, so drawText draws nothing.
    if (!glObjectsReady())
        return;
    fillTexturedArrays(m_vertexArray, m_vertexBuffer, m_vertices, m_uvBuffer, m_uvs);
    unbindArrays();
}

void GlyphQuads::drawText(const std::string& text, const GlyphTable& glyphs, TextShift shift) const
{
    if (m_vertexArray == 0)
        return;
    GlHandler* handler = GlHandler::instance();
    glBindVertexArray(m_vertexArray);
    float pen = 0;
    for (char c : text) {
        const int g = glyphIndex(c);
        // Each character is moved by the shift plus the pen. For "ab", b is drawn at shift.dx plus
        // a's advance.
        handler->setFloatVar("offset", shift.dx + pen, shift.dy, 0.0f);
        glDrawArrays(GL_TRIANGLE_FAN, 4 * g, 4);
        pen += glyphs[std::size_t(g)].metrics.advance;
    }
    glBindVertexArray(0);
}

void GlyphQuads::clear()
{
    m_vertices.clear();
    m_uvs.clear();
}

void GlyphQuads::release()
{
    deleteVertexArray(m_vertexArray);
    deleteBuffer(m_vertexBuffer);
    deleteBuffer(m_uvBuffer);
}

void TextBatch::add(const Vector3<float>& position)
{
    m_vertices.push_back(position);
    // Indices run 0, 1, 2 and so on in the order vertices are added, until clear restarts them at
    // 0.
    m_indices.push_back(m_nextIndex++);
}

// Vertices and UVs grow together only through this overload. The overload taking a position alone
// adds no UV.
void TextBatch::add(const Vector3<float>& position, const Vector2<float>& uv)
{
    add(position);
    m_uvs.push_back(uv);
}

void TextBatch::clear()
{
    m_vertices.clear();
    m_uvs.clear();
    m_indices.clear();
    m_nextIndex = 0;
    m_dirty = true;
}

void TextBatch::addGlyphs(const std::string& text, const GlyphTable& glyphs, const Matrix4<float>& matrix,
                          TextShift shift, float scale)
{
    float pen = 0;
    for (char c : text) {
        const Glyph& glyph = glyphs[std::size_t(glyphIndex(c))];
        // The loop stops at the shorter of the glyph's vertex and UV lists.
        for (std::size_t i = 0; i < glyph.vertices.size() && i < glyph.uvs.size(); ++i) {
            const Vector3<float>& p = glyph.vertices[i];
            // The scale applies to the shift, the pen and the glyph coordinates before the matrix
            // does. With scale 2, shift.dx 0, pen 10 and p.x 3, x is 26.
            add(transformAffine(matrix, (shift.dx + pen) * scale + p.x() * scale, shift.dy * scale + p.y() * scale,
                                p.z() * scale),
                glyph.uvs[i]);
        }
        // Each glyph's strip is ended here, so glyphs stay separate primitives in draw.
        endStrip();
        pen += glyph.metrics.advance;
    }
}

void TextBatch::upload()
{
    // The flag is cleared even when GL is not ready, so the lists are not uploaded until something
    // marks them dirty again.
    m_dirty = false;
    if (!glObjectsReady())
        return;
    fillTexturedArrays(m_vertexArray, m_vertexBuffer, m_vertices, m_uvBuffer, m_uvs);
    // The index list goes up before unbindArrays, next to the vertex and UV lists.
    uploadList(m_indexBuffer, GL_ELEMENT_ARRAY_BUFFER, m_indices);
    unbindArrays();
}

void TextBatch::draw(GLenum mode)
{
    if (m_vertexArray == 0)
        return;
    // Primitive restart is on only around this draw, so RestartIndex entries split the strips here
    // alone.
    glPrimitiveRestartIndex(RestartIndex);
    glEnable(GL_PRIMITIVE_RESTART);
    glBindVertexArray(m_vertexArray);
    glDrawElements(mode, static_cast<GLsizei>(m_indices.size()), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    glDisable(GL_PRIMITIVE_RESTART);
}

void TextBatch::release()
{
    deleteVertexArray(m_vertexArray);
    deleteBuffer(m_vertexBuffer);
    deleteBuffer(m_uvBuffer);
    deleteBuffer(m_indexBuffer);
}

} // namespace OpenGL
} // namespace ZOLT
