// The message channel: what each level lets through, exactly as printed.
#include "LettrixTestSupport.h"
#include "ftiUtils.h"

#include <gtest/gtest.h>

#include <string>

using namespace lettrixtest;

// Levels 3, 2 and 1 print the reset after every call, even when the kind is filtered out or
// unknown (3 and -1 print only the reset). Level 3 shows all three kinds, level 2 drops info,
// level 1 keeps only errors, and level 0 prints nothing at all.
TEST(FontMessages, LevelFiltersKindsAndEveryCallEndsWithTheReset)
{
    const std::string reset = "\33[0m";
    const std::string info = "\33[32mlibft INFO -> hello 7\n" + reset;
    const std::string warning = "\33[34mlibft WARNING -> hello 7\n" + reset;
    const std::string error = "\33[31mlibft ERROR -> hello 7\n" + reset;
    const struct {
        int level;
        int kind;
        std::string printed;
    } cases[] = {
        {3, FNT_MSG_INFO, info},  {3, FNT_MSG_WARNING, warning}, {3, FNT_MSG_ERROR, error}, {3, 3, reset},
        {3, -1, reset},           {2, FNT_MSG_INFO, reset},      {2, FNT_MSG_WARNING, warning},
        {2, FNT_MSG_ERROR, error}, {1, FNT_MSG_INFO, reset},     {1, FNT_MSG_WARNING, reset},
        {1, FNT_MSG_ERROR, error}, {0, FNT_MSG_INFO, ""},        {0, FNT_MSG_ERROR, ""},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(ftSetDebugLevel(c.level), 0);
        EXPECT_EQ(captureStdout([&] { ftiMsg(c.kind, "hello %d\n", 7); }), c.printed)
            << "level " << c.level << " kind " << c.kind;
    }
}

TEST(FontMessages, TextIsCutTo511CharactersAndNotUsedAsAFormatAgain)
{
    ASSERT_EQ(ftSetDebugLevel(3), 0);
    const std::string long600(600, 'x');
    // 600 characters come out as 511, and the reset follows directly because the cut also drops
    // the newline.
    EXPECT_EQ(captureStdout([&] { ftiMsg(FNT_MSG_ERROR, "%s", long600.c_str()); }),
              "\33[31mlibft ERROR -> " + std::string(511, 'x') + "\33[0m");
    // The argument "%d%s%n" is printed as it stands, which shows that the formatted text is not
    // passed through printf a second time.
    EXPECT_EQ(captureStdout([] { ftiMsg(FNT_MSG_WARNING, "100%% <%s>\n", "%d%s%n"); }),
              "\33[34mlibft WARNING -> 100% <%d%s%n>\n\33[0m");
}

TEST(FontMessages, LevelStaysWithinZeroToThree)
{
    EXPECT_EQ(ftGetDebugLevel(), 3);  // the start value
    ASSERT_EQ(ftSetDebugLevel(1), 0);
    for (int bad : {-1, 4, 100}) {
        // Each rejected value must leave the level set before it, here 1.
        EXPECT_EQ(ftSetDebugLevel(bad), FNT_ERR_LEVEL);
        EXPECT_EQ(ftGetDebugLevel(), 1);
    }
    ASSERT_EQ(ftSetDebugLevel(0), 0);
    EXPECT_EQ(ftGetDebugLevel(), 0);
}

TEST(FontMessages, StartPrintsTheFreeTypeVersionAtInfoLevel)
{
    ftSetDebugLevel(3);
    FT_Library probe;
    // The version is read from a separate FreeType instance, so the expected line follows
    // whichever FreeType is linked.
    ASSERT_EQ(FT_Init_FreeType(&probe), 0);
    FT_Int major, minor, patch;
    FT_Library_Version(probe, &major, &minor, &patch);
    FT_Done_FreeType(probe);
    const std::string version = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
    EXPECT_EQ(captureStdout([] { EXPECT_EQ(ftLibraryInit(), 1); }),
              shownMessage(FNT_MSG_INFO, "FreeType Version " + version + "\n"));
    ftLibraryFree();
}
