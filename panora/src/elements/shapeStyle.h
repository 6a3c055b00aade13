#pragma once
// The style the rectangle, circle, arc and polygon records share by field
// name (stroke, lineWidth, lineStyle, strokeColor, fill, pattern,
// fillColor, antialias, stippleFactor, stipplePattern, patternBits): how
// SetAttr copies it and what the style edit codes do to it.
#include "elements/element.h"
#include "elements/utility.h"
#include "util/stipple.h"

#include <cstring>

// Resets the attribute block from the record's style.
template <class Record>
void shapeSetAttr(ELEMENT_STRUCT* element, const Record* record)
{
    attrSetStyle(&element->attr, record->lineStyle, record->stippleFactor, record->stipplePattern,
                 record->lineWidth, record->strokeColor, record->fillColor);
}

// Style codes 20 to 26 and 47 on the record; false for any other code (or
// without a value), which changes nothing.
template <class Record>
bool shapeEditStyle(Record* record, int code, const EDIT_VALUE_STRUCT* value)
{
    if (!value)
        return false;
    switch (code) {
    case EDIT_LINE_WIDTH:
        record->lineWidth = value->width;
        record->stroke = value->width >= 1.0f ? 1 : 0;
        return true;
    case EDIT_LINE_STYLE:
        record->lineStyle = value->value;
        getLineStipple(value->value, &record->stippleFactor, &record->stipplePattern);
        return true;
    case EDIT_FILL:
        record->fill = value->value;
        std::memcpy(record->fillColor, value->color, 3 * sizeof(float));
        return true;
    case EDIT_STROKE:
        record->stroke = value->value;
        std::memcpy(record->strokeColor, value->color, 3 * sizeof(float));
        return true;
    case EDIT_ANTIALIAS:
        record->antialias = value->value;
        return true;
    case EDIT_FILL_ALPHA:
        record->fillColor[3] = value->color[0];
        return true;
    case EDIT_STROKE_ALPHA:
        record->strokeColor[3] = value->color[0];
        return true;
    case EDIT_PATTERN:
        record->pattern = value->value;
        std::memcpy(record->patternBits, getPattern(static_cast<unsigned>(value->value)), PX_PATTERN_BYTES);
        return true;
    default:
        return false;
    }
}
