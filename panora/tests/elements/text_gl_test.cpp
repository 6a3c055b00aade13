// The text element with real font handles: its box and handles, the ink
// it draws (size, matrix, zoom, alignment of a changed run-time text),
// the edits that rebuild its font, and texts that must draw nothing.
#include "DrawFixture.h"
#include "ModelTestSupport.h"
#include "LettrixTestSupport.h"
#include "elements/text.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using drawtest::DrawTest;
using drawtest::inkBox;
using modeltest::freeElement;

namespace {

TEXT_STRUCT* textOf(ELEMENT_STRUCT* element)
{
    return static_cast<TEXT_STRUCT*>(element->typeRecord);
}

class TextDraw : public DrawTest {
protected:
    TextDraw() : DrawTest(320, 160) {}

    // A text of `family` and pixel size at an anchor, handles built.
    ELEMENT_STRUCT* makeText(const char* text, float x, float y, const char* family = "Arial", int size = 30)
    {
        ELEMENT_STRUCT* element = elementCreate(ELEMENT_TEXT);
        TEXT_STRUCT* t = textOf(element);
        std::snprintf(t->fontFamily, sizeof t->fontFamily, "%s", family);
        t->fontSize = t->size = size;
        t->x = x;
        t->y = y;
        textSetNewText(element, text);
        return element;
    }

    testgl::Box drawnInk(ELEMENT_STRUCT* element, float zoom = 1.0f)
    {
        clear(0, 0, 0);
        draw(element, zoom);
        return inkBox(gl);
    }

    // The sizes a fixed-size family offers for plain style.
    std::vector<int> fixedSizes(const char* family)
    {
        int count = 0;
        int* sizes = ftFamilyGetSizes(family, FNT_STYLE_PLAIN, &count);
        std::vector<int> list(sizes, sizes + (count > 0 ? count : 0));
        ftFree(sizes);
        return list;
    }

    lettrixtest::Library library{{}, 0};
};

int height(const testgl::Box& b)
{
    return b.y1 - b.y0;
}

int width(const testgl::Box& b)
{
    return b.x1 - b.x0;
}

} // namespace

// A new text element: "Text" in cyan Arial 30 (built at 34, scaled by
// 30 / 34), aligned left lower, with handles 1 to 9 on its box and the
// aligned handle 7 of the text's own kind.
TEST_F(TextDraw, NewTextHasItsFontBoxAndHandles)
{
    ELEMENT_STRUCT* element = elementCreate(ELEMENT_TEXT);
    TEXT_STRUCT* t = textOf(element);
    t->x = 100, t->y = 50;
    ASSERT_EQ(element->setPickSticky(element), 0);
    ASSERT_NE(t->font, nullptr) << "the handle builder makes the font in the current context";
    EXPECT_EQ(lettrixtest::fontOf(t->font)->size, 34);
    EXPECT_EQ(t->fontScalable, 1);

    char probe[] = "Text";
    int metric[2] = {0, 0};
    ASSERT_EQ(ftFontStringMetric(t->font, probe, metric), 0);
    const float w = float(metric[0]);
    EXPECT_FLOAT_EQ(element->width, w) << "k = size / fontSize = 1";
    EXPECT_FLOAT_EQ(element->height, 30.0f) << "a scalable text is `size` units high";
    EXPECT_FLOAT_EQ(t->boxX[0], w / 2);
    EXPECT_FLOAT_EQ(t->boxY[1], 15.0f);
    const float l = 100 - w / 2, r = 100 + w / 2;
    // No handle 0.
    modeltest::expectHandles(element->handles, {{1, 1, l, 65, 4, 4}, {2, 1, 100, 65, 4, 4}, {3, 1, r, 65, 4, 4},
                                                {4, 1, r, 50, 4, 4}, {5, 1, r, 35, 4, 4}, {6, 1, 100, 35, 4, 4},
                                                {7, 4, l, 35, 4, 4}, {8, 1, l, 50, 4, 4}, {9, 3, 100, 50, 4, 4}});
    EXPECT_EQ(element->x, 100.0f);
    EXPECT_FLOAT_EQ(element->box[0], l);
    EXPECT_FLOAT_EQ(element->box[3], 65.0f);

    // Drawn cyan, left lower: the ink starts at the box's left edge.
    const testgl::Box ink = drawnInk(element);
    ASSERT_FALSE(ink.empty());
    EXPECT_NEAR(ink.x0, l, 3);
    EXPECT_GE(ink.y0, 34);
    EXPECT_LE(ink.y1, 66);
    const testgl::Rgba inside = gl.pixel((ink.x0 + 2), (ink.y0 + ink.y1) / 2);
    EXPECT_EQ(inside.r, 0) << "cyan ink, no red";
    freeElement(element);
}

// A scalable text is `size` units high: twice the size, twice the ink; a
// matrix turns it.
TEST_F(TextDraw, ScalableInkFollowsSizeAndMatrix)
{
    ELEMENT_STRUCT* element = makeText("HEH", 160, 80, "Arial", 30);
    TEXT_STRUCT* t = textOf(element);
    const testgl::Box small = drawnInk(element);
    t->size = 60;
    element->setPickSticky(element);
    const testgl::Box large = drawnInk(element);
    ASSERT_FALSE(small.empty());
    EXPECT_NEAR(double(height(large)) / height(small), 2.0, 0.1) << height(small) << " -> " << height(large);
    EXPECT_NEAR(double(width(large)) / width(small), 2.0, 0.1);
    EXPECT_NEAR(height(large), 0.716 * 60, 3) << "cap height of the face";

    // A quarter turn: the ink's width and height trade places.
    const float turn[4] = {0, -1, 1, 0};
    std::memcpy(t->matrix, turn, sizeof turn);
    element->setPickSticky(element);
    const testgl::Box turned = drawnInk(element);
    EXPECT_NEAR(width(turned), height(large), 2);
    EXPECT_NEAR(height(turned), width(large), 2);
    EXPECT_NEAR(element->width, 60.0f, 0.01) << "the handles' box turns too";
    freeElement(element);
}

// A fixed-size text is drawn in screen pixels: the view's zoom moves it
// but does not grow it, and its matrix is not applied; a scalable text grows.
TEST_F(TextDraw, FixedSizeTextKeepsItsPixelsAtZoomTwo)
{
    const std::vector<int> sizes = fixedSizes("Helvetica [fixed]");
    ASSERT_FALSE(sizes.empty());
    ELEMENT_STRUCT* fixed = makeText("HEH", 40, 30, "Helvetica [fixed]", sizes.back());
    ASSERT_EQ(textOf(fixed)->fontScalable, 0);
    EXPECT_EQ(fixed->handles->id, 9) << "the centre handle only";
    EXPECT_EQ(fixed->handles->next, nullptr);
    const testgl::Box one = drawnInk(fixed);
    const testgl::Box two = drawnInk(fixed, 2.0f);
    ASSERT_FALSE(one.empty());
    ASSERT_FALSE(two.empty());
    EXPECT_EQ(height(two), height(one));
    EXPECT_EQ(width(two), width(one));
    EXPECT_NEAR(two.x0, 2 * one.x0, 3) << "its raster position follows the zoom";

    const float stretch[4] = {3, 0, 0, 3};
    std::memcpy(textOf(fixed)->matrix, stretch, sizeof stretch);
    const testgl::Box stretched = drawnInk(fixed);
    EXPECT_EQ(height(stretched), height(one)) << "no matrix for bitmaps";

    ELEMENT_STRUCT* scalable = makeText("HEH", 40, 30, "Arial", 20);
    const testgl::Box s1 = drawnInk(scalable);
    const testgl::Box s2 = drawnInk(scalable, 2.0f);
    EXPECT_NEAR(double(height(s2)) / height(s1), 2.0, 0.15);
    freeElement(fixed);
    freeElement(scalable);
}

// A text action replaces the run-time text; the design text's box keeps
// its place: right-aligned texts keep their right edge, left-aligned their
// left edge, centred ones their centre.
TEST_F(TextDraw, ChangedRunTimeTextKeepsToTheDesignBox)
{
    struct Case {
        int align;
        const char* what;
    };
    for (const Case& c : {Case{4, "right"}, Case{3, "right"}, Case{8, "left"}, Case{7, "left"}, Case{9, "centre"},
                          Case{2, "centre"}}) {
        SCOPED_TRACE(c.what + std::string(" ") + std::to_string(c.align));
        ELEMENT_STRUCT* element = makeText("100", 160, 80, "Arial", 40);
        textOf(element)->align = c.align;
        element->setPickSticky(element);
        const testgl::Box design = drawnInk(element);
        std::strcpy(element->attr.text, "5");
        element->attr.textSet = 1;
        const testgl::Box changed = drawnInk(element);
        ASSERT_FALSE(changed.empty());
        EXPECT_LT(width(changed), width(design) / 2);
        const std::string what = c.what;
        if (what == "right")
            EXPECT_NEAR(changed.x1, design.x1, 3);
        else if (what == "left")
            EXPECT_NEAR(changed.x0, design.x0, 3);
        else
            EXPECT_NEAR(changed.x0 + changed.x1, design.x0 + design.x1, 4);
        // Vertically centred on the anchor in every column.
        EXPECT_NEAR((changed.y0 + changed.y1) / 2.0, 80.0, 6);
        freeElement(element);
    }
}

// The selection outline is the run-time text's box, in red.
TEST_F(TextDraw, SelectionOutlinesTheRunTimeText)
{
    ELEMENT_STRUCT* element = makeText("Oil", 160, 80, "Arial", 40);
    textOf(element)->align = 9;
    element->setPickSticky(element);
    element->selected = 1;
    clear(0, 0, 0);
    draw(element);
    const int red = gl.countPixels({255, 0, 0, 255}, 0);
    EXPECT_GT(red, 40);
    const testgl::Box outline = inkBox(gl);
    EXPECT_NEAR(outline.y1 - outline.y0, 41, 1) << "the box is `size` high";
    EXPECT_NEAR(outline.x1 - outline.x0, element->width + 1, 1);
    element->attr.runDrawn = 1;
    clear(0, 0, 0);
    draw(element);
    EXPECT_EQ(gl.countPixels({255, 0, 0, 255}, 0), 0);
    freeElement(element);
}

// A fontSize below 1 (k = size / fontSize) shows nothing and measures
// 0 x 0 instead of dividing by zero.
TEST_F(TextDraw, FontSizeBelowOneDrawsNothing)
{
    for (int fontSize : {0, -3}) {
        ELEMENT_STRUCT* element = makeText("Fuel", 100, 50);
        TEXT_STRUCT* t = textOf(element);
        ftFontFree(t->font);
        t->font = nullptr;
        t->fontSize = fontSize;
        element->setPickSticky(element);
        EXPECT_EQ(t->font, nullptr) << fontSize;
        EXPECT_EQ(element->width, 0.0f);
        EXPECT_EQ(element->height, 0.0f);
        EXPECT_TRUE(drawnInk(element).empty()) << fontSize;
        freeElement(element);
    }
}

// Measuring moves Latin-1 umlauts onto the font's codes 1 to 7 in the record.
TEST_F(TextDraw, MeasuringRewritesUmlautsInTheRecord)
{
    ELEMENT_STRUCT* element = makeText("\xe4\xd6\xdf", 100, 50);
    EXPECT_STREQ(textOf(element)->text, "\x03\x02\x07");
    EXPECT_STREQ(element->attr.text, "\x03\x02\x07");
    EXPECT_GT(element->width, 0.0f);
    freeElement(element);
}

// Font edits: the family, its sizes and styles; the matrix and size of a
// fixed-size family; the update flag a draw clears.
TEST_F(TextDraw, FontEditsRebuildTheFont)
{
    ELEMENT_STRUCT* element = makeText("Oil", 100, 50, "Arial", 30);
    TEXT_STRUCT* t = textOf(element);
    const float turned[4] = {0, -2, 2, 0};
    std::memcpy(t->matrix, turned, sizeof turned);
    draw(element);
    EXPECT_EQ(pxTextUpdate(), 0);

    // Scalable size 45: the matrix scales by 45 / 30, `size` stays.
    EDIT_VALUE_STRUCT v{};
    v.value = 45;
    editTextx(element, element->handles, 28, 0, &v);
    EXPECT_EQ(t->fontSize, 45);
    EXPECT_EQ(v.value, 45);
    EXPECT_FLOAT_EQ(t->matrix[1], -3.0f);
    EXPECT_EQ(t->size, 30);
    EXPECT_EQ(lettrixtest::fontOf(t->font)->size, ftiQuantiseSize(45));
    EXPECT_EQ(pxTextUpdate(), 1);
    draw(element);
    EXPECT_EQ(pxTextUpdate(), 0) << "a draw clears the flag";

    // Bold.
    v.value = FNT_STYLE_BOLD;
    editTextx(element, element->handles, 124, 0, &v);
    EXPECT_EQ(t->fontStyle, FNT_STYLE_BOLD);
    EXPECT_EQ(lettrixtest::fontOf(t->font)->style, FNT_STYLE_BOLD);

    // A fixed-size family: its nearest size, identity matrix, size = fontSize.
    const std::vector<int> sizes = fixedSizes("Courier [fixed]");
    ASSERT_GE(sizes.size(), 2u);
    char family[] = "Courier [fixed]";
    v.string = family;
    editTextx(element, element->handles, 123, 0, &v);
    EXPECT_STREQ(t->fontFamily, "Courier [fixed]");
    EXPECT_EQ(t->fontScalable, 0);
    const float identity[4] = {1, 0, 0, 1};
    EXPECT_EQ(std::memcmp(t->matrix, identity, sizeof identity), 0);
    EXPECT_EQ(t->size, t->fontSize);
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), t->fontSize), sizes.end()) << t->fontSize;
    EXPECT_EQ(element->handles->next, nullptr) << "the centre handle only";
    EXPECT_EQ(pxTextUpdate(), 1);

    // Code 28 on a fixed-size family: the nearest size, the first of equally near ones, written back.
    for (int asked : {sizes.front() - 5, sizes[0] + (sizes[1] - sizes[0]) / 2, sizes.back() + 100}) {
        int expected = sizes.front();
        for (int s : sizes)
            if (std::abs(s - asked) < std::abs(expected - asked))
                expected = s;
        v.value = asked;
        editTextx(element, element->handles, 28, 0, &v);
        EXPECT_EQ(v.value, expected) << asked;
        EXPECT_EQ(t->fontSize, expected) << asked;
    }
    // A family cut to 63 characters.
    std::string longFamily(100, 'F');
    v.string = longFamily.data();
    editTextx(element, element->handles, 123, 0, &v);
    EXPECT_EQ(std::string(t->fontFamily), std::string(63, 'F'));
    freeElement(element);
}

// Stretching by the box: code 12 doubles the matrix's first row and the
// box's width; code 13 doubles the second row, and the end of the edit
// remakes the font at the pixel size now shown.
TEST_F(TextDraw, GeometryEditsStretchTheMatrix)
{
    ELEMENT_STRUCT* element = makeText("Oil", 100, 50, "Arial", 30);
    TEXT_STRUCT* t = textOf(element);
    const float w = element->width;
    EDIT_VALUE_STRUCT v{};
    v.x = 2;
    editTextx(element, element->handles, EDIT_SCALE_X, EDIT_AT_ONCE, &v);
    EXPECT_FLOAT_EQ(t->matrix[0], 2.0f);
    EXPECT_FLOAT_EQ(t->matrix[3], 1.0f);
    EXPECT_NEAR(element->width, 2 * w, 0.01);
    EXPECT_EQ(t->fontSize, 30) << "the rows' height is unchanged";
    EXPECT_EQ(t->x, 100.0f);

    v = EDIT_VALUE_STRUCT{};
    v.y = 2;
    draw(element);
    editTextx(element, element->handles, EDIT_SCALE_Y, EDIT_AT_ONCE, &v);
    EXPECT_FLOAT_EQ(t->matrix[3], 2.0f);
    EXPECT_EQ(t->fontSize, 60);
    EXPECT_EQ(pxTextUpdate(), 1);
    EXPECT_NEAR(element->height, 60.0f, 0.01);
    const testgl::Box tall = drawnInk(element);
    EXPECT_NEAR(height(tall), 2 * 0.716 * 30, 3) << "twice as high on screen";

    // A quarter turn turns the box about the anchor.
    v = EDIT_VALUE_STRUCT{};
    v.x = 90;
    const float h = element->height;
    editTextx(element, element->handles, EDIT_ROTATE, EDIT_AT_ONCE, &v);
    EXPECT_NEAR(element->width, h, 0.01);
    EXPECT_EQ(t->x, 100.0f);
    freeElement(element);
}
