/*
 * Implements TextureFontSdf around a process-wide cache. mFontNames maps a font name to an id, and
 * mFonts maps that id to a built FontType. loadData reuses a cached id, or builds the font through
 * createGlyphTexture: a padded atlas at GlyphPixels, rewritten in place as a distance field and
 * uploaded. An instance holds only m_fontId, a scale of pixelSize/50, and its own quads and batch,
 * so clearing it never touches the atlas. The draw paths match TextureFont, but they use program
 * 6, add outline uniforms, scale the 50-pixel glyphs and shift by the margin. calcSdf and
 * getNearest build a field by brute-force search.
 */
#include "OpenGL/FontSupport.h"
#include "OpenGL/TextureFontSdf.h"

#include "OpenGL/DistanceField.h"
#include "OpenGL/GlHandler.h"
#include "OpenGL/GlResources.h"
#include "OpenGL/MatrixStack.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

namespace ZOLT {
namespace OpenGL {

using ZOLT::Math::Matrix4;
using ZOLT::Math::Vector4;

namespace {

// The spread handed to sdfBuildDistanceField.
constexpr float kFieldRadius = 8.0f;

} // namespace

// Ids come from mStaticFontId counting up, and the shown code never erases an entry, so an id
// stays valid for the whole process.
std::map<std::string, unsigned int> TextureFontSdf::mFontNames;
std::map<unsigned int, TextureFontSdf::FontType> TextureFontSdf::mFonts;
unsigned int TextureFontSdf::mStaticFontId = 0;
FT_Library TextureFontSdf::mFtLibrary = nullptr;
bool TextureFontSdf::mInitDone = false;

TextureFontSdf::TextureFontSdf()
{
    if (!mInitDone)
        init();
}

TextureFontSdf::~TextureFontSdf() { clear(); }

bool TextureFontSdf::init()
{
    mInitDone = startFreeType(mFtLibrary);
    return mInitDone;
}

const TextureFontSdf::FontType* TextureFontSdf::font() const
{
    // An unknown id, NoFont included, yields null, and every draw path returns early on null.
    const auto it = mFonts.find(m_fontId);
    return it == mFonts.end() ? nullptr : &it->second;
}

bool TextureFontSdf::loadData(const char* name, const char* bytes, int count, int pixelSize)
{
    // Returns before anything changes, so the instance keeps its current font.
    if (!name)
        return false;
    // From here on, a failure leaves the instance with no font at all. m_margin is reset before
    // createGlyphTexture because that function reads it.
    clear();
    m_quads.clear();
    m_batch.clear();
    m_fontId = NoFont;
    m_margin = 14;

    unsigned int id = NoFont;
    const auto cached = mFontNames.find(name);
    // On a cache hit, bytes and count are ignored: loading a name again with other bytes still
    // gets the atlas first built for it.
    if (cached != mFontNames.end()) {
        id = cached->second;
    } else {
        // Registered only once built: a font that failed leaves no entry
        // that a later load of the name would take for a font.
        FontType entry;
        if (!createGlyphTexture(bytes, count, entry))
            return false;
        id = mStaticFontId++;
        mFontNames[name] = id;
        mFonts[id] = std::move(entry);
    }
    m_fontId = id;
    // Divided as a double, so a size of 25 gives 0.5 rather than an integer 0.
    m_scale = static_cast<float>(pixelSize / 50.0);
    // The glyphs are shared, but the quads built from them belong to this instance.
    m_quads.build(mFonts[id].glyphs);
    return true;
}

bool TextureFontSdf::load(const char* path, int pixelSize)
{
    std::vector<unsigned char> bytes;
    if (!readFontFile(path, bytes)) {
        // A null path is printed as empty.
        std::printf("TextureFontSdf::load could not open <%s>\n", path ? path : "");
        return false;
    }
    return loadData(path, reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), pixelSize);
}

bool TextureFontSdf::createGlyphTexture(const char* bytes, int count, FontType& entry)
{
    GlyphAtlas atlas;
    // Always rendered at GlyphPixels with m_margin of padding, whatever size the caller asked for.
    const AtlasResult built = buildGlyphAtlas(mFtLibrary, reinterpret_cast<const unsigned char*>(bytes), count,
                                              GlyphPixels, AtlasLayout::Padded, m_margin, atlas);
    if (!atlasBuilt(built, "FT_New_Memory_Face failed %d ! \n", nullptr) || !glObjectsReady())
        return false;
    unsigned char* pixels = atlas.pixels.data();
    // Source and destination are the same buffer with a row stride of width, so the coverage is
    // replaced in place.
    sdfBuildDistanceField(pixels, atlas.width, kFieldRadius, pixels, atlas.width, atlas.height, atlas.width);

    entry.texture = createCoverageTexture(
        pixels, atlas.width, atlas.height,
        "GLuint ZOLT::OpenGL::TextureFontSdf::createAlphaTexture(unsigned char*, int, int)");
    entry.maxGlyphWidth = atlas.maxGlyphWidth;
    entry.maxGlyphHeight = atlas.maxGlyphHeight;
    // With margin 14, pad is 28. A glyph with bearingX 2, width 20, top 25 and height 30 gets the
    // quad (2, -5) to (50, 53).
    const float pad = static_cast<float>(2 * m_margin);
    for (std::size_t g = 0; g < entry.glyphs.size(); ++g) {
        Glyph& glyph = entry.glyphs[g];
        glyph.metrics = atlas.glyphs[g];
        const GlyphRecord& m = glyph.metrics;
        const float bottom = m.top - m.height;
        glyph.setQuad(m.bearingX, bottom, m.bearingX + m.width + pad, bottom + m.height + pad);
    }
    return true;
}

// For example, a size of 100 gives a scale of 2.
void TextureFontSdf::setSize(int size) { m_scale = static_cast<float>(size / 50.0); }
void TextureFontSdf::setColor(Vector4<float> colour) { m_colour = colour; }
void TextureFontSdf::setOutlineColor(Vector4<float> colour) { m_outlineColour = colour; }
void TextureFontSdf::setOutlineWidth(float width) { m_outlineWidth = width; }

void TextureFontSdf::renderFont(const std::string& text, Alignment alignment)
{
    const FontType* cached = font();
    if (!cached)
        return;
    beginDraw(6, m_colour, 0, cached->texture);
    setOutlineUniforms();
    MatrixPush();
    // The scale is pushed before drawing, so alignment and the margin shift are in 50-pixel units
    // and scale together with the glyphs.
    MatrixScale(m_scale, m_scale, 1);
    MatrixActivate();

    TextShift shift =
        alignmentShift(alignment, advanceSum(text, cached->glyphs), static_cast<float>(cached->maxGlyphHeight));
    // Moving back by one margin on each axis centres the padded quad: x = 2 to 50 becomes -12 to
    // 36, leaving 14 pixels of field on each side of the glyph.
    shift.dx -= static_cast<float>(m_margin);
    shift.dy -= static_cast<float>(m_margin);
    m_quads.drawText(text, cached->glyphs, shift);

    // Zeroed after drawing so the offset used per character does not carry into later draws of
    // this program.
    GlHandler::instance()->setFloatVar("offset", 0.0f, 0.0f, 0.0f);
    endDraw();
    MatrixPop();
    reportGlErrors("TextureFontSdf", "void ZOLT::OpenGL::TextureFontSdf::renderFont(const std::string&, Alignment)");
}

void TextureFontSdf::setOutlineUniforms()
{
    GlHandler* handler = GlHandler::instance();
    handler->setFloatVar("outlineColor", m_outlineColour.r(), m_outlineColour.g(), m_outlineColour.b(),
                         m_outlineColour.a());
    handler->setFloatVar("outlineWidth", m_outlineWidth);
}

void TextureFontSdf::renderFont(double x, double y, const std::string& text, Alignment alignment)
{
    MatrixPush();
    MatrixTranslate(x, y, 0);
    renderFont(text, alignment);
    MatrixPop();
}

void TextureFontSdf::addText(const std::string& text, Matrix4<float> matrix, Alignment alignment)
{
    const FontType* cached = font();
    // Unlike TextureFont, it returns before marking the batch dirty when no font is loaded.
    if (!cached)
        return;
    m_batch.setDirty();
    if (text.empty())
        return;
    // The text's own tallest glyph, not the font's: baked text aligns on what
    // it holds.
    float tallest = 0;
    // Uses the same glyph lookup that advanceSum and the batch use, so the height is measured over
    // the glyphs actually drawn.
    for (char c : text)
        tallest = std::max(tallest, cached->glyphs[std::size_t(glyphIndex(c))].metrics.height);
    TextShift shift = alignmentShift(alignment, advanceSum(text, cached->glyphs), tallest);
    shift.dx -= static_cast<float>(m_margin);
    shift.dy -= static_cast<float>(m_margin);
    // The batch path pushes no scale matrix, so m_scale is passed in for the batch to apply.
    m_batch.addGlyphs(text, cached->glyphs, matrix, shift, m_scale);
}

void TextureFontSdf::render()
{
    const FontType* cached = font();
    if (!cached || !m_batch.drawable())
        return;
    if (m_batch.dirty())
        setData();
    beginDraw(6, m_colour, 0, cached->texture);
    setOutlineUniforms();
    GlHandler::instance()->setFloatVar("offset", 0.0f, 0.0f, 0.0f);
    MatrixActivate();
    m_batch.draw(GL_TRIANGLE_FAN);
    endDraw();
    reportGlErrors("TextureFontSdf", "void ZOLT::OpenGL::TextureFontSdf::render()");
}

void TextureFontSdf::clearVertex() { m_batch.clear(); }

void TextureFontSdf::setData() { m_batch.upload(); }

unsigned int TextureFontSdf::texture() const
{
    const FontType* cached = font();
    return cached ? cached->texture : 0;
}

void TextureFontSdf::clear()
{
    // Releases only what the instance owns. The atlas stays in the cache, and the CPU lists are
    // emptied by loadData rather than here.
    m_quads.release();
    m_batch.release();
}

bool TextureFontSdf::getNearest(unsigned char* image, unsigned int width, unsigned int height, unsigned int x,
                                unsigned int y, unsigned int radius, float& distance)
{
    // Searches the square of side 2r+1 around (x, y), clipped to the image, for pixels that differ
    // from the centre. The result is the nearest one's distance, made negative when the centre is
    // nonzero. It returns false if none is found, and then the distance is r times root 2.
    const long long r = radius;
    // Working in signed 64-bit lets x - r go below zero before the clamp; x = 0 with r = 1 gives
    // -1, which is clamped to 0.
    const long long x0 = std::max<long long>(x - r, 0);
    const long long x1 = std::min<long long>(x + r, static_cast<long long>(width) - 1);
    const long long y0 = std::max<long long>(y - r, 0);
    const long long y1 = std::min<long long>(y + r, static_cast<long long>(height) - 1);
    const unsigned char here = image[std::size_t(y) * width + x];
    // Starts at the squared distance of the square's corner, the farthest point the search can
    // reach.
    long long best = 2 * r * r;
    bool found = false;
    for (long long j = y0; j <= y1; ++j) {
        for (long long i = x0; i <= x1; ++i) {
            if (image[std::size_t(j) * width + std::size_t(i)] == here)
                continue;
            found = true;
            const long long dx = static_cast<long long>(x) - i;
            const long long dy = static_cast<long long>(y) - j;
            best = std::min(best, dx * dx + dy * dy);
        }
    }
    distance = std::sqrt(static_cast<float>(best));
    if (here != 0)
        distance = -distance;
    return found;
}

void TextureFontSdf::calcSdf(unsigned char* image, unsigned int width, unsigned int height)
{
    const std::size_t count = std::size_t(width) * height;
    // Allocation failure returns with the image unchanged; an empty image still allocates one
    // slot.
    float* distances = new (std::nothrow) float[count ? count : 1];
    if (!distances)
        return;
    const unsigned int margin = static_cast<unsigned int>(std::max(m_margin, 0));
    // Margin 14 gives about 19.8. This is the fallback for pixels with no differing neighbour
    // within the margin: negative inside, positive outside.
    const float maxD = std::sqrt(2.0f * static_cast<float>(margin * margin));
    float least = 1000.0f;
    float most = -1000.0f;
    for (unsigned int x = 0; x < width; ++x) {
        for (unsigned int y = 0; y < height; ++y) {
            const std::size_t i = std::size_t(y) * width + x;
            float d = image[i] != 0 ? -maxD : maxD;
            // Radii grow from 1, and the first radius that finds a differing pixel ends the
            // search. least and most track only the distances actually found.
            for (unsigned int r = 1; r <= margin; ++r) {
                float found = 0;
                if (getNearest(image, width, height, x, y, r, found)) {
                    d = found;
                    least = std::min(least, d);
                    most = std::max(most, d);
                    break;
                }
            }
            distances[i] = d;
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        // Maps least to 255 and most to 0. With least -5 and most 10, d = 2.5 gives v = 0.5 and
        // the byte 127. A NaN or negative v gives 255, and a v above 1 gives 0, so fallback values
        // outside the range are clamped.
        const float v = (distances[i] - least) / (most - least);
        if (!(v >= 0.0f))
            image[i] = 255;
        else if (v > 1.0f)
            image[i] = 0;
        else
            image[i] = static_cast<unsigned char>(255.0f - 255.0f * v);
    }
    delete[] distances;
    // Prints the range that was used for the mapping.
    std::printf("Font SDF minDist %f maxDist %f\n", least, most);
}

} // namespace OpenGL
} // namespace ZOLT
