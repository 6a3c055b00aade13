#pragma once
// What the button and the slider share by field name (faceColor,
// lightColor, darkColor): how SetAttr fills the attribute block, their
// style edit codes, and the bevelled face both draw.
#include "elements/element.h"
#include "elements/sticky.h"

#include <cstring>

// Resets the attribute block: no line style or width, a zero stroke colour
// and the face colour as fill; the stipple stays as it was.
template <class Record>
void bevelSetAttr(ELEMENT_STRUCT* element, const Record* record)
{
    ELEMENT_ATTR_STRUCT& attr = element->attr;
    attrReset(&attr);
    attr.lineStyle = 0;
    attr.lineWidth = 0;
    std::memset(attr.stroke, 0, sizeof attr.stroke);
    std::memcpy(attr.fill, record->faceColor, sizeof attr.fill);
}

// Codes 22 (face r, g, b), 23 (light r, g, b; dark 0.4 of it), 25 (face
// alpha) and 26 (light and dark alpha); any other code changes nothing.
template <class Record>
void bevelEditStyle(Record* record, int code, const EDIT_VALUE_STRUCT* value)
{
    if (!value)
        return;
    switch (code) {
    case EDIT_FILL:
        std::memcpy(record->faceColor, value->color, 3 * sizeof(float));
        break;
    case EDIT_STROKE:
        for (int i = 0; i < 3; ++i) {
            record->lightColor[i] = value->color[i];
            record->darkColor[i] = value->color[i] * 0.4f;
        }
        break;
    case EDIT_FILL_ALPHA:
        record->faceColor[3] = value->color[0];
        break;
    case EDIT_STROKE_ALPHA:
        record->lightColor[3] = record->darkColor[3] = value->color[0];
        break;
    default:
        break;
    }
}

// A bevelled face: outer corners c0 bottom-left, c1 top-left, c2 top-right,
// c3 bottom-right; the inner face from (left, bottom) to (right, top) in
// `face`, the left and top bevels in `topLeft`, the right and bottom
// bevels in `bottomRight` (colours r, g, b, a).
void drawBevelled(const float cx[4], const float cy[4], float left, float bottom, float right, float top,
                  const float face[4], const float topLeft[4], const float bottomRight[4]);
