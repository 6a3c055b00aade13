// A font face from arbitrary bytes, as the font library meets one in a font
// directory: registered in the catalogue, its glyphs laid out into an atlas
// (scalable faces, at a small and the largest size step) or copied as
// bitmap glyphs (bitmap faces), all without GL, and previewed.
#include "Lettrix.h"
#include "ftFontNew.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

bool powerOfTwoUpTo4096(int v)
{
    return v >= 1 && v <= 4096 && (v & (v - 1)) == 0;
}

void layOut(FT_Face face)
{
    static FNT_CACHED_FONT_STRUCT font;
    font = FNT_CACHED_FONT_STRUCT{};
    if (FT_IS_SCALABLE(face)) {
        for (int size : {14, 80}) {
            FT_ATLAS_STRUCT atlas;
            if (ftiBuildAtlas(face, size, 16384, &font, &atlas) != 0)
                continue;
            check(powerOfTwoUpTo4096(atlas.width) && powerOfTwoUpTo4096(atlas.height));
            check(font.cellHeight >= 0 && font.minDescender <= 0.0f);
            std::free(atlas.texels);
        }
    } else {
        static FT_RASTER_GLYPH_STRUCT glyphs[FT_GLYPHS];
        if (ftiBuildRasterGlyphs(face, &font, glyphs) == 0)
            ftiFreeRasterGlyphs(glyphs);
        check(font.lineHeight >= 0 && font.rasterY >= 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = [] {
        ftSetDebugLevel(0);
        return ftLibraryInit() == 1;
    }();
    if (!started || size > (size_t(64) << 20))
        return 0;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(ftLibrary.freetype, data, FT_Long(size), 0, &face) != 0)
        return 0;
    ftiLibraryAddFont(&ftLibrary, face, 1, data, int(size));
    layOut(face);
    FT_Done_Face(face);

    for (FT_DATA_STRUCT* family = ftLibrary.families.first; family; family = family->next) {
        unsigned char* image = nullptr;
        int width = -1, height = -1;
        const int style = family->first ? ftiFace(family->first)->style : 1;
        if (ftFontPreview(ftiFamily(family)->name, style, "Ag\xF6|j_ 19", &image, &width, &height) == 0) {
            check(image && width >= 0 && height >= 0);
            // The image holds as many pixels as it says.
            const size_t bytes = size_t(width) * size_t(height) * 4;
            volatile unsigned char last = image[bytes ? bytes - 1 : 0];
            (void)last;
        }
        ftFree(image);
    }
    // Next input starts from an empty catalogue.
    while (ftLibrary.families.first)
        ftDataDel(ftLibrary.families.first);
    return 0;
}
