/*
 * Turns pointer events on an element into writes to the variables bound to its mouse actions.
 * doActionInput builds the element's frame and offsets its centre by each enclosing group.
 * runInput records press state and dispatches by mouseAction to click, a relative or absolute
 * drag, or a turn. Each computes a value n in input units, and write stores a + b·n through
 * putFloatData, which limits it, stores it in the variable's type and marks the variable dirty
 * only when the bytes change. Press state (pressX/Y, pressValue, lastX/Y) lives on the action
 * between events, so drags and turns build on the last press.
 */
#include "actions/actionInput.h"

#include "actions/runaction.h"
#include "sources/dataType.h"
#include "sources/valueConvert.h"

#include <cmath>
#include <cstring>

namespace {

// The degrees in one radian, applied to atan2's result.
constexpr double kDegrees = 57.29577951;
// Bound on the wrap steps of a relative turn.
constexpr int kMaxWraps = 100;

// Float types compare by value, so 0.0 and -0.0 count as equal and a NaN never equals itself;
// every other type compares its bytes.
bool sameBits(const uint8_t* a, const uint8_t* b, int type, int width)
{
    if (type == PX_VALUE_FLOAT) {
        float x, y;
        std::memcpy(&x, a, sizeof x);
        std::memcpy(&y, b, sizeof y);
        return x == y;
    }
    if (type == PX_VALUE_DOUBLE) {
        double x, y;
        std::memcpy(&x, a, sizeof x);
        std::memcpy(&y, b, sizeof y);
        return x == y;
    }
    return std::memcmp(a, b, static_cast<size_t>(width)) == 0;
}

// Stores v into the bound variable in its type; 1 when the stored bytes
// changed (for the float types: the numbers differ or either is no number).
int putFloatData(ACTION_STRUCT* action, double v)
{
    // Nothing is stored without a buffer, for a result that is not finite, or for a text type.
    if (!action->value || !std::isfinite(v) || action->valueType < PX_VALUE_FLOAT ||
        action->valueType >= PX_VALUE_STRING)
        return 0;
    // Limiting happens before the store, so the change test sees the value actually written.
    v = pxiLimitValue(action, v);
    const int width = pxValueWidth(action->valueType);
    uint8_t before[PX_VALUE_NUMBER_BYTES];
    std::memcpy(before, action->value, static_cast<size_t>(width));
    pxiStoreDouble(action->value, action->valueType, v);
    const int changed = sameBits(before, static_cast<const uint8_t*>(action->value), action->valueType, width) ? 0 : 1;
    // An unchanged write leaves a pending flag alone.
    if (changed && action->variable)
        action->variable->dirty = 1;
    return changed;
}

// Maps input units to the variable: with a 10 and b 2, n 3 stores 16.
void write(ACTION_STRUCT* action, double n)
{
    putFloatData(action, double(action->a) + double(action->b) * n);
}

// The range rule of relative drags: one wrap, or a clamp without looping.
double intoRange(const ACTION_STRUCT* action, double n)
{
    // Only one wrap is applied: with lo 0 and hi 10, n 12 gives 2, n -3 gives 7, and n 25 gives
    // 15, still above hi.
    const double lo = action->mouseMin, hi = action->mouseMax, range = hi - lo;
    if (n > hi) {
        if (action->mouseNoLoop)
            return hi;
        const double wrapped = n - range;
        return wrapped < lo ? n : wrapped;
    }
    if (n < lo)
        return action->mouseNoLoop ? lo : n + range;
    return n;
}

// The pointer's angle about the centre in degrees, clockwise from +y, 0 to 360.
double angleOf(double x, double y, double cx, double cy)
{
    // The arguments are given as (x, y), so the angle runs from +y toward +x: a point straight
    // along +x from the centre is 90.
    const double angle = std::atan2(x - cx, y - cy) * kDegrees;
    return angle < 0.0 ? angle + 360.0 : angle;
}

// The element's centre in view units, after its groups' offsets, and its size.
struct Frame {
    double cx, cy, w, h;
};

void click(ACTION_STRUCT* action, double v)
{
    // The current value mapped back to input units, so increments and decrements work in the same
    // units as mouseInc.
    const double inUnits = (v - action->a) / action->b;
    switch (action->mouseMode) {
    case MOUSE_MODE_SET:
        write(action, action->mouseInc);
        break;
    case MOUSE_MODE_INC: {
        // With min 0, max 3 and increment 1, a value of 3 goes to 4, which wraps to 0, or stays 3
        // with mouseNoLoop.
        double n = inUnits + action->mouseInc;
        if (n > action->mouseMax)
            n = action->mouseNoLoop ? action->mouseMax : action->mouseMin;
        write(action, n);
        break;
    }
    case MOUSE_MODE_DEC: {
        double n = inUnits - action->mouseInc;
        if (n < action->mouseMin)
            n = action->mouseNoLoop ? action->mouseMin : action->mouseMax;
        write(action, n);
        break;
    }
    default:
        break;
    }
}

// A drag across the element (relative) along one axis.
void dragRelative(ACTION_STRUCT* action, double p, double c, double size, double press)
{
    if (action->mouseMode == MOUSE_MODE_SET) {
        float a = 0.0f, b = 0.0f;
        getAB(&a, &b, -1.0f, action->mouseMin, 1.0f, action->mouseMax);
        // The pointer's offset from the centre in half-sizes, -1 to 1 across the element, is
        // mapped through the a and b that getAB gives for the points (-1, mouseMin) and (1,
        // mouseMax).
        write(action, double(a) + double(b) * 2.0 * (p - c) / size);
    } else {
        // Adds the travel since the press in half-sizes to the value at the press: on a width of
        // 100, a 25-unit drag adds 0.5.
        write(action, intoRange(action, action->pressValue + 2.0 * (p - c) / size - 2.0 * (press - c) / size));
    }
}

void dragAbsolute(ACTION_STRUCT* action, double p, double press)
{
    // Set mode writes the pointer coordinate itself, in view units.
    if (action->mouseMode == MOUSE_MODE_SET)
        write(action, p);
    else
        write(action, intoRange(action, action->pressValue + (p - press)));
}

void turn(ACTION_STRUCT* action, const Frame& f, double x, double y, double v)
{
    const double lo = action->mouseMin, hi = action->mouseMax;
    if (action->mouseMode == MOUSE_MODE_SET) {
        const double angle = angleOf(x, y, f.cx, f.cy);
        write(action, angle < lo ? lo : (angle > hi ? hi : angle));
        return;
    }
    // The step since the last event; wrapping it into ±180 makes crossing the 0/360 seam a small
    // step, so 350 then 10 gives -340, then +20.
    double d = angleOf(x, y, f.cx, f.cy) - angleOf(action->lastX, action->lastY, f.cx, f.cy);
    action->lastX = static_cast<float>(x);
    action->lastY = static_cast<float>(y);
    if (d > 180.0)
        d -= 360.0;
    if (d < -180.0)
        d += 360.0;
    double n = d + (v - action->a) / action->b;
    if (action->mouseNoLoop) {
        n = n < lo ? lo : (n > hi ? hi : n);
    } else {
        // The loops are bounded because a range of zero (hi equal to lo) would never move n.
        for (int i = 0; i < kMaxWraps && n > hi; ++i)
            n -= hi - lo;
        for (int i = 0; i < kMaxWraps && n < lo; ++i)
            n += hi - lo;
    }
    write(action, n);
}

void runInput(ACTION_STRUCT* action, int event, const Frame& f, float x, float y)
{
    // The live value, read with a zero filter step.
    const double v = getActionFloatData(action, 1, 0.0f);
    if (event == PX_EVENT_PRESS) {
        action->pressX = action->lastX = x;
        action->pressY = action->lastY = y;
        // Kept in input units so relative drags can add pointer travel to it.
        action->pressValue = (v - action->a) / action->b;
    }
    // Drags also run on the press itself, so a set-mode drag jumps to the press position at once.
    const bool drag = event == PX_EVENT_PRESS || event == PX_EVENT_MOVE;
    switch (action->mouseAction) {
    case MOUSE_PRESS:
        if (event == PX_EVENT_PRESS)
            click(action, v);
        break;
    case MOUSE_RELEASE:
        if (event == PX_EVENT_RELEASE)
            click(action, v);
        break;
    case MOUSE_MOVE_X:
        if (drag)
            dragRelative(action, x, f.cx, f.w, action->pressX);
        break;
    case MOUSE_MOVE_Y:
        if (drag)
            dragRelative(action, y, f.cy, f.h, action->pressY);
        break;
    case MOUSE_MOVE_X_ABS:
        if (drag)
            dragAbsolute(action, x, action->pressX);
        break;
    case MOUSE_MOVE_Y_ABS:
        if (drag)
            dragAbsolute(action, y, action->pressY);
        break;
    case MOUSE_ROTATE:
        if (drag)
            turn(action, f, x, y, v);
        break;
    default: // move and unknown codes
        break;
    }
}

} // namespace

extern "C" {

int doActionInput(int event, int button, ELEMENT_STRUCT* element, float x, float y)
{
    if (!element || (event != PX_EVENT_PRESS && event != PX_EVENT_RELEASE && event != PX_EVENT_MOVE))
        return 0;
    // Members sit relative to their group's centre.
    Frame f{element->x, element->y, element->width, element->height};
    // Each enclosing group's offset is added, since members sit relative to their group's centre.
    for (const ELEMENT_STRUCT* group = element->parent; group; group = group->parent) {
        f.cx += group->x;
        f.cy += group->y;
    }
    // Only mouse actions of the pressed button run, in list order.
    for (ACTION_STRUCT* action = element->actions; action; action = action->next)
        if (action->type == ACTION_MOUSE && action->mouseButton == button)
            runInput(action, event, f, x, y);
    return 0;
}

} // extern "C"
