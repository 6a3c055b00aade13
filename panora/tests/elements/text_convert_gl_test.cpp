// The converters of texts read from old view files, with real font
// handles: old font numbers to family, style and size, the anchor moved
// from the aligned point to the box centre, and old vector texts whose
// stored corners become an anchor and a matrix.
#include "DrawFixture.h"
#include "LettrixTestSupport.h"
#include "ModelTestSupport.h"
#include "elements/text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

using modeltest::freeElement;

namespace {

TEXT_STRUCT* textOf(ELEMENT_STRUCT* element)
{
    return static_cast<TEXT_STRUCT*>(element->typeRecord);
}

class TextConvert : public drawtest::DrawTest {
protected:
    // A text element as an old reader fills it, before conversion.
    ELEMENT_STRUCT* oldText(const char* text, float x, float y, int align)
    {
        ELEMENT_STRUCT* element = elementCreate(ELEMENT_TEXT);
        TEXT_STRUCT* t = textOf(element);
        std::snprintf(t->text, sizeof t->text, "%s", text);
        t->x = x;
        t->y = y;
        t->align = align;
        t->fontUnderline = 1;
        const float turned[4] = {0, -1, 1, 0};
        std::memcpy(t->matrix, turned, sizeof turned);
        return element;
    }

    lettrixtest::Library library{{}, 0};
};

} // namespace

// Old font numbers: four styles per size, sizes 11 to 34; 40 and above
// keep style and size. Always "Courier [fixed]", no underline, identity.
TEST_F(TextConvert, FontNumbersGiveCourierStyleAndSize)
{
    struct Row {
        int number, style, size;
    };
    const Row rows[] = {
        {0, FNT_STYLE_PLAIN, 11},         {5, FNT_STYLE_ITALIC, 11},  {13, FNT_STYLE_ITALIC, 14},
        {10, FNT_STYLE_BOLD, 14},         {19, FNT_STYLE_BOLD_ITALIC, 17}, {16, FNT_STYLE_PLAIN, 17},
        {27, FNT_STYLE_BOLD_ITALIC, 20},  {24, FNT_STYLE_PLAIN, 20},  {30, FNT_STYLE_BOLD, 25},
        {35, FNT_STYLE_BOLD_ITALIC, 25},  {37, FNT_STYLE_ITALIC, 34}, {39, FNT_STYLE_BOLD_ITALIC, 34},
        {40, FNT_STYLE_BOLD, 22},         {-1, FNT_STYLE_BOLD, 22},
    };
    // A draw clears the flag that edits set; a conversion does not set it.
    ELEMENT_STRUCT* drawn = oldText("Oil", 100, 50, 9);
    drawText(textOf(drawn), &drawn->attr, 0, nullptr);
    freeElement(drawn);
    for (const Row& row : rows) {
        ELEMENT_STRUCT* element = oldText("Oil", 100, 50, 9);
        TEXT_STRUCT* t = textOf(element);
        t->fontStyle = FNT_STYLE_BOLD;
        t->fontSize = 22;
        t->size = 7;
        ASSERT_EQ(convertTextNewFormat(t, row.number), 0);
        EXPECT_STREQ(t->fontFamily, "Courier [fixed]") << row.number;
        EXPECT_EQ(t->fontStyle, row.style) << row.number;
        EXPECT_EQ(t->fontSize, row.size) << row.number;
        EXPECT_EQ(t->size, row.size) << row.number;
        EXPECT_EQ(t->fontUnderline, 0);
        ASSERT_NE(t->font, nullptr) << row.number;
        EXPECT_EQ(t->fontScalable, 0);
        const float identity[4] = {1, 0, 0, 1};
        EXPECT_EQ(std::memcmp(t->matrix, identity, sizeof identity), 0);
        EXPECT_EQ(t->x, 100.0f) << "centre alignment keeps the anchor";
        EXPECT_EQ(t->y, 50.0f);
        freeElement(element);
    }
    EXPECT_EQ(convertTextNewFormat(nullptr, 0), -1);
    EXPECT_EQ(pxTextUpdate(), 0) << "a conversion is no edit";
}

// The stored point is the one `align` names; the anchor moves to the centre
// of the w x h box, and the handle builder then puts that point back where
// it was stored.
TEST_F(TextConvert, AlignedPointMovesToTheBoxCentre)
{
    float w = 0, h = 0;
    ASSERT_TRUE(lettrixtest::measureText("Courier [fixed]", FNT_STYLE_PLAIN, 14, "Speed", w, h));
    ASSERT_GT(w, 0.0f);
    ASSERT_GT(h, 0.0f);
    struct Row {
        int align;
        float dx, dy; // anchor change in halves of w and h
    };
    const Row rows[] = {{1, 1, -1}, {2, 0, -1}, {3, -1, -1}, {4, -1, 0}, {5, -1, 1},
                        {6, 0, 1},  {7, 1, 1},  {8, 1, 0},   {9, 0, 0},  {0, 0, 0}};
    for (const Row& row : rows) {
        ELEMENT_STRUCT* element = oldText("Speed", 200, 80, row.align);
        TEXT_STRUCT* t = textOf(element);
        ASSERT_EQ(convertTextNewFormat(t, 8), 0);
        EXPECT_FLOAT_EQ(t->x, 200 + row.dx * w / 2) << row.align;
        EXPECT_FLOAT_EQ(t->y, 80 + row.dy * h / 2) << row.align;
        if (row.align == 1) {
            // The left upper corner of the built box is the stored point.
            ASSERT_EQ(element->setPickSticky(element), 0);
            EXPECT_FLOAT_EQ(element->box[0], 200.0f);
            EXPECT_FLOAT_EQ(element->box[3], 80.0f);
        }
        freeElement(element);
    }
}

// Old vector texts become Arial 30 in their style; the number is not used.
TEST_F(TextConvert, VectorTextsBecomeArialThirty)
{
    ELEMENT_STRUCT* element = oldText("\xe4l", 10, 20, 3);
    TEXT_STRUCT* t = textOf(element);
    t->fontStyle = FNT_STYLE_ITALIC;
    t->fontSize = t->size = 12;
    const float corners[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::memcpy(t->boxX, corners, sizeof t->boxX);
    std::memcpy(t->boxY, corners + 4, sizeof t->boxY);
    ASSERT_EQ(convertTextNewFormatVec(t, 13), 0);
    EXPECT_STREQ(t->fontFamily, "Arial");
    EXPECT_EQ(t->fontStyle, FNT_STYLE_ITALIC);
    EXPECT_EQ(t->fontSize, 30);
    EXPECT_EQ(t->size, 30);
    EXPECT_EQ(t->fontUnderline, 0);
    ASSERT_NE(t->font, nullptr);
    EXPECT_EQ(t->fontScalable, 1);
    EXPECT_STREQ(t->text, "\x03l") << "measured";
    EXPECT_EQ(std::memcmp(t->boxX, corners, sizeof t->boxX), 0) << "the old corners stay for calcVecText";
    EXPECT_EQ(std::memcmp(t->boxY, corners + 4, sizeof t->boxY), 0);
    EXPECT_EQ(t->x, 10.0f);
    EXPECT_EQ(convertTextNewFormatVec(nullptr, 0), -1);
    freeElement(element);
}

// Corners p0 (lower left), p1 (upper left), p2, p3 (lower right) of a box
// turned by an angle and stretched: the matrix turns and stretches the
// measured box onto them, and the anchor is their centre. The horizontal
// scale is |p3 - p0| / w, so the text fills its stored box.
TEST_F(TextConvert, OldVectorCornersBecomeAnchorAndMatrix)
{
    const char* text = "Fuel";
    float w = 0, h = 0;
    ASSERT_TRUE(lettrixtest::measureText("Arial", FNT_STYLE_PLAIN, 30, text, w, h));
    ASSERT_GT(w, 0.0f);
    struct Row {
        float degrees, sx, sy, cx, cy;
    };
    const Row rows[] = {{0, 1, 1, 100, 50}, {30, 2, 0.5f, -40, 10}, {-90, 0.25f, 3, 7, 300}, {135, 1.5f, 1.5f, 0, 0}};
    for (const Row& row : rows) {
        ELEMENT_STRUCT* element = oldText(text, 0, 0, 7);
        TEXT_STRUCT* t = textOf(element);
        ASSERT_EQ(convertTextNewFormatVec(t, 0), 0);
        const double a = row.degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
        // The unturned corners, then turned about the centre.
        const double ux[4] = {-w / 2, -w / 2, w / 2, w / 2}, uy[4] = {-15, 15, 15, -15};
        for (int i = 0; i < 4; ++i) {
            const double x = ux[i] * row.sx, y = uy[i] * row.sy;
            t->boxX[i] = float(row.cx + c * x - s * y);
            t->boxY[i] = float(row.cy + s * x + c * y);
        }
        ASSERT_EQ(calcVecText(t), 0);
        const std::string at = std::to_string(row.degrees);
        EXPECT_NEAR(t->x, row.cx, 1e-3) << at;
        EXPECT_NEAR(t->y, row.cy, 1e-3) << at;
        EXPECT_NEAR(t->matrix[0], row.sx * c, 1e-4) << at;
        EXPECT_NEAR(t->matrix[1], -row.sy * s, 1e-4) << at;
        EXPECT_NEAR(t->matrix[2], row.sx * s, 1e-4) << at;
        EXPECT_NEAR(t->matrix[3], row.sy * c, 1e-4) << at;
        EXPECT_FLOAT_EQ(t->boxX[0], w / 2) << "the box is the centred text extent again";
        EXPECT_FLOAT_EQ(t->boxY[1], 15.0f);

        // The built element covers the stored corners.
        ASSERT_EQ(element->setPickSticky(element), 0);
        float left = 1e9f, right = -1e9f;
        for (int i = 0; i < 4; ++i) {
            const double x = ux[i] * row.sx, y = uy[i] * row.sy;
            left = std::min(left, float(row.cx + c * x - s * y));
            right = std::max(right, float(row.cx + c * x - s * y));
        }
        EXPECT_NEAR(element->box[0], left, 1e-2) << at;
        EXPECT_NEAR(element->box[2], right, 1e-2) << at;
        freeElement(element);
    }
}

// A text whose font cannot be made measures 0 x 0: the matrix stays the
// identity (no division by zero), the anchor still moves to the centre.
TEST_F(TextConvert, VectorTextWithoutFontKeepsTheIdentity)
{
    ELEMENT_STRUCT* element = oldText("Fuel", 0, 0, 7);
    TEXT_STRUCT* t = textOf(element);
    ASSERT_EQ(convertTextNewFormatVec(t, 0), 0);
    ftFontFree(t->font);
    t->font = nullptr;
    std::snprintf(t->fontFamily, sizeof t->fontFamily, "%s", "No Such Family");
    const float xs[4] = {0, 0, 40, 40}, ys[4] = {0, 10, 10, 0};
    std::memcpy(t->boxX, xs, sizeof xs);
    std::memcpy(t->boxY, ys, sizeof ys);
    ASSERT_EQ(calcVecText(t), 0);
    const float identity[4] = {1, 0, 0, 1};
    EXPECT_EQ(std::memcmp(t->matrix, identity, sizeof identity), 0);
    EXPECT_TRUE(std::isfinite(t->matrix[0]));
    EXPECT_EQ(t->x, 20.0f);
    EXPECT_EQ(t->y, 5.0f);
    EXPECT_EQ(calcVecText(nullptr), -1);
    freeElement(element);
}
