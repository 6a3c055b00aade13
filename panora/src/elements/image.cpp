#include "elements/image.h"

#include "elements/elementType.h"
#include "elements/record.h"

namespace {

void* createImageRecord(const void*)
{
    return createImage();
}

} // namespace

extern "C" {

IMAGE_STRUCT* createImage(void)
{
    const IMAGE_STRUCT* noTemplate = nullptr;
    return createTypeRecord(noTemplate, "createImage: out of memory\n",
                            [](IMAGE_STRUCT& image) { setColor(image.fillColor, 1.0f, 1.0f, 1.0f, 1.0f); });
}

} // extern "C"

const PX_ELEMENT_TYPE pxImageType = {
    sizeof(IMAGE_STRUCT),
    createImageRecord,
    nullptr, // release: the texture id with txDelete
    nullptr, // setPickSticky: imageSetPickSticky
    nullptr, // edit: editImage
    nullptr, // pick: none, the box
    nullptr, // setAttr: imageSetAttr
    nullptr, // draw: drawImage
    nullptr, // drawRun: none
};
