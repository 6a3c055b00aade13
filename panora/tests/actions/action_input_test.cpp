// Pointer input actions: event sequences on an element against the values
// they store in the variable and its dirty flag.
#include "actions/actionInput.h"

#include "ActionRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace actiontest;

namespace {

// One pointer event: kind is a press, release or move code (any other number is ignored), button 0
// is the button the action answers, and x and y are in view units.
struct Event {
    int kind, button;
    float x, y;
    double expected; // the variable's value afterwards
};

// An action's pointer settings, the variable's value before the first event, and the events fed to
// it in order.
struct Case {
    const char* name;
    int mouseAction, mode, noLoop;
    float min, max, inc;
    double start; // the variable's value before the first event
    std::vector<Event> events;
};

// Short names keep each table row on one line.
constexpr int P = PX_EVENT_PRESS, R = PX_EVENT_RELEASE, M = PX_EVENT_MOVE;

// The element is a 100 x 40 rectangle centred at (50, 20); scale identity.
const Case kCases[] = {
    {"movex set: left edge min, right edge max", MOUSE_MOVE_X, MOUSE_MODE_SET, 0, 0, 10, 1, 3,
     {{P, 0, 0, 20, 0}, {M, 0, 50, 20, 5}, {M, 0, 100, 20, 10}, {M, 0, 75, 0, 7.5}}},
    {"movex inc adds 2 dx / w from the press and wraps once", MOUSE_MOVE_X, MOUSE_MODE_INC, 0, 0, 10, 1, 9,
     {{P, 0, 50, 20, 9}, {M, 0, 170, 20, 1.4}, {M, 0, 60, 20, 9.2}}},
    {"movex inc clamps without looping", MOUSE_MOVE_X, MOUSE_MODE_INC, 1, 0, 10, 1, 9,
     {{P, 0, 50, 20, 9}, {M, 0, 170, 20, 10}, {M, 0, -500, 20, 0}}},
    {"movey set: bottom edge min, top edge max", MOUSE_MOVE_Y, MOUSE_MODE_SET, 0, -1, 1, 1, 0,
     {{P, 0, 10, 0, -1}, {M, 0, 10, 40, 1}, {M, 0, 10, 30, 0.5}}},
    {"movexabs set writes the pointer", MOUSE_MOVE_X_ABS, MOUSE_MODE_SET, 0, 0, 1, 1, 0,
     {{P, 0, 12.5f, 3, 12.5}, {M, 0, -4, 3, -4}}},
    {"moveyabs dec follows the drag from the press value", MOUSE_MOVE_Y_ABS, MOUSE_MODE_DEC, 0, 0, 100, 1, 40,
     {{P, 0, 0, 10, 40}, {M, 0, 0, 35, 65}, {M, 0, 0, 80, 10}, {M, 0, 0, -50, 80}}},
    {"inc cycles through the range", MOUSE_PRESS, MOUSE_MODE_INC, 0, 0, 3, 1, 0,
     {{P, 0, 1, 1, 1}, {R, 0, 1, 1, 1}, {P, 0, 1, 1, 2}, {P, 0, 1, 1, 3}, {P, 0, 1, 1, 0}}},
    {"inc stops at the end without looping", MOUSE_PRESS, MOUSE_MODE_INC, 1, 0, 3, 1, 2,
     {{P, 0, 1, 1, 3}, {P, 0, 1, 1, 3}}},
    {"dec wraps to the top", MOUSE_PRESS, MOUSE_MODE_DEC, 0, 0, 3, 1, 1,
     {{P, 0, 1, 1, 0}, {P, 0, 1, 1, 3}}},
    {"set on release only", MOUSE_RELEASE, MOUSE_MODE_SET, 0, 0, 1, 0.25f, 7,
     {{P, 0, 1, 1, 7}, {M, 0, 2, 2, 7}, {R, 0, 1, 1, 0.25}}},
    {"other buttons and event kinds do nothing", MOUSE_PRESS, MOUSE_MODE_SET, 0, 0, 1, 0.5f, 7,
     {{P, 1, 1, 1, 7}, {P, 2, 1, 1, 7}, {3, 0, 1, 1, 7}, {M, 0, 1, 1, 7}, {P, 0, 1, 1, 0.5}}},
    {"rotate set: right 90, below 180, left 270", MOUSE_ROTATE, MOUSE_MODE_SET, 0, 0, 360, 1, 0,
     {{P, 0, 150, 20, 90}, {M, 0, 50, -80, 180}, {M, 0, -50, 20, 270}, {M, 0, 50, 120, 0}}},
    {"rotate set clamps into the range", MOUSE_ROTATE, MOUSE_MODE_SET, 0, 100, 200, 1, 0,
     {{P, 0, 150, 20, 100}, {M, 0, -50, 20, 200}}},
    // 350 degrees to 10 degrees is a step of +20, not -340.
    {"relative rotate across north", MOUSE_ROTATE, MOUSE_MODE_INC, 0, 0, 360, 1, 100,
     {{P, 0, 50 - 100 * 0.17364818f, 20 + 100 * 0.98480775f, 100},
      {M, 0, 50 + 100 * 0.17364818f, 20 + 100 * 0.98480775f, 120},
      {M, 0, 50 - 100 * 0.17364818f, 20 + 100 * 0.98480775f, 100}}},
    {"relative rotate wraps past the end", MOUSE_ROTATE, MOUSE_MODE_INC, 0, 0, 360, 1, 350,
     {{P, 0, 50, 120, 350}, {M, 0, 150, 20, 80}}},
    {"relative rotate clamps without looping", MOUSE_ROTATE, MOUSE_MODE_DEC, 1, 0, 360, 1, 350,
     {{P, 0, 50, 120, 350}, {M, 0, 150, 20, 360}}},
};

} // namespace

// Worked row "movex inc": the press at 50 keeps 9. The move to 170 is dx = 120 on a width of 100,
// so 9 + 2 x 120 / 100 = 11.4, which wraps once past 10 to 1.4. The move to 60 gives 9 + 0.2 =
// 9.2, so each move counts from the press and not from the previous move.
TEST(PointerInput, EventSequencesWriteTheVariable)
{
    // Rotation angles run clockwise from straight up about the element's centre, with y growing
    // upwards. (150, 20) lies right of (50, 20) and reads 90; (50, -80) lies below it and reads
    // 180. In the relative case the pointer goes from 350 to 10 degrees, so 100 becomes 120 and
    // then returns to 100.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A fresh rig per case keeps bound variables and per-action pointer state from carrying
        // over between cases.
        Rig rig;
        VARIABLE_STRUCT* v = rig.variable("knob", PX_VALUE_DOUBLE);
        ELEMENT_STRUCT* e = rig.element(ELEMENT_RECT);
        ACTION_STRUCT* a = rig.action(e, ACTION_MOUSE, "knob");
        a->mouseAction = c.mouseAction;
        a->mouseMode = c.mode;
        a->mouseNoLoop = c.noLoop;
        a->mouseMin = c.min;
        a->mouseMax = c.max;
        a->mouseInc = c.inc;
        // A 100 x 40 box centred at (50, 20).
        e->x = 50;
        e->y = 20;
        e->width = 100;
        e->height = 40;
        rig.bind();
        put(v, c.start);
        for (size_t i = 0; i < c.events.size(); ++i) {
            const Event& ev = c.events[i];
            // The value before the event decides the expected flag: 1 exactly when this event
            // changed the value.
            const double before = get<double>(v);
            // Cleared before each event so that a flag left by an earlier event cannot pass for
            // this one.
            v->dirty = 0;
            // doActionInput returns 0 for every event here, including the ignored buttons and
            // event kinds.
            EXPECT_EQ(doActionInput(ev.kind, ev.button, e, ev.x, ev.y), 0);
            // The tolerance absorbs float rounding in results such as 2 x 120 / 100 worked out
            // from float coordinates.
            EXPECT_NEAR(get<double>(v), ev.expected, 1e-4) << "after event " << i;
            EXPECT_EQ(v->dirty, get<double>(v) != before ? 1 : 0) << "dirty after event " << i;
        }
    }
}

TEST(PointerInput, ValuesAreStoredInTheVariablesType)
{
    // A set press writes a + b x mouseInc, computed in double precision.
    struct TypeCase {
        int type;
        float a, b, inc;
        // Expected bytes of the stored value in host byte order, exactly as wide as the type.
        std::vector<uint8_t> bytes;
    };
    // Copies a value's object representation, so the expectation is compared the same way as the
    // variable's raw bytes.
    auto bytesOf = [](auto value) {
        std::vector<uint8_t> bytes(sizeof value);
        std::memcpy(bytes.data(), &value, sizeof value);
        return bytes;
    };
    // Worked rows: 300 + 0.9 truncates to 300 and wraps to 44 in int8. -1.5 truncates to -1, which
    // is 255 in uint8. 40000 wraps to -25536 in int16. -7.9 truncates toward zero to -7. 1e12
    // saturates at the int32 maximum. 2^32 + 1 wraps to 1 in uint32.
    const TypeCase cases[] = {
        {PX_VALUE_FLOAT, 0, 1, 2.5f, bytesOf(2.5f)},
        {PX_VALUE_DOUBLE, 0.25f, 1, 0.125f, bytesOf(0.375)},
        {PX_VALUE_INT8, 300, 1, 0.9f, bytesOf(int8_t{44})},
        {PX_VALUE_UINT8, 0, 1, -1.5f, bytesOf(uint8_t{255})},
        {PX_VALUE_INT16, 40000, 1, 0, bytesOf(int16_t{-25536})},
        {PX_VALUE_UINT16, 65537, 1, 0, bytesOf(uint16_t{1})},
        {PX_VALUE_INT32, -7, 1, -0.9f, bytesOf(int32_t{-7})},
        {PX_VALUE_INT32, 1e12f, 1, 0, bytesOf(int32_t{2147483647})},
        {PX_VALUE_UINT32, 4294967296.0f, 1, 1, bytesOf(uint32_t{1})},
        {PX_VALUE_INT64, -4398046511104.0f, 1, -0.5f, bytesOf(int64_t{-4398046511104})},
        // 2^63 + 2048, which only the unsigned 64-bit conversion keeps.
        {PX_VALUE_UINT64, 9223372036854775808.0f, 2048, 1, bytesOf(uint64_t{9223372036854777856ull})},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " a " << c.a);
        Rig rig;
        VARIABLE_STRUCT* v = rig.variable("v", c.type);
        ELEMENT_STRUCT* e = rig.element(ELEMENT_RECT);
        ACTION_STRUCT* a = rig.action(e, ACTION_MOUSE, "v");
        rig.bind();
        // Binding derives a and b from the scale, as the limit test shows for b, so they are set
        // only after bind.
        a->a = c.a;
        a->b = c.b;
        a->mouseInc = c.inc;
        // With the other pointer fields at their defaults, a button-0 press stores the result in
        // the variable's type.
        doActionInput(P, 0, e, 0, 0);
        const auto* bytes = static_cast<const uint8_t*>(v->value);
        // Only as many bytes as the type holds are compared.
        EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + c.bytes.size()), c.bytes);
        EXPECT_EQ(v->dirty, 1);
    }
}

TEST(PointerInput, DirtyOnlyOnChangeAndNeverForBadResults)
{
    Rig rig;
    VARIABLE_STRUCT* v = rig.variable("v", PX_VALUE_FLOAT);
    // A second action on the same element targets a string variable, so one press reaches both
    // actions and only the number may change.
    VARIABLE_STRUCT* text = rig.variable("t", PX_VALUE_STRING);
    ELEMENT_STRUCT* e = rig.element(ELEMENT_RECT);
    ACTION_STRUCT* a = rig.action(e, ACTION_MOUSE, "v");
    ACTION_STRUCT* onText = rig.action(e, ACTION_MOUSE, "t");
    // After binding the default scale gives a = 0 and b = 1, so a press stores 0 + 1 x 0.5 = 0.5.
    a->mouseInc = onText->mouseInc = 0.5f;
    rig.bind();
    putText(text, "keep");

    doActionInput(P, 0, e, 0, 0);
    EXPECT_EQ(get<float>(v), 0.5f);
    EXPECT_EQ(v->dirty, 1);
    EXPECT_STREQ(static_cast<char*>(text->value), "keep") << "a text is never written";
    EXPECT_EQ(text->dirty, 0);

    v->dirty = 0;
    // The same press again writes the same 0.5.
    doActionInput(P, 0, e, 0, 0);
    EXPECT_EQ(v->dirty, 0) << "the same value again is no change";
    v->dirty = 1;
    doActionInput(P, 0, e, 0, 0);
    EXPECT_EQ(v->dirty, 1) << "an unchanged write leaves a pending flag";

    // A NaN held in the variable differs from every stored number.
    v->dirty = 0;
    put(v, NAN);
    doActionInput(P, 0, e, 0, 0);
    EXPECT_EQ(get<float>(v), 0.5f);
    EXPECT_EQ(v->dirty, 1);

    // Results that are not finite are not written.
    v->dirty = 0;
    // 0 + 1 x infinity is not finite and is not stored.
    a->mouseInc = INFINITY;
    doActionInput(P, 0, e, 0, 0);
    // Set back to 1 so that the next press fails only through a = NaN, which makes the sum NaN;
    // neither press stores, so 0.5 and a clear flag remain.
    a->mouseInc = 1;
    a->a = NAN;
    doActionInput(P, 0, e, 0, 0);
    EXPECT_EQ(get<float>(v), 0.5f);
    EXPECT_EQ(v->dirty, 0);
}

TEST(PointerInput, LimitClampsIntoTheOutputRange)
{
    Rig rig;
    VARIABLE_STRUCT* v = rig.variable("v", PX_VALUE_DOUBLE);
    ELEMENT_STRUCT* e = rig.element(ELEMENT_RECT);
    ACTION_STRUCT* a = rig.action(e, ACTION_MOUSE, "v");
    // Input 0..1 onto output 100..0 gives a = 100 and b = -100, so the stored value is 100 - 100 x
    // pointer x.
    scale(a, 0, 1, 100, 0);
    // The clamp applies to the output range whichever of its ends is larger, here 0..100.
    a->limit = 1;
    a->mouseAction = MOUSE_MOVE_X_ABS;
    rig.bind();
    ASSERT_FLOAT_EQ(a->b, -100.0f);
    doActionInput(P, 0, e, -0.3f, 0); // 100 - 100 x -0.3 = 130
    EXPECT_DOUBLE_EQ(get<double>(v), 100.0);
    // 100 - 100 x 2 = -100, which clamps to 0.
    doActionInput(M, 0, e, 2.0f, 0);
    EXPECT_DOUBLE_EQ(get<double>(v), 0.0);
    // Without the limit the same move stores the raw -100.
    a->limit = 0;
    doActionInput(M, 0, e, 2.0f, 0);
    EXPECT_DOUBLE_EQ(get<double>(v), -100.0);
}

TEST(PointerInput, MembersAreCentredThroughTheirGroups)
{
    Rig rig;
    VARIABLE_STRUCT* v = rig.variable("v", PX_VALUE_DOUBLE);
    ELEMENT_STRUCT* outer = rig.element(ELEMENT_GROUP);
    ELEMENT_STRUCT* inner = rig.element(ELEMENT_GROUP, outer);
    ELEMENT_STRUCT* e = rig.element(ELEMENT_RECT, inner);
    ACTION_STRUCT* a = rig.action(e, ACTION_MOUSE, "v");
    a->mouseAction = MOUSE_MOVE_X;
    a->mouseMax = 10;
    rig.bind();
    // The offsets add up through both groups: 100 + 20 + 5 = 125 is the member's centre in view
    // units.
    outer->x = 100;
    inner->x = 20;
    e->x = 5;
    e->width = 10;
    // A press at the centre of the 10-wide member lands in the middle of 0..10.
    doActionInput(P, 0, e, 125, 0);
    EXPECT_DOUBLE_EQ(get<double>(v), 5.0) << "at the member's centre in view units";
    // 130 is the member's right edge, which reads the top of the range.
    doActionInput(M, 0, e, 130, 0);
    EXPECT_DOUBLE_EQ(get<double>(v), 10.0);
}
