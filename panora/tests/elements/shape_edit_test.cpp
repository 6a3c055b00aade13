// Handle builders, attribute blocks and edits of the line, scissor and image
// elements, as tables of (code, phase, value) -> record.
#include "elements/image.h"
#include "elements/line.h"
#include "elements/rect.h"
#include "elements/scissor.h"

#include "ModelTestSupport.h"
#include "util/stipple.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using modeltest::boxHandles;
using modeltest::expectHandles;
using modeltest::freeElement;

namespace {

// Casts the element's type record to the requested record type with no check, so the caller must
// name the record that matches the element's type.
template <class Record>
Record* recordOf(ELEMENT_STRUCT* element)
{
    return static_cast<Record*>(element->typeRecord);
}

// Builds a line from two end points, then runs its setPickSticky so the handles, box, centre and
// offsets exist before any test reads them. A non-zero result fails the test, but the element is
// still returned.
ELEMENT_STRUCT* makeLine(float x1, float y1, float x2, float y2)
{
    ELEMENT_STRUCT* element = elementCreate(ELEMENT_LINE);
    auto* line = recordOf<LINE_STRUCT>(element);
    line->x1 = x1, line->y1 = y1, line->x2 = x2, line->y2 = y2;
    EXPECT_EQ(element->setPickSticky(element), 0);
    return element;
}

// A quad element (scissor or image) with its corners lower-left,
// upper-left, upper-right, lower-right of the box.
ELEMENT_STRUCT* makeQuad(int code, float xmin, float ymin, float xmax, float ymax)
{
    ELEMENT_STRUCT* element = elementCreate(code);
    const float xs[4] = {xmin, xmin, xmax, xmax}, ys[4] = {ymin, ymax, ymax, ymin};
    // Image and scissor records keep their corners in differently named arrays. Any code other
    // than ELEMENT_IMAGE is read as a scissor record.
    float* x = code == ELEMENT_IMAGE ? recordOf<IMAGE_STRUCT>(element)->cornerX : recordOf<SCISSOR_STRUCT>(element)->x;
    float* y = code == ELEMENT_IMAGE ? recordOf<IMAGE_STRUCT>(element)->cornerY : recordOf<SCISSOR_STRUCT>(element)->y;
    // Copies four floats per axis, so each record's corner arrays must hold at least four entries.
    std::memcpy(x, xs, sizeof xs);
    std::memcpy(y, ys, sizeof ys);
    EXPECT_EQ(element->setPickSticky(element), 0);
    return element;
}

// Builds an edit value whose unnamed fields stay zero from the braces. Colour entries past the
// fourth are dropped and missing ones stay zero, so value(0, 0, 0, {0.5f}) sets only color[0].
EDIT_VALUE_STRUCT value(float x = 0, float y = 0, float width = 0, std::vector<float> colour = {}, int v = 0)
{
    EDIT_VALUE_STRUCT e{};
    e.x = x;
    e.y = y;
    e.width = width;
    for (size_t i = 0; i < colour.size() && i < 4; ++i)
        e.color[i] = colour[i];
    e.value = v;
    return e;
}

// True when every byte of the block equals that of a value-initialised block, that is, when
// nothing has been written to it.
bool allZero(const ELEMENT_ATTR_STRUCT& attr)
{
    const ELEMENT_ATTR_STRUCT zero{};
    return std::memcmp(&attr, &zero, sizeof zero) == 0;
}

} // namespace

// For the segment (10,20)-(110,70) the centre is (60,45), the width 100 and the height 50. The
// record's offsets are the end points minus the centre: 10-60 = -50 and 20-45 = -25 for the first
// point, +50 and +25 for the second.
TEST(LineElement, HandleBuilderPicksBySegment)
{
    ELEMENT_STRUCT* element = makeLine(10, 20, 110, 70);
    // Handles 100 and 101 sit on the two end points and handle 9 on the centre (60,45). The last
    // entry spans the segment from (10,20) to (110,70).
    expectHandles(element->handles, {{100, 1, 10, 20, 4, 4}, {101, 1, 110, 70, 4, 4}, {9, 3, 60, 45, 4, 4},
                            {0, 2, 10, 20, 110, 70}});
    EXPECT_EQ(element->pickMode, 1);
    const float segment[4] = {10, 20, 110, 70}, box[4] = {10, 20, 110, 70};
    EXPECT_EQ(std::memcmp(element->pickLine, segment, sizeof segment), 0);
    EXPECT_EQ(std::memcmp(element->box, box, sizeof box), 0);
    EXPECT_EQ(element->x, 60.0f);
    EXPECT_EQ(element->y, 45.0f);
    EXPECT_EQ(element->anchorX, 60.0f);
    EXPECT_EQ(element->width, 100.0f);
    EXPECT_EQ(element->height, 50.0f);
    const LINE_STRUCT* line = recordOf<LINE_STRUCT>(element);
    EXPECT_EQ(line->rx1, -50.0f);
    EXPECT_EQ(line->ry1, -25.0f);
    EXPECT_EQ(line->rx2, 50.0f);
    EXPECT_EQ(line->ry2, 25.0f);
    freeElement(element);

    // End points in either order; a level line has a box of no height.
    element = makeLine(30, 5, -10, 5);
    // The box is ordered low to high although the points run right to left, while rx1 keeps the
    // first point: 30 minus the centre 10 gives 20.
    const float flat[4] = {-10, 5, 30, 5};
    EXPECT_EQ(std::memcmp(element->box, flat, sizeof flat), 0);
    EXPECT_EQ(element->height, 0.0f);
    EXPECT_EQ(element->pickMode, 1);
    EXPECT_EQ(getSticky(element->handles, 9)->x, 10.0f);
    EXPECT_EQ(recordOf<LINE_STRUCT>(element)->rx1, 20.0f);
    freeElement(element);
}

TEST(LineElement, AttributeBlockFromTheRecord)
{
    ELEMENT_STRUCT* element = makeLine(0, 0, 1, 1);
    ELEMENT_ATTR_STRUCT& a = element->attr;
    EXPECT_EQ(a.visible, 1);
    const float stroke[4] = {0.5f, 1.0f, 0.5f, 1.0f}, none[4] = {};
    EXPECT_EQ(std::memcmp(a.stroke, stroke, sizeof stroke), 0);
    EXPECT_EQ(std::memcmp(a.fill, none, sizeof none), 0) << "a line has no fill";
    EXPECT_EQ(a.lineWidth, 1);
    EXPECT_EQ(a.stipplePattern, 0xFFFF);

    // The signed 8-bit width holds wide lines at 127 rather than turning negative.
    LINE_STRUCT* line = recordOf<LINE_STRUCT>(element);
    // Each width is truncated toward zero and held to the range -128..127. So 3.99 becomes 3 and
    // 0.5 becomes 0, while 200 and 127.9 stop at 127 and -300 at -128.
    const std::pair<float, int> widths[] = {{200.0f, 127}, {127.9f, 127}, {3.99f, 3}, {0.5f, 0}, {-300.0f, -128}};
    for (const auto& [width, expected] : widths) {
        line->lineWidth = width;
        // Both set flags are raised before each call, so the sum check below shows that
        // lineSetAttr clears them.
        a.strokeSet = a.lineWidthSet = 1;
        lineSetAttr(element);
        EXPECT_EQ(a.lineWidth, expected) << width;
        EXPECT_EQ(a.strokeSet + a.lineWidthSet, 0);
    }
    freeElement(element);
}

// (code, phase, value) -> the line's record.
TEST(LineElement, EditTable)
{
    // Each case runs on a fresh line (0,0)-(100,50) with centre (50,25). The expect callback
    // receives the record and the element after the edit.
    struct Case {
        const char* what;
        int code, phase;
        EDIT_VALUE_STRUCT value;
        std::function<void(const LINE_STRUCT&, const ELEMENT_STRUCT&)> expect;
    };
    const Case cases[] = {
        {"point 100 without a drag phase stays", 100, EDIT_BEGIN, value(5, 6),
         [](const LINE_STRUCT& l, const ELEMENT_STRUCT&) { EXPECT_EQ(l.x1, 0.0f); EXPECT_EQ(l.y1, 0.0f); }},
        {"point 100 at the end phase stays", 100, EDIT_END, value(5, 6),
         [](const LINE_STRUCT& l, const ELEMENT_STRUCT&) { EXPECT_EQ(l.x1, 0.0f); }},
        {"point 100 follows the value in a drag", 100, EDIT_DRAG, value(-40, 30),
         [](const LINE_STRUCT& l, const ELEMENT_STRUCT& e) {
             // Dragging end 100 to (-40,30) moves the centre x to (-40+100)/2 = 30, so the first
             // offset becomes -40-30 = -70.
             EXPECT_EQ(l.x1, -40.0f); EXPECT_EQ(l.y1, 30.0f);
             EXPECT_EQ(l.x2, 100.0f) << "the other end stays";
             EXPECT_EQ(e.x, 30.0f) << "the centre follows";
             EXPECT_EQ(getSticky(e.handles, 100)->x, -40.0f);
             EXPECT_EQ(e.pickLine[0], -40.0f);
             EXPECT_EQ(l.rx1, -70.0f);
         }},
        {"point 101", 101, EDIT_DRAG, value(200, 0),
         [](const LINE_STRUCT& l, const ELEMENT_STRUCT& e) {
             EXPECT_EQ(l.x2, 200.0f); EXPECT_EQ(l.y2, 0.0f);
             EXPECT_EQ(e.height, 0.0f);
         }},
        {"move both ends", EDIT_MOVE, EDIT_AT_ONCE, value(60, 35),
         [](const LINE_STRUCT& l, const ELEMENT_STRUCT&) {
             // The move value is the new centre. Going from (50,25) to (60,35) shifts both ends by
             // (10,10).
             EXPECT_EQ(l.x1, 10.0f); EXPECT_EQ(l.y1, 10.0f); EXPECT_EQ(l.x2, 110.0f); EXPECT_EQ(l.y2, 60.0f);
         }},
        {"mirror x about the centre", EDIT_MIRROR_X, EDIT_AT_ONCE, value(),
         [](const LINE_STRUCT& l, const ELEMENT_STRUCT&) { EXPECT_EQ(l.x1, 100.0f); EXPECT_EQ(l.x2, 0.0f); }},
        {"a quarter turn", EDIT_ROTATE, EDIT_AT_ONCE, value(90),
         [](const LINE_STRUCT& l, const ELEMENT_STRUCT&) {
             // The turn is about the centre (50,25), and each offset (x, y) becomes (-y, x). So
             // (-50,-25) becomes (25,-50), giving (75,-25), and (50,25) becomes (-25,50), giving
             // (25,75).
             EXPECT_NEAR(l.x1, 75.0f, 1e-4); EXPECT_NEAR(l.y1, -25.0f, 1e-4);
             EXPECT_NEAR(l.x2, 25.0f, 1e-4); EXPECT_NEAR(l.y2, 75.0f, 1e-4);
         }},
        {"a box corner code: the line has no box handles to drag", 3, EDIT_AT_ONCE, value(200, 100),
         [](const LINE_STRUCT& l, const ELEMENT_STRUCT&) {
             // Code 3 is accepted with a zero result, but both ends stay where makeLine put them.
             EXPECT_EQ(l.x1, 0.0f); EXPECT_EQ(l.x2, 100.0f); EXPECT_EQ(l.y2, 50.0f);
         }},
        {"width", EDIT_LINE_WIDTH, 0, value(0, 0, 3.5f),
         [](const LINE_STRUCT& l, const ELEMENT_STRUCT& e) {
             EXPECT_EQ(l.lineWidth, 3.5f);
             // The record keeps 3.5 while the block's integer width truncates it to 3.
             EXPECT_EQ(e.attr.lineWidth, 3);
         }},
        {"style", EDIT_LINE_STYLE, 0, value(0, 0, 0, {}, 9),
         [](const LINE_STRUCT& l, const ELEMENT_STRUCT& e) {
             // The style number is stored, and the same stipple pattern lands in both the record
             // and the block.
             EXPECT_EQ(l.lineStyle, 9); EXPECT_EQ(l.stipplePattern, 0x0C0F);
             EXPECT_EQ(e.attr.stipplePattern, 0x0C0F);
         }},
        {"colour keeps alpha", EDIT_STROKE, 0, value(0, 0, 0, {0.1f, 0.2f, 0.3f, 0.4f}),
         [](const LINE_STRUCT& l, const ELEMENT_STRUCT& e) {
             // The colour edit takes red, green and blue from the value but keeps the record's
             // alpha of 1, so the value's 0.4 is dropped.
             const float c[4] = {0.1f, 0.2f, 0.3f, 1.0f};
             EXPECT_EQ(std::memcmp(l.color, c, sizeof c), 0);
             EXPECT_EQ(std::memcmp(e.attr.stroke, c, sizeof c), 0);
         }},
        {"antialias", EDIT_ANTIALIAS, 0, value(0, 0, 0, {}, 1),
         [](const LINE_STRUCT& l, const ELEMENT_STRUCT&) { EXPECT_EQ(l.antialias, 1); }},
        {"alpha", EDIT_STROKE_ALPHA, 0, value(0, 0, 0, {0.25f, 0.9f}),
         [](const LINE_STRUCT& l, const ELEMENT_STRUCT& e) {
             // The alpha edit reads its alpha from color[0] of the value and leaves the default
             // red of 0.5 untouched.
             EXPECT_EQ(l.color[3], 0.25f); EXPECT_EQ(l.color[0], 0.5f);
             EXPECT_EQ(e.attr.stroke[3], 0.25f);
         }},
        {"fill is not the line's", EDIT_FILL, 0, value(0, 0, 0, {0.1f, 0.1f, 0.1f}, 1),
         [](const LINE_STRUCT& l, const ELEMENT_STRUCT&) { EXPECT_EQ(l.color[0], 0.5f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ELEMENT_STRUCT* element = makeLine(0, 0, 100, 50);
        // strokeSet is raised before each edit, so the check after it shows the edit ended by
        // clearing the flag.
        element->attr.strokeSet = 1;
        EDIT_VALUE_STRUCT v = c.value;
        EXPECT_EQ(element->edit(element, element->handles, c.code, c.phase, &v), 0);
        c.expect(*recordOf<LINE_STRUCT>(element), *element);
        EXPECT_EQ(element->attr.strokeSet, 0) << "every edit ends with the reset";
        // No backup may be left behind once an edit is done.
        EXPECT_EQ(element->editBackup, nullptr);
        freeElement(element);
    }
}

// The scissor has the rectangle's handles and geometry edits, but no SetAttr.
TEST(ScissorElement, RectangleHandlesAndNoAttributes)
{
    // The box 80..120 by 40..60 has centre (100,50), so the corner offsets are ±20 in x and ±10 in
    // y, in makeQuad's corner order.
    ELEMENT_STRUCT* element = makeQuad(ELEMENT_SCISSOR, 80, 40, 120, 60);
    expectHandles(element->handles, boxHandles(80, 40, 120, 60));
    EXPECT_EQ(element->x, 100.0f);
    EXPECT_EQ(element->y, 50.0f);
    const SCISSOR_STRUCT* scissor = recordOf<SCISSOR_STRUCT>(element);
    const float rx[4] = {-20, -20, 20, 20}, ry[4] = {-10, 10, 10, -10};
    EXPECT_EQ(std::memcmp(scissor->rx, rx, sizeof rx), 0);
    EXPECT_EQ(std::memcmp(scissor->ry, ry, sizeof ry), 0);
    EXPECT_TRUE(allZero(element->attr)) << "the block stays as created";

    struct Case {
        int code;
        EDIT_VALUE_STRUCT value;
        float xs[4], ys[4];
    };
    // EDIT_WIDTH 80 widens the 40-wide box about centre x 100, giving 60..140. EDIT_MOVE puts the
    // centre at (0,0), so the corners equal their offsets. The style codes leave the corners
    // alone.
    const Case cases[] = {
        {EDIT_WIDTH, value(80), {60, 60, 140, 140}, {40, 60, 60, 40}},
        {EDIT_MOVE, value(0, 0), {-20, -20, 20, 20}, {-10, 10, 10, -10}},
        {EDIT_LINE_WIDTH, value(0, 0, 3), {80, 80, 120, 120}, {40, 60, 60, 40}}, // only rebuilds the handles
        {EDIT_FILL, value(0, 0, 0, {1, 1, 1, 1}, 1), {80, 80, 120, 120}, {40, 60, 60, 40}},
    };
    for (const Case& c : cases) {
        EDIT_VALUE_STRUCT v = c.value;
        EXPECT_EQ(element->edit(element, element->handles, c.code, EDIT_AT_ONCE, &v), 0);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(scissor->x[i], c.xs[i]) << "code " << c.code << " corner " << i;
            EXPECT_FLOAT_EQ(scissor->y[i], c.ys[i]) << "code " << c.code << " corner " << i;
        }
        // Neither the geometry codes nor the style codes write the scissor's attribute block.
        EXPECT_TRUE(allZero(element->attr)) << "code " << c.code;
        EXPECT_EQ(element->handles != nullptr, true);
        // Back to the starting quad for the next code.
        const float xs[4] = {80, 80, 120, 120}, ys[4] = {40, 60, 60, 40};
        // Restoring the corners and rerunning setPickSticky keeps each case independent of the one
        // before, since all cases share one element.
        std::memcpy(recordOf<SCISSOR_STRUCT>(element)->x, xs, sizeof xs);
        std::memcpy(recordOf<SCISSOR_STRUCT>(element)->y, ys, sizeof ys);
        element->setPickSticky(element);
    }
    // With a null element the scissor edit returns -1 rather than 0.
    EXPECT_EQ(editScissor(nullptr, nullptr, 9, 3, nullptr), -1);
    freeElement(element);
}

TEST(ImageElement, HandlesAttributesAndEdits)
{
    // The 64 by 32 image has centre (32,16), so its offsets are ±32 in x and ±16 in y.
    ELEMENT_STRUCT* element = makeQuad(ELEMENT_IMAGE, 0, 0, 64, 32);
    expectHandles(element->handles, boxHandles(0, 0, 64, 32));
    IMAGE_STRUCT* image = recordOf<IMAGE_STRUCT>(element);
    const float rx[4] = {-32, -32, 32, 32}, ry[4] = {-16, 16, 16, -16};
    EXPECT_EQ(std::memcmp(image->rx, rx, sizeof rx), 0);
    EXPECT_EQ(std::memcmp(image->ry, ry, sizeof ry), 0);

    // The block carries the record's colour as its fill: a fill action tints the picture.
    const ELEMENT_ATTR_STRUCT& a = element->attr;
    const float white[4] = {1, 1, 1, 1}, none[4] = {};
    // A new image's block fill is opaque white, with no stroke, width or style.
    EXPECT_EQ(std::memcmp(a.fill, white, sizeof white), 0);
    EXPECT_EQ(std::memcmp(a.stroke, none, sizeof none), 0);
    EXPECT_EQ(a.lineWidth, 0);
    EXPECT_EQ(a.lineStyle, 0);
    EXPECT_EQ(a.visible, 1);

    struct Case {
        int code;
        EDIT_VALUE_STRUCT value;
        std::function<void(const IMAGE_STRUCT&)> expect;
    };
    // The cases share one element and run in order, so later expectations rest on earlier edits.
    // The stroke case expects the 0.2 red left behind by the fill case.
    const Case cases[] = {
        {EDIT_FILL, value(0, 0, 0, {0.2f, 0.4f, 0.6f, 0.0f}, 0),
         [](const IMAGE_STRUCT& i) {
             // The value's alpha of 0 is ignored and the record's alpha of 1 is kept.
             const float f[4] = {0.2f, 0.4f, 0.6f, 1.0f};
             EXPECT_EQ(std::memcmp(i.fillColor, f, sizeof f), 0) << "alpha kept";
         }},
        {EDIT_FILL_ALPHA, value(0, 0, 0, {0.5f}), [](const IMAGE_STRUCT& i) { EXPECT_EQ(i.fillColor[3], 0.5f); }},
        {EDIT_PATTERN, value(0, 0, 0, {}, 7),
         [](const IMAGE_STRUCT& i) {
             // Both the pattern number and a copy of the PX_PATTERN_BYTES bytes from getPattern(7)
             // are stored.
             EXPECT_EQ(i.pattern, 7);
             EXPECT_EQ(std::memcmp(i.patternBits, getPattern(7), PX_PATTERN_BYTES), 0);
         }},
        {EDIT_STROKE, value(0, 0, 0, {0, 0, 0, 0}), [](const IMAGE_STRUCT& i) { EXPECT_EQ(i.fillColor[0], 0.2f); }},
        {EDIT_MIRROR_Y, value(),
         [](const IMAGE_STRUCT& i) {
             // Mirroring in y about the centre 16 swaps the lower and upper edges: corner 0 goes
             // from 0 to 32 and corner 1 from 32 to 0.
             EXPECT_EQ(i.cornerY[0], 32.0f) << "the picture's lower edge goes to the top";
             EXPECT_EQ(i.cornerY[1], 0.0f);
         }},
        {EDIT_SCALE_X, value(2),
         [](const IMAGE_STRUCT& i) {
             // Scaling x by 2 about the centre 32 sends 0 to 32-2*32 = -32 and 64 to 32+2*32 = 96.
             // The offset rx[2] doubles from 32 to 64.
             EXPECT_EQ(i.cornerX[0], -32.0f);
             EXPECT_EQ(i.cornerX[2], 96.0f);
             EXPECT_EQ(i.rx[2], 64.0f);
         }},
    };
    for (const Case& c : cases) {
        EDIT_VALUE_STRUCT v = c.value;
        // fillSet is raised before each edit. After it, the flag must be clear and the block's
        // fill must equal the record's fillColor, whichever code ran.
        element->attr.fillSet = 1;
        EXPECT_EQ(element->edit(element, element->handles, c.code, EDIT_AT_ONCE, &v), 0);
        c.expect(*image);
        EXPECT_EQ(std::memcmp(element->attr.fill, image->fillColor, sizeof image->fillColor), 0) << c.code;
        EXPECT_EQ(element->attr.fillSet, 0) << c.code;
    }
    freeElement(element);
}
