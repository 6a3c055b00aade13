#include "elements/scissor.h"

#include "elements/elementType.h"
#include "elements/record.h"

namespace {

void* createScissorRecord(const void* templateRecord)
{
    return createScissor(static_cast<const SCISSOR_STRUCT*>(templateRecord));
}

} // namespace

extern "C" {

SCISSOR_STRUCT* createScissor(const SCISSOR_STRUCT* templateRecord)
{
    return createTypeRecord(templateRecord, "createScissor: out of memory\n", [](SCISSOR_STRUCT&) {});
}

} // extern "C"

const PX_ELEMENT_TYPE pxScissorType = {
    sizeof(SCISSOR_STRUCT),
    createScissorRecord,
    nullptr, // release: nothing of its own
    nullptr, // setPickSticky: scissorSetPickSticky (quadBuildHandles, no SetAttr)
    nullptr, // edit: editScissor
    nullptr, // pick: none, the box
    nullptr, // setAttr: none, by design
    nullptr, // draw: drawScissor (static drawing only)
    nullptr, // drawRun: none
};
