/*
 * Gives a host queries and edits over the element tree: lookup by name, flattening, picking at a
 * point, and reading and writing geometry and style. Each walk follows the sibling lists
 * depth-first and descends into every group's children. Pick results land in one file-scope array
 * that each pick overwrites, while pxObjGetAll returns a freshly allocated array that the caller
 * frees with pxObjFree. Geometry setters go through the element's edit callback. Style fields move
 * through a single Exchange rule, so reading and writing copy the same fields for each type.
 */
#include "view/pxObj.h"

#include "elements/button.h"
#include "elements/circle.h"
#include "elements/elementType.h"
#include "elements/graph.h"
#include "elements/image.h"
#include "elements/line.h"
#include "elements/poly.h"
#include "elements/record.h"
#include "elements/rect.h"
#include "elements/slider.h"
#include "elements/text.h"
#include "sources/valueConvert.h"
#include "util/alloc.h"
#include "view/elementsRun.h"
#include "view/pickTest.h"

#include <cstdlib>
#include <cstring>

namespace {

// These are the bits of OBJ_ATTR_STRUCT::mask that choose which parts pxObjSetAttr applies.
enum : uint32_t { MASK_X = 0x01, MASK_Y = 0x02, MASK_WIDTH = 0x04, MASK_HEIGHT = 0x08, MASK_STYLE = 0x10 };

// The pick result: shared by every view, overwritten by each pick.
ELEMENT_STRUCT* pickArray[512];
// This is both the number of filled slots and the index of the next write.
int pickCount = 0;

// A group's children are searched before the group's own name, so a member that shares its group's
// name is found first. Otherwise the first match in list order wins.
ELEMENT_STRUCT* findByName(ELEMENT_STRUCT* list, const char* name)
{
    for (ELEMENT_STRUCT* element = list; element; element = element->next) {
        if (element->type == ELEMENT_GROUP)
            if (ELEMENT_STRUCT* member = findByName(element->children, name))
                return member;
        if (std::strcmp(element->name, name) == 0)
            return element;
    }
    return nullptr;
}

// Groups count themselves as well as their members. Example: a group of 2 children plus 1 sibling
// gives 4.
int countTree(const ELEMENT_STRUCT* list)
{
    int count = 0;
    for (const ELEMENT_STRUCT* element = list; element; element = element->next)
        count += 1 + (element->type == ELEMENT_GROUP ? countTree(element->children) : 0);
    return count;
}

// Elements are written in preorder, each group before its children, and out needs room for
// countTree's total.
void listTree(ELEMENT_STRUCT* list, ELEMENT_STRUCT** out, int& at)
{
    for (ELEMENT_STRUCT* element = list; element; element = element->next) {
        out[at++] = element;
        if (element->type == ELEMENT_GROUP)
            listTree(element->children, out, at);
    }
}

bool hitsEditor(const ELEMENT_STRUCT& element, float x, float y, float zoom)
{
    // Mode 0 is an inclusive test against box as min x, min y, max x, max y. Mode 1 tests against
    // pickLine, and any other mode is never hit.
    if (element.pickMode == 0)
        return element.box[0] <= x && x <= element.box[2] && element.box[1] <= y && y <= element.box[3];
    if (element.pickMode == 1)
        return pxiSegmentHit(element.pickLine, x, y, zoom);
    return false;
}

void pickList(ELEMENT_STRUCT* list, float x, float y, float zoom)
{
    for (ELEMENT_STRUCT* element = list; element; element = element->next) {
        // A group's children are tested first, so in the result they come before the group itself.
        if (element->type == ELEMENT_GROUP)
            pickList(element->children, x, y, zoom);
        if (!hitsEditor(*element, x, y, zoom))
            continue;
        // Once 499 are reported, later hits land in the slot behind them.
        pickArray[pickCount] = element;
        if (pickCount < PX_PICK_MAX)
            ++pickCount;
    }
}

ELEMENT_STRUCT** pick(ELEMENT_STRUCT* list, float x, float y, float zoom, int* count)
{
    // The count is reset so each pick starts empty. Nothing hit returns null. Otherwise the shared
    // static array is returned, not a copy, and the next pick overwrites it.
    pickCount = 0;
    pickList(list, x, y, zoom);
    if (count)
        *count = pickCount;
    return pickCount ? pickArray : nullptr;
}

int editGeometry(ELEMENT_STRUCT* element, int code, float x, float y)
{
    if (!element)
        return PX_ERR_NULL;
    // Without an edit callback nothing changes, yet PX_OK is still returned.
    if (element->edit) {
        // The value is zero-initialised, so every field other than x and y reaches the callback as
        // 0.
        EDIT_VALUE_STRUCT value{};
        value.x = x;
        value.y = y;
        element->edit(element, element->handles, code, EDIT_AT_ONCE, &value);
    }
    return PX_OK;
}

// One copy rule for both directions: pxObjGetAttr reads the record into
// the attribute record, pxObjSetAttr writes it back.
struct Exchange {
    // True copies the attribute into the element's record (set). False copies the record into the
    // attribute (get).
    bool toRecord;

    template <class T>
    void operator()(T& attrField, T& recordField) const
    {
        if (toRecord)
            recordField = attrField;
        else
            attrField = recordField;
    }
    // Arrays cannot be assigned, so four-float colours are copied with memcpy. This non-template
    // overload wins over the template for an exact match.
    void operator()(float (&attrField)[4], float (&recordField)[4]) const
    {
        if (toRecord)
            std::memcpy(recordField, attrField, sizeof recordField);
        else
            std::memcpy(attrField, recordField, sizeof attrField);
    }
    // The record keeps width as a float and the attribute as an int. Setting widens the int to a
    // float, and reading converts back through pxiDoubleToInt32.
    void width(int32_t& attrField, float& recordField) const
    {
        if (toRecord)
            recordField = static_cast<float>(attrField);
        else
            attrField = pxiDoubleToInt32(recordField);
    }
    // At most 255 characters are copied and then terminated. memmove still works when both fields
    // are the same buffer. Example: a 300-character source gives 255 characters plus the
    // terminator.
    void text(char (&attrField)[256], char (&recordField)[256]) const
    {
        char* to = toRecord ? recordField : attrField;
        const char* from = toRecord ? attrField : recordField;
        const size_t length = strnlen(from, 255);
        std::memmove(to, from, length);
        to[length] = '\0';
    }
};

// Rectangles, polylines, polygons, circles and arcs share their style fields.
template <class Record>
void exchangeShape(const Exchange& x, OBJ_ATTR_STRUCT& a, Record& r)
{
    // Any record type with these member names fits this template, which is why three different
    // records share it.
    x(a.lineStyle, r.lineStyle);
    x.width(a.lineWidth, r.lineWidth);
    x(a.antialias, r.antialias);
    x(a.stroke, r.stroke);
    x(a.fill, r.fill);
    x(a.strokeColor, r.strokeColor);
    x(a.fillColor, r.fillColor);
}

void exchangeGraph(const Exchange& x, OBJ_ATTR_STRUCT& a, GRAPH_STRUCT& g)
{
    // A graph's background travels in the attribute's fillColor.
    x(a.fillColor, g.backgroundColor);
    x(a.tickx, g.tickx);
    x(a.tickxAuto, g.tickxAuto);
    x(a.tickxSpace, g.tickxSpace);
    x(a.tickxSub, g.tickxSub);
    x(a.ticky, g.ticky);
    x(a.tickyr, g.tickyr);
    x(a.tickyAuto, g.tickyAuto);
    x(a.tickySpace, g.tickySpace);
    x(a.tickySub, g.tickySub);
    x(a.labelx, g.labelx);
    x(a.labely, g.labely);
    x(a.labelyr, g.labelyr);
    x(a.gridx, g.gridx);
    x(a.gridxAuto, g.gridxAuto);
    x(a.gridxSpace, g.gridxSpace);
    x(a.gridy, g.gridy);
    x(a.gridyAuto, g.gridyAuto);
    x(a.gridySpace, g.gridySpace);
    x(a.outlineColor, g.outlineColor);
    x(a.gridColor, g.gridColor);
    x(a.gridLineStyle, g.gridLineStyle);
    x(a.rate, g.rate);
    x(a.samples, g.samples);
    x(a.autoscale, g.autoscale);
    x(a.minspready, g.minspready);
    x(a.ymin, g.ymin);
    x(a.ymax, g.ymax);
    x(a.autoscalex, g.autoscalex);
    x(a.minspreadx, g.minspreadx);
    x(a.xmin, g.xmin);
    x(a.xmax, g.xmax);
    x(a.bars, g.bars);
    x(a.labelFixx, g.labelFixx);
    x(a.labelFixy, g.labelFixy);
    x(a.labelXmin, g.labelXmin);
    x(a.labelXmax, g.labelXmax);
    x(a.labelYmin, g.labelYmin);
    x(a.labelYmax, g.labelYmax);
}

// The style fields of the element's type; -1 for a type without any.
int exchangeStyle(ELEMENT_STRUCT& element, OBJ_ATTR_STRUCT& a, const Exchange& x)
{
    void* record = element.typeRecord;
    // Groups and scissors have no style, so they succeed without copying anything. Non-plain types
    // fail before the record is even checked, and a missing record succeeds with nothing copied.
    if (element.type == ELEMENT_GROUP || element.type == ELEMENT_SCISSOR)
        return PX_OK;
    if (!pxiIsPlainType(element.type))
        return PX_ERR_NULL;
    if (!record)
        return PX_OK;
    // A plain type that has no case here copies nothing and returns PX_OK.
    switch (element.type) {
    case ELEMENT_GRAPH:
        exchangeGraph(x, a, *static_cast<GRAPH_STRUCT*>(record));
        break;
    case ELEMENT_RECT:
        exchangeShape(x, a, *static_cast<RECT_STRUCT*>(record));
        break;
    case ELEMENT_POLYLINE:
    case ELEMENT_POLYGON:
        exchangeShape(x, a, *static_cast<POLY_STRUCT*>(record));
        break;
    case ELEMENT_CIRCLE:
    case ELEMENT_ARC:
        exchangeShape(x, a, *static_cast<CIRCLE_STRUCT*>(record));
        break;
    case ELEMENT_TEXT: {
        auto& t = *static_cast<TEXT_STRUCT*>(record);
        x(a.lineStyle, t.lineStyle);
        // A text element's stroke width travels in lineWidth, and text exchanges no fill fields.
        x.width(a.lineWidth, t.strokeWidth);
        x(a.antialias, t.antialias);
        x(a.strokeColor, t.strokeColor);
        x.text(a.text, t.text);
        break;
    }
    case ELEMENT_LINE: {
        auto& l = *static_cast<LINE_STRUCT*>(record);
        x(a.lineStyle, l.lineStyle);
        x.width(a.lineWidth, l.lineWidth);
        x(a.antialias, l.antialias);
        // A line's colour travels in strokeColor.
        x(a.strokeColor, l.color);
        break;
    }
    // Images exchange their fill colour, and buttons and sliders their face colour, all through
    // fillColor.
    case ELEMENT_IMAGE:
        x(a.fillColor, static_cast<IMAGE_STRUCT*>(record)->fillColor);
        break;
    case ELEMENT_BUTTON:
        x(a.fillColor, static_cast<BUTTON_STRUCT*>(record)->faceColor);
        break;
    case ELEMENT_SLIDER:
        x(a.fillColor, static_cast<SLIDER_STRUCT*>(record)->faceColor);
        break;
    default:
        break;
    }
    return PX_OK;
}

} // namespace

extern "C" {

ELEMENT_STRUCT* pxObjGet(VIEW_STRUCT* view, const char* name)
{
    const int result = pxiCheckView(view);
    // The check's error code is cast into the pointer, so callers must test for those values as
    // well as for null. A null name gives null.
    if (result != PX_OK)
        return reinterpret_cast<ELEMENT_STRUCT*>(static_cast<intptr_t>(result));
    return name ? findByName(view->elements, name) : nullptr;
}

ELEMENT_STRUCT** pxObjGetAll(VIEW_STRUCT* view, int* count)
{
    if (pxiCheckView(view) != PX_OK)
        return nullptr;
    // The tree is counted first to size the array. For an empty tree the result of malloc(0)
    // decides whether null comes back while the count is still set to 0.
    const int n = countTree(view->elements);
    if (count)
        *count = n;
    // The caller owns this array and releases it with pxObjFree.
    auto** all = static_cast<ELEMENT_STRUCT**>(std::malloc(sizeof(ELEMENT_STRUCT*) * size_t(n)));
    if (!all)
        return nullptr;
    int at = 0;
    listTree(view->elements, all, at);
    return all;
}

ELEMENT_STRUCT** pxObjPickView(VIEW_STRUCT* view, int x, int y, int* count)
{
    // The count is cleared first so that every failing path reports 0.
    if (count)
        *count = 0;
    if (pxiCheckView(view) != PX_OK)
        return nullptr;
    // The point is used directly as drawing units at zoom 1.
    return pick(view->elements, float(x), float(y), 1.0f, count);
}

ELEMENT_STRUCT** pxObjPick(WINDOW_STRUCT* window, VIEW_STRUCT* view, int x, int y, int* count)
{
    if (count)
        *count = 0;
    if (!window || window->magic != PX_MAGIC_WINDOW || pxiCheckView(view) != PX_OK)
        return nullptr;
    const float zoom = window->param.zoom;
    // In double: window and view positions far apart must not overflow int.
    const int32_t px =
        pxiDoubleToInt32(double(pxiDoubleToInt32((double(x) - view->posX) / double(zoom))) + view->header.x);
    const int32_t py = pxiDoubleToInt32(
        double(pxiDoubleToInt32((double(window->height) - y - view->posY) / double(zoom))) + view->header.y);
    return pick(view->elements, float(px), float(py), zoom, count);
}

void pxObjFree(void* pointer)
{
    std::free(pointer);
}

const char* pxObjName(ELEMENT_STRUCT* element)
{
    return element ? element->name : nullptr;
}

const char* pxObjId(ELEMENT_STRUCT* element)
{
    return element ? element->id : nullptr;
}

int pxObjType(ELEMENT_STRUCT* element)
{
    return element ? element->type : PX_ERR_NULL;
}

float pxObjX(ELEMENT_STRUCT* element)
{
    // A null element returns -1, which a caller cannot tell apart from a real coordinate of -1.
    return element ? element->x : -1.0f;
}

float pxObjY(ELEMENT_STRUCT* element)
{
    return element ? element->y : -1.0f;
}

float pxObjWidth(ELEMENT_STRUCT* element)
{
    return element ? element->width : -1.0f;
}

float pxObjHeight(ELEMENT_STRUCT* element)
{
    return element ? element->height : -1.0f;
}

int pxObjSetX(ELEMENT_STRUCT* element, float x)
{
    // EDIT_MOVE takes both coordinates, so the other axis keeps its anchor. For a null element the
    // 0 is never used, because editGeometry returns PX_ERR_NULL first.
    return editGeometry(element, EDIT_MOVE, x, element ? element->anchorY : 0.0f);
}

int pxObjSetY(ELEMENT_STRUCT* element, float y)
{
    return editGeometry(element, EDIT_MOVE, element ? element->anchorX : 0.0f, y);
}

int pxObjSetWidth(ELEMENT_STRUCT* element, float width)
{
    // The width goes in the x slot of the edit value, and the height in the y slot.
    return editGeometry(element, EDIT_WIDTH, width, 0.0f);
}

int pxObjSetHeight(ELEMENT_STRUCT* element, float height)
{
    return editGeometry(element, EDIT_HEIGHT, 0.0f, height);
}

int pxObjSetSamples(ELEMENT_STRUCT* element, int samples)
{
    if (!element)
        return PX_ERR_NULL;
    // If typeRecordOf yields no graph record, the result is PX_ERR_MAGIC, not PX_ERR_NULL.
    auto* graph = typeRecordOf<GRAPH_STRUCT>(element, ELEMENT_GRAPH);
    if (!graph)
        return PX_ERR_MAGIC;
    graph->samples = samples;
    return PX_OK;
}

int pxObjSetUpdateRate(ELEMENT_STRUCT* element, int rate)
{
    if (!element)
        return PX_ERR_NULL;
    auto* graph = typeRecordOf<GRAPH_STRUCT>(element, ELEMENT_GRAPH);
    if (!graph)
        return PX_ERR_MAGIC;
    // The int rate is stored in the graph's float field.
    graph->rate = static_cast<float>(rate);
    return PX_OK;
}

int pxObjGetAttr(ELEMENT_STRUCT* element, OBJ_ATTR_STRUCT* attr)
{
    if (!element || !attr)
        return PX_ERR_NULL;
    // Geometry is always copied before the style exchange, so it is filled in even when the style
    // exchange returns an error.
    attr->x = element->x;
    attr->y = element->y;
    attr->width = element->width;
    attr->height = element->height;
    return exchangeStyle(*element, *attr, Exchange{false});
}

int pxObjSetAttr(ELEMENT_STRUCT* element, OBJ_ATTR_STRUCT* attr)
{
    if (!element || !attr)
        return PX_ERR_NULL;
    // Each geometry part applies only when its bit is set, and the setters' results are ignored.
    // The y move reads anchorX after the x move has run, so the two moves happen one after the
    // other.
    if (attr->mask & MASK_X)
        pxObjSetX(element, attr->x);
    if (attr->mask & MASK_Y)
        pxObjSetY(element, attr->y);
    if (attr->mask & MASK_WIDTH)
        pxObjSetWidth(element, attr->width);
    if (attr->mask & MASK_HEIGHT)
        pxObjSetHeight(element, attr->height);
    // Without the style bit, only the geometry changes.
    if (!(attr->mask & MASK_STYLE))
        return PX_OK;
    const int result = exchangeStyle(*element, *attr, Exchange{true});
    if (result != PX_OK)
        return result;
    // Once the style has been written into the record, the type's setAttr hook runs on the
    // element. It is skipped for groups and scissors, which exchangeStyle left untouched.
    const PX_ELEMENT_TYPE* type = elementType(element->type);
    if (type && type->setAttr && element->type != ELEMENT_GROUP && element->type != ELEMENT_SCISSOR)
        type->setAttr(element);
    return PX_OK;
}

} // extern "C"
