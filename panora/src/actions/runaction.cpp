/*
 * Applies an element's actions when it is drawn and reads their inputs. doAction resets the pick
 * matrix and snapshots each variable. It reads the snapshot through getActionFloatData and its
 * filter, maps it as a + b·x, limits it with pxiLimitValue and hands it to applyAction.
 * applyAction dispatches by type to GL transforms (translate, aboutPivot), changes of the
 * attribute block (colours and other values picked by pxiSelectThreshold, setVisible, formatText)
 * or polygon fill levels. Filter state is kept in the action, so each read advances it, and
 * transforms pile up in the current GL matrix in action order.
 */
#include "actions/runaction.h"

#include "actions/actionFormat.h"
#include "elements/poly.h"
#include "sources/dataType.h"
#include "sources/valueConvert.h"
#include "util/log.h"

#include <GL/gl.h>

#include <cmath>
#include <cstring>

namespace {

// Filters advance by this step per drawn frame, whatever the frame rate.
constexpr float kFrameStep = 0.1f;
// Radians per degree, for the arc end.
constexpr double kDegree = 0.017453292;

// The pivot's offset in halves of the width and height.
bool pivotOffset(int pivot, int& fx, int& fy)
{
    // Indexed by pivot: 0 is the centre, and entries 1 to 8 step around the corner and edge points
    // starting from (-1, 1).
    static const int offsets[9][2] = {{0, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}};
    if (pivot < 0 || pivot > 8)
        return false;
    fx = offsets[pivot][0];
    fy = offsets[pivot][1];
    return true;
}

// Moves the GL matrix and keeps the translation entries of the 2x3 pick matrix that doAction
// resets in step with it.
void translate(ELEMENT_STRUCT* element, double dx, double dy)
{
    glTranslatef(static_cast<float>(dx), static_cast<float>(dy), 0.0f);
    element->pickMatrix[2] += static_cast<float>(dx);
    element->pickMatrix[5] += static_cast<float>(dy);
}

// A scale or rotation that keeps the pivot point in place.
template <class Transform>
void aboutPivot(ELEMENT_STRUCT* element, int pivot, Transform transform)
{
    // A centre pivot needs no shift; otherwise the origin moves to the pivot, the transform runs,
    // and the origin moves back, so the pivot point stays put.
    const bool shift = pivot != PIVOT_CENTER;
    if (shift)
        objMove(element, pivot, 0);
    transform();
    if (shift)
        objMove(element, pivot, 1);
}

// Keeps the low byte: 300 gives 44.
uint8_t low8(int32_t value)
{
    return static_cast<uint8_t>(value);
}

// A 64-byte field holds at most 63 characters before a NUL, matching the check's limit.
static_assert(sizeof(ACTION_STRUCT::format) == PX_FORMAT_MAX_LENGTH + 1, "every stored format fits the check");

void formatText(ELEMENT_STRUCT* element, ACTION_STRUCT* action, double y)
{
    // Printed straight into the block: a longer result keeps its first 255 characters.
    char* text = element->attr.text;
    const size_t size = sizeof element->attr.text;
    const int type = action->valueType;
    if (type < PX_VALUE_FLOAT || type > PX_VALUE_STRING)
        return;
    // A text variable with no buffer shows its name, cut to 64 characters.
    if (type == PX_VALUE_STRING && !action->value) {
        pxiFormatC(text, size, "Var %.64s not found", action->varName);
    } else if (pxiFormatValue(text, size, action->format, sizeof action->format, type, y,
                              static_cast<const char*>(action->snapshot)) == 1) {
        // Logged once per action; formatLogged is never cleared here.
        if (!action->formatLogged)
            logMsg(PX_LOG_ERROR, "action %d: format \"%.64s\" does not fit its value, shown with the default\n",
                   action->id, action->format);
        action->formatLogged = 1;
    }
}

void fillPolygon(ELEMENT_STRUCT* element, int kind, double y)
{
    auto* poly = static_cast<POLY_STRUCT*>(element->typeRecord);
    if (element->type != ELEMENT_POLYGON || !poly || std::isnan(y))
        return;
    // The level is held to 0 through 1.
    const float f = static_cast<float>(y < 0.0 ? 0.0 : (y > 1.0 ? 1.0 : y));
    const bool vertical = kind == ACTION_FILL_UP || kind == ACTION_FILL_DOWN;
    const float extent = vertical ? element->box[3] - element->box[1] : element->box[2] - element->box[0];
    // Rebuilt only for a change worth more than one unit of the element.
    if (!(std::fabs(poly->level - f) > 1.0f / extent))
        return;
    poly->level = f;
    switch (kind) {
    case ACTION_FILL_UP:
        polyCreateFillCoordUp(element);
        break;
    case ACTION_FILL_DOWN:
        polyCreateFillCoordDown(element);
        break;
    case ACTION_FILL_LEFT:
        polyCreateFillCoordLeft(element);
        break;
    default:
        polyCreateFillCoordRight(element);
        break;
    }
    // The display list is remade from the new fill coordinates.
    polyMakeList(poly, 1);
}

void setColour(float (&colour)[4], uint8_t& set, const TH_STRUCT* threshold)
{
    // The flag is set even for an empty list, leaving the colour as it was.
    set = 1;
    if (!threshold)
        return;
    colour[0] = threshold->r;
    colour[1] = threshold->g;
    colour[2] = threshold->b;
}

void applyAction(ELEMENT_STRUCT* element, ACTION_STRUCT* action, double y)
{
    ELEMENT_ATTR_STRUCT& attr = element->attr;
    const float fy = static_cast<float>(y);
    switch (action->type) {
    case ACTION_TEXT:
        if (element->type == ELEMENT_TEXT) {
            formatText(element, action, y);
            // textSet is set even when formatText returns early for a type it cannot print.
            attr.textSet = 1;
        }
        break;
    case ACTION_TRANSLATE_X:
        translate(element, y, 0.0);
        break;
    case ACTION_TRANSLATE_Y:
        translate(element, 0.0, y);
        break;
    case ACTION_SCALE_X:
        aboutPivot(element, action->pivot, [fy] { glScalef(fy, 1.0f, 1.0f); });
        break;
    case ACTION_SCALE_Y:
        aboutPivot(element, action->pivot, [fy] { glScalef(1.0f, fy, 1.0f); });
        break;
    case ACTION_SCALE_XY:
        aboutPivot(element, action->pivot, [fy] { glScalef(fy, fy, 1.0f); });
        break;
    case ACTION_ROTATE:
        // Negated, so a positive value turns opposite to GL's positive sense.
        aboutPivot(element, action->pivot, [fy] { glRotatef(-fy, 0.0f, 0.0f, 1.0f); });
        break;
    case ACTION_TRANSLATE_REL_X:
        // The value counts in element widths here and in heights below.
        translate(element, element->width * y, 0.0);
        break;
    case ACTION_TRANSLATE_REL_Y:
        translate(element, 0.0, element->height * y);
        break;
    case ACTION_TRANSLATE_ABS_X:
        // The value is the target position; the move is its difference from the element's own
        // position.
        translate(element, y - element->x, 0.0);
        break;
    case ACTION_TRANSLATE_ABS_Y:
        translate(element, 0.0, y - element->y);
        break;
    case ACTION_TRANSLATE_POLY: {
        float px = element->x, py = element->y;
        // The element moves only when getMovePolyCoord returns 0, to the point it gives for y.
        if (action->movePoly && getMovePolyCoord(action->movePoly, &px, &py, y) == 0)
            translate(element, double(px) - element->x, double(py) - element->y);
        break;
    }
    case ACTION_STROKE_COLOR:
        setColour(attr.stroke, attr.strokeSet, pxiSelectThreshold(action->thColor.list, y));
        break;
    case ACTION_FILL_COLOR:
        setColour(attr.fill, attr.fillSet, pxiSelectThreshold(action->thColor.list, y));
        break;
    case ACTION_STROKE_WIDTH:
        attr.lineWidthSet = 1;
        if (const TH_STRUCT* t = pxiSelectThreshold(action->thLineWidth.list, y))
            attr.lineWidth = static_cast<int8_t>(low8(t->value));
        break;
    case ACTION_STROKE_STYLE:
        attr.lineStyleSet = 1;
        if (const TH_STRUCT* t = pxiSelectThreshold(action->thLineStyle.list, y)) {
            attr.lineStyle = low8(t->value);
            attr.stippleFactor = t->stippleFactor;
            attr.stipplePattern = t->stipplePattern;
        }
        break;
    case ACTION_VISIBLE:
        // noThreshold 0 picks from the thresholds and 1 compares with visibleValue within 0.1; any
        // other code changes nothing.
        if (action->noThreshold == 0) {
            if (const TH_STRUCT* t = pxiSelectThreshold(action->thVisible.list, y))
                setVisible(element, t->value);
        } else if (action->noThreshold == 1) {
            setVisible(element, std::fabs(y - action->visibleValue) < 0.1 ? 1 : 0);
        }
        break;
    case ACTION_FILL_UP:
    case ACTION_FILL_DOWN:
    case ACTION_FILL_LEFT:
    case ACTION_FILL_RIGHT:
        fillPolygon(element, action->type, y);
        break;
    case ACTION_LINE_STYLE:
        attr.lineStyle = low8(pxiDoubleToInt32(y));
        attr.lineStyleSet = 1;
        break;
    case ACTION_ARC:
        // The value in degrees, stored in radians.
        attr.arcEnd = static_cast<float>(y * kDegree);
        break;
    case ACTION_BLINK:
        attr.blinkSet = 1;
        if (const TH_STRUCT* t = pxiSelectThreshold(action->thBlink.list, y)) {
            attr.blinkRate = low8(t->value);
            // A nonzero rate turns blinking on.
            attr.blink = t->value != 0 ? 1 : 0;
        }
        break;
    default: // graph and input actions, unknown codes
        break;
    }
}

// Sample and hold, or first-order lag, over one state.
double filtered(const ACTION_STRUCT& action, double value, float dt, double& acc, float& held)
{
    switch (action.filter) {
    case FILTER_NONE:
        return value;
    case FILTER_TIME:
        acc += dt;
        if (acc > action.filterTime) {
            acc = 0.0;
            held = static_cast<float>(value);
            return value;
        }
        return held;
    case FILTER_PT1: {
        // The lag holds on a step of no time, and on a filter time (from a
        // file) that is negative or no number. Dividing by 0 would leave the
        // lag NaN for good; a negative time weights the held value by more
        // than 1 in size once it is below minus half the step, and the lag
        // swings away from the input.
        const float t = action.filterTime;
        const float weighting = dt + t;
        if (dt == 0.0f || !(t >= 0.0f) || !(weighting > 0.0f))
            return held;
        // With t 0.9 and the 0.1 step the weighting is 1, so the held value moves a tenth of the
        // way to the input each frame.
        held = (static_cast<float>(value) * dt + held * t) / weighting;
        return held;
    }
    default:
        // An unknown filter code reads as 0.
        return 0.0;
    }
}

} // namespace

// Not order-dependent on low: the last entry in list order whose low is below y wins, so lows 0,
// 10, 20 with y 15 pick the second. A NaN compares false and keeps the first.
TH_STRUCT* pxiSelectThreshold(TH_STRUCT* list, double y)
{
    TH_STRUCT* selected = list;
    for (TH_STRUCT* t = list; t; t = t->next)
        if (t->low < y)
            selected = t;
    return selected;
}

extern "C" {

double getActionFloatData(ACTION_STRUCT* action, int which, float dt)
{
    if (!action)
        return 0.0;
    // A which outside 0 to 2 falls on value2 here and is then rejected.
    const void* buffer = which == 0 ? action->snapshot : (which == 1 ? action->value : action->value2);
    if (!buffer || which < 0 || which > 2)
        return 0.0;
    const int type = which == 2 ? action->valueType2 : action->valueType;
    // A text reads as 0: its characters are no number.
    const double value = type == PX_VALUE_STRING ? 0.0 : pxiValueToDouble(buffer, type);
    // The second value keeps its own filter state, so reading it leaves the first one's untouched.
    if (which == 2)
        return filtered(*action, value, dt, action->filterAcc2, action->filterValue2);
    return filtered(*action, value, dt, action->filterAcc, action->filterValue);
}

int objMove(ELEMENT_STRUCT* element, int pivot, int direction)
{
    if (!element)
        return -1;
    int fx = 0, fy = 0;
    // pivotOffset leaves fx and fy untouched for an unknown pivot, so it gets no move.
    if (!pivotOffset(pivot, fx, fy))
        fx = fy = 0;
    const float sign = direction == 0 ? 1.0f : -1.0f;
    glTranslatef(sign * float(fx) * element->width / 2.0f, sign * float(fy) * element->height / 2.0f, 0.0f);
    return 0;
}

void setVisible(ELEMENT_STRUCT* element, int visible)
{
    if (!element)
        return;
    element->attr.visible = static_cast<uint8_t>(visible);
    element->attr.visibleSet = 1;
    // Recurses into each child, whose own children follow, reaching every depth.
    for (ELEMENT_STRUCT* member = element->children; member; member = member->next)
        setVisible(member, visible);
}

int doAction(ELEMENT_STRUCT* element, int halt)
{
    if (!element)
        return -1;
    static const float identity[6] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
    // The identity in the 2x3 layout whose entries 2 and 5 translate() moves.
    std::memcpy(element->pickMatrix, identity, sizeof identity);
    for (ACTION_STRUCT* action = element->actions; action; action = action->next) {
        // With halt set the old snapshot stays, so the display holds its last values. The copy
        // comes before the graph skip, so graph actions get snapshots too.
        if (!halt && action->value && action->snapshot)
            pxValueCopy(action->snapshot, action->value, action->valueType);
        if (action->type == ACTION_GRAPH)
            continue;
        // Without a live buffer x is 0 and y is a.
        const double x = action->value ? getActionFloatData(action, 0, kFrameStep) : 0.0;
        const double y = double(action->a) + double(action->b) * x;
        applyAction(element, action, pxiLimitValue(action, y));
    }
    return 0;
}

} // extern "C"

double pxiLimitValue(const ACTION_STRUCT* action, double y)
{
    if (!action->limit)
        return y;
    // Either order of b0 and b1 gives the same range.
    const double lo = std::fmin(action->scale.b0, action->scale.b1);
    const double hi = std::fmax(action->scale.b0, action->scale.b1);
    return y < lo ? lo : (y > hi ? hi : y);
}
