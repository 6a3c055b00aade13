/*
 * Adapts a requested font style and size to what the font library reports a family offers.
 */
#include "elements/fontChoice.h"

#include "Lettrix.h"

#include <cstdlib>
#include <initializer_list>

int fontNearestSize(const char* family, int style, int asked)
{
    int count = 0;
    int* sizes = ftFamilyGetSizes(family, style, &count);
    int best = asked;
    // Sizes 100000 or more away are never chosen. Strict less-than keeps the first of equally near
    // sizes, so 11 between 10 and 12 gives 10.
    long bestDistance = 100000;
    for (int i = 0; sizes && i < count; ++i) {
        const long distance = std::labs(long(sizes[i]) - long(asked));
        if (distance < bestDistance) {
            bestDistance = distance;
            best = sizes[i];
        }
    }
    // The size list is freed with the library's own call.
    if (sizes)
        ftFree(sizes);
    return best;
}

int fontStyleOf(const char* family, int style)
{
    const int styles = ftFamilyGetStyles(family);
    // A non-positive mask means no styles are listed, so the request stands.
    if (styles <= 0 || (styles & style) != 0)
        return style;
    for (int candidate : {FNT_STYLE_PLAIN, FNT_STYLE_BOLD, FNT_STYLE_ITALIC, FNT_STYLE_BOLD_ITALIC})
        if (styles & candidate)
            return candidate;
    return style;
}
