// The catalogue: the compiled-in families, which files of a directory are
// read, first registration wins, the family queries and the lookup with its
// fallbacks.
#include "LettrixTestSupport.h"
#include "TestPaths.h"
#include "ftBuildin.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

using namespace lettrixtest;

namespace {

// Family keys in list order, which is the catalogue's sorted order.
std::vector<std::string> familyKeys()
{
    std::vector<std::string> keys;
    for (FT_DATA_STRUCT* n = ftLibrary.families.first; n; n = n->next)
        keys.push_back(ftiFamily(n)->name);
    return keys;
}

// The style of each child of a family node, in list order.
std::vector<int> childStyles(FT_DATA_STRUCT* family)
{
    std::vector<int> styles;
    for (FT_DATA_STRUCT* n = family->first; n; n = n->next)
        styles.push_back(ftiFace(n)->style);
    return styles;
}

// count starts at -99 so a call that never writes it shows up. The list is copied before release,
// and ftFree of a null list only returns an error.
std::vector<int> sizes(const char* family, int style, int* countOut = nullptr)
{
    int count = -99;
    int* list = ftFamilyGetSizes(family, style, &count);
    std::vector<int> result;
    if (list)
        result.assign(list, list + count);
    if (countOut)
        *countOut = count;
    ftFree(list);
    return result;
}

// The whole file as bytes; empty when it does not open.
std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST(FontCatalogue, CompiledInFacesAreThePrebuiltFilesInManifestOrder)
{
    // Reads the name and file columns of the manifest, skipping blank and # lines. Each
    // compiled-in face must equal its file byte for byte at the same position.
    std::ifstream manifest(testpaths::sourceDir() + "/fonts/lettrix/prebuild/MANIFEST");
    std::vector<std::string> names;
    for (std::string line; std::getline(manifest, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string name, file;
        fields >> name >> file;
        names.push_back(name);
        const int i = int(names.size()) - 1;
        // The assertion stops before indexing past the compiled-in table.
        ASSERT_LT(i, ftiBuildinFaceCount);
        EXPECT_STREQ(ftiBuildinFaces[i].name, name.c_str());
        const std::string onDisk = fileBytes(testpaths::sourceDir() + "/fonts/lettrix/prebuild/" + file);
        ASSERT_FALSE(onDisk.empty()) << file;
        EXPECT_EQ(std::string(ftiBuildinFaces[i].begin, ftiBuildinFaces[i].end), onDisk) << file;
    }
    ASSERT_EQ(ftiBuildinFaceCount, 56);
    ASSERT_EQ(int(names.size()), 56);
    const std::vector<std::string> head(names.begin(), names.begin() + 9);
    EXPECT_EQ(head, (std::vector<std::string>{"arial", "arialbd", "arialbi", "ariali", "cour", "courbd", "courbi",
                                              "couri", "helvB08"}));
    // Index 32 follows 8 TrueType faces and then 24 Helvetica bitmap faces (6 sizes in each of 4
    // styles), so it is where the Courier bitmap faces begin.
    EXPECT_EQ(names[8 + 6 * 4], "courB08");
    EXPECT_EQ(names.back(), "courR24");

    Library library;
    EXPECT_EQ(ftLibrary.buildinCount, 56);
    // Equal pointers: the library registers the compiled-in arrays themselves, not copies.
    for (int i = 0; i < 56; ++i)
        EXPECT_EQ(ftLibrary.buildin[i].data, ftiBuildinFaces[i].begin);
}

TEST(FontCatalogue, CompiledInFamiliesInByteOrderWithFlagsStylesAndSizes)
{
    Library library;
    int count = 0;
    FNT_FAMILY_INFO_STRUCT* list = ftLibraryGetFonts(&count);
    ASSERT_NE(list, nullptr);
    struct Expected {
        const char* name;
        int scalable, monospace, styles;
        std::vector<int> sizeKeys;
    };
    // Byte order puts "Courier New [monospace]" before "Courier [fixed]": after "Courier ", 'N'
    // (0x4E) sorts below '[' (0x5B). Styles 15 means the style bits 1, 2, 4 and 8 are all present.
    const Expected expected[] = {
        {"Arial", 1, 0, 15, {}},
        {"Courier New [monospace]", 1, 1, 15, {}},
        {"Courier [fixed]", 0, 1, 15, {11, 14, 17, 20, 25, 34}},
        {"Helvetica [fixed]", 0, 0, 15, {8, 10, 12, 14, 18, 24}},
    };
    ASSERT_EQ(count, 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_STREQ(list[i].name, expected[i].name);
        EXPECT_EQ(list[i].scalable, expected[i].scalable);
        EXPECT_EQ(list[i].monospace, expected[i].monospace);
        EXPECT_EQ(list[i].styles, expected[i].styles);
        EXPECT_EQ(list[i].builtin, 1);
        EXPECT_EQ(ftFamilyGetStyles(expected[i].name), 15);
        EXPECT_EQ(ftFamilyScalable(expected[i].name), expected[i].scalable);
        for (int style : {1, 2, 4, 8}) {
            int n = 0;
            const std::vector<int> keys = sizes(expected[i].name, style, &n);
            EXPECT_EQ(keys, expected[i].sizeKeys) << "style " << style;
            // Scalable families report count -1 and no sizes; bitmap families report their 6 sizes
            // in every style.
            EXPECT_EQ(n, expected[i].scalable ? -1 : 6);
        }
    }
    ftFree(list);

    // Styles in the order the faces were registered: regular, bold, bold
    // italic, italic for the TrueType files; bold, bold oblique, oblique,
    // regular for the bitmap ones.
    EXPECT_EQ(childStyles(ftiFindFamily(&ftLibrary, "Arial")), (std::vector<int>{1, 2, 8, 4}));
    EXPECT_EQ(childStyles(ftiFindFamily(&ftLibrary, "Helvetica [fixed]")), (std::vector<int>{2, 8, 4, 1}));
    // The face of a scalable family sits in its style node, of a bitmap one in its size nodes.
    FT_DATA_STRUCT* arial = ftiFindFamily(&ftLibrary, "Arial");
    // Arial's regular style node holds the first compiled-in face directly and has no children.
    EXPECT_EQ(ftiFace(arial->first)->data, ftiBuildinFaces[0].begin);
    EXPECT_EQ(arial->first->first, nullptr);
    FT_DATA_STRUCT* helvBold = ftiFindFamily(&ftLibrary, "Helvetica [fixed]")->first;
    // Helvetica's first style is bold, and its first size node holds helvB08, the ninth
    // compiled-in face.
    EXPECT_EQ(ftiFace(helvBold->first)->data, ftiBuildinFaces[8].begin);
    EXPECT_EQ(ftiFace(helvBold->first)->dataSize, int(ftiBuildinFaces[8].end - ftiBuildinFaces[8].begin));
}

TEST(FontCatalogue, FamilyQueriesForUnknownAndNullKeys)
{
    Library library;
    struct Case {
        const char* family;
        int style;
        std::vector<int> keys;
        int count;
    };
    const Case cases[] = {
        {"Courier [fixed]", 1, {11, 14, 17, 20, 25, 34}, 6},
        {"Arial", 1, {}, -1},
        {"Arial", 16, {}, -1},                  // a scalable family answers before its style is looked at
        {"Helvetica [fixed]", 3, {}, 0},        // unknown style: no fallback
        {"Helvetica", 1, {}, 0},                // keys are exact
        {"Nope", 1, {}, 0},
    };
    for (const Case& c : cases) {
        int count = 0;
        EXPECT_EQ(sizes(c.family, c.style, &count), c.keys) << c.family << " " << c.style;
        EXPECT_EQ(count, c.count) << c.family << " " << c.style;
    }
    EXPECT_EQ(ftFamilyGetStyles("Nope"), 0);
    EXPECT_EQ(ftFamilyScalable("Nope"), 0);

    int untouched = 42;
    // A null family leaves the count as it was; the message names ftFontGetStyles for
    // ftFamilyGetSizes as well.
    EXPECT_EQ(captureStdout([&] { EXPECT_EQ(ftFamilyGetSizes(nullptr, 1, &untouched), nullptr); }),
              shownMessage(FNT_MSG_ERROR, "ftFontGetStyles: family = NULL !\n"));
    EXPECT_EQ(untouched, 42);
    EXPECT_EQ(captureStdout([&] { EXPECT_EQ(ftFamilyGetSizes("Arial", 1, nullptr), nullptr); }),
              shownMessage(FNT_MSG_ERROR, "ftFontGetStyles: count = NULL !\n"));
    EXPECT_EQ(captureStdout([&] { EXPECT_EQ(ftFamilyGetStyles(nullptr), FNT_ERR_FAMILY); }),
              shownMessage(FNT_MSG_ERROR, "ftFontGetStyles: family = NULL !\n"));
    EXPECT_EQ(captureStdout([&] { EXPECT_EQ(ftFamilyScalable(nullptr), FNT_ERR_FAMILY); }),
              shownMessage(FNT_MSG_ERROR, "ftFamilyScalable: family = NULL !\n"));
}

TEST(FontCatalogue, StartsOnceAndParsesAgainWithoutDuplicates)
{
    Library library;
    // A second start returns 0 and registers no faces again, so buildinCount stays 56.
    EXPECT_EQ(ftLibraryInit(), 0);
    EXPECT_EQ(ftLibrary.buildinCount, 56);
    // Parsing again adds nothing, because the first registration wins; families, styles and sizes
    // keep their counts.
    EXPECT_EQ(ftLibraryParseFonts(), 0);
    EXPECT_EQ(familyKeys().size(), 4u);
    FT_DATA_STRUCT* courier = ftiFindFamily(&ftLibrary, "Courier [fixed]");
    for (FT_DATA_STRUCT* style = courier->first; style; style = style->next) {
        int n = 0;
        for (FT_DATA_STRUCT* size = style->first; size; size = size->next)
            ++n;
        EXPECT_EQ(n, 6);
    }
    EXPECT_EQ(childStyles(ftiFindFamily(&ftLibrary, "Arial")).size(), 4u);
}

TEST(FontCatalogue, ReleaseEmptiesEverythingAndTheLibraryStartsAgain)
{
    {
        Library library;
        ASSERT_EQ(ftLibraryAddPath("/nonexistent"), 0);
        // Freeing inside the scope leaves initialised at 0, so the Library's destructor does not
        // free again.
        ASSERT_EQ(ftLibraryFree(), 0);
        EXPECT_EQ(ftLibrary.initialised, 0);
        EXPECT_EQ(ftLibrary.paths.first, nullptr);
        EXPECT_EQ(ftLibrary.families.first, nullptr);
        EXPECT_EQ(ftLibrary.freetype, nullptr);
    }
    // The refused calls below still print their message, so the level is set even though no
    // library is running.
    ftSetDebugLevel(1);
    const std::string notInitialised = shownMessage(FNT_MSG_ERROR, "Font Library not initialized !\n");
    int count = 7;
    EXPECT_EQ(captureStdout([] { EXPECT_EQ(ftLibraryAddPath("."), FNT_ERR_INIT); }), notInitialised);
    EXPECT_EQ(captureStdout([] { EXPECT_EQ(ftLibraryParseFonts(), FNT_ERR_INIT); }), notInitialised);
    EXPECT_EQ(captureStdout([&] { EXPECT_EQ(ftLibraryGetFonts(&count), nullptr); }), notInitialised);
    EXPECT_EQ(captureStdout([] { EXPECT_EQ(ftLibraryFree(), FNT_ERR_INIT); }), notInitialised);
    // The family queries do not ask: an empty catalogue knows no family.
    EXPECT_EQ(ftFamilyGetStyles("Arial"), 0);
    EXPECT_EQ(ftFamilyScalable("Arial"), 0);

    // A fresh start has no families until parsing, and the family list is then a non-null
    // allocation with count 0.
    ASSERT_EQ(ftLibraryInit(), 1);
    EXPECT_EQ(ftLibrary.families.first, nullptr);
    FNT_FAMILY_INFO_STRUCT* none = ftLibraryGetFonts(&count);
    EXPECT_NE(none, nullptr);
    EXPECT_EQ(count, 0);
    ftFree(none);
    EXPECT_EQ(ftLibraryParseFonts(), 0);
    EXPECT_EQ(familyKeys().size(), 4u);
    EXPECT_EQ(ftLibraryFree(), 0);
}

TEST(FontCatalogue, NullArgumentsAreRefusedWithTheirMessages)
{
    Library library;
    EXPECT_EQ(captureStdout([] { EXPECT_EQ(ftLibraryAddPath(nullptr), FNT_ERR_NULL); }),
              shownMessage(FNT_MSG_ERROR, "ftLibraryAddPath: path = NULL !\n"));
    // A null count pointer yields no list and an error message.
    EXPECT_EQ(captureStdout([] { EXPECT_EQ(ftLibraryGetFonts(nullptr), nullptr); }),
              shownMessage(FNT_MSG_ERROR, "ftLibraryGetFonts: ld = 0 !\n"));
    EXPECT_EQ(ftFree(nullptr), FNT_ERR_NULL);
    EXPECT_EQ(ftVersion(), 100);
}

// Which names in an added directory are opened: the part after the last dot
// must be "ttf" or "TTF".
TEST(FontCatalogue, DirectoryFilesQualifyByTheirLastExtension)
{
    const struct {
        const char* name;
        bool read;
    } cases[] = {
        {"x.ttf", true}, {"x.TTF", true}, {".ttf", true},       {"x.Ttf", false},
        {"x.ttf.bak", false}, {"xttf", false}, {"x.tt", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh directory and library for each name, so the file of one case cannot satisfy the
        // lookup of another.
        QTemporaryDir dir;
        const std::string path = dir.path().toStdString() + "/" + c.name;
        ASSERT_TRUE(copyFile(dejaVuFace("DejaVuSans.ttf"), path));
        Library library({dir.path().toStdString()});
        FT_DATA_STRUCT* family = ftiFindFamily(&ftLibrary, "DejaVu Sans");
        ASSERT_EQ(family != nullptr, c.read);
        if (family) {
            // A file face is stored by its path with no bytes, and its family is marked as not
            // compiled in.
            EXPECT_EQ(ftiFamily(family)->builtin, 0);
            EXPECT_EQ(ftiFamily(family)->scalable, 1);
            EXPECT_STREQ(ftiFace(family->first)->path, path.c_str());
            EXPECT_EQ(ftiFace(family->first)->data, nullptr);
        }
    }
}

TEST(FontCatalogue, FirstRegistrationWinsAndCompiledInFacesWinOverFiles)
{
    QTemporaryDir first, second;
    const std::string a = first.path().toStdString(), b = second.path().toStdString();
    ASSERT_TRUE(copyFile(dejaVuFace("DejaVuSans.ttf"), a + "/sans.ttf"));
    ASSERT_TRUE(copyFile(dejaVuFace("DejaVuSans.ttf"), b + "/sans.ttf"));
    ASSERT_TRUE(copyFile(dejaVuFace("DejaVuSans-Bold.ttf"), b + "/bold.ttf"));
    ASSERT_TRUE(copyFile(dejaVuFace("DejaVuSansMono.ttf"), b + "/mono.ttf"));
    // The compiled-in Arial's own file: from a directory it keeps its family name.
    ASSERT_TRUE(writeFile(b + "/arial.ttf", [] {
        const std::vector<uint8_t> bytes = buildinBytes("arial");
        return std::string(bytes.begin(), bytes.end());
    }()));
    // Directories are parsed in the order added, so the sans.ttf in a is registered before its
    // copy in b.
    Library library({a, b});

    // The second copy of DejaVu Sans in b adds nothing. The Arial bytes read from b are keyed by
    // their own family name, Liberation Sans, so the compiled-in key Arial is not that face's own
    // name.
    EXPECT_EQ(familyKeys(), (std::vector<std::string>{"Arial", "Courier New [monospace]", "Courier [fixed]",
                                                      "DejaVu Sans", "DejaVu Sans Mono [monospace]",
                                                      "Helvetica [fixed]", "Liberation Sans"}));
    FT_DATA_STRUCT* sans = ftiFindFamily(&ftLibrary, "DejaVu Sans");
    // Regular comes from a and bold from b; style bits 1 and 2 give styles 3.
    EXPECT_EQ(childStyles(sans), (std::vector<int>{1, 2}));
    EXPECT_EQ(ftiFamily(sans)->styles, 3);
    EXPECT_EQ(std::string(ftiFace(sans->first)->path), a + "/sans.ttf");
    FT_DATA_STRUCT* mono = ftiFindFamily(&ftLibrary, "DejaVu Sans Mono [monospace]");
    EXPECT_EQ(ftiFamily(mono)->monospace, 1);
    EXPECT_EQ(ftiFamily(mono)->scalable, 1);
    // Arial stays the compiled-in face; the file went under its own name.
    FT_DATA_STRUCT* arial = ftiFindFamily(&ftLibrary, "Arial");
    // Compiled-in faces are registered before any directory, so the Arial key keeps its
    // compiled-in face.
    EXPECT_EQ(ftiFamily(arial)->builtin, 1);
    EXPECT_EQ(ftiFace(arial->first)->data, ftiBuildinFaces[0].begin);
    FT_DATA_STRUCT* liberation = ftiFindFamily(&ftLibrary, "Liberation Sans");
    EXPECT_EQ(ftiFamily(liberation)->builtin, 0);
    EXPECT_EQ(std::string(ftiFace(liberation->first)->path), b + "/arial.ttf");
}

TEST(FontCatalogue, BitmapFacesAreFixedWhateverTheirWidth)
{
    QTemporaryDir dir;
    const std::string d = dir.path().toStdString();
    // BDF text under a .ttf name; FreeType opens it by its content.
    ASSERT_TRUE(writeFile(d + "/narrow.ttf", bdfFont("Tiny", 9, 'P')));
    ASSERT_TRUE(writeFile(d + "/narrow13.ttf", bdfFont("Tiny", 13, 'P')));
    ASSERT_TRUE(writeFile(d + "/cell.ttf", bdfFont("Cell", 9, 'C')));
    Library library({d});
    // Every bitmap family gets " [fixed]" whatever its spacing; only spacing C makes it monospace.
    FT_DATA_STRUCT* tiny = ftiFindFamily(&ftLibrary, "Tiny [fixed]");
    ASSERT_NE(tiny, nullptr);
    EXPECT_EQ(ftiFamily(tiny)->scalable, 0);
    EXPECT_EQ(ftiFamily(tiny)->monospace, 0);
    // Two files of one family and style become two size nodes, 9 and 13.
    EXPECT_EQ(sizes("Tiny [fixed]", 1), (std::vector<int>{9, 13}));
    FT_DATA_STRUCT* cell = ftiFindFamily(&ftLibrary, "Cell [fixed]");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(ftiFamily(cell)->monospace, 1);
}

// Keys, directory paths and file paths that do not fit their fields are
// skipped with a warning: cut, they would name another family or file.
TEST(FontCatalogue, OverlongKeysAndPathsAreSkippedNotCut)
{
    QTemporaryDir dir;
    const std::string d = dir.path().toStdString();
    // 55 characters plus the 8 of " [fixed]" give 63, which fits 64 bytes with the NUL; 56 plus 8
    // give 64, which does not.
    const std::string fits(63 - 8, 'F');   // with " [fixed]": 63 characters
    const std::string tooLong(64 - 8, 'L');
    ASSERT_TRUE(writeFile(d + "/fits.ttf", bdfFont(fits, 9)));
    ASSERT_TRUE(writeFile(d + "/long.ttf", bdfFont(tooLong, 9)));

    // File paths of 255 characters fit, of 256 do not.
    QTemporaryDir deep;
    const std::string base = deep.path().toStdString();
    // Chosen so that base, slash and name total 255 characters for the fitting file and 256 for
    // the overlong one.
    const size_t nameLength = 255 - base.size() - 1;
    ASSERT_LT(nameLength, 250u);
    const std::string fitting = std::string(nameLength - 4, 'a') + ".ttf";
    const std::string overlong = std::string(nameLength - 3, 'b') + ".ttf";
    ASSERT_TRUE(writeFile(base + "/" + fitting, bdfFont("Fitting", 9)));
    ASSERT_TRUE(writeFile(base + "/" + overlong, bdfFont("Overlong", 9)));

    // Level 2 shows the skip warnings.
    ftSetDebugLevel(2);
    ASSERT_EQ(ftLibraryInit(), 1);
    // A 511-character directory fits; a 512-character one is skipped with a warning and not
    // stored.
    const std::string dir511 = "/" + std::string(510, 'd');
    const std::string dir512 = "/" + std::string(511, 'e');
    EXPECT_EQ(ftLibraryAddPath(dir511.c_str()), 0);
    const std::string pathWarning = captureStdout([&] { EXPECT_EQ(ftLibraryAddPath(dir512.c_str()), 0); });
    EXPECT_NE(pathWarning.find("libft WARNING -> ftLibraryAddPath: path </eeee"), std::string::npos) << pathWarning;
    EXPECT_NE(pathWarning.find("longer than 511 characters, skipped"), std::string::npos) << pathWarning;
    ASSERT_NE(ftLibrary.paths.first, nullptr);
    // Only the 511-character directory is stored, as the single path node.
    EXPECT_EQ(std::string(static_cast<const char*>(ftLibrary.paths.first->payload)), dir511);
    EXPECT_EQ(ftLibrary.paths.first->next, nullptr);

    ASSERT_EQ(ftLibraryAddPath(d.c_str()), 0);
    ASSERT_EQ(ftLibraryAddPath(base.c_str()), 0);
    const std::string parsed = captureStdout([] { EXPECT_EQ(ftLibraryParseFonts(), 0); });
    EXPECT_NE(ftiFindFamily(&ftLibrary, (fits + " [fixed]").c_str()), nullptr);
    // The cut key must not exist either, which shows the family was skipped rather than truncated.
    EXPECT_EQ(ftiFindFamily(&ftLibrary, (tooLong + " [fixed]").substr(0, 63).c_str()), nullptr);
    EXPECT_NE(parsed.find("family key <" + tooLong), std::string::npos) << parsed;
    EXPECT_NE(parsed.find("longer than 63 characters, skipped"), std::string::npos) << parsed;
    FT_DATA_STRUCT* fittingFamily = ftiFindFamily(&ftLibrary, "Fitting [fixed]");
    ASSERT_NE(fittingFamily, nullptr);
    // A bitmap family's file path sits in its size node, below the style node.
    EXPECT_EQ(std::string(ftiFace(fittingFamily->first->first)->path), base + "/" + fitting);
    EXPECT_EQ(ftiFindFamily(&ftLibrary, "Overlong [fixed]"), nullptr);
    EXPECT_NE(parsed.find("longer than 255 characters, skipped"), std::string::npos) << parsed;
    ftLibraryFree();
}

TEST(FontCatalogue, DirectoriesThatDoNotOpenAndFilesFreeTypeRejectsAreSkipped)
{
    QTemporaryDir dir;
    const std::string d = dir.path().toStdString();
    // An empty file, a non-font and a directory named with .ttf all fail to open as faces.
    ASSERT_TRUE(writeFile(d + "/empty.ttf", ""));
    ASSERT_TRUE(writeFile(d + "/text.ttf", "not a font at all"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.ttf"));
    ftSetDebugLevel(3);
    ASSERT_EQ(ftLibraryInit(), 1);
    // A directory that does not exist is accepted when added and skipped when parsed.
    ASSERT_EQ(ftLibraryAddPath("/nonexistent/fonts"), 0);
    ASSERT_EQ(ftLibraryAddPath(d.c_str()), 0);
    // Nothing is reported about what was found or skipped.
    EXPECT_EQ(captureStdout([] { EXPECT_EQ(ftLibraryParseFonts(), 0); }), "");
    // Only the four compiled-in families remain.
    EXPECT_EQ(familyKeys().size(), 4u);
    ftLibraryFree();
}

TEST(FontCatalogue, LookupFallsBackToNearestSizeFirstStyleAndArial)
{
    // Level 2 so the replacement warnings are printed and compared.
    Library library({}, 2);
    struct Case {
        const char* family;
        int style;
        int size;
        const char* foundFamily;  // null: nothing found
        int foundStyle;
        int foundSize;            // 0 for a scalable family's style node
        const char* warning;
    };
    // The nearest size wins while the distance stays under 1000: 1023 is 999 from 24 and is
    // accepted, while 1024 and -992 are 1000 from 24 and 8 and find nothing. Size 0 takes 11,
    // Courier's smallest. An unknown style falls back to the family's first style node, bold (2)
    // for Helvetica. An unknown family falls back to Arial, and then its style is matched within
    // Arial.
    const Case cases[] = {
        {"Helvetica [fixed]", 1, 12, "Helvetica [fixed]", 1, 12, ""},
        {"Helvetica [fixed]", 1, 13, "Helvetica [fixed]", 1, 12, ""},   // 12 and 14 equally near: the first wins
        {"Helvetica [fixed]", 1, 9, "Helvetica [fixed]", 1, 8, ""},
        {"Helvetica [fixed]", 1, 16, "Helvetica [fixed]", 1, 14, ""},
        {"Helvetica [fixed]", 1, 30, "Helvetica [fixed]", 1, 24, ""},
        {"Helvetica [fixed]", 1, 1023, "Helvetica [fixed]", 1, 24, ""}, // 999 away
        {"Helvetica [fixed]", 1, 1024, nullptr, 0, 0, ""},              // 1000 away is too far
        {"Helvetica [fixed]", 1, -992, nullptr, 0, 0, ""},
        {"Courier [fixed]", 4, 0, "Courier [fixed]", 4, 11, ""},
        {"Helvetica [fixed]", 16, 10, "Helvetica [fixed]", 2, 10, "Warning: style 16 replaced by 2\n"},
        {"Arial", 3, 34, "Arial", 1, 0, "Warning: style 3 replaced by 1\n"},
        {"Nope", 4, 20, "Arial", 4, 0, "Warning: font <Nope> replaced by <Arial>\n"},
        {"Nope", 5, 20, "Arial", 1, 0,
         "Warning: font <Nope> replaced by <Arial>\nWarning: style 5 replaced by 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.family) + " " + std::to_string(c.style) + " " + std::to_string(c.size));
        FT_DATA_STRUCT* found = nullptr;
        const std::string out = captureStdout([&] { found = ftiGetFont(&ftLibrary, c.family, c.style, c.size); });
        std::string expected;
        // Each line of a warning text is a message of its own with its own prefix and reset, so
        // the expected output is built line by line.
        for (const char* line = c.warning; *line;) {
            const char* end = std::strchr(line, '\n') + 1;
            expected += shownMessage(FNT_MSG_WARNING, std::string(line, end));
            line = end;
        }
        EXPECT_EQ(out, expected);
        if (!c.foundFamily) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr);
        // ftiFamilyOf climbs from a size or style node to its family, so the check works for both
        // kinds of node.
        EXPECT_STREQ(ftiFamily(ftiFamilyOf(found))->name, c.foundFamily);
        EXPECT_EQ(ftiFace(found)->style, c.foundStyle);
        EXPECT_EQ(ftiFace(found)->size, c.foundSize);
    }
}

TEST(FontCatalogue, LookupWithoutArialFindsNothing)
{
    ftSetDebugLevel(3);
    // Started but not parsed: the catalogue is empty, so even the Arial fallback has nothing to
    // return, and no warning is printed.
    ASSERT_EQ(ftLibraryInit(), 1);  // faces registered but not catalogued
    EXPECT_EQ(captureStdout([] { EXPECT_EQ(ftiGetFont(&ftLibrary, "Nope", 1, 12), nullptr); }), "");
    EXPECT_EQ(ftiGetFont(&ftLibrary, "Arial", 1, 12), nullptr);
    ftLibraryFree();
}
