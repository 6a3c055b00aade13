#pragma once
#include "Math/Vector.h"
#include "OpenGL/FontSupport.h"

#include <map>
#include <string>

namespace ZOLT {
namespace OpenGL {

// The scalable twin of TextureFont, drawn with standard program 6: the
// glyphs of characters 32 to 255 are rendered once at 50 pixels with a
// 14-pixel margin, the atlas becomes a distance field, and text of any size
// scales those quads. The program cuts the glyph edge out of the field and
// can draw an outline of its own colour and width.
//
// Atlases are cached for the whole process by font name and owned by the
// cache: every instance that loads a name shares its atlas and metrics, and
// clearing or destroying an instance never takes the atlas from the others.
// GL thread only; the destructor makes GL calls.
class TextureFontSdf
{
public:
    // The nine anchors of TextureFont: value = 3 x horizontal + vertical.
    enum Alignment {
        LeftTop = 0,
        LeftMiddle = 1,
        LeftBaseline = 2,
        CentreTop = 3,
        CentreMiddle = 4,
        CentreBaseline = 5,
        RightTop = 6,
        RightMiddle = 7,
        RightBaseline = 8,
    };

    // A cached font: the distance-field atlas, the 50-pixel glyphs with their
    // padded quads, and the largest outline width and height.
    struct FontType {
        unsigned int texture = 0;
        GlyphTable glyphs;
        int maxGlyphWidth = 0;
        int maxGlyphHeight = 0;
    };

    enum : unsigned int { NoFont = 0xFFFFFFFFu };
    enum : int { GlyphPixels = 50 };

    // The first construction in the process starts FreeType (no GL call).
    TextureFontSdf();
    ~TextureFontSdf();
    TextureFontSdf(const TextureFontSdf&) = delete;
    TextureFontSdf& operator=(const TextureFontSdf&) = delete;

    bool init();
    // Takes the font cached under `name`, building it from the bytes when the
    // name is new, and draws it at `pixelSize`. False for a null name, or,
    // with a line, when the bytes are no font (nothing is cached then). A
    // second call first drops what the instance had.
    bool loadData(const char* name, const char* bytes, int count, int pixelSize);
    bool load(const char* path, int pixelSize);
    // Text height in pixels; the cached atlas is not touched.
    void setSize(int size);
    void setColor(ZOLT::Math::Vector4<float> colour);
    void setOutlineColor(ZOLT::Math::Vector4<float> colour);
    // In distance-field units; 0.001 or less draws no outline.
    void setOutlineWidth(float width);

    void renderFont(const std::string& text, Alignment alignment);
    void renderFont(double x, double y, const std::string& text, Alignment alignment);
    void addText(const std::string& text, ZOLT::Math::Matrix4<float> matrix, Alignment alignment);
    void render();
    void clearVertex();
    void setData();

    // The atlas of the instance's font; 0 without one.
    unsigned int texture() const;
    // Deletes the instance's own vertex array and buffers (not the atlas).
    void clear();

    // Builds the atlas of a new font into `entry`.
    bool createGlyphTexture(const char* bytes, int count, FontType& entry);
    // A slower distance field of the class's own, in place: the nearest
    // differing pixel within the margin, mapped linearly between the smallest
    // and largest distance found.
    void calcSdf(unsigned char* image, unsigned int width, unsigned int height);
    static bool getNearest(unsigned char* image, unsigned int width, unsigned int height, unsigned int x,
                           unsigned int y, unsigned int radius, float& distance);

    static std::map<std::string, unsigned int> mFontNames;
    static std::map<unsigned int, FontType> mFonts;
    static unsigned int mStaticFontId;
    static FT_Library mFtLibrary;
    static bool mInitDone;

private:
    const FontType* font() const;
    // "outlineColor" and "outlineWidth" for the active program.
    void setOutlineUniforms();

    GlyphQuads m_quads;
    int m_margin = 14;
    TextBatch m_batch;
    unsigned int m_fontId = NoFont;
    float m_scale = 1.0f;
    ZOLT::Math::Vector4<float> m_colour{1, 1, 1, 1};
    ZOLT::Math::Vector4<float> m_outlineColour{0, 0, 0, 1};
    float m_outlineWidth = 0.0f;
};

} // namespace OpenGL
} // namespace ZOLT
