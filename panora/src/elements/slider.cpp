#include "elements/slider.h"

#include "elements/elementType.h"
#include "elements/record.h"

namespace {

void sliderDefaults(SLIDER_STRUCT& s)
{
    setColor(s.faceColor, 0.5f, 0.5f, 0.5f, 1.0f);
    setColor(s.darkColor, 0.3f, 0.3f, 0.3f, 1.0f);
    setColor(s.lightColor, 0.9f, 0.9f, 0.9f, 1.0f);
    s.bevel = 2.0f;
    s.knob = 15.0f;
}

} // namespace

extern "C" {

SLIDER_STRUCT* createSlider(const SLIDER_STRUCT* templateRecord)
{
    return createTypeRecord(templateRecord, "createSlider: out of memory\n", sliderDefaults);
}

} // extern "C"

const PX_ELEMENT_TYPE pxSliderType = {
    sizeof(SLIDER_STRUCT),
    createFromTemplate<SLIDER_STRUCT, createSlider>,
    nullptr, // release: nothing of its own
    nullptr, // setPickSticky: sliderSetPickSticky
    nullptr, // edit: editSlider
    nullptr, // pick: none, the box
    nullptr, // setAttr: sliderSetAttr
    nullptr, // draw: drawSlider
    nullptr, // drawRun: none
};
