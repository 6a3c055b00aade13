#pragma once
// The action interpreter. In run mode the render traversal calls doAction
// for an element right before drawing it, inside the element's matrix push
// with the origin at its centre: each action turns its variable's value
// into a GL transform (move, scale, turn), a change of the attribute block
// (colours, line width and style, visibility, blink, text, arc end) or a
// new fill level of a polygon. Transforms last the frame; attribute changes
// last until the next reset of the block.
#include "elements/element.h"

extern "C" {

// Runs the element's actions in list order: the pick matrix is reset to
// the identity and collects the translations; unless `halt` is set, each
// action first copies its variable's value into its snapshot (the
// variable's own width), and it reads the snapshot through its filter at
// 0.1 s per frame. Graph and input actions change nothing here. Needs the
// GL context of the drawing. Returns 0, or -1 for NULL.
int doAction(ELEMENT_STRUCT* element, int halt);

// The action's input after its filter: `which` 0 reads the snapshot, 1 the
// live first value, 2 the live second value (with a filter state of its
// own); `dt` is the filter's time step in seconds. 0 without a buffer, and
// for a text or a code that is no value type. Time filter: the value is
// taken when the summed steps exceed filterTime and held in between; pt1:
// a first-order lag of time constant filterTime; unknown filters give 0.
double getActionFloatData(ACTION_STRUCT* action, int which, float dt);

// A GL translation by the pivot's offset from the element's centre (half
// widths and heights), positive for direction 0, negative otherwise; none
// for pivot 0 and codes above 8. Returns 0.
int objMove(ELEMENT_STRUCT* element, int pivot, int direction);

// Sets `visible` and `visibleSet` in the attribute block of the element
// and of all its members at any depth.
void setVisible(ELEMENT_STRUCT* element, int visible);

} // extern "C"

// The threshold that applies to y: the last of the list whose low is below
// y, or the first when none is (also for a y that is not a number). NULL
// for an empty list.
TH_STRUCT* pxiSelectThreshold(TH_STRUCT* list, double y);

// y held within the action's limits (scale b0 and b1, either order) when
// the action is limited; y itself otherwise.
double pxiLimitValue(const ACTION_STRUCT* action, double y);
