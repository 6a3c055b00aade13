#include "elements/group.h"

#include "elements/elementType.h"

// Members are deleted by elementDelete itself; the group has no record.
const PX_ELEMENT_TYPE pxGroupType = {
    0,
    nullptr, // create: no record
    nullptr, // release: nothing of its own
    nullptr, // setPickSticky: groupSetPickSticky
    nullptr, // edit: editGroup
    nullptr, // pick: none, the box
    nullptr, // setAttr: groupSetAttr
    nullptr, // draw: drawGroup (the traversal draws the members)
    nullptr, // drawRun: none
};
