#pragma once
// Pointer input actions (kind ACTION_MOUSE): a click sets, increments or
// decrements a variable; a drag moves it with the pointer along x or y,
// relative to the element or in view units; a circular drag turns it like
// a knob. The value goes straight into the variable's buffer, marked dirty
// so that the next exchange passes it on.
#include "elements/element.h"

extern "C" {

// Pointer events.
enum { PX_EVENT_PRESS = 0, PX_EVENT_RELEASE = 1, PX_EVENT_MOVE = 7 };

// Runs the element's input actions of the button (0 left, 1 centre, 2
// right) for the event at (x, y) in view units: a press records the
// pointer and the value first, then press actions (on a press), release
// actions (on a release) and drags (on a press or a move) compute a value
// in the action's input units and store a + b x it in the variable's type,
// clamped into the output range when the action limits. A result that is
// not finite, and any value of a text variable, is not written. Returns 0.
int doActionInput(int event, int button, ELEMENT_STRUCT* element, float x, float y);

} // extern "C"
