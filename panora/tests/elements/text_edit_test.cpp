// The text element's edits that need no font: the design text, style
// codes, the attribute block, turning, and geometry edits of a text that
// has no measured box. (What needs a font handle is in text_gl_test.)
#include "elements/rect.h"
#include "elements/text.h"

#include "ModelTestSupport.h"
#include "util/stipple.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

using modeltest::freeElement;

namespace {

// Every test in this file constructs one of these first, so the font library's debug level is 0
// before any element is made.
struct Quiet {
    Quiet() { ftSetDebugLevel(0); }
};

// Only valid for elements created as ELEMENT_TEXT; for any other kind the cast reinterprets a
// different record.
TEXT_STRUCT* textOf(ELEMENT_STRUCT* element)
{
    return static_cast<TEXT_STRUCT*>(element->typeRecord);
}

// setPickSticky is called after the anchor is written so that the box and the handles (which the
// tests read through getSticky and handleStart) are built from the new x and y rather than from
// the record's default.
ELEMENT_STRUCT* makeText(float x, float y)
{
    ELEMENT_STRUCT* element = elementCreate(ELEMENT_TEXT);
    textOf(element)->x = x;
    textOf(element)->y = y;
    element->setPickSticky(element);
    return element;
}

// Fields that are not passed stay zero from the value initialisation, and colour fills color from
// index 0 onward; for example value(0, 2.5f) gives width 2.5, value 0 and a null string.
EDIT_VALUE_STRUCT value(float x = 0, float width = 0, std::initializer_list<float> colour = {}, int v = 0,
                        char* string = nullptr)
{
    EDIT_VALUE_STRUCT e{};
    e.x = x;
    e.width = width;
    int i = 0;
    for (float c : colour)
        e.color[i++] = c;
    e.value = v;
    e.string = string;
    return e;
}

} // namespace

TEST(TextEdit, NewTextIsCutInTheRecordOnly)
{
    Quiet quiet;
    ELEMENT_STRUCT* element = makeText(10, 20);
    const std::string longText(300, 'x');
    std::string argument = longText;
    // 300 characters go in, but the record and the attribute block each keep only the first 255.
    EXPECT_EQ(textSetNewText(element, argument.c_str()), 0);
    EXPECT_EQ(argument, longText) << "the caller's buffer is left alone";
    EXPECT_EQ(std::string(textOf(element)->text), std::string(255, 'x'));
    EXPECT_EQ(std::string(element->attr.text), std::string(255, 'x')) << "the block shows the new text";

    EXPECT_EQ(textSetNewText(element, "ä"), 0);
    EXPECT_STREQ(textOf(element)->text, "ä") << "without a font nothing is measured, so nothing is rewritten";

    char edited[] = "Speed";
    EDIT_VALUE_STRUCT v = value(0, 0, {}, 0, edited);
    // textSet is raised by hand so the check below shows that the text edit (code 120) clears it
    // after copying the string.
    element->attr.textSet = 1;
    editTextx(element, element->handles, 120, 0, &v);
    EXPECT_STREQ(textOf(element)->text, "Speed");
    EXPECT_STREQ(element->attr.text, "Speed");
    EXPECT_EQ(element->attr.textSet, 0);

    // value() carries a null string, so code 120 has nothing to copy.
    v = value();
    editTextx(element, element->handles, 120, 0, &v);
    EXPECT_STREQ(textOf(element)->text, "Speed") << "no string: no change";
    EXPECT_EQ(textSetNewText(element, nullptr), -1);

    // A rectangle is rejected with -1, and the byte compare shows its record is not touched at
    // all.
    ELEMENT_STRUCT* rect = elementCreate(ELEMENT_RECT);
    const RECT_STRUCT before = *static_cast<RECT_STRUCT*>(rect->typeRecord);
    EXPECT_EQ(textSetNewText(rect, "no"), -1);
    EXPECT_EQ(std::memcmp(rect->typeRecord, &before, sizeof before), 0);
    freeElement(rect);
    EXPECT_EQ(textSetNewText(nullptr, "no"), -1);
    freeElement(element);
}

TEST(TextEdit, AttributeBlockFromTheRecord)
{
    Quiet quiet;
    ELEMENT_STRUCT* element = makeText(0, 0);
    TEXT_STRUCT* t = textOf(element);
    ELEMENT_ATTR_STRUCT& a = element->attr;
    // These are the defaults a fresh text's attribute block receives from the record: visible,
    // "Text", cyan stroke, no fill, width 1.
    EXPECT_EQ(a.visible, 1);
    EXPECT_STREQ(a.text, "Text");
    const float cyan[4] = {0, 1, 1, 1}, none[4] = {};
    EXPECT_EQ(std::memcmp(a.stroke, cyan, sizeof cyan), 0);
    EXPECT_EQ(std::memcmp(a.fill, none, sizeof none), 0);
    EXPECT_EQ(a.lineWidth, 1);

    t->strokeWidth = 500.0f;
    t->lineStyle = 4;
    t->stipplePattern = 0xFF00;
    // The fill, the text and the three set flags are changed by hand so textSetAttr is seen to
    // overwrite them from the record: fill back to 0, text back to "Text", flags back to 0.
    a.fill[0] = 1;
    a.strokeSet = a.textSet = a.visibleSet = 1;
    std::strcpy(a.text, "run time");
    textSetAttr(element);
    EXPECT_EQ(a.lineWidth, 127) << "held at the largest signed 8-bit width";
    EXPECT_EQ(a.lineStyle, 4);
    EXPECT_EQ(a.stipplePattern, 0xFF00);
    EXPECT_EQ(a.fill[0], 0.0f);
    EXPECT_STREQ(a.text, "Text");
    EXPECT_EQ(a.strokeSet + a.textSet + a.visibleSet, 0);
    freeElement(element);
}

// (code, value) -> record, for the codes that need no font.
TEST(TextEdit, StyleCodes)
{
    Quiet quiet;
    struct Case {
        int code;
        EDIT_VALUE_STRUCT value;
        std::function<void(const TEXT_STRUCT&, const ELEMENT_ATTR_STRUCT&)> expect;
    };
    // Each case pairs an edit code and its value with a check of the record and of the attribute
    // block after that one edit.
    const Case cases[] = {
        {EDIT_LINE_WIDTH, value(0, 2.5f),
         [](const TEXT_STRUCT& t, const ELEMENT_ATTR_STRUCT& a) { EXPECT_EQ(t.strokeWidth, 2.5f); EXPECT_EQ(a.lineWidth, 2); }},
        {EDIT_LINE_STYLE, value(0, 0, {}, 2),
         [](const TEXT_STRUCT& t, const ELEMENT_ATTR_STRUCT& a) {
             EXPECT_EQ(t.lineStyle, 2); EXPECT_EQ(t.stipplePattern, 0xCCCC); EXPECT_EQ(a.stipplePattern, 0xCCCC);
         }},
        {EDIT_STROKE, value(0, 0, {0.25f, 0.5f, 0.75f, 0.0f}),
         [](const TEXT_STRUCT& t, const ELEMENT_ATTR_STRUCT& a) {
             // The value's alpha of 0 is ignored; only red, green and blue are taken, and the
             // record's alpha of 1 stays.
             const float c[4] = {0.25f, 0.5f, 0.75f, 1.0f};
             EXPECT_EQ(std::memcmp(t.strokeColor, c, sizeof c), 0) << "alpha kept";
             EXPECT_EQ(std::memcmp(a.stroke, c, sizeof c), 0);
         }},
        {EDIT_STROKE_ALPHA, value(0, 0, {0.3f}),
         [](const TEXT_STRUCT& t, const ELEMENT_ATTR_STRUCT&) { EXPECT_EQ(t.strokeColor[3], 0.3f); EXPECT_EQ(t.strokeColor[1], 1.0f); }},
        {EDIT_ANTIALIAS, value(0, 0, {}, 1), [](const TEXT_STRUCT& t, const ELEMENT_ATTR_STRUCT&) { EXPECT_EQ(t.antialias, 1); }},
        {EDIT_PATTERN, value(0, 0, {}, 12),
         [](const TEXT_STRUCT& t, const ELEMENT_ATTR_STRUCT&) {
             EXPECT_EQ(t.pattern, 12);
             EXPECT_EQ(std::memcmp(t.patternBits, getPattern(12), PX_PATTERN_BYTES), 0);
         }},
        {121, value(0, 0, {}, 3), [](const TEXT_STRUCT& t, const ELEMENT_ATTR_STRUCT&) { EXPECT_EQ(t.align, 3); }},
        {EDIT_FILL, value(0, 0, {0.5f, 0.5f, 0.5f, 0.5f}, 1),
         [](const TEXT_STRUCT& t, const ELEMENT_ATTR_STRUCT& a) {
             EXPECT_EQ(t.fillColor[0], 0.0f) << "the text's fill is not an edit code";
             EXPECT_EQ(a.fill[0], 0.0f);
         }},
    };
    // A fresh element per case keeps one case's edit from showing in the next.
    for (const Case& c : cases) {
        ELEMENT_STRUCT* element = makeText(0, 0);
        EDIT_VALUE_STRUCT v = c.value;
        EXPECT_EQ(editTextx(element, element->handles, c.code, 0, &v), 0) << c.code;
        c.expect(*textOf(element), element->attr);
        freeElement(element);
    }
}

// Turning multiplies the matrix by the rotation; a text without a measured
// box (no font here) keeps a finite matrix through every stretch code,
// where dividing by its empty box would have made it NaN for good.
TEST(TextEdit, TurnAndStretchWithoutABox)
{
    Quiet quiet;
    ELEMENT_STRUCT* element = makeText(40, 30);
    TEXT_STRUCT* t = textOf(element);
    ASSERT_EQ(element->width, 0.0f) << "no font: the box is empty";
    // Handle 9 is the centre handle; with the default alignment it is a plain move handle.
    ASSERT_EQ(getSticky(element->handles, 9)->kind, STICKY_MOVE);
    EXPECT_EQ(element->handles->next, nullptr) << "without a scalable font only the centre handle";

    // Starting from diag(2, 1), the row-major product R(90) x diag(2, 1) is (0, -1, 2, 0), which
    // is what the next checks expect.
    t->matrix[0] = 2.0f; // stretched along x
    EDIT_VALUE_STRUCT v = value(90);
    EXPECT_EQ(editTextx(element, element->handles, EDIT_ROTATE, EDIT_AT_ONCE, &v), 0);
    // R(90) x diag(2, 1) = (0, -1 / 2, 0)
    EXPECT_NEAR(t->matrix[0], 0.0f, 1e-6);
    EXPECT_NEAR(t->matrix[1], -1.0f, 1e-6);
    EXPECT_NEAR(t->matrix[2], 2.0f, 1e-6);
    EXPECT_NEAR(t->matrix[3], 0.0f, 1e-6);
    EXPECT_EQ(t->x, 40.0f) << "turned about itself";
    EXPECT_EQ(element->editBackup, nullptr);

    // Every code from 1 to 15 is applied at once with 3, 3; only finiteness is checked, because
    // with an empty box the stretch codes must not divide by zero.
    for (int code = 1; code <= 15; ++code) {
        v = value(3);
        v.y = 3;
        editTextx(element, element->handles, code, EDIT_AT_ONCE, &v);
        for (float m : t->matrix)
            EXPECT_TRUE(std::isfinite(m)) << "code " << code;
    }
    EXPECT_NEAR(t->matrix[1], -1.0f, 1e-6) << "an empty box stretches by 1";

    // Moving takes the anchor along.
    t->x = 40, t->y = 30;
    // The handles are rebuilt after the anchor is reset by hand, so the move below starts from 40,
    // 30.
    element->setPickSticky(element);
    v = value(50);
    v.y = 10;
    // The value is the new position rather than an offset: from 40, 30 the anchor goes to 50, 10,
    // and the element's anchorX follows.
    editTextx(element, element->handles, EDIT_MOVE, EDIT_AT_ONCE, &v);
    EXPECT_EQ(t->x, 50.0f);
    EXPECT_EQ(t->y, 10.0f);
    EXPECT_EQ(element->anchorX, 50.0f);

    // A font size edit scales the matrix by new / old size; from a stored
    // size below 1 there is no ratio, and the matrix stays as it is.
    const float before[4] = {t->matrix[0], t->matrix[1], t->matrix[2], t->matrix[3]};
    // A stored size of 0 gives no ratio for the first edit to 20, so only the size changes.
    t->fontSize = 0;
    v = value(0, 0, {}, 20);
    editTextx(element, element->handles, 28, 0, &v);
    EXPECT_EQ(t->fontSize, 20);
    EXPECT_EQ(std::memcmp(t->matrix, before, sizeof before), 0);
    v = value(0, 0, {}, 40);
    editTextx(element, element->handles, 28, 0, &v);
    EXPECT_NEAR(t->matrix[1], 2 * before[1], 1e-6) << "20 -> 40 doubles it";

    // The centre handle of a centred text is the text's kind.
    t->align = 9;
    // The handles are rebuilt after align changes, since the kind of handle 9 is chosen from align
    // when they are built.
    element->setPickSticky(element);
    EXPECT_EQ(getSticky(element->handles, 9)->kind, STICKY_TEXT);
    freeElement(element);
}

// A drag's phases: the copy lives from begin to end; a fixed-size text's
// missing box handles start at the anchor.
TEST(TextEdit, DragPhases)
{
    Quiet quiet;
    ELEMENT_STRUCT* element = makeText(7, 8);
    // Every start is preset to -1 so that the checks below prove EDIT_BEGIN writes all ten starts,
    // ids 0 to 9, at the anchor 7, 8.
    for (STICKY_STRUCT& start : element->handleStart)
        start.x = start.y = -1;
    EDIT_VALUE_STRUCT v = value(17);
    v.y = 8;
    // Begin keeps a copy of the element in editBackup; each drag step is applied to that copy.
    editTextx(element, element->handles, EDIT_MOVE, EDIT_BEGIN, &v);
    ASSERT_NE(element->editBackup, nullptr);
    for (int id = 0; id <= 9; ++id) {
        EXPECT_EQ(element->handleStart[id].x, 7.0f) << id;
        EXPECT_EQ(element->handleStart[id].y, 8.0f) << id;
    }
    editTextx(element, element->handles, EDIT_MOVE, EDIT_DRAG, &v);
    EXPECT_EQ(textOf(element)->x, 17.0f);
    v.x = 27;
    // The second step to 27 is worked from the copy made at begin, not added to the 17 of the
    // first step.
    editTextx(element, element->handles, EDIT_MOVE, EDIT_DRAG, &v);
    EXPECT_EQ(textOf(element)->x, 27.0f) << "from the copy, not the last step";
    // End frees the copy, so editBackup is null again.
    editTextx(element, element->handles, EDIT_MOVE, EDIT_END, &v);
    EXPECT_EQ(element->editBackup, nullptr);
    // Without a copy, a drag step changes nothing and x stays 27.
    editTextx(element, element->handles, EDIT_MOVE, EDIT_DRAG, &v);
    EXPECT_EQ(textOf(element)->x, 27.0f) << "no drag without a begin";
    freeElement(element);
}
