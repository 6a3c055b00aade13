// Buttons, sliders and groups without GL: handles, attribute blocks, style
// codes, the slider's corner drag, and groups with their members' boxes,
// relative positions and forwarded edits.
#include "ShapeFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using shapes::at;
using shapes::buttonOf;
using shapes::circleOf;
using shapes::makeButton;
using shapes::makeCircle;
using shapes::makeGroup;
using shapes::makePoly;
using shapes::makeSlider;
using shapes::Owned;
using shapes::sliderOf;

namespace {

// ASSERT here returns only from this helper, so after a failure the calling test runs on.
void editAtOnce(ELEMENT_STRUCT* e, int code, EDIT_VALUE_STRUCT value)
{
    ASSERT_EQ(e->edit(e, e->handles, code, EDIT_AT_ONCE, &value), 0);
}

// Drags handle `id` by (dx, dy) through the three phases.
void drag(ELEMENT_STRUCT* e, int id, float dx, float dy)
{
    // The pointer is absolute: the handle's current position plus the offset. BEGIN and END get an
    // empty value, only DRAG carries the pointer, and the return values are not checked.
    const STICKY_STRUCT* handle = getSticky(e->handles, id);
    ASSERT_NE(handle, nullptr) << id;
    EDIT_VALUE_STRUCT pointer = at(handle->x + dx, handle->y + dy), none{};
    e->edit(e, e->handles, id, EDIT_BEGIN, &none);
    e->edit(e, e->handles, id, EDIT_DRAG, &pointer);
    e->edit(e, e->handles, id, EDIT_END, &none);
}

// Exact equality, used only where positions come from whole-number input.
struct Position {
    float x, y;
    bool operator==(const Position& o) const { return x == o.x && y == o.y; }
};

// Lets gtest print positions in failure messages.
std::ostream& operator<<(std::ostream& out, const Position& p)
{
    return out << "(" << p.x << ", " << p.y << ")";
}

// Positions in list order, the same order handleIds reports.
std::vector<Position> handlePositions(const STICKY_STRUCT* h)
{
    std::vector<Position> out;
    for (; h; h = h->next)
        out.push_back({h->x, h->y});
    return out;
}

} // namespace

// The rectangle's handles on the corners; a block of the face colour with
// no line, the stipple left as it was.
TEST(Button, HandlesAndAttributeBlock)
{
    Owned e(elementCreate(ELEMENT_BUTTON));
    // Non-default style set before the build shows which attributes setPickSticky overwrites and
    // which it keeps.
    e->attr.stippleFactor = 7;
    e->attr.stipplePattern = 0x1234;
    e->attr.lineStyle = 3;
    e->attr.stroke[1] = 0.5f;
    BUTTON_STRUCT* b = buttonOf(e);
    const float xs[4] = {10, 10, 110, 110}, ys[4] = {20, 70, 70, 20};
    std::memcpy(b->x, xs, sizeof xs);
    std::memcpy(b->y, ys, sizeof ys);
    ASSERT_EQ(e->setPickSticky(e), 0);
    EXPECT_EQ(shapes::handleIds(e->handles), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
    // The centre is the middle of the corners, (10 + 110) / 2 = 60 and (20 + 70) / 2 = 45; rx and
    // ry hold the corners relative to it, so corner 0 sits at 10 - 60 = -50 and corner 1 at 70 -
    // 45 = 25.
    EXPECT_EQ(e->x, 60.0f);
    EXPECT_EQ(e->y, 45.0f);
    EXPECT_EQ(b->rx[0], -50.0f);
    EXPECT_EQ(b->ry[1], 25.0f);
    EXPECT_EQ(e->attr.lineStyle, 0);
    EXPECT_EQ(e->attr.lineWidth, 0);
    EXPECT_EQ(e->attr.stroke[1], 0.0f);
    EXPECT_EQ(std::memcmp(e->attr.fill, b->faceColor, sizeof e->attr.fill), 0);
    EXPECT_EQ(e->attr.stippleFactor, 7) << "the stipple stays";
    EXPECT_EQ(e->attr.stipplePattern, 0x1234);
    EXPECT_EQ(e->attr.visible, 1);
    EXPECT_EQ(e->pick, nullptr);
}

// Style codes of the button and the slider; every code ends with SetAttr.
TEST(Bevel, StyleCodes)
{
    struct Expected {
        int code;
        float face[4], light[4], dark[4];
    };
    // Start colours are a black face, light grey 0.9 and dark grey 0.3, and the edit colour is
    // (0.25, 0.5, 0.75, 0.5). Code 23 sets the light colour's RGB and makes the dark colour that
    // RGB times 0.4, so 0.25, 0.5, 0.75 give 0.1, 0.2, 0.3. Code 24 changes none of the three.
    const Expected cases[] = {
        {22, {0.25f, 0.5f, 0.75f, 1}, {0.9f, 0.9f, 0.9f, 1}, {0.3f, 0.3f, 0.3f, 1}},
        {23, {0, 0, 0, 1}, {0.25f, 0.5f, 0.75f, 1}, {0.1f, 0.2f, 0.3f, 1}},
        {25, {0, 0, 0, 0.25f}, {0.9f, 0.9f, 0.9f, 1}, {0.3f, 0.3f, 0.3f, 1}},
        {26, {0, 0, 0, 1}, {0.9f, 0.9f, 0.9f, 0.25f}, {0.3f, 0.3f, 0.3f, 0.25f}},
        {24, {0, 0, 0, 1}, {0.9f, 0.9f, 0.9f, 1}, {0.3f, 0.3f, 0.3f, 1}},
    };
    // Each row gets a fresh element, so one code's result never feeds the next.
    for (int type : {ELEMENT_BUTTON, ELEMENT_SLIDER}) {
        for (const Expected& c : cases) {
            Owned e(type == ELEMENT_BUTTON ? makeButton(0, 0, 10, 10) : makeSlider(0, 0, 10, 10));
            float* face = type == ELEMENT_BUTTON ? buttonOf(e)->faceColor : sliderOf(e)->faceColor;
            float* light = type == ELEMENT_BUTTON ? buttonOf(e)->lightColor : sliderOf(e)->lightColor;
            float* dark = type == ELEMENT_BUTTON ? buttonOf(e)->darkColor : sliderOf(e)->darkColor;
            const float black[4] = {0, 0, 0, 1}, grey90[4] = {0.9f, 0.9f, 0.9f, 1}, grey30[4] = {0.3f, 0.3f, 0.3f, 1};
            std::memcpy(face, black, sizeof black);
            std::memcpy(light, grey90, sizeof grey90);
            std::memcpy(dark, grey30, sizeof grey30);
            // Set beforehand so the check after the edit shows SetAttr cleared it.
            e->attr.fillSet = 1;
            EDIT_VALUE_STRUCT value{};
            const float colour[4] = {0.25f, 0.5f, 0.75f, 0.5f};
            std::memcpy(value.color, colour, sizeof colour);
            EXPECT_EQ(e->edit(e, e->handles, c.code, 0, &value), 0);
            for (int i = 0; i < 4; ++i) {
                EXPECT_FLOAT_EQ(face[i], c.face[i]) << type << " code " << c.code << " face " << i;
                EXPECT_FLOAT_EQ(light[i], c.light[i]) << type << " code " << c.code << " light " << i;
                EXPECT_FLOAT_EQ(dark[i], c.dark[i]) << type << " code " << c.code << " dark " << i;
                EXPECT_EQ(e->attr.fill[i], face[i]) << "SetAttr after code " << c.code;
            }
            EXPECT_EQ(e->attr.fillSet, 0);
        }
    }
    Owned button(makeButton(0, 0, 10, 10));
    EDIT_VALUE_STRUCT white{};
    white.color[0] = white.color[1] = white.color[2] = 1;
    // White light: red becomes 1 and the dark blue 1 x 0.4 = 0.4.
    button->edit(button, button->handles, 23, 0, &white);
    EXPECT_FLOAT_EQ(buttonOf(button)->lightColor[0], 1.0f);
    EXPECT_FLOAT_EQ(buttonOf(button)->darkColor[2], 0.4f);
}

TEST(Button, CornersEditAsTheRectangles)
{
    Owned e(makeButton(10, 20, 50, 40));
    editAtOnce(e, 14, {});
    const BUTTON_STRUCT* b = buttonOf(e);
    // Corners x 10, 10, 50, 50 mirrored about the centre 30 give 50, 50, 10, 10.
    EXPECT_EQ(std::vector<float>(b->x, b->x + 4), (std::vector<float>{50, 50, 10, 10})) << "mirrored about x = 30";
    // Handle 9 moves the whole button: y 20..40 becomes 15..35 and the centre x goes from 30 to
    // 35.
    drag(e, 9, 5, -5);
    EXPECT_EQ(std::vector<float>(b->y, b->y + 4), (std::vector<float>{15, 35, 35, 15}));
    EXPECT_EQ(e->x, 35.0f);
}

TEST(Slider, HandlesAboutItsCentre)
{
    // x and y are the centre: width 20 and height 100 give the box 40..60 by 50..150. Handles 1 to
    // 8 run from the top left clockwise round the box, 9 is the centre, and 0 is the bottom-left
    // corner with the size in dx and dy.
    Owned e(makeSlider(50, 100, 20, 100));
    EXPECT_EQ(shapes::handleIds(e->handles), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
    const std::vector<Position> expected = {{40, 150}, {50, 150}, {60, 150}, {60, 100}, {60, 50},
                                            {50, 50},  {40, 50},  {40, 100}, {50, 100}, {40, 50}};
    EXPECT_EQ(handlePositions(e->handles), expected);
    const STICKY_STRUCT* outline = getSticky(e->handles, 0);
    EXPECT_EQ(outline->dx, 20.0f);
    EXPECT_EQ(outline->dy, 100.0f);
    const float box[4] = {40, 50, 60, 150};
    EXPECT_EQ(std::memcmp(e->box, box, sizeof box), 0);
    EXPECT_EQ(e->x, 50.0f);
    EXPECT_EQ(e->anchorY, 100.0f);
    EXPECT_EQ(e->height, 100.0f);
    EXPECT_EQ(std::memcmp(e->attr.fill, sliderOf(e)->faceColor, sizeof e->attr.fill), 0);
}

// The centre and the top-right corner are mapped; the size follows the
// corner, so a corner drag against the opposite corner moves the centre
// half as far.
TEST(Slider, CornerDragMovesTheCentreHalfway)
{
    struct Case {
        const char* what;
        int handle;
        float dx, dy;
        float x, y, width, height;
    };
    // Top right by (+10, +10): the corner goes from (60, 150) to (70, 160) while (40, 50) stays,
    // giving 30 x 110 about (55, 105). The last case pulls the corner's x from 60 to 30, past the
    // left side at 40, so the box is 30..40: width 10 about x 35.
    const Case cases[] = {
        {"top right by (+10, +10)", 3, 10, 10, 55, 105, 30, 110},
        {"bottom left by (-10, -10)", 7, -10, -10, 45, 95, 30, 110},
        {"top side up by 10", 2, 0, 10, 50, 105, 20, 110},
        {"left side in by 4", 8, 4, 0, 52, 100, 16, 100},
        {"move", 9, -7, 3, 43, 103, 20, 100},
        {"top right past the opposite corner", 3, -30, 0, 35, 100, 10, 100},
    };
    for (const Case& c : cases) {
        Owned e(makeSlider(50, 100, 20, 100));
        drag(e, c.handle, c.dx, c.dy);
        const SLIDER_STRUCT* s = sliderOf(e);
        EXPECT_FLOAT_EQ(s->x, c.x) << c.what;
        EXPECT_FLOAT_EQ(s->y, c.y) << c.what;
        EXPECT_FLOAT_EQ(s->width, c.width) << c.what;
        EXPECT_FLOAT_EQ(s->height, c.height) << c.what;
        // After END the handles have been rebuilt and no edit backup is left behind.
        EXPECT_EQ(e->x, s->x) << c.what << ": the handles follow";
        EXPECT_EQ(e->editBackup, nullptr);
    }
    Owned e(makeSlider(50, 100, 20, 100));
    editAtOnce(e, 14, {});
    // The mirror is about the slider's own centre, so centre and size are unchanged.
    EXPECT_EQ(sliderOf(e)->width, 20.0f) << "a mirror keeps the size positive";
    EXPECT_EQ(sliderOf(e)->x, 50.0f);
}

// The group's box is the union of its members' boxes; members sit
// relative to its centre, nested groups to their own.
TEST(Group, BoxesOfMembers)
{
    ELEMENT_STRUCT* left = makeButton(0, 0, 20, 10);
    ELEMENT_STRUCT* circle = makeCircle(60, 30, 10, 10);
    ELEMENT_STRUCT* inner = makeGroup({left, circle});
    ELEMENT_STRUCT* slider = makeSlider(100, -20, 10, 40);
    Owned outer(makeGroup({inner, slider}));

    // Inner members: button 0..20 x 0..10 and circle 50..70 x 20..40 give 0..70 x 0..40 about (35,
    // 20). The slider adds 95..105 x -40..0, so the outer box is 0..105 x -40..40 about (52.5, 0).
    const float innerBox[4] = {0, 0, 70, 40};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(inner->box[i], innerBox[i], 0.01) << i;
    EXPECT_NEAR(outer->box[0], 0, 0.01);
    EXPECT_NEAR(outer->box[1], -40, 0.01);
    EXPECT_NEAR(outer->box[2], 105, 0.01);
    EXPECT_NEAR(outer->box[3], 40, 0.01);
    EXPECT_NEAR(outer->x, 52.5, 0.01);
    EXPECT_NEAR(outer->y, 0, 0.01);
    EXPECT_EQ(outer->pickMode, 0);
    // Unlike the button and slider, a group lists handle 9 first.
    EXPECT_EQ(shapes::handleIds(outer->handles), (std::vector<int>{9, 1, 2, 3, 4, 5, 6, 7, 8, 0}));
    EXPECT_EQ(getSticky(outer->handles, 9)->kind, 3);

    // Relative to the group that holds each; boxes and anchors stay absolute.
    EXPECT_NEAR(inner->x, 35 - 52.5, 0.01);
    EXPECT_NEAR(inner->y, 20, 0.01);
    EXPECT_NEAR(slider->x, 100 - 52.5, 0.01);
    EXPECT_NEAR(left->x, 10 - 35, 0.01);
    EXPECT_NEAR(circle->x, 60 - 35, 0.01);
    EXPECT_NEAR(circle->y, 30 - 20, 0.01);
    EXPECT_NEAR(circle->anchorX, 60, 0.01);
    EXPECT_NEAR(circle->box[2], 70, 0.01);

    // Building again gives the same: nothing is made relative twice.
    outer->setPickSticky(outer);
    EXPECT_NEAR(left->x, 10 - 35, 0.01);
    EXPECT_NEAR(inner->x, 35 - 52.5, 0.01);

    // The group copies no style: the alphas are 1 for its members to inherit.
    outer->attr.fillSet = 1;
    outer->setPickSticky(outer);
    EXPECT_EQ(outer->attr.fillSet, 0);
    EXPECT_EQ(outer->attr.stroke[3], 1.0f);
    EXPECT_EQ(outer->attr.fill[3], 1.0f);
    EXPECT_EQ(outer->attr.visible, 1);
}

TEST(Group, EmptyAndThinGroups)
{
    Owned empty(makeGroup({}));
    // With no members the box stays all zero and all ten handles sit at the origin.
    for (float v : empty->box)
        EXPECT_EQ(v, 0.0f);
    for (const Position& p : handlePositions(empty->handles))
        EXPECT_EQ(p, (Position{0, 0})) << "every handle at the origin";
    EXPECT_EQ(shapes::handleIds(empty->handles).size(), 10u);

    // One horizontal polyline: no height, picked along its segment.
    Owned thin(makeGroup({makePoly(ELEMENT_POLYLINE, {{0, 5}, {40, 5}})}));
    EXPECT_EQ(thin->height, 0.0f);
    EXPECT_EQ(thin->pickMode, 1);
    const float line[4] = {0, 5, 40, 5};
    EXPECT_EQ(std::memcmp(thin->pickLine, line, sizeof line), 0);

    // Width 0.5 is picked as a line and width 1 as a box.
    Owned narrow(makeGroup({makeButton(0, 0, 0.5f, 30)}));
    EXPECT_EQ(narrow->pickMode, 1) << "narrower than one unit";
    Owned wide(makeGroup({makeButton(0, 0, 1, 1)}));
    EXPECT_EQ(wide->pickMode, 0);
}

// A moved group moves every member by the same amount; their relative
// positions stay.
TEST(Group, MovedGroupKeepsItsMembersRelativePositions)
{
    ELEMENT_STRUCT* button = makeButton(0, 0, 20, 10);
    ELEMENT_STRUCT* circle = makeCircle(60, 30, 10, 10);
    ELEMENT_STRUCT* path = makePoly(ELEMENT_POLYLINE, {{10, 40}, {30, 50}});
    Owned group(makeGroup({button, circle, path}));
    const std::vector<Position> before = {{button->x, button->y}, {circle->x, circle->y}, {path->x, path->y}};
    const float gx = group->x, gy = group->y;
    const STICKY_STRUCT* centre = getSticky(group->handles, 9);
    // The centre handle is moved by (+15, -7) in one step.
    editAtOnce(group, 9, at(centre->x + 15, centre->y - 7));
    EXPECT_FLOAT_EQ(group->x, gx + 15);
    EXPECT_FLOAT_EQ(group->y, gy - 7);
    const std::vector<Position> after = {{button->x, button->y}, {circle->x, circle->y}, {path->x, path->y}};
    for (size_t i = 0; i < before.size(); ++i) {
        // Members' positions are relative to the group's centre, so they stay put; their own
        // coordinates move instead: circle centre 60 + 15 = 75, button corner 0 + 15 = 15, first
        // path point 40 - 7 = 33.
        EXPECT_NEAR(after[i].x, before[i].x, 1e-4) << i;
        EXPECT_NEAR(after[i].y, before[i].y, 1e-4) << i;
    }
    EXPECT_FLOAT_EQ(circleOf(circle)->cx, 75);
    EXPECT_FLOAT_EQ(buttonOf(button)->x[0], 15);
    EXPECT_FLOAT_EQ(shapes::polyOf(path)->points->y, 33);
    for (ELEMENT_STRUCT* member : {button, circle, path})
        EXPECT_EQ(member->editBackup, nullptr);
}

// Every member is edited about the group's handles: a mirror turns the
// members about the group's centre; a style code reaches every member.
TEST(Group, EditsReachEveryMemberAboutTheGroupsHandles)
{
    ELEMENT_STRUCT* button = makeButton(0, 0, 20, 10);
    ELEMENT_STRUCT* circle = makeCircle(90, 5, 10, 10, {1, 0.5f, 0, 1});
    Owned group(makeGroup({button, circle}));
    const float cx = group->x;
    // A mirror about the group's centre x takes each x to 2 * cx - x: the circle's centre 90 goes
    // to 2 * cx - 90 and the button's corner 0 goes to 2 * cx. The circle's matrix row is negated,
    // so 1 and 0.5 become -1 and -0.5.
    editAtOnce(group, 14, {});
    EXPECT_NEAR(circleOf(circle)->cx, 2 * cx - 90, 1e-3);
    EXPECT_NEAR(circleOf(circle)->matrix[0], -1, 1e-5);
    EXPECT_NEAR(circleOf(circle)->matrix[1], -0.5, 1e-5);
    EXPECT_NEAR(buttonOf(button)->x[0], 2 * cx, 1e-3);
    EXPECT_NEAR(group->x, cx, 1e-3) << "the group's box is the mirror of itself";

    EDIT_VALUE_STRUCT colour{};
    colour.value = 1;
    colour.color[0] = 0.5f;
    // The style code is forwarded to each member, reaching the circle's fill colour, the button's
    // face colour and the circle's attribute block.
    EXPECT_EQ(group->edit(group, group->handles, 22, 0, &colour), 0);
    EXPECT_EQ(circleOf(circle)->fillColor[0], 0.5f);
    EXPECT_EQ(buttonOf(button)->faceColor[0], 0.5f);
    EXPECT_EQ(circle->attr.fill[0], 0.5f);
}
