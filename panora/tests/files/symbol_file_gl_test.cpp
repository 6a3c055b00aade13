// Texts of symbol files with real font handles: the anchor moves by half
// the word's measured extent, so the word's ink starts at the file's point.
#include "files/symbolFile.h"

#include "DrawFixture.h"
#include "LettrixTestSupport.h"
#include "elements/text.h"

#include "TestTempDir.h"

#include <string>

namespace {

class SymbolText : public drawtest::DrawTest {
protected:
    SymbolText() : DrawTest(320, 160) {}
    lettrixtest::Library library{{}, 0};
};

} // namespace

TEST_F(SymbolText, TheWordStartsAtTheFilesPoint)
{
    const struct {
        int font, pixels;
        const char* word;
    } rows[] = {{3, 18, "Oel"}, {2, 15, "Tank_1"}, {9, 12, "WWW"}};
    for (const auto& row : rows) {
        testfs::TempDir dir;
        const std::string path =
            dir.write("s.txt", "SYMBOL-NR. 1\nBEZUGSPUNKT_X 0 BEZUGSPUNK_Y 0\nTEXT\nX1 40 Y1 60 Font " +
                                   std::to_string(row.font) + " RGB-Farbe 255 255 255 CHARACTER " + row.word + "\n")
                .string();
        ELEMENT_STRUCT* list = nullptr;
        ASSERT_EQ(loadSymbolFile(path.c_str(), &list), 0);
        ELEMENT_STRUCT* text = list->children;
        ASSERT_NE(text, nullptr);
        auto* t = static_cast<TEXT_STRUCT*>(text->typeRecord);
        ASSERT_NE(t->font, nullptr);

        // The extent as a handle of its own measures it.
        FNT_FONT_STRUCT* oracle = ftFontCreate("Arial", 1, row.pixels);
        ASSERT_NE(oracle, nullptr);
        std::string word = row.word;
        int size[2] = {0, 0};
        ASSERT_EQ(ftFontStringMetric(oracle, &word[0], size), 0);
        ftFontFree(oracle);
        ASSERT_GT(size[0], 0);
        EXPECT_FLOAT_EQ(t->x, 40.0f + float(size[0]) * 0.5f) << row.word;
        EXPECT_FLOAT_EQ(t->y, 60.0f + float(size[1]) * 0.5f) << row.word;

        // As the traversal draws a member: inside its group's translation.
        clear(0, 0, 0);
        glPushMatrix();
        glTranslatef(list->x, list->y, 0.0f);
        draw(text);
        glPopMatrix();
        const testgl::Box ink = drawtest::inkBox(gl);
        ASSERT_FALSE(ink.empty()) << row.word;
        EXPECT_NEAR(ink.x0, 40, 3) << row.word;
        EXPECT_NEAR(ink.x1, 40 + size[0], 3) << row.word;
        elementDeleteAll(&list);
    }
}
