#pragma once
// The create rule most element types share: a new type record is a byte
// copy of the template, or the type's defaults without one.
#include "elements/element.h"
#include "util/alloc.h"
#include "util/log.h"

template <class Record, class Defaults>
Record* createTypeRecord(const Record* templateRecord, const char* outOfMemory, Defaults defaults)
{
    auto* record = static_cast<Record*>(pxiAlloc(sizeof(Record)));
    if (!record) {
        logMsg(PX_LOG_ERROR, "%s", outOfMemory);
        return nullptr;
    }
    if (templateRecord)
        *record = *templateRecord;
    else
        defaults(*record);
    return record;
}

// The type table's create slot over a type's create function.
template <class Record, Record* (*Create)(const Record*)>
void* createFromTemplate(const void* templateRecord)
{
    return Create(static_cast<const Record*>(templateRecord));
}

inline void setColor(float (&colour)[4], float r, float g, float b, float a)
{
    colour[0] = r;
    colour[1] = g;
    colour[2] = b;
    colour[3] = a;
}

// The type table's draw slot over a type's draw function, which takes the
// record, the attribute block and the element's selection flag.
#include "elements/elementType.h"

template <class Record, int (*Draw)(Record*, ELEMENT_ATTR_STRUCT*, int)>
int drawFromRecord(ELEMENT_STRUCT* element, ELEMENT_ATTR_STRUCT* attr, RENDER_PARAM_STRUCT*, float, float)
{
    if (!element || !element->typeRecord)
        return -1;
    return Draw(static_cast<Record*>(element->typeRecord), attr, element->selected);
}

// The element's type record when the element is of `type`, else NULL.
template <class Record>
Record* typeRecordOf(ELEMENT_STRUCT* element, int type)
{
    return element && element->type == type ? static_cast<Record*>(element->typeRecord) : nullptr;
}
