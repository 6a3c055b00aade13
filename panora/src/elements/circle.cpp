#include "elements/circle.h"

#include "elements/elementType.h"
#include "elements/record.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr char kOutOfMemory[] = "createCircle: out of memory\n";

void shapeDefaults(CIRCLE_STRUCT& c)
{
    c.end = 2.0f * kPi;
    c.stroke = 1;
    c.lineWidth = 2.0f;
    setColor(c.strokeColor, 1.0f, 1.0f, 1.0f, 1.0f);
    c.stippleFactor = 1;
    c.stipplePattern = 0xFFFF;
}

void circleDefaults(CIRCLE_STRUCT& c)
{
    shapeDefaults(c);
    c.start = 0.0f;
    c.fill = 1;
    setColor(c.fillColor, 1.0f, 1.0f, 0.5f, 1.0f);
    c.antialias = 1;
}

void arcDefaults(CIRCLE_STRUCT& c)
{
    shapeDefaults(c);
    c.start = kPi;
    c.fill = 0;
    setColor(c.fillColor, 0.0f, 1.0f, 0.0f, 1.0f);
    c.antialias = 0;
}

} // namespace

extern "C" {

CIRCLE_STRUCT* createCircle(const CIRCLE_STRUCT* templateRecord)
{
    return createTypeRecord(templateRecord, kOutOfMemory, circleDefaults);
}

CIRCLE_STRUCT* createArc(const CIRCLE_STRUCT* templateRecord)
{
    return createTypeRecord(templateRecord, kOutOfMemory, arcDefaults);
}

} // extern "C"

const PX_ELEMENT_TYPE pxCircleType = {
    sizeof(CIRCLE_STRUCT),
    createFromTemplate<CIRCLE_STRUCT, createCircle>,
    nullptr, // release: nothing of its own
    nullptr, // setPickSticky: circleSetPickSticky
    nullptr, // edit: editCircle
    nullptr, // pick: pickCircle
    nullptr, // setAttr: circleSetAttr
    nullptr, // draw: drawCircle
    nullptr, // drawRun: none
};

// The arc shares the circle's functions but is picked by its box.
const PX_ELEMENT_TYPE pxArcType = {
    sizeof(CIRCLE_STRUCT),
    createFromTemplate<CIRCLE_STRUCT, createArc>,
    nullptr, // release: nothing of its own
    nullptr, // setPickSticky: circleSetPickSticky
    nullptr, // edit: editCircle
    nullptr, // pick: none, the box
    nullptr, // setAttr: circleSetAttr
    nullptr, // draw: drawCircle
    nullptr, // drawRun: none
};
