#include "Misc/StringHelpers.h"

#include <gtest/gtest.h>

using namespace ZOLT::Misc;

TEST(StringCount, CountsSeparatorHits)
{
    const struct {
        const char* text;
        const char* separators;
        int count;
    } cases[] = {
        {"a.b.c", ".", 2},
        {"abc", ".", 0},
        {"", ".", 0},
        {".", ".", 1},
        {"..a..", ".", 4},
        {"a/b.c", "/.", 2},   // any character of the set is a hit
        {"/data/terrain/N47E011.zip", "/", 3},
        {"a.b", "", 0},
        {"a::b", "::", 1},    // search resumes past the whole set
        {"a:", "::", 1},      // resume position passes the end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " | " + c.separators);
        EXPECT_EQ(StringCount(c.text, c.separators), c.count);
    }
}

TEST(StringSection, SelectsAndJoinsParts)
{
    const struct {
        const char* text;
        const char* separators;
        int from;
        int to;
        const char* section;
    } cases[] = {
        {"/data/terrain/N47E011.zip", "/", -1, -1, "N47E011.zip"},
        {"/data/terrain/N47E011.zip", "/", 1, 1, "data"},
        {"/data/terrain/N47E011.zip", "/", 0, 0, ""},
        {"/data/terrain/N47E011.zip", "/", 1, -2, "data.terrain"},
        {"Map.Colors.Background", ".", 0, 1, "Map.Colors"},
        {"Map.Colors.Background", ".", 2, 2, "Background"},
        {"Map.Colors.Background", ".", 0, 5, "Map.Colors.Background"},
        {"Map.Colors.Background", ".", 3, 3, ""},
        {"Map.Colors.Background", ".", 7, 9, ""},
        {"Map.Colors.Background", ".", -2, -1, "Colors.Background"},
        {"Map.Colors.Background", ".", -9, 0, "Map"},   // from clamps to 0
        {"Map.Colors.Background", ".", 1, -9, "Colors"}, // to far below from
        {"a/b/c", "/", 0, 2, "a.b.c"},                  // always joined with dots
        {"a.b.c", ".", 1, 0, "b"},
        {"a.b.", ".", 2, 2, ""},                        // trailing separator: empty last part
        {"a.b.", ".", 0, -1, "a.b."},
        {"", ".", 0, 0, ""},
        {"abc", ".", 0, 0, "abc"},
        {"N47E011.zip", ".", 0, 0, "N47E011"},
        {"a:bc", ":;", 0, -1, "a.c"},                   // resume skips as many characters as the set holds
        {"a:", "::", 0, 1, "a."},                       // resume past the end: empty last part
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " | " + c.separators + " | " + std::to_string(c.from) + ".." +
                     std::to_string(c.to));
        EXPECT_EQ(StringSection(c.text, c.separators, c.from, c.to), c.section);
    }
}
