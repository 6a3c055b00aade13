// Editor handles and the edit protocol, proved on the rectangle: the
// handle builder, the hit test, the point mapping of geometry edits with
// its modifier keys, the phases and the style codes.
#include "elements/rect.h"

#include "ModelTestSupport.h"
#include "util/alloc.h"
#include "util/stipple.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using modeltest::freeElement;
using modeltest::makeRect;

namespace {

// The cast is unchecked, so callers pass only elements made by makeRect, whose typeRecord holds a
// rectangle record.
RECT_STRUCT* rectOf(ELEMENT_STRUCT* element)
{
    return static_cast<RECT_STRUCT*>(element->typeRecord);
}

// Collects ids in list order, so a comparison checks both which handles exist and the order the
// builder chained them; a null head gives an empty vector.
std::vector<int> handleIds(const STICKY_STRUCT* first)
{
    std::vector<int> ids;
    for (; first; first = first->next)
        ids.push_back(first->id);
    return ids;
}

// The start positions a begin phase records, taken from the handles.
void recordStarts(ELEMENT_STRUCT* element)
{
    // Copies each handle into the handleStart slot of its own id, as a begin phase would, so
    // resizeMoveElement can be called directly; the 0..9 range check keeps the id usable as an
    // index.
    for (STICKY_STRUCT* h = element->handles; h; h = h->next)
        if (h->id >= 0 && h->id <= 9)
            element->handleStart[h->id] = *h;
}

// Sets the shift and control modifiers for one case; the destructor clears both, so the next case
// and later tests do not inherit them.
struct Keys {
    Keys(int shift, int ctrl)
    {
        setShift(shift);
        setCtrl(ctrl);
    }
    ~Keys()
    {
        setShift(0);
        setCtrl(0);
    }
};

// Value-initialised, so width, color and value are zero; only the pointer position is set.
EDIT_VALUE_STRUCT at(float x, float y)
{
    EDIT_VALUE_STRUCT value{};
    value.x = x;
    value.y = y;
    return value;
}

} // namespace

// Each row is id, kind, x, y and two sizes: eight kind-1 handles run from the top-left (10, 70)
// round to the left side, 9 is the move handle at the centre, and the outline record 0 holds the
// box's lower-left corner with the full width and height.
TEST(RectHandles, BuilderLaysOutTheBoxHandles)
{
    ELEMENT_STRUCT* element = makeRect(10, 20, 110, 70);
    modeltest::expectHandles(element->handles, {
        {1, 1, 10, 70, 4, 4},  {2, 1, 60, 70, 4, 4},  {3, 1, 110, 70, 4, 4}, {4, 1, 110, 45, 4, 4},
        {5, 1, 110, 20, 4, 4}, {6, 1, 60, 20, 4, 4},  {7, 1, 10, 20, 4, 4},  {8, 1, 10, 45, 4, 4},
        {9, 3, 60, 45, 4, 4},  {0, 0, 10, 20, 100, 50},
    });

    EXPECT_EQ(element->pickMode, 0);
    const float box[4] = {10, 20, 110, 70};
    EXPECT_EQ(std::memcmp(element->box, box, sizeof box), 0);
    EXPECT_EQ(element->x, 60.0f);
    EXPECT_EQ(element->y, 45.0f);
    EXPECT_EQ(element->anchorX, 60.0f);
    EXPECT_EQ(element->anchorY, 45.0f);
    EXPECT_EQ(element->width, 100.0f);
    EXPECT_EQ(element->height, 50.0f);
    const RECT_STRUCT* rect = rectOf(element);
    // Corner offsets from the centre (60, 45), in the same order as the corners: (-50, -25), (-50,
    // 25), (50, 25), (50, -25).
    const float rx[4] = {-50, -50, 50, 50}, ry[4] = {-25, 25, 25, -25};
    EXPECT_EQ(std::memcmp(rect->rx, rx, sizeof rx), 0);
    EXPECT_EQ(std::memcmp(rect->ry, ry, sizeof ry), 0);

    // Rebuilding replaces the list.
    element->setPickSticky(element);
    // The same ten ids once each: the old list is dropped, not extended.
    EXPECT_EQ(handleIds(element->handles), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
    freeElement(element);
}

TEST(RectHandles, BuilderResetsTheAttributeBlockFromTheRecord)
{
    ELEMENT_STRUCT* element = makeRect(0, 0, 10, 10);
    ELEMENT_ATTR_STRUCT& a = element->attr;
    a.strokeSet = a.fillSet = a.visibleSet = a.lineStyleSet = a.lineWidthSet = a.blinkSet = a.textSet = 1;
    a.visible = 0;
    std::strcpy(a.text, "42");
    a.blink = 1;
    a.blinkRate = 3;
    RECT_STRUCT* rect = rectOf(element);
    rect->lineStyle = 5;
    rect->stippleFactor = 1;
    rect->stipplePattern = 0x8888;
    rect->strokeColor[1] = 0.5f;
    rect->fillColor[3] = 0.25f;
    struct Case {
        float width;
        int expected;
    };
    // The record's float width becomes the attribute's byte: truncated toward zero (2.9 to 2, -2.7
    // to -2), clamped to -128..127, and NaN gives 0.
    for (const Case& c : {Case{2.9f, 2}, Case{-2.7f, -2}, Case{0.5f, 0}, Case{300.0f, 127}, Case{-1e9f, -128},
                          Case{std::nanf(""), 0}}) {
        rect->lineWidth = c.width;
        element->setPickSticky(element);
        EXPECT_EQ(a.lineWidth, c.expected) << c.width;
    }
    // visible is forced back to 1 and every Set flag and the text are cleared on each build.
    EXPECT_EQ(a.visible, 1);
    for (uint8_t flag : {a.strokeSet, a.fillSet, a.visibleSet, a.lineStyleSet, a.lineWidthSet, a.blinkSet, a.textSet})
        EXPECT_EQ(flag, 0);
    EXPECT_STREQ(a.text, "");
    EXPECT_EQ(a.blink, 1) << "blink and rate are left as they are";
    EXPECT_EQ(a.blinkRate, 3);
    EXPECT_EQ(a.lineStyle, 5);
    EXPECT_EQ(a.stippleFactor, 1);
    EXPECT_EQ(a.stipplePattern, 0x8888);
    // Only strokeColor[1] and fillColor[3] were changed above; the other components are the
    // record's values from makeRect.
    const float stroke[4] = {1, 0.5f, 1, 1}, fill[4] = {0, 0, 1, 0.25f};
    EXPECT_EQ(std::memcmp(a.stroke, stroke, sizeof stroke), 0);
    EXPECT_EQ(std::memcmp(a.fill, fill, sizeof fill), 0);
    freeElement(element);
}

TEST(RectHandles, FindStickyHitsInsideTheSquareOnly)
{
    ELEMENT_STRUCT* element = makeRect(10, 20, 110, 70);
    struct Case {
        float x, y, zoom;
        int expected;
    };
    // A handle's square has half side dx / zoom: at zoom 2 that is 2, so 111.9 hits handle 3 and
    // 112 misses; at zoom 1 it is 4, so 113 hits and 114 misses.
    const Case cases[] = {
        {110, 70, 2, 3},     {111.9f, 71.9f, 2, 3}, {108.1f, 68.1f, 2, 3}, {112, 70, 2, 0}, // strict edge
        {110, 72, 2, 0},     {113, 70, 1, 3},       {114, 70, 1, 0},       {60, 45, 2, 9},
        {10, 20, 1, 7},      {30, 20, 1, 0}, // on the outline, far from a handle: handle 0 is never hit
        {500, 500, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findSticky(element->handles, c.x, c.y, c.zoom), c.expected)
            << "(" << c.x << ", " << c.y << ") at zoom " << c.zoom;

    // Marks every handle so the test can see which ones the walk writes: handles before the hit
    // get 0, the hit gets 1, the rest keep 7.
    for (STICKY_STRUCT* h = element->handles; h; h = h->next)
        h->hit = 7;
    ASSERT_EQ(findSticky(element->handles, 110, 70, 1), 3);
    EXPECT_EQ(getSticky(element->handles, 1)->hit, 0);
    EXPECT_EQ(getSticky(element->handles, 2)->hit, 0);
    EXPECT_EQ(getSticky(element->handles, 3)->hit, 1);
    EXPECT_EQ(getSticky(element->handles, 4)->hit, 7) << "the walk stops at the first hit";
    EXPECT_EQ(getSticky(element->handles, 0)->hit, 7) << "outline records are skipped";

    // The centre handle's kind, listed as 3 in the builder table.
    EXPECT_EQ(getSticky(element->handles, 9)->kind, STICKY_MOVE);
    EXPECT_EQ(getSticky(element->handles, 42), nullptr);
    EXPECT_EQ(getSticky(nullptr, 9), nullptr);
    EXPECT_EQ(findSticky(nullptr, 0, 0, 1), 0);
    freeElement(element);
}

// The point mapping on a 100 x 50 box centred at the origin (handles 1
// (-50, 25), 3 (50, 25), 5 (50, -25), 7 (-50, -25), 9 (0, 0)); a
// coordinate that must stay keeps its sentinel 999.
TEST(ResizeMove, MapsPointsPerCode)
{
    // resizeMoveElement leaves a coordinate unwritten when its factor is zero or the code maps
    // nothing, so starting x and y at 999 shows which ones were kept.
    constexpr float kKept = 999;
    struct Case {
        int code, shift, ctrl;
        float mx, my, x0, y0;
        float x, y;
    };
    // Corner 3 scales against corner 7 at (-50, -25): sx = (150 + 50) / 100 = 2, sy = (75 + 25) /
    // 50 = 2, so (50, 25) goes to (150, 75). With control the factor of larger magnitude is used
    // for both axes, sign kept. With shift the factors are taken against the centre: 100 / 50 = 2.
    const Case cases[] = {
        {3, 0, 0, 150, 75, 50, 25, 150, 75},      // corner against the opposite corner
        {3, 0, 0, 150, 75, -50, -25, -50, -25},   // the anchor stays
        {1, 0, 0, 50, -25, -50, 25, kKept, kKept}, // handle 1 onto handle 5: both factors 0
        {1, 0, 0, 50, 75, -50, 25, kKept, 75},     // x factor 0 only
        {3, 0, 1, 150, 0, 50, 25, 150, 75},        // control: sx 2, sy 0.5 -> both 2
        {3, 0, 1, -250, 0, 50, 25, -250, -125},    // control: sx -2, sy 0.5 -> both -2
        {3, 1, 0, 100, 50, 50, 25, 100, 50},       // shift: against the centre
        {3, 1, 0, 100, 50, -50, -25, -100, -50},
        {2, 0, 0, 0, 75, 50, 25, 50, 75},          // top side against the bottom
        {6, 0, 0, 0, 25, 50, 25, kKept, kKept},    // bottom side onto the top: factor 0
        {4, 0, 0, 150, 0, 50, 25, 150, 25},
        {8, 0, 0, -150, 0, 50, 25, 50, 25},        // left side against the right: x = 50 stays
        {8, 0, 0, -150, 0, -50, 25, -150, 25},
        {9, 0, 0, 10, 5, 50, 25, 60, 30},          // move by the pointer's offset from handle 9
        {10, 0, 0, 200, 0, 50, 25, 100, 25},       // width 200 about the centre
        {10, 0, 0, 0, 0, 50, 25, kKept, kKept},
        {11, 0, 0, 0, 100, 50, 25, 50, 50},
        {12, 0, 0, -1, 0, 50, 25, -50, 25},
        {13, 0, 0, 0, 3, 50, 25, 50, 75},
        {12, 0, 0, 0.0005f, 0, 50, 25, kKept, kKept},
        {14, 0, 0, 0, 0, 50, 25, -50, 25},
        {15, 0, 0, 0, 0, 50, 25, 50, -25},
        {16, 0, 0, 90, 0, 50, 25, -25, 50},        // quarter turn counter-clockwise
        {16, 0, 0, -90, 0, 50, 25, 25, -50},
        {0, 0, 0, 1, 1, 50, 25, kKept, kKept},
        {17, 0, 0, 1, 1, 50, 25, kKept, kKept},
    };
    ELEMENT_STRUCT* element = makeRect(-50, -25, 50, 25);
    recordStarts(element);
    for (const Case& c : cases) {
        Keys keys(c.shift, c.ctrl);
        float x = kKept, y = kKept;
        // A mapped point returns 0 for every code, including codes 0 and 17 that change nothing.
        EXPECT_EQ(resizeMoveElement(element, c.code, &x, &y, c.mx, c.my, c.x0, c.y0), 0);
        EXPECT_NEAR(x, c.x, 1e-4) << "code " << c.code << " shift " << c.shift << " ctrl " << c.ctrl;
        EXPECT_NEAR(y, c.y, 1e-4) << "code " << c.code << " shift " << c.shift << " ctrl " << c.ctrl;
    }
    float x = 0;
    // A missing output pointer or a null element returns -1.
    EXPECT_EQ(resizeMoveElement(element, 9, &x, nullptr, 0, 0, 0, 0), -1);
    EXPECT_EQ(resizeMoveElement(nullptr, 9, &x, &x, 0, 0, 0, 0), -1);
    freeElement(element);
}

// A box of no width: a corner's x factor is 1, so x keeps its start.
TEST(ResizeMove, FlatBoxKeepsItsExtent)
{
    // Zero width puts corner 3 and its opposite corner at the same x, so the x factor is 1; y
    // scales against the bottom: (20 - 0) / (10 - 0) = 2, so y0 10 goes to 20.
    ELEMENT_STRUCT* element = makeRect(5, 0, 5, 10);
    recordStarts(element);
    float x = 0, y = 0;
    resizeMoveElement(element, 3, &x, &y, 123, 20, 5, 10);
    EXPECT_EQ(x, 5.0f);
    EXPECT_EQ(y, 20.0f);
    resizeMoveElement(element, 10, &x, &y, 123, 0, 5, 10);
    EXPECT_EQ(x, 5.0f) << "width 0: factor 1";
    freeElement(element);
}

TEST(RectEdit, PhasesOfADrag)
{
    ELEMENT_STRUCT* element = makeRect(0, 0, 100, 50);
    RECT_STRUCT* rect = rectOf(element);
    EDIT_VALUE_STRUCT pointer = at(60, 35);
    const RECT_STRUCT before = *rect;

    // Begin copies the whole record into editBackup and records the handle starts; handleStart[0]
    // holds the outline's lower-left corner, so its x is 0.
    EXPECT_EQ(element->edit(element, element->handles, EDIT_MOVE, EDIT_BEGIN, &pointer), 0);
    ASSERT_NE(element->editBackup, nullptr);
    EXPECT_EQ(std::memcmp(element->editBackup, &before, sizeof before), 0);
    EXPECT_EQ(element->handleStart[9].x, 50.0f);
    EXPECT_EQ(element->handleStart[9].y, 25.0f);
    EXPECT_EQ(element->handleStart[0].x, 0.0f);
    EXPECT_EQ(element->handleStart[3].x, 100.0f);
    EXPECT_EQ(element->handleStart[3].y, 50.0f);

    // Each drag step maps from the copy, not from the previous step.
    for (float step : {60.0f, 70.0f}) {
        pointer = at(step, 25);
        element->edit(element, element->handles, EDIT_MOVE, EDIT_DRAG, &pointer);
        EXPECT_EQ(rect->x[0], step - 50) << step;
        EXPECT_EQ(rect->x[2], step + 50) << step;
        EXPECT_EQ(element->x, step) << "the handles follow";
        EXPECT_EQ(getSticky(element->handles, 9)->x, step);
    }
    // End frees the copy, so a later drag without a begin has nothing to map from.
    element->edit(element, element->handles, EDIT_MOVE, EDIT_END, &pointer);
    EXPECT_EQ(element->editBackup, nullptr);

    // A drag without a begin changes nothing but still rebuilds the handles.
    pointer = at(0, 0);
    element->edit(element, element->handles, EDIT_MOVE, EDIT_DRAG, &pointer);
    // Still 20 from the last drag step, with all ten handles rebuilt.
    EXPECT_EQ(rect->x[0], 20.0f);
    EXPECT_EQ(handleIds(element->handles).size(), 10u);

    // A begin twice keeps one copy (the leak check sees the other).
    element->edit(element, element->handles, EDIT_MOVE, EDIT_BEGIN, &pointer);
    element->edit(element, element->handles, EDIT_MOVE, EDIT_BEGIN, &pointer);
    element->edit(element, element->handles, EDIT_MOVE, EDIT_END, &pointer);
    freeElement(element);
}

TEST(RectEdit, GeometryCodesAtOnce)
{
    struct Case {
        int code;
        float mx, my;
        // Corners in the record's order; the rectangle starts as (-50, -25) (-50, 25) (50, 25)
        // (50, -25).
        float xs[4], ys[4]; // corners after the edit, in drawing order
    };
    // Box 100 x 50 centred at the origin; corners (-50,-25) (-50,25) (50,25) (50,-25).
    const Case cases[] = {
        {EDIT_WIDTH, 200, 0, {-100, -100, 100, 100}, {-25, 25, 25, -25}},
        {EDIT_HEIGHT, 0, 100, {-50, -50, 50, 50}, {-50, 50, 50, -50}},
        {EDIT_MIRROR_X, 0, 0, {50, 50, -50, -50}, {-25, 25, 25, -25}}, // order kept: the winding turns
        {EDIT_ROTATE, 90, 0, {25, -25, -25, 25}, {-50, -50, 50, 50}},  // (50, 25) -> (-25, 50)
        {1, 50, -25, {-50, -50, 50, 50}, {-25, 25, 25, -25}},          // handle 1 onto handle 5: unchanged
        {3, 150, 75, {-50, -50, 150, 150}, {-25, 75, 75, -25}},
    };
    for (const Case& c : cases) {
        ELEMENT_STRUCT* element = makeRect(-50, -25, 50, 25);
        EDIT_VALUE_STRUCT value = at(c.mx, c.my);
        EXPECT_EQ(element->edit(element, element->handles, c.code, EDIT_AT_ONCE, &value), 0);
        const RECT_STRUCT* rect = rectOf(element);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(rect->x[i], c.xs[i], 1e-4) << "code " << c.code << " corner " << i;
            EXPECT_NEAR(rect->y[i], c.ys[i], 1e-4) << "code " << c.code << " corner " << i;
        }
        EXPECT_EQ(element->editBackup, nullptr);
        freeElement(element);
    }
}

// The phases an at-once edit runs, each given the handle list that is live
// at the time (every phase rebuilds it).
TEST(RectEdit, AtOnceRunsTheElementsOwnEditSlot)
{
    // Static so the capture-free static member Spy::edit, stored in the edit slot, can reach them.
    static std::vector<int> phases;
    static bool staleList = false;
    struct Spy {
        static int edit(ELEMENT_STRUCT* e, STICKY_STRUCT* handles, int code, int phase, EDIT_VALUE_STRUCT* v)
        {
            phases.push_back(phase);
            // Only the first, caller-made call may see an older list; every later phase must get
            // e->handles, since each phase rebuilds the list and the previous one is gone.
            if (phase != EDIT_AT_ONCE && handles != e->handles)
                staleList = true;
            return editRect(e, handles, code, phase, v);
        }
    };
    ELEMENT_STRUCT* element = makeRect(0, 0, 10, 10);
    element->edit = Spy::edit;
    EDIT_VALUE_STRUCT value = at(20, 5);
    element->edit(element, element->handles, EDIT_MOVE, EDIT_AT_ONCE, &value);
    // One at-once call runs begin, drag and end in order through the element's own edit slot.
    EXPECT_EQ(phases, (std::vector<int>{EDIT_AT_ONCE, EDIT_BEGIN, EDIT_DRAG, EDIT_END}));
    EXPECT_FALSE(staleList);
    // The centre starts at (5, 5); pointer (20, 5) moves it by 15, so corner x[2] goes from 10 to
    // 25.
    EXPECT_EQ(rectOf(element)->x[2], 25.0f);
    freeElement(element);
}

TEST(RectEdit, StyleCodes)
{
    struct Case {
        int code;
        float width;
        float color[4];
        int value;
        std::function<void(const RECT_STRUCT&, const ELEMENT_ATTR_STRUCT&)> expect;
    };
    // Each case sets only the fields its code reads: width for line width, color for the colour
    // and alpha codes, value for style, pattern and the fill and stroke switches.
    const Case cases[] = {
        {EDIT_LINE_WIDTH, 0.5f, {}, 0,
         [](const RECT_STRUCT& r, const ELEMENT_ATTR_STRUCT& a) {
             EXPECT_EQ(r.lineWidth, 0.5f);
             EXPECT_EQ(r.stroke, 0) << "below 1 pixel the outline goes off";
             EXPECT_EQ(a.lineWidth, 0);
         }},
        {EDIT_LINE_WIDTH, 1.0f, {}, 0,
         [](const RECT_STRUCT& r, const ELEMENT_ATTR_STRUCT& a) {
             EXPECT_EQ(r.stroke, 1);
             EXPECT_EQ(a.lineWidth, 1);
         }},
        {EDIT_LINE_STYLE, 0, {}, 3,
         [](const RECT_STRUCT& r, const ELEMENT_ATTR_STRUCT& a) {
             EXPECT_EQ(r.lineStyle, 3);
             EXPECT_EQ(r.stippleFactor, 1);
             EXPECT_EQ(r.stipplePattern, 0xF0F0);
             EXPECT_EQ(a.stipplePattern, 0xF0F0);
             EXPECT_EQ(a.lineStyle, 3);
         }},
        {EDIT_FILL, 0, {0.1f, 0.2f, 0.3f, 0.4f}, 0,
         [](const RECT_STRUCT& r, const ELEMENT_ATTR_STRUCT& a) {
             // value 0 turns the fill off while the colour is still stored; color[3] is ignored
             // and the record's alpha of 1 stays.
             EXPECT_EQ(r.fill, 0);
             const float fill[4] = {0.1f, 0.2f, 0.3f, 1.0f}; // alpha kept
             EXPECT_EQ(std::memcmp(r.fillColor, fill, sizeof fill), 0);
             EXPECT_EQ(std::memcmp(a.fill, fill, sizeof fill), 0);
         }},
        {EDIT_STROKE, 0, {0.6f, 0.7f, 0.8f, 0.0f}, 0,
         [](const RECT_STRUCT& r, const ELEMENT_ATTR_STRUCT& a) {
             EXPECT_EQ(r.stroke, 0);
             const float stroke[4] = {0.6f, 0.7f, 0.8f, 1.0f};
             EXPECT_EQ(std::memcmp(r.strokeColor, stroke, sizeof stroke), 0);
             EXPECT_EQ(std::memcmp(a.stroke, stroke, sizeof stroke), 0);
         }},
        {EDIT_ANTIALIAS, 0, {}, 0, [](const RECT_STRUCT& r, const ELEMENT_ATTR_STRUCT&) { EXPECT_EQ(r.antialias, 0); }},
        {EDIT_FILL_ALPHA, 0, {0.25f, 0.9f, 0.9f, 0.9f}, 0,
         [](const RECT_STRUCT& r, const ELEMENT_ATTR_STRUCT& a) {
             // The alpha code takes color[0] as the new alpha and leaves the RGB components alone.
             EXPECT_EQ(r.fillColor[3], 0.25f);
             EXPECT_EQ(r.fillColor[2], 1.0f);
             EXPECT_EQ(a.fill[3], 0.25f);
         }},
        {EDIT_STROKE_ALPHA, 0, {0.75f, 0, 0, 0}, 0,
         [](const RECT_STRUCT& r, const ELEMENT_ATTR_STRUCT& a) {
             EXPECT_EQ(r.strokeColor[3], 0.75f);
             EXPECT_EQ(r.strokeColor[0], 1.0f);
             EXPECT_EQ(a.stroke[3], 0.75f);
         }},
        {EDIT_PATTERN, 0, {}, 14,
         [](const RECT_STRUCT& r, const ELEMENT_ATTR_STRUCT&) {
             EXPECT_EQ(r.pattern, 14);
             EXPECT_EQ(std::memcmp(r.patternBits, getPattern(14), PX_PATTERN_BYTES), 0);
         }},
        {99, 5, {0.5f, 0.5f, 0.5f, 0.5f}, 9,
         [](const RECT_STRUCT& r, const ELEMENT_ATTR_STRUCT& a) {
             // 2 is makeRect's width; code 99 leaves the record as made.
             EXPECT_EQ(r.lineWidth, 2.0f) << "unknown codes change nothing";
             EXPECT_EQ(r.lineStyle, 0);
             EXPECT_EQ(a.strokeSet, 0) << "but the attribute block is reset";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        ELEMENT_STRUCT* element = makeRect(0, 0, 10, 10);
        STICKY_STRUCT* const handles = element->handles;
        // Set before the edit so that case 99 can show the attribute block being reset.
        element->attr.strokeSet = 1;
        EDIT_VALUE_STRUCT value{};
        value.width = c.width;
        std::memcpy(value.color, c.color, sizeof value.color);
        value.value = c.value;
        // The phase does not matter to a style code.
        EXPECT_EQ(element->edit(element, element->handles, c.code, EDIT_DRAG, &value), 0);
        c.expect(*rectOf(element), element->attr);
        EXPECT_EQ(element->handles, handles) << "style codes do not rebuild the handles";
        EXPECT_EQ(element->editBackup, nullptr);
        freeElement(element);
    }
}

TEST(RectEdit, WrongElementsAreRefused)
{
    // A group has no rectangle record, so the rectangle functions return -1 for it, as rectSetAttr
    // does for null.
    ELEMENT_STRUCT* group = elementCreate(ELEMENT_GROUP);
    EDIT_VALUE_STRUCT value{};
    EXPECT_EQ(editRect(group, nullptr, EDIT_MOVE, EDIT_AT_ONCE, &value), -1);
    EXPECT_EQ(rectSetPickSticky(group), -1);
    EXPECT_EQ(rectSetAttr(nullptr), -1);
    freeElement(group);
}

// A handle that cannot be allocated leaves the element without handles;
// its summary and attribute block are still made.
TEST(RectHandles, BuilderSurvivesFailedAllocations)
{
    ELEMENT_STRUCT* element = makeRect(0, 0, 10, 10);
    // The lambda reports whether the build succeeded; the expected count of 10 equals the number
    // of handles the builder makes, and each failed allocation must log the given line.
    const int failures = modeltest::failEachAllocation(
        [element] {
            element->attr.visible = 0;
            const int built = element->setPickSticky(element);
            // The summary and attribute block are written whether or not the handle list was
            // built.
            EXPECT_EQ(element->attr.visible, 1);
            EXPECT_EQ(element->width, 10.0f);
            if (built != 0) {
                // A partly built list is not kept: a failed build leaves no handles at all.
                EXPECT_EQ(element->handles, nullptr);
            }
            return built == 0;
        },
        "createSticky: out of memory\n");
    EXPECT_EQ(failures, 10);
    freeElement(element);
}
