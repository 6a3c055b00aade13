#pragma once
// The library's global record and the catalogue: families, their styles and,
// for bitmap families, their sizes. Internal to the library and its tests.
#include "Lettrix.h"
#include "ftData.h"

#include <ft2build.h>
#include FT_FREETYPE_H

enum {
    FT_NAME_SIZE = 64,     // family key with its NUL
    FT_FILE_SIZE = 256,    // file path of a file face with its NUL
    FT_BUILDIN_SLOTS = 200,
    FT_BUILDIN_MAX = 198   // registrations counted; further ones are ignored
};

// A compiled-in face: its bytes.
struct FNT_BUILDIN_STRUCT {
    const unsigned char* data;
    int size;
};

struct FNT_LIBRARY_STRUCT {
    int initialised;
    FT_DATA_STRUCT paths;     // children: FT_DATA_PATH, in the order added
    FT_DATA_STRUCT families;  // children: FT_DATA_FAMILY, sorted by key
    FT_DATA_STRUCT fonts;     // children: FT_DATA_FONT, the font cache
    FT_Library freetype;
    int buildinCount;
    FNT_BUILDIN_STRUCT buildin[FT_BUILDIN_SLOTS];
};

// Payload of a family node.
struct FNT_FAMILY_STRUCT {
    char name[FT_NAME_SIZE];
    int scalable;
    int monospace;
    int styles;
    int builtin;
};

// Payload of a face node: a style node (size 0) or, below the style node of
// a bitmap family, a size node.
struct FNT_FACE_STRUCT {
    int style;
    int size;
    int builtin;
    char path[FT_FILE_SIZE];
    const unsigned char* data;
    int dataSize;
};

// The one instance, zero at load.
extern FNT_LIBRARY_STRUCT ftLibrary;

// Style bits of a face from its FreeType style flags.
int ftiStyleBits(FT_Face face);
// Registers a compiled-in face's bytes (at most FT_BUILDIN_MAX are counted).
void ftiAddBuildin(FNT_LIBRARY_STRUCT* lib, const unsigned char* data, int size);
// Files one opened face under its family, style and size; the first
// registration wins. `source` is the compiled-in bytes (builtin 1) or the
// file path (builtin 0). Returns 1 when filed, 0 when skipped, -1 when
// memory ran out.
int ftiLibraryAddFont(FNT_LIBRARY_STRUCT* lib, FT_Face face, int builtin, const void* source, int size);
// Bubble sort of the families by byte order of their keys.
void ftiSortFamily(FNT_LIBRARY_STRUCT* lib);

FT_DATA_STRUCT* ftiFindFamily(FNT_LIBRARY_STRUCT* lib, const char* key);
FT_DATA_STRUCT* ftiFindStyle(FNT_LIBRARY_STRUCT* lib, FT_DATA_STRUCT* family, int style);
FT_DATA_STRUCT* ftiFindSize(FNT_LIBRARY_STRUCT* lib, FT_DATA_STRUCT* style, int size);
// The face node to open for a font: the family (else "Arial"), the style
// (else the family's first), and for bitmap families the nearest size.
FT_DATA_STRUCT* ftiGetFont(FNT_LIBRARY_STRUCT* lib, const char* family, int style, int size);
// The family node above a face node.
FT_DATA_STRUCT* ftiFamilyOf(FT_DATA_STRUCT* faceNode);
// Opens face 0 of a face node's source (compiled-in bytes or file).
FT_Error ftiOpenFace(FNT_LIBRARY_STRUCT* lib, const FNT_FACE_STRUCT* face, FT_Face* out);

inline FNT_FAMILY_STRUCT* ftiFamily(FT_DATA_STRUCT* node)
{
    return static_cast<FNT_FAMILY_STRUCT*>(node->payload);
}
inline FNT_FACE_STRUCT* ftiFace(FT_DATA_STRUCT* node)
{
    return static_cast<FNT_FACE_STRUCT*>(node->payload);
}
