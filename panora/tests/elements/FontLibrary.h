#pragma once
// The font library started with its compiled-in faces, quiet, for as long
// as it lives; an element's font handle must be freed before it ends.
#include "Lettrix.h"

namespace drawtest {

struct FontLibrary {
    FontLibrary()
    {
        ftSetDebugLevel(0);
        ftLibraryInit();
        ftLibraryParseFonts();
    }
    ~FontLibrary() { ftLibraryFree(); }
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;
};

} // namespace drawtest
