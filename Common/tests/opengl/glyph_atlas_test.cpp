// The glyph atlases of both texture fonts against FreeType itself: every
// glyph's metrics and bitmap, the atlas size by the layout rule recomputed
// from FreeType's outline metrics, and fonts that are no fonts.
#include "OpenGL/GlyphAtlas.h"

#include "font_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace ZOLT::OpenGL;
using zolttest::ReferenceFace;

namespace {

struct Library {
    FT_Library handle = nullptr;
    Library() { FT_Init_FreeType(&handle); }
    ~Library() { FT_Done_FreeType(handle); }
};

AtlasResult build(const std::vector<unsigned char>& bytes, int pixels, AtlasLayout layout, GlyphAtlas& atlas)
{
    static Library library;
    return buildGlyphAtlas(library.handle, bytes.data(), long(bytes.size()), pixels, layout, 14, atlas);
}

// The atlas size by the layout rule, from FreeType's own outline metrics.
std::pair<int, int> expectedAtlasSize(const ReferenceFace& face, AtlasLayout layout)
{
    const bool packed = layout == AtlasLayout::Packed;
    const int margin = packed ? 0 : 14;
    const int rowWidth = packed ? 256 : 1024;
    int pen = margin, rows = 0, tallest = 0;
    for (unsigned long c = 32; c < 256; ++c) {
        const int w = face.outlineWidth(c);
        const int cell = packed ? w + 3 : w + 2 * margin;
        if (pen + cell < rowWidth) {
            pen += cell;
        } else {
            ++rows;
            pen = packed ? cell : margin + cell;
        }
        tallest = std::max(tallest, face.outlineHeight(c));
    }
    auto power = [](int n) {
        int p = 1;
        while (p < n && p < 4096)
            p *= 2;
        return p;
    };
    if (rows == 0)
        return {power(pen), power(tallest + 2 * margin)};
    return {rowWidth, power((margin + tallest) * (rows + 1) + margin)};
}

struct Case {
    const char* font;
    int pixels;
    AtlasLayout layout;
};

class GlyphAtlasAgainstFreeType : public testing::TestWithParam<Case> {
};

} // namespace

// Advances, bearings, bitmap sizes and tops are FT_Load_Char's; every bitmap
// sits in the atlas upside down at its rectangle (inside the margin for the
// padded layout), byte for byte; the atlas has the size the layout rule gives.
TEST_P(GlyphAtlasAgainstFreeType, MetricsBitmapsAndSize)
{
    const Case c = GetParam();
    const ReferenceFace face(zolttest::fontFile(c.font), c.pixels);
    ASSERT_TRUE(face.valid());
    GlyphAtlas atlas;
    ASSERT_EQ(build(zolttest::fileBytes(zolttest::fontFile(c.font)), c.pixels, c.layout, atlas).status,
              AtlasStatus::Built);

    const auto size = expectedAtlasSize(face, c.layout);
    EXPECT_EQ(atlas.width, size.first);
    EXPECT_EQ(atlas.height, size.second);
    EXPECT_EQ(atlas.maxGlyphHeight, face.maxOutlineHeight());
    ASSERT_EQ(atlas.pixels.size(), size_t(atlas.width) * size_t(atlas.height));

    const int margin = c.layout == AtlasLayout::Padded ? 14 : 0;
    int mismatches = 0;
    for (int g = 0; g < GlyphCount; ++g) {
        const unsigned long character = unsigned(g + 32);
        const zolttest::RenderedGlyph want = face.render(character);
        const GlyphRecord& got = atlas.glyphs[size_t(g)];
        SCOPED_TRACE(testing::Message() << "character " << character);
        EXPECT_EQ(got.advance, want.advance);
        EXPECT_EQ(got.bearingX, want.bearingX);
        EXPECT_EQ(got.bearingY, want.bearingY);
        EXPECT_EQ(got.width, float(want.width));
        EXPECT_EQ(got.height, float(want.rows));
        EXPECT_EQ(got.top, float(want.top));
        EXPECT_NEAR((got.s1 - got.s0) * float(atlas.width), float(want.width + 2 * margin), 1e-3);
        EXPECT_NEAR((got.t1 - got.t0) * float(atlas.height), float(want.rows + 2 * margin), 1e-3);

        const int x0 = int(std::lround(got.s0 * float(atlas.width))) + margin;
        const int y0 = int(std::lround(got.t0 * float(atlas.height))) + margin;
        for (int r = 0; r < want.rows; ++r) {
            for (int i = 0; i < want.width; ++i) {
                const size_t at = size_t(y0 + r) * size_t(atlas.width) + size_t(x0 + i);
                if (at + 1 >= atlas.pixels.size())
                    continue; // the last byte takes whatever lies beyond the atlas
                if (atlas.pixels[at] != want.at(i, want.rows - 1 - r) && ++mismatches <= 5)
                    ADD_FAILURE() << "atlas pixel " << x0 + i << ", " << y0 + r;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(Fonts, GlyphAtlasAgainstFreeType,
                         testing::Values(Case{"DejaVuSans.ttf", 14, AtlasLayout::Packed},
                                         Case{"DejaVuSansMono.ttf", 9, AtlasLayout::Packed},
                                         Case{"DejaVuSerif.ttf", 40, AtlasLayout::Packed},
                                         Case{"DejaVuSans.ttf", 50, AtlasLayout::Padded}),
                         [](const testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.font;
                             name = name.substr(0, name.find('.')) + "_" + std::to_string(info.param.pixels);
                             return name + (info.param.layout == AtlasLayout::Padded ? "_padded" : "_packed");
                         });

// A byte selects the glyph of its character: 128 to 255 their own (read as
// negative chars), control characters the space.
TEST(GlyphIndex, BytesSelectTheirCharactersGlyph)
{
    const struct {
        char byte;
        int glyph;
    } cases[] = {{' ', 0},   {'A', 33},    {'~', 94},     {'\x7F', 95},  {'\x80', 96}, {'\xE9', 0xE9 - 32},
                 {'\xFF', 223}, {'\t', 0}, {'\n', 0},     {'\0', 0},     {'\x1F', 0}};
    for (const auto& c : cases)
        EXPECT_EQ(glyphIndex(c.byte), c.glyph) << int(static_cast<unsigned char>(c.byte));
}

TEST(GlyphAtlasLayout, NextPowerOfTwoStopsAt4096)
{
    const int cases[][2] = {{-5, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 4}, {255, 256}, {256, 256},
                            {257, 512}, {4095, 4096}, {4096, 4096}, {4097, 4096}, {1 << 30, 4096}};
    for (const auto& c : cases)
        EXPECT_EQ(nextPower2(c[0]), c[1]) << c[0];
}

// Bytes that are no font, or a font cut short anywhere, are refused or give
// an atlas of the usual bounds; nothing is read out of bounds (ASan), and a
// refused build leaves the caller's atlas as it was.
TEST(GlyphAtlasInput, NoFontAndTruncatedFonts)
{
    const std::vector<unsigned char> font = zolttest::fileBytes(zolttest::fontFile("DejaVuSansMono.ttf"));
    ASSERT_GT(font.size(), 100000u);
    GlyphAtlas untouched;
    untouched.width = 7;
    const std::string text = "this is a text file, not a font\n";
    const std::vector<std::vector<unsigned char>> noFonts = {
        {}, std::vector<unsigned char>(text.begin(), text.end()), std::vector<unsigned char>(4096, 0)};
    for (const auto& bytes : noFonts) {
        GlyphAtlas atlas = untouched;
        EXPECT_EQ(build(bytes, 14, AtlasLayout::Packed, atlas).status, AtlasStatus::FaceFailed);
        EXPECT_EQ(atlas.width, 7);
    }
    for (const size_t length : {size_t(4), size_t(12), size_t(100), size_t(1000), size_t(20000), font.size() / 2,
                                font.size() - 1}) {
        const std::vector<unsigned char> cut(font.begin(), font.begin() + std::ptrdiff_t(length));
        for (const AtlasLayout layout : {AtlasLayout::Packed, AtlasLayout::Padded}) {
            GlyphAtlas atlas;
            const AtlasResult result = build(cut, 14, layout, atlas);
            if (result.status == AtlasStatus::Built) {
                EXPECT_LE(atlas.width, 4096);
                EXPECT_LE(atlas.height, 4096);
                EXPECT_EQ(atlas.pixels.size(), size_t(atlas.width) * size_t(atlas.height));
            }
        }
    }
}

// A pixel height FreeType refuses, and no library at all.
TEST(GlyphAtlasInput, RefusedSizeAndMissingLibrary)
{
    const std::vector<unsigned char> font = zolttest::fileBytes(zolttest::fontFile("DejaVuSans.ttf"));
    GlyphAtlas atlas;
    EXPECT_EQ(build(font, 0, AtlasLayout::Packed, atlas).status, AtlasStatus::PixelSizeFailed);
    EXPECT_EQ(build(font, -3, AtlasLayout::Packed, atlas).status, AtlasStatus::PixelSizeFailed);
    EXPECT_EQ(buildGlyphAtlas(nullptr, font.data(), long(font.size()), 14, AtlasLayout::Packed, 0, atlas).status,
              AtlasStatus::FaceFailed);
    EXPECT_EQ(atlas.width, 0);
}
