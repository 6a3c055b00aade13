#include "elements/scissor.h"

#include "elements/elementType.h"
#include "elements/record.h"

extern "C" {

SCISSOR_STRUCT* createScissor(const SCISSOR_STRUCT* templateRecord)
{
    return createTypeRecord(templateRecord, "createScissor: out of memory\n", [](SCISSOR_STRUCT&) {});
}

} // extern "C"

const PX_ELEMENT_TYPE pxScissorType = {
    sizeof(SCISSOR_STRUCT),
    createFromTemplate<SCISSOR_STRUCT, createScissor>,
    nullptr, // release: nothing of its own
    nullptr, // setPickSticky: scissorSetPickSticky (quadBuildHandles, no SetAttr)
    nullptr, // edit: editScissor
    nullptr, // pick: none, the box
    nullptr, // setAttr: none, by design
    nullptr, // draw: drawScissor (static drawing only)
    nullptr, // drawRun: none
};
