// Pointer events of a running view: which element a press picks, which
// element receives the moves and the release, and the conversion of window
// pixels to drawing units. Deliveries are recorded by this host program's
// doActionInput, which takes the place of the library's own (the runtime
// calls its exported functions through the dynamic linker).
#include "ViewTestSupport.h"

#include "view/PlexaViewImpl.h"
#include "view/pxQuery.h"
#include "view/pxWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace viewtest;

namespace {

// One call of doActionInput: the event kind and button, the element's name copied at delivery
// time, and the point in drawing units.
struct Delivery {
    int event, button;
    std::string element;
    float x, y;
};
// Shared by every case; Events::SetUp clears it, so each case sees only its own deliveries.
std::vector<Delivery> deliveries;

} // namespace

// It reads element->name, so every delivery must carry an element. It records each call and always
// returns 0.
extern "C" int doActionInput(int event, int button, ELEMENT_STRUCT* element, float x, float y)
{
    deliveries.push_back({event, button, element->name, x, y});
    return 0;
}

namespace {

// A pickable element as the interpreter leaves it after a frame: its pick
// transform the identity, a mouse action.
ELEMENT_STRUCT* clickable(ELEMENT_STRUCT* element, const char* name)
{
    std::snprintf(element->name, sizeof element->name, "%s", name);
    // The six floats are the pick transform. The GroupMembersAndSegments case writes
    // {1,0,100,0,1,0} to shift x by 100, so the third float holds the x offset.
    const float identity[6] = {1, 0, 0, 0, 1, 0};
    std::copy(identity, identity + 6, element->pickMatrix);
    // "V" is the variable that SetUp adds for every case.
    addAction(element, ACTION_MOUSE, "V");
    return element;
}

class Events : public testing::Test
{
protected:
    void SetUp() override
    {
        deliveries.clear();
        // Each case gets an internal source with the double variable V, which the mouse actions
        // from clickable refer to.
        addVariable(addSource(view.get(), INTERNAL_DATA), "V", PX_VALUE_DOUBLE);
    }
    void start()
    {
        // bind comes before pxViewStart, as at the end of a load. A failing start is reported as a
        // fatal failure, but it only ends this helper, not the case.
        bind(view.get());
        ASSERT_EQ(pxViewStart(view.get()), 0);
    }
    void event(int kind, float x, float y, int button = 0)
    {
        // The point goes to the pick dispatcher already in drawing units, at zoom 1. The kinds
        // used are 0 press, 1 release and 7 move, matching the mapping checked in
        // TheClassMapsButtonsAndKinds.
        EXPECT_EQ(pxiViewPickElementRun(view.get(), kind, button, x, y, 1.0f), 0);
    }
    std::vector<std::string> receivers() const
    {
        std::vector<std::string> all;
        // Each entry is the event number, a space and the element name, for example "7 left".
        for (const Delivery& d : deliveries)
            all.push_back(std::to_string(d.event) + " " + d.element);
        return all;
    }

    // A black 200 by 100 view at the origin, built fresh for every case.
    ViewPtr view = makeView(0, 0, 200, 100);
};

} // namespace

TEST_F(Events, ThePressedElementReceivesMovesAndRelease)
{
    append(view.get(), clickable(filledRect(0, 0, 50, 50, {1, 1, 1}), "left"));
    append(view.get(), clickable(filledRect(100, 0, 150, 50, {1, 1, 1}), "right"));
    start();
    event(0, 10, 10);
    event(7, 120, 10); // moved off, onto "right"
    event(1, 120, 10); // released there
    event(7, 130, 20); // now the element under the release point
    event(7, 60, 20);
    // Once "left" is pressed it keeps receiving events, even at 120,10 over "right". Only after
    // the release does a move go to the element under the point.
    EXPECT_EQ(receivers(), (std::vector<std::string>{"0 left", "7 left", "1 left", "7 right", "7 right"}));
    // A move carries the pointer's own position, even though the point lies outside the element
    // that receives it.
    EXPECT_EQ(deliveries[1].x, 120.0f);
    EXPECT_EQ(view->oldEvent, 1);
}

TEST_F(Events, APressOutsideEverythingPicksNothingUntilARelease)
{
    append(view.get(), clickable(filledRect(0, 0, 50, 50, {1, 1, 1}), "box"));
    start();
    event(0, 180, 90);
    // After a press on empty space nothing is held, and oldEvent stays 0, not the press kind.
    EXPECT_EQ(view->picked, nullptr);
    EXPECT_EQ(view->oldEvent, 0);
    event(0, 10, 10); // a second press does not pick again
    event(7, 10, 10);
    EXPECT_TRUE(deliveries.empty());
    event(1, 10, 10); // the release picks for what follows
    event(7, 12, 12);
    EXPECT_EQ(receivers(), (std::vector<std::string>{"7 box"}));
}

TEST_F(Events, WhichElementAPressPicks)
{
    ELEMENT_STRUCT* under = append(view.get(), clickable(filledRect(0, 0, 50, 50, {1, 1, 1}), "under"));
    ELEMENT_STRUCT* over = append(view.get(), clickable(filledRect(20, 20, 60, 60, {1, 1, 1}), "over"));
    append(view.get(), named(filledRect(0, 0, 200, 100, {1, 1, 1}), "no mouse action"));
    start();
    // The full-view rectangle also covers 30,30 and comes last, yet it is passed over because it
    // has no mouse action.
    EXPECT_EQ(pxiPickElementRun(view->elements, 30, 30, 1), over) << "later in the list: on top";

    // Hidden by an action: picked only with a mouse action active while hidden.
    over->attr.visible = 0;
    // visible 0 together with visibleSet 1 is the state an action leaves when it hides an element.
    over->attr.visibleSet = 1;
    over->actions->mouseHiddenActive = 0;
    EXPECT_EQ(pxiPickElementRun(view->elements, 30, 30, 1), under);
    over->actions->mouseHiddenActive = 1;
    EXPECT_EQ(pxiPickElementRun(view->elements, 30, 30, 1), over);
    over->attr.visibleSet = 0;
    over->actions->mouseHiddenActive = 0;
    EXPECT_EQ(pxiPickElementRun(view->elements, 30, 30, 1), over) << "never hidden by an action";
}

TEST_F(Events, GroupMembersAndSegments)
{
    ELEMENT_STRUCT* member = clickable(filledRect(0, 0, 20, 20, {1, 1, 1}), "member");
    ELEMENT_STRUCT* g = append(view.get(), group({member}));
    const float moved[6] = {1, 0, 100, 0, 1, 0}; // the group moved 100 to the right
    std::copy(moved, moved + 6, g->pickMatrix);
    start();
    // At 110,10 the group's transform takes the point to 10,10 on the member. The untransformed
    // 10,10 hits nothing.
    EXPECT_EQ(pxiPickElementRun(view->elements, 110, 10, 1), member);
    EXPECT_EQ(pxiPickElementRun(view->elements, 10, 10, 1), nullptr);
    // clickable writes the identity into pickMatrix, so the shift is copied in again afterwards.
    clickable(g, "group");
    std::copy(moved, moved + 6, g->pickMatrix);
    EXPECT_EQ(pxiPickElementRun(view->elements, 110, 10, 1), g) << "a group that counts wins over its member";

    ELEMENT_STRUCT* line = append(view.get(), elementCreate(ELEMENT_LINE));
    line->pickMode = 1;
    // The segment runs from (0,80) to (100,80). The tolerance is 5 divided by the zoom: at zoom 2
    // it is 2.5, so 82.4 hits and 82.6 misses.
    const float segment[4] = {0, 80, 100, 80};
    std::copy(segment, segment + 4, line->pickLine);
    clickable(line, "line");
    EXPECT_EQ(pxiPickElementRun(view->elements, 50, 82.4f, 2), line) << "within 2.5 units at zoom 2";
    EXPECT_EQ(pxiPickElementRun(view->elements, 50, 82.6f, 2), nullptr);
    EXPECT_EQ(pxiPickElementRun(view->elements, 50, 84.0f, 1), line) << "within 5 at zoom 1";
    EXPECT_EQ(pxiPickElementRun(view->elements, 101, 80, 1), nullptr) << "beyond its end";
}

TEST_F(Events, WindowPixelsBecomeDrawingUnits)
{
    append(view.get(), clickable(filledRect(0, 0, 200, 100, {1, 1, 1}), "all"));
    start();
    WINDOW_STRUCT* window = pxWindowCreate();
    window->height = 100;
    // The arguments after the view are button, then event kind. With a window height of 100, pixel
    // y 10 becomes 100 - 10 = 90.
    EXPECT_EQ(pxViewEvent(window, view.get(), 2, 0, 10, 10), 0);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].x, 10.0f);
    EXPECT_EQ(deliveries[0].y, 90.0f);
    EXPECT_EQ(deliveries[0].button, 2);

    view->posX = 20;
    view->posY = 10;
    view->header.x = 5;
    window->param.zoom = 2.0f;
    EXPECT_EQ(pxViewEvent(window, view.get(), 0, 7, 60, 30), 0);
    // Traced: x is (60 - 20) / 2 + 5 = 25 and y is (100 - 30 - 10) / 2 = 30. The view position is
    // subtracted, the zoom divides, and header.x is added to x only.
    EXPECT_EQ(deliveries[1].x, (60 - 20) / 2.0f + 5);
    EXPECT_EQ(deliveries[1].y, (100 - 30 - 10) / 2.0f);

    // The checks come in this order: null window or view gives -1, a window whose magic is wrong
    // gives -2, and a stopped view gives -3.
    EXPECT_EQ(pxViewEvent(nullptr, view.get(), 0, 0, 1, 1), -1);
    EXPECT_EQ(pxViewEvent(window, nullptr, 0, 0, 1, 1), -1);
    window->magic = 0;
    EXPECT_EQ(pxViewEvent(window, view.get(), 0, 0, 1, 1), -2);
    window->magic = PX_MAGIC_WINDOW;
    ASSERT_EQ(pxViewStop(view.get()), 0);
    EXPECT_EQ(pxViewEvent(window, view.get(), 0, 0, 1, 1), -3);
    pxFree(window);
}

TEST_F(Events, TheClassMapsButtonsAndKinds)
{
    append(view.get(), clickable(filledRect(0, 0, 200, 100, {1, 1, 1}), "all"));
    bind(view.get());
    Plexa2D::PlexaViewImpl panel;
    // release gives up the ViewPtr's ownership, so its deleter does not run for this view.
    panel.useView(view.release());
    panel.setEvent(Plexa2D::BUTTON_LEFT, Plexa2D::EVENT_PRESS, 5, 5);
    EXPECT_TRUE(deliveries.empty()) << "a stopped view takes no events";
    ASSERT_TRUE(panel.startView(false));
    panel.setEvent(Plexa2D::BUTTON_RIGHT, Plexa2D::EVENT_PRESS, 5, 6);
    panel.setEvent(Plexa2D::BUTTON_CENTER, Plexa2D::EVENT_MOVE, 7, 8);
    panel.setEvent(static_cast<Plexa2D::eMouseButton>(9), Plexa2D::EVENT_RELEASE, 9, 10);
    // A right button maps to 2, center to 1, and an unknown value such as 9 to 0. Press, move and
    // release map to 0, 7 and 1.
    ASSERT_EQ(deliveries.size(), 3u);
    EXPECT_EQ(deliveries[0].event, 0);
    EXPECT_EQ(deliveries[0].button, 2);
    EXPECT_EQ(deliveries[1].event, 7);
    EXPECT_EQ(deliveries[1].button, 1);
    EXPECT_EQ(deliveries[2].event, 1);
    EXPECT_EQ(deliveries[2].button, 0);
    EXPECT_EQ(deliveries[2].x, 9.0f) << "drawing units as given";
}
