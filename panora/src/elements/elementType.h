#pragma once
// The table of element types: for every type code the functions that
// elementCreate, elementDelete, the render traversal and the editor call.
// Each type keeps its entry in its own file (elements/rect.cpp holds
// pxRectType, ...), so a type's functions are filled in where they are
// written. A NULL slot is a function the type does not have (yet): every
// caller tests the slot before calling, as it must for code 9.
//
// Type codes and entries: 0 pxGraphType, 1 pxRectType, 2 pxPolylineType,
// 3 pxCircleType, 4 and 10 pxTextType, 5 pxLineType, 6 pxArcType,
// 7 pxImageType, 8 pxGroupType, 11 pxButtonType, 12 pxSliderType,
// 13 pxPolygonType, 14 pxScissorType.
#include "elements/element.h"

typedef struct RENDER_PARAM_STRUCT RENDER_PARAM_STRUCT;

struct PX_ELEMENT_TYPE {
    // Byte size of the type record (the element's typeSize); 0: no record.
    int32_t recordSize;
    // A new type record: the type's defaults for NULL, otherwise made from
    // the template by the type's rule. NULL when memory runs out (nothing
    // left behind). NULL slot: the type has no record (group).
    void* (*create)(const void* templateRecord);
    // Frees what the record owns besides its own block: font handle,
    // texture, points, GL display list. NULL: nothing of its own.
    void (*release)(void* record);
    // The element slots elementCreate fills in.
    PX_SET_PICK_STICKY_FN setPickSticky;
    PX_EDIT_FN edit;
    PX_PICK_FN pick;
    // Resets the attribute block from the type record; called by the handle
    // builder and the style edits.
    int (*setAttr)(ELEMENT_STRUCT* element);
    // Draws the element with its attribute block inside the traversal's
    // translation (a line without actions gets its position as offset).
    int (*draw)(ELEMENT_STRUCT* element, ELEMENT_ATTR_STRUCT* attr, RENDER_PARAM_STRUCT* param, float xOffset,
                float yOffset);
    // Drawn after `draw` in run mode only (the graph's curves).
    int (*drawRun)(ELEMENT_STRUCT* element, ELEMENT_ATTR_STRUCT* attr, RENDER_PARAM_STRUCT* param);
};

// The entry of a type code (10 gives the text's), or NULL for codes without
// a type.
const PX_ELEMENT_TYPE* elementType(int type);

extern const PX_ELEMENT_TYPE pxGraphType;
extern const PX_ELEMENT_TYPE pxRectType;
extern const PX_ELEMENT_TYPE pxPolylineType;
extern const PX_ELEMENT_TYPE pxCircleType;
extern const PX_ELEMENT_TYPE pxTextType;
extern const PX_ELEMENT_TYPE pxLineType;
extern const PX_ELEMENT_TYPE pxArcType;
extern const PX_ELEMENT_TYPE pxImageType;
extern const PX_ELEMENT_TYPE pxGroupType;
extern const PX_ELEMENT_TYPE pxButtonType;
extern const PX_ELEMENT_TYPE pxSliderType;
extern const PX_ELEMENT_TYPE pxPolygonType;
extern const PX_ELEMENT_TYPE pxScissorType;
