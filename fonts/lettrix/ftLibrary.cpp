/*
 * Keeps the registry of faces as a tree of data nodes: families under ftLibrary.families, style
 * nodes under each family and, for bitmap families, size nodes under each style. Each face node
 * records either a file path or a compiled-in byte range. ftLibraryInit starts FreeType and
 * records the compiled-in faces, ftLibraryAddPath queues directories, and ftLibraryParseFonts
 * opens the compiled-in faces and each .ttf in those directories, files them through
 * ftiLibraryAddFont and sorts the families by key. ftiGetFont resolves requests with fallbacks,
 * the ftFamily queries read the same tree, and ftLibraryFree tears it all down, cached fonts
 * included.
 */
#include "ftLibrary.h"
#include "ftApi.h"
#include "ftBuildin.h"
#include "ftFontNew.h"
#include "ftiUtils.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <climits>

// The one registry, also read and changed by ftFontCreate and ftFontFree.
FNT_LIBRARY_STRUCT ftLibrary;

namespace {

// Compiled-in faces are filed under the names callers ask for; faces read
// from files keep their own family names.
const struct {
    const char* family;
    const char* alias;
} kBuildinAliases[] = {
    {"Liberation Sans", "Arial"},
    {"Liberation Mono", "Courier New"},
};

// Aliases apply only to compiled-in faces. The result points into the table or into the face, so
// it must be copied before the face is closed.
const char* familyName(FT_Face face, int builtin)
{
    if (builtin) {
        for (const auto& a : kBuildinAliases)
            if (std::strcmp(face->family_name, a.family) == 0)
                return a.alias;
    }
    return face->family_name;
}

// Nominal pixel size of a bitmap face's first strike.
int sizeKey(FT_Face face)
{
    // A scalable face, or one without strikes, is keyed as size 0.
    if (face->num_fixed_sizes <= 0 || !face->available_sizes)
        return 0;
    // y_ppem is 26.6, so this truncates to whole pixels, then clamps into int range.
    const FT_Pos size = face->available_sizes[0].y_ppem / 64;
    return size > INT_MAX ? INT_MAX : size < INT_MIN ? INT_MIN : int(size);
}

// A face node for a style or size, with its source.
FT_DATA_STRUCT* newFaceNode(int style, int size, int builtin, const void* source, int byteCount)
{
    FT_DATA_STRUCT* node = ftDataCreate(FT_DATA_FACE);
    if (!node)
        return nullptr;
    FNT_FACE_STRUCT* face = ftiFace(node);
    face->style = style;
    face->size = size;
    face->builtin = builtin;
    // A compiled-in face keeps a pointer to its data and a byte count; a file face copies its
    // path, cut to the field's size.
    if (builtin) {
        face->data = static_cast<const unsigned char*>(source);
        face->dataSize = byteCount;
    } else {
        std::snprintf(face->path, sizeof face->path, "%s", static_cast<const char*>(source));
    }
    return node;
}

// A style node, with the size node below it for a bitmap face; null when
// memory ran out (nothing remains allocated then).
FT_DATA_STRUCT* newStyleNode(int style, bool fixed, int size, int builtin, const void* source, int byteCount)
{
    // The style node itself records size 0 and the source. Only a bitmap face gets a size node
    // under it, holding the strike size.
    FT_DATA_STRUCT* styleNode = newFaceNode(style, 0, builtin, source, byteCount);
    if (!styleNode || !fixed)
        return styleNode;
    FT_DATA_STRUCT* sizeNode = newFaceNode(style, size, builtin, source, byteCount);
    if (!sizeNode) {
        ftDataDel(styleNode);
        return nullptr;
    }
    ftDataAppend(styleNode, sizeNode);
    return styleNode;
}

void deleteChildren(FT_DATA_STRUCT* root)
{
    while (root->first)
        ftDataDel(root->first);
}

bool notInitialised()
{
    // Logs and returns true when the library is not initialised.
    if (ftLibrary.initialised)
        return false;
    ftiMsg(FNT_MSG_ERROR, "Font Library not initialized !\n");
    return true;
}

// A directory's ".ttf" and ".TTF" files, in directory order.
void parseDirectory(FNT_LIBRARY_STRUCT* lib, const char* directory)
{
    void* dir = ftApiOpenDir(directory);
    if (!dir)
        return;
    char name[256];
    while (ftApiReadDir(dir, name)) {
        const char* dot = std::strrchr(name, '.');
        // Only an exact "ttf" or "TTF" extension passes, so ".Ttf" and ".otf" files are skipped.
        if (!dot || (std::strcmp(dot + 1, "ttf") != 0 && std::strcmp(dot + 1, "TTF") != 0))
            continue;
        char path[FT_PATH_SIZE + 256 + 1];
        const int length = std::snprintf(path, sizeof path, "%s/%s", directory, name);
        // A path of FT_FILE_SIZE characters or more is skipped whole rather than stored cut.
        if (length >= FT_FILE_SIZE) {
            ftiMsg(FNT_MSG_WARNING, "ftLibraryParseFonts: file path <%s> longer than %d characters, skipped\n",
                   path, FT_FILE_SIZE - 1);
            continue;
        }
        if (!ftApiIsRegularFile(path))
            continue;
        FT_Face face = nullptr;
        // Files FreeType cannot open are skipped silently. The face is opened only to read its
        // family, style and strike, and closed again below.
        if (FT_New_Face(lib->freetype, path, 0, &face) != 0)
            continue;
        if (ftiLibraryAddFont(lib, face, 0, path, 0) < 0)
            ftiMsg(FNT_MSG_ERROR, "ftLibraryParseFonts: out of memory !\n");
        FT_Done_Face(face);
    }
    ftApiCloseDir(dir);
}

} // namespace

int ftiStyleBits(FT_Face face)
{
    // When both flags are set the face is filed as bold italic.
    const bool bold = face->style_flags & FT_STYLE_FLAG_BOLD;
    const bool italic = face->style_flags & FT_STYLE_FLAG_ITALIC;
    if (bold && italic)
        return FNT_STYLE_BOLD_ITALIC;
    if (italic)
        return FNT_STYLE_ITALIC;
    return bold ? FNT_STYLE_BOLD : FNT_STYLE_PLAIN;
}

void ftiAddBuildin(FNT_LIBRARY_STRUCT* lib, const unsigned char* data, int size)
{
    // Once the table is full, further compiled-in faces are dropped silently.
    if (lib->buildinCount >= FT_BUILDIN_MAX)
        return;
    lib->buildin[lib->buildinCount].data = data;
    lib->buildin[lib->buildinCount].size = size;
    ++lib->buildinCount;
}

// Returns 1 when a node was added and 0 when nothing was (bad arguments, a key too long, or a
// duplicate); it returns -1 when memory ran out. The key is the family name plus a suffix, so
// bitmap and monospace faces form families of their own, such as "Courier New [monospace]".
int ftiLibraryAddFont(FNT_LIBRARY_STRUCT* lib, FT_Face face, int builtin, const void* source, int size)
{
    if (!lib || !face || !face->family_name || !source)
        return 0;
    const bool scalable = FT_IS_SCALABLE(face);
    const char* name = familyName(face, builtin);
    const char* suffix = !scalable ? " [fixed]" : FT_IS_FIXED_WIDTH(face) ? " [monospace]" : "";
    // A cut key would file the face under another family.
    if (std::strlen(name) + std::strlen(suffix) >= FT_NAME_SIZE) {
        ftiMsg(FNT_MSG_WARNING, "ftiLibraryAddFont: family key <%.63s...> longer than %d characters, skipped\n", name,
               FT_NAME_SIZE - 1);
        return 0;
    }
    char key[FT_NAME_SIZE];
    std::snprintf(key, sizeof key, "%s%s", name, suffix);
    const int style = ftiStyleBits(face);
    const int faceSize = scalable ? 0 : sizeKey(face);

    FT_DATA_STRUCT* family = ftiFindFamily(lib, key);
    if (!family) {
        family = ftDataCreate(FT_DATA_FAMILY);
        FT_DATA_STRUCT* styleNode = newStyleNode(style, !scalable, faceSize, builtin, source, size);
        if (!family || !styleNode) {
            ftDataDel(family);
            ftDataDel(styleNode);
            return -1;
        }
        FNT_FAMILY_STRUCT* f = ftiFamily(family);
        std::memcpy(f->name, key, sizeof key);
        f->scalable = scalable;
        f->monospace = FT_IS_FIXED_WIDTH(face) ? 1 : 0;
        f->styles = style;
        f->builtin = builtin ? 1 : 0;
        ftDataAppend(family, styleNode);
        ftDataAppend(&lib->families, family);
        return 1;
    }
    // In a known family, a new style is added and ORed into the family's styles.
    FT_DATA_STRUCT* styleNode = ftiFindStyle(lib, family, style);
    if (!styleNode) {
        styleNode = newStyleNode(style, !scalable, faceSize, builtin, source, size);
        if (!styleNode)
            return -1;
        ftDataAppend(family, styleNode);
        ftiFamily(family)->styles |= style;
        return 1;
    }
    // A scalable face whose style is already filed is ignored, so the first face filed wins; a
    // bitmap face adds only a strike size not yet listed.
    if (scalable || ftiFindSize(lib, styleNode, faceSize))
        return 0;
    FT_DATA_STRUCT* sizeNode = newFaceNode(style, faceSize, builtin, source, size);
    if (!sizeNode)
        return -1;
    ftDataAppend(styleNode, sizeNode);
    return 1;
}

void ftiSortFamily(FNT_LIBRARY_STRUCT* lib)
{
    // A bubble sort with strcmp, repeated until a pass makes no exchange; byte order puts
    // uppercase names before lowercase ones.
    bool exchanged = true;
    while (exchanged) {
        exchanged = false;
        FT_DATA_STRUCT* node = lib->families.first;
        while (node && node->next) {
            if (std::strcmp(ftiFamily(node)->name, ftiFamily(node->next)->name) > 0) {
                ftDataSwap(node, node->next);  // node moved one place on
                exchanged = true;
            } else {
                node = node->next;
            }
        }
    }
}

FT_DATA_STRUCT* ftiFindFamily(FNT_LIBRARY_STRUCT* lib, const char* key)
{
    if (!lib || !key)
        return nullptr;
    for (FT_DATA_STRUCT* node = lib->families.first; node; node = node->next)
        if (std::strcmp(ftiFamily(node)->name, key) == 0)
            return node;
    return nullptr;
}

FT_DATA_STRUCT* ftiFindStyle(FNT_LIBRARY_STRUCT* lib, FT_DATA_STRUCT* family, int style)
{
    if (!lib || !family)
        return nullptr;
    for (FT_DATA_STRUCT* node = family->first; node; node = node->next)
        if (ftiFace(node)->style == style)
            return node;
    return nullptr;
}

FT_DATA_STRUCT* ftiFindSize(FNT_LIBRARY_STRUCT* lib, FT_DATA_STRUCT* style, int size)
{
    if (!lib || !style)
        return nullptr;
    for (FT_DATA_STRUCT* node = style->first; node; node = node->next)
        if (ftiFace(node)->size == size)
            return node;
    return nullptr;
}

// Fallbacks in order: an unknown family becomes "Arial", a family without styles gives null, an
// unknown style becomes the family's first style, and a bitmap style takes the exact size or else
// the nearest one.
FT_DATA_STRUCT* ftiGetFont(FNT_LIBRARY_STRUCT* lib, const char* family, int style, int size)
{
    FT_DATA_STRUCT* familyNode = ftiFindFamily(lib, family);
    if (!familyNode) {
        familyNode = ftiFindFamily(lib, "Arial");
        if (!familyNode)
            return nullptr;
        ftiMsg(FNT_MSG_WARNING, "Warning: font <%s> replaced by <%s>\n", family ? family : "(null)", "Arial");
    }
    if (!familyNode->first)
        return nullptr;
    FT_DATA_STRUCT* styleNode = ftiFindStyle(lib, familyNode, style);
    if (!styleNode) {
        styleNode = familyNode->first;
        ftiMsg(FNT_MSG_WARNING, "Warning: style %d replaced by %d\n", style, ftiFace(styleNode)->style);
    }
    if (ftiFamily(familyNode)->scalable)
        return styleNode;
    if (FT_DATA_STRUCT* exact = ftiFindSize(lib, styleNode, size))
        return exact;
    // The nearest size; the first of equally near ones wins, and nothing
    // 1000 or more away counts.
    FT_DATA_STRUCT* nearest = nullptr;
    // With sizes 10 and 14 and a request for 12, both are 2 away and the strict < keeps 10. A
    // request for 2000 when only 10 exists is 1990 away, so the result is null.
    long long bound = 1000;
    for (FT_DATA_STRUCT* node = styleNode->first; node; node = node->next) {
        // The difference is taken in long long so it cannot overflow at int extremes.
        const long long distance = std::llabs(static_cast<long long>(size) - ftiFace(node)->size);
        if (distance < bound) {
            bound = distance;
            nearest = node;
        }
    }
    return nearest;
}

FT_DATA_STRUCT* ftiFamilyOf(FT_DATA_STRUCT* faceNode)
{
    FT_DATA_STRUCT* node = faceNode;
    // Climbs parent links to the family node; null when there is none.
    while (node && node->kind != FT_DATA_FAMILY)
        node = node->parent;
    return node;
}

FT_Error ftiOpenFace(FNT_LIBRARY_STRUCT* lib, const FNT_FACE_STRUCT* face, FT_Face* out)
{
    *out = nullptr;
    if (face->builtin)
        return FT_New_Memory_Face(lib->freetype, face->data, face->dataSize, 0, out);
    // A path that is no regular file is reported as FT_Err_Cannot_Open_Resource without calling
    // FreeType.
    if (!ftApiIsRegularFile(face->path))
        return FT_Err_Cannot_Open_Resource;
    return FT_New_Face(lib->freetype, face->path, 0, out);
}

int ftLibraryInit(void)
{
    // A repeated init returns 0 and changes nothing; a first successful one returns 1.
    if (ftLibrary.initialised)
        return 0;
    ftLibrary.initialised = 1;
    if (FT_Init_FreeType(&ftLibrary.freetype) != 0) {
        ftLibrary.freetype = nullptr;
        ftiMsg(FNT_MSG_ERROR, "init freetype failed !\n");
        return FNT_ERR_INIT;
    }
    FT_Int major = 0, minor = 0, patch = 0;
    FT_Library_Version(ftLibrary.freetype, &major, &minor, &patch);
    ftiMsg(FNT_MSG_INFO, "FreeType Version %d.%d.%d\n", major, minor, patch);
    // Nodes and compiled-in entries left from an earlier session are cleared, so the compiled-in
    // faces are recorded once, not twice.
    deleteChildren(&ftLibrary.paths);
    deleteChildren(&ftLibrary.families);
    deleteChildren(&ftLibrary.fonts);
    ftLibrary.buildinCount = 0;
    for (int i = 0; i < ftiBuildinFaceCount; ++i)
        ftiAddBuildin(&ftLibrary, ftiBuildinFaces[i].begin, int(ftiBuildinFaces[i].end - ftiBuildinFaces[i].begin));
    return 1;
}

int ftLibraryAddPath(const char* path)
{
    if (notInitialised())
        return FNT_ERR_INIT;
    if (!path) {
        ftiMsg(FNT_MSG_ERROR, "ftLibraryAddPath: path = NULL !\n");
        return FNT_ERR_NULL;
    }
    // A cut path would name another directory.
    if (std::strlen(path) >= FT_PATH_SIZE) {
        ftiMsg(FNT_MSG_WARNING, "ftLibraryAddPath: path <%.200s...> longer than %d characters, skipped\n", path,
               FT_PATH_SIZE - 1);
        return 0;
    }
    FT_DATA_STRUCT* node = ftDataCreate(FT_DATA_PATH);
    if (!node) {
        ftiMsg(FNT_MSG_ERROR, "ftLibraryAddPath: out of memory !\n");
        return FNT_ERR_NULL;
    }
    // The copy includes the terminator; the length check above keeps it under FT_PATH_SIZE.
    std::memcpy(node->payload, path, std::strlen(path) + 1);
    ftDataAppend(&ftLibrary.paths, node);
    return 0;
}

int ftLibraryParseFonts(void)
{
    if (notInitialised())
        return FNT_ERR_INIT;
    // Compiled-in faces are filed before any file face, so for a scalable key and style they win
    // over file faces of the same key.
    for (int i = 0; i < ftLibrary.buildinCount; ++i) {
        const FNT_BUILDIN_STRUCT& b = ftLibrary.buildin[i];
        FT_Face face = nullptr;
        if (FT_New_Memory_Face(ftLibrary.freetype, b.data, b.size, 0, &face) != 0)
            continue;
        if (ftiLibraryAddFont(&ftLibrary, face, 1, b.data, b.size) < 0)
            ftiMsg(FNT_MSG_ERROR, "ftLibraryParseFonts: out of memory !\n");
        FT_Done_Face(face);
    }
    for (FT_DATA_STRUCT* path = ftLibrary.paths.first; path; path = path->next)
        parseDirectory(&ftLibrary, static_cast<const char*>(path->payload));
    ftiSortFamily(&ftLibrary);
    return 0;
}

FNT_FAMILY_INFO_STRUCT* ftLibraryGetFonts(int* count)
{
    if (notInitialised())
        return nullptr;
    if (!count) {
        ftiMsg(FNT_MSG_ERROR, "ftLibraryGetFonts: ld = 0 !\n");
        return nullptr;
    }
    int n = 0;
    for (FT_DATA_STRUCT* node = ftLibrary.families.first; node; node = node->next)
        ++n;
    // At least one element is allocated, so an empty registry still gives a non-null list with
    // count 0; the caller frees it.
    FNT_FAMILY_INFO_STRUCT* list =
        static_cast<FNT_FAMILY_INFO_STRUCT*>(std::calloc(size_t(n > 0 ? n : 1), sizeof(FNT_FAMILY_INFO_STRUCT)));
    if (!list) {
        ftiMsg(FNT_MSG_ERROR, "ftLibraryGetFonts: out of memory !\n");
        return nullptr;
    }
    int i = 0;
    for (FT_DATA_STRUCT* node = ftLibrary.families.first; node; node = node->next, ++i) {
        const FNT_FAMILY_STRUCT* f = ftiFamily(node);
        std::snprintf(list[i].name, sizeof list[i].name, "%s", f->name);
        list[i].styles = f->styles;
        list[i].monospace = f->monospace;
        list[i].scalable = f->scalable;
        list[i].builtin = f->builtin;
    }
    *count = n;
    return list;
}

int ftLibraryFree(void)
{
    if (notInitialised())
        return FNT_ERR_INIT;
    // Initialisation is cleared first, so later calls are refused while the tree is torn down.
    ftLibrary.initialised = 0;
    deleteChildren(&ftLibrary.paths);
    deleteChildren(&ftLibrary.families);
    // GL names mean other objects in other contexts: only the current
    // context's fonts give theirs back.
    void* context = ftApiGetGlContext();
    // Fonts of other contexts lose their nodes, but their GL objects are left alone.
    while (FT_DATA_STRUCT* node = ftLibrary.fonts.first) {
        if (context && ftiFont(node)->glContext == context)
            ftiDeleteFontObjects(ftiFont(node));
        ftDataDel(node);
    }
    // freetype is null when FreeType failed to start.
    if (ftLibrary.freetype)
        FT_Done_FreeType(ftLibrary.freetype);
    ftLibrary.freetype = nullptr;
    return 0;
}

int ftFamilyGetStyles(const char* family)
{
    if (!family) {
        ftiMsg(FNT_MSG_ERROR, "ftFontGetStyles: family = NULL !\n");
        return FNT_ERR_FAMILY;
    }
    FT_DATA_STRUCT* node = ftiFindFamily(&ftLibrary, family);
    int styles = 0;
    // An unknown family gives 0; otherwise the result is the OR of its style nodes' styles.
    for (FT_DATA_STRUCT* style = node ? node->first : nullptr; style; style = style->next)
        styles |= ftiFace(style)->style;
    return styles;
}

int* ftFamilyGetSizes(const char* family, int style, int* count)
{
    if (!family) {
        ftiMsg(FNT_MSG_ERROR, "ftFontGetStyles: family = NULL !\n");
        return nullptr;
    }
    if (!count) {
        ftiMsg(FNT_MSG_ERROR, "ftFontGetStyles: count = NULL !\n");
        return nullptr;
    }
    *count = 0;
    FT_DATA_STRUCT* familyNode = ftiFindFamily(&ftLibrary, family);
    if (!familyNode)
        return nullptr;
    // A scalable family returns null with count -1, since it has no fixed sizes.
    if (ftiFamily(familyNode)->scalable) {
        *count = -1;
        return nullptr;
    }
    FT_DATA_STRUCT* styleNode = ftiFindStyle(&ftLibrary, familyNode, style);
    // An unknown family or style returns null with count 0.
    if (!styleNode)
        return nullptr;
    int n = 0;
    for (FT_DATA_STRUCT* size = styleNode->first; size; size = size->next)
        ++n;
    // At least one int is allocated, so an empty list is still non-null; the caller frees it.
    int* sizes = static_cast<int*>(std::malloc(sizeof(int) * size_t(n > 0 ? n : 1)));
    if (!sizes)
        return nullptr;
    int i = 0;
    for (FT_DATA_STRUCT* size = styleNode->first; size; size = size->next)
        sizes[i++] = ftiFace(size)->size;
    *count = n;
    return sizes;
}

int ftFamilyScalable(const char* family)
{
    if (!family) {
        ftiMsg(FNT_MSG_ERROR, "ftFamilyScalable: family = NULL !\n");
        return FNT_ERR_FAMILY;
    }
    FT_DATA_STRUCT* node = ftiFindFamily(&ftLibrary, family);
    // An unknown family gives 0; ftFontCreate treats only a result of exactly 1 as scalable.
    return node ? ftiFamily(node)->scalable : 0;
}
