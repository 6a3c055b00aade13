#include "elements/text.h"

#include "elements/elementType.h"
#include "elements/record.h"

#include <cstdio>

namespace {

// elementCreate's texts are 30 units high.
constexpr int kDefaultTextSize = 30;

void* createTextRecord(const void*)
{
    return createText(nullptr, 0, kDefaultTextSize);
}

void releaseText(void* record)
{
    auto* text = static_cast<TEXT_STRUCT*>(record);
    if (text->font)
        ftFontFree(text->font);
    text->font = nullptr;
}

} // namespace

extern "C" {

TEXT_STRUCT* createText(const TEXT_STRUCT*, int, int size)
{
    const TEXT_STRUCT* noTemplate = nullptr;
    return createTypeRecord(noTemplate, "createText: out of memory\n", [size](TEXT_STRUCT& t) {
        std::snprintf(t.text, sizeof t.text, "%s", "Text");
        std::snprintf(t.fontFamily, sizeof t.fontFamily, "%s", "Arial");
        t.fontStyle = 1;
        t.fontSize = t.size = size;
        t.align = 7;
        setColor(t.strokeColor, 0.0f, 1.0f, 1.0f, 1.0f);
        t.strokeWidth = 1.0f;
        t.stippleFactor = 1;
        t.stipplePattern = 0xFFFF;
        t.fontType = 1;
        t.matrix[0] = t.matrix[3] = 1.0f;
    });
}

} // extern "C"

const PX_ELEMENT_TYPE pxTextType = {
    sizeof(TEXT_STRUCT),
    createTextRecord,
    releaseText,
    nullptr, // setPickSticky: textSetPickSticky
    nullptr, // edit: editTextx
    nullptr, // pick: none, the box
    nullptr, // setAttr: textSetAttr
    nullptr, // draw: drawText
    nullptr, // drawRun: none
};
