#include "elements/button.h"

#include "elements/elementType.h"
#include "elements/record.h"

namespace {

void buttonDefaults(BUTTON_STRUCT& b)
{
    setColor(b.faceColor, 0.7f, 0.7f, 0.7f, 1.0f);
    setColor(b.lightColor, 0.9f, 0.9f, 0.9f, 1.0f);
    setColor(b.darkColor, 0.3f, 0.3f, 0.3f, 1.0f);
    b.bevel = 4.0f;
}

} // namespace

extern "C" {

BUTTON_STRUCT* createButton(const BUTTON_STRUCT* templateRecord)
{
    return createTypeRecord(templateRecord, "createButton: out of memory\n", buttonDefaults);
}

} // extern "C"

const PX_ELEMENT_TYPE pxButtonType = {
    sizeof(BUTTON_STRUCT),
    createFromTemplate<BUTTON_STRUCT, createButton>,
    nullptr, // release: nothing of its own
    nullptr, // setPickSticky: buttonSetPickSticky (quadBuildHandles, then buttonSetAttr)
    nullptr, // edit: editButton
    nullptr, // pick: none, the box
    nullptr, // setAttr: buttonSetAttr
    nullptr, // draw: drawButton
    nullptr, // drawRun: none
};
