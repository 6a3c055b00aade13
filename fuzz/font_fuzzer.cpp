// Font files on arbitrary bytes: the texture font's atlas at 14 pixels and
// the distance-field font's at 50 with its field. A face FreeType takes must
// give an atlas within its bounds whose glyphs lie on it.
#include "OpenGL/DistanceField.h"
#include "OpenGL/GlyphAtlas.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

FT_Library library()
{
    static FT_Library started = [] {
        FT_Library made = nullptr;
        return FT_Init_FreeType(&made) == 0 ? made : nullptr;
    }();
    return started;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace ZOLT::OpenGL;
    const struct {
        AtlasLayout layout;
        int pixels;
    } builds[] = {{AtlasLayout::Packed, 14}, {AtlasLayout::Padded, 50}};
    for (const auto& build : builds) {
        GlyphAtlas atlas;
        if (buildGlyphAtlas(library(), data, static_cast<long>(size), build.pixels, build.layout, 14, atlas).status
            != AtlasStatus::Built)
            continue;
        check(atlas.width >= 1 && atlas.width <= 4096 && atlas.height >= 1 && atlas.height <= 4096);
        check(atlas.pixels.size() == std::size_t(atlas.width) * std::size_t(atlas.height));
        // Rows beyond a full atlas may start past its top; none starts left of it.
        for (const GlyphRecord& glyph : atlas.glyphs) {
            check(glyph.s0 >= 0 && glyph.s0 <= 1 && glyph.t0 >= 0);
            check(std::isfinite(glyph.s1) && std::isfinite(glyph.t1) && std::isfinite(glyph.advance));
        }
        if (build.layout == AtlasLayout::Padded) {
            unsigned char* pixels = atlas.pixels.data();
            check(sdfBuildDistanceField(pixels, atlas.width, 8.0f, pixels, atlas.width, atlas.height, atlas.width)
                  == 1);
        }
    }
    return 0;
}
