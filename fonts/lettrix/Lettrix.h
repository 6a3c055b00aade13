#pragma once
// libLettrix: a catalogue of compiled-in and on-disk fonts by family, style and
// size, font handles per GL context, and drawing and measuring of strings.
//
// Every function runs on the thread whose GL context is current; the library
// keeps process-wide state without a lock. Lists and images handed out are
// returned with ftFree.

#ifdef __cplusplus
extern "C" {
#endif

// Results of the library's functions (0 is success).
enum {
    FNT_ERR_NULL = -1,       // null argument or handle
    FNT_ERR_HANDLE = -2,     // not a font handle (wrong magic)
    FNT_ERR_CONTEXT = -4,    // no current GL context, or not the font's
    FNT_ERR_INIT = -8,       // library not initialised, or FreeType failed
    FNT_ERR_LEVEL = -10,     // message level out of range
    FNT_ERR_FAMILY = -20     // family missing
};

// Style bits: exactly one of them describes a face.
enum { FNT_STYLE_PLAIN = 1, FNT_STYLE_BOLD = 2, FNT_STYLE_ITALIC = 4, FNT_STYLE_BOLD_ITALIC = 8 };

// Message kinds and levels: level 0 prints nothing, 1 errors, 2 also
// warnings, 3 (the start value) also infos.
enum { FNT_MSG_INFO = 0, FNT_MSG_WARNING = 1, FNT_MSG_ERROR = 2 };

// A font handle; opaque to callers.
typedef struct FNT_FONT_STRUCT FNT_FONT_STRUCT;

// One family as ftLibraryGetFonts lists it (all fields read-only copies).
typedef struct FNT_FAMILY_INFO_STRUCT {
    char name[64];  // family key, e.g. "Arial", "Courier [fixed]"
    int styles;     // OR of the registered style bits
    int monospace;  // 1 when the faces are fixed-width
    int scalable;   // 1 for outline faces, 0 for bitmap faces
    int builtin;    // 1 when the family came from a compiled-in face
} FNT_FAMILY_INFO_STRUCT;

// Library and catalogue.
int ftLibraryInit(void);                   // 1 started, 0 already started, -8
int ftLibraryAddPath(const char* path);    // directory searched by ftLibraryParseFonts
int ftLibraryParseFonts(void);             // compiled-in faces, then the directories' .ttf files
FNT_FAMILY_INFO_STRUCT* ftLibraryGetFonts(int* count);
int ftLibraryFree(void);
int ftFamilyGetStyles(const char* family);
int* ftFamilyGetSizes(const char* family, int style, int* count);
int ftFamilyScalable(const char* family);
int ftFree(void* p);
int ftVersion(void);                       // major * 100 + minor
int ftSetDebugLevel(int level);
int ftGetDebugLevel(void);

// Font handles; need a current GL context, and free in the context of creation.
FNT_FONT_STRUCT* ftFontCreate(const char* family, int style, int size);
int ftFontFree(FNT_FONT_STRUCT* ft);

// Drawing and measuring. The strings are rewritten in place (the Latin-1
// letters ö Ö ä Ä ü Ü ß become the codes 1 to 7), so they must be writable.
int ftFontRender(FNT_FONT_STRUCT* ft, char* text);
int ftFontRenderRaster(FNT_FONT_STRUCT* ft, char* text);
int ftFontStringMetric(FNT_FONT_STRUCT* ft, char* text, int size[2]);
int ftFontScalable(FNT_FONT_STRUCT* ft);
// A sample of `text` (at most 31 characters), black on white, RGBA rows from
// the top; the image is freed with ftFree.
int ftFontPreview(const char* family, int style, const char* text, unsigned char** image, int* width,
                  int* height);

#ifdef __cplusplus
}
#endif
