/*
 * Implements TextureFont by turning a FreeType face into one alpha atlas and drawing its glyph
 * quads in one of two ways. loadData builds the atlas with the FreeType library that every
 * instance shares, uploads it as m_texture and gives each glyph a quad from its metrics; m_quads
 * is then built from that glyph table. renderFont draws through m_quads straight away. addText
 * instead appends transformed quads to m_batch, and render uploads that batch only when it is
 * dirty, then draws it. Both paths shift the text by alignmentShift.
 */
#include "OpenGL/FontSupport.h"
#include "OpenGL/TextureFont.h"

#include "OpenGL/GlHandler.h"
#include "OpenGL/GlResources.h"
#include "OpenGL/MatrixStack.h"

#include <cstdio>

namespace ZOLT {
namespace OpenGL {

using ZOLT::Math::Matrix4;
using ZOLT::Math::Vector4;

// Shared by every instance; the library is started by the constructor, so fonts never hold a
// library of their own.
FT_Library TextureFont::mFtLibrary = nullptr;
bool TextureFont::mInitDone = false;

TextureFont::TextureFont()
{
    // A failed start leaves mInitDone false, so the next construction tries again.
    if (!mInitDone)
        init();
}

TextureFont::~TextureFont() { clear(); }

bool TextureFont::init()
{
    mInitDone = startFreeType(mFtLibrary);
    return mInitDone;
}

bool TextureFont::loadData(const char* name, const char* bytes, int count, int pixelHeight)
{
    GlyphAtlas atlas;
    const AtlasResult built = buildGlyphAtlas(mFtLibrary, reinterpret_cast<const unsigned char*>(bytes), count,
                                              pixelHeight, AtlasLayout::Packed, 0, atlas);
    // Returns before clear(), so a bad font or a missing GL layer keeps the previously loaded
    // atlas and quads.
    if (!atlasBuilt(built, "FT_New_Face failed %d ! <%s>\n", name) || !glObjectsReady())
        return false;

    clear();
    m_texture = createAlphaTexture(atlas.pixels.data(), atlas.width, atlas.height);
    m_atlasWidth = atlas.width;
    m_atlasHeight = atlas.height;
    m_maxGlyphWidth = atlas.maxGlyphWidth;
    m_maxGlyphHeight = atlas.maxGlyphHeight;
    m_lowestDescent = atlas.lowestDescent;
    // atlas.glyphs is indexed in step with m_glyphs, so the atlas must hold an entry for every
    // glyph in the table.
    for (std::size_t g = 0; g < m_glyphs.size(); ++g) {
        Glyph& glyph = m_glyphs[g];
        glyph.metrics = atlas.glyphs[g];
        const GlyphRecord& m = glyph.metrics;
        // The baseline sits at y = 0. For example, bearingX 1, width 8, top 10 and height 12 give
        // the quad (1, -2) to (9, 10), with a descender 2 below the line.
        glyph.setQuad(m.bearingX, m.top - m.height, m.bearingX + m.width, m.top);
    }
    // Built only after every glyph has its quad, because the draw buffers are made from those
    // quads.
    m_quads.build(m_glyphs);
    return true;
}

bool TextureFont::load(const char* path, int pixelHeight)
{
    std::vector<unsigned char> bytes;
    if (!readFontFile(path, bytes))
        return false;
    // The bytes only need to live for the duration of loadData, so the local vector is enough.
    return loadData(path, reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), pixelHeight);
}

void TextureFont::setColor(Vector4<float> colour) { m_colour = colour; }

void TextureFont::renderFont(const std::string& text, Alignment alignment)
{
    // Empty quads mean no load has succeeded, or clear() has run since.
    if (m_quads.empty())
        return; // nothing loaded
    beginDraw(5, m_colour, 0, m_texture);
    MatrixActivate();
    // H is the font's largest glyph height, not the tallest glyph in this text, so all strings
    // share the same vertical anchor.
    const TextShift shift =
        alignmentShift(alignment, advanceSum(text, m_glyphs), static_cast<float>(m_maxGlyphHeight));
    m_quads.drawText(text, m_glyphs, shift);
    endDraw();
    reportGlErrors("TextureFont", "void ZOLT::OpenGL::TextureFont::renderFont(const std::string&, Alignment)");
}

void TextureFont::renderFont(double x, double y, const std::string& text, Alignment alignment)
{
    // Push and pop keep the translation from leaking into the caller's matrix.
    MatrixPush();
    MatrixTranslate(x, y, 0);
    renderFont(text, alignment);
    MatrixPop();
}

void TextureFont::addText(const std::string& text, Matrix4<float> matrix, Alignment alignment)
{
    // Marked dirty before the empty check, so even an empty string forces the next render to
    // upload again.
    m_batch.setDirty();
    if (text.empty())
        return;
    const TextShift shift =
        alignmentShift(alignment, advanceSum(text, m_glyphs), static_cast<float>(m_maxGlyphHeight));
    // Scale 1 because the atlas was rendered at the requested pixel height.
    m_batch.addGlyphs(text, m_glyphs, matrix, shift, 1.0f);
}

void TextureFont::render()
{
    if (!m_batch.drawable())
        return;
    if (m_batch.dirty())
        setData();
    beginDraw(5, m_colour, 0, m_texture);
    // The baked quads already hold their final positions, so the offset is zeroed and cannot move
    // them.
    GlHandler::instance()->setFloatVar("offset", 0.0f, 0.0f, 0.0f);
    MatrixActivate();
    m_batch.draw(GL_TRIANGLE_FAN);
    endDraw();
    reportGlErrors("TextureFont", "void ZOLT::OpenGL::TextureFont::render()");
}

void TextureFont::clearVertex() { m_batch.clear(); }

void TextureFont::setData() { m_batch.upload(); }

void TextureFont::clear()
{
    // GL objects are released before the lists are emptied. Glyph metrics are kept; only each
    // glyph's vertices and UVs go.
    deleteTexture(m_texture);
    m_quads.release();
    m_batch.release();
    m_quads.clear();
    m_batch.clear();
    for (Glyph& glyph : m_glyphs) {
        glyph.vertices.clear();
        glyph.uvs.clear();
    }
}

unsigned int TextureFont::createAlphaTexture(unsigned char* pixels, int width, int height)
{
    return createCoverageTexture(pixels, width, height,
                                 "GLuint ZOLT::OpenGL::TextureFont::createAlphaTexture(unsigned char*, int, int)");
}

int TextureFont::nextPower2(int n) const { return ZOLT::OpenGL::nextPower2(n); }

} // namespace OpenGL
} // namespace ZOLT
