#include "elements/line.h"

#include "elements/elementType.h"
#include "elements/record.h"

namespace {

void lineDefaults(LINE_STRUCT& line)
{
    line.lineWidth = 1.0f;
    setColor(line.color, 0.5f, 1.0f, 0.5f, 1.0f);
    line.stippleFactor = 1;
    line.stipplePattern = 0xFFFF;
}

} // namespace

extern "C" {

LINE_STRUCT* createLine(const LINE_STRUCT* templateRecord)
{
    return createTypeRecord(templateRecord, "createLine: out of memory\n", lineDefaults);
}

} // extern "C"

const PX_ELEMENT_TYPE pxLineType = {
    sizeof(LINE_STRUCT),
    createFromTemplate<LINE_STRUCT, createLine>,
    nullptr, // release: nothing of its own
    nullptr, // setPickSticky: lineSetPickSticky
    nullptr, // edit: editLine
    nullptr, // pick: none (pickMode 1 tests the segment)
    nullptr, // setAttr: lineSetAttr
    nullptr, // draw: drawLine (with the offsets)
    nullptr, // drawRun: none
};
