/*
 * Maps element type codes to their type entries and default-name words, and creates, names, links
 * and frees elements. elementCreate allocates an element, names it, then fills the type record and
 * slots from the entry that elementType returns. elementDelete works the other way: it unlinks the
 * element and releases the type's own resources before freeing the record block. Default names
 * come from one process-wide counter, which elementNewName advances only while a candidate is
 * already taken in the given list. The attr helpers give each type's SetAttr the same reset and
 * style copy.
 */
#include "elements/element.h"

#include "elements/elementType.h"
#include "util/alloc.h"
#include "util/dlist.h"
#include "util/log.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Counter of default names; advanced only while a name is taken.
std::atomic<int> elementNr{0};

// Both tables are indexed by type code, so both must keep this count and this order.
constexpr int kTypeCount = 15;

const PX_ELEMENT_TYPE* const kTypes[kTypeCount] = {
    &pxGraphType, &pxRectType,   &pxPolylineType, &pxCircleType, &pxTextType,
    &pxLineType,  &pxArcType,    &pxImageType,    &pxGroupType,  nullptr,
    &pxTextType,  &pxButtonType, &pxSliderType,   &pxPolygonType, &pxScissorType};

// Codes 9 and 10 have no word of their own.
const char* const kWords[kTypeCount] = {"GRAPH", "RECTANGLE", "POLYGON", "CIRCLE", "TEXT",
                                        "LINE",  "ARC",       "TEXTURE", "GROUP",  nullptr,
                                        nullptr, "BUTTON",    "SLIDER",  "POLYGON", "SCISSOR"};

} // namespace

const PX_ELEMENT_TYPE* elementType(int type)
{
    // Out-of-range codes and code 9 give NULL, and code 10 gives the text entry.
    return type >= 0 && type < kTypeCount ? kTypes[type] : nullptr;
}

const char* elementTypeWord(int type)
{
    const char* word = type >= 0 && type < kTypeCount ? kWords[type] : nullptr;
    // Codes 9 and 10 and out-of-range codes fall back to "ELEMENT".
    return word ? word : "ELEMENT";
}

// The style fields, blink, blinkRate, runDrawn and arcEnd are left as they are.
void attrReset(ELEMENT_ATTR_STRUCT* attr)
{
    if (!attr)
        return;
    attr->lineStyleSet = 0;
    attr->lineWidthSet = 0;
    attr->strokeSet = 0;
    attr->fillSet = 0;
    attr->visibleSet = 0;
    attr->blinkSet = 0;
    attr->textSet = 0;
    attr->visible = 1;
    attr->text[0] = '\0';
}

int8_t attrLineWidth(float width)
{
    // NaN is tested first because it would fail both clamps and reach the cast. For example, 2.9
    // gives 2, -3.7 gives -3, 300 gives 127 and -500 gives -128.
    if (std::isnan(width))
        return 0;
    const float truncated = std::trunc(width);
    if (truncated <= -128.0f)
        return -128;
    if (truncated >= 127.0f)
        return 127;
    return static_cast<int8_t>(truncated);
}

void attrSetStyle(ELEMENT_ATTR_STRUCT* attr, int lineStyle, int stippleFactor, uint16_t stipplePattern,
                  float lineWidth, const float stroke[4], const float fill[4])
{
    if (!attr)
        return;
    // The reset comes first, so the set flags are 0 for the freshly copied style.
    attrReset(attr);
    attr->lineStyle = static_cast<uint8_t>(lineStyle);
    attr->stippleFactor = stippleFactor;
    attr->stipplePattern = stipplePattern;
    attr->lineWidth = attrLineWidth(lineWidth);
    // stroke and fill must each point to four floats.
    std::memcpy(attr->stroke, stroke, sizeof attr->stroke);
    std::memcpy(attr->fill, fill, sizeof attr->fill);
}

extern "C" {

ELEMENT_STRUCT* elementCreate(int type)
{
    auto* element = static_cast<ELEMENT_STRUCT*>(pxiAlloc(sizeof(ELEMENT_STRUCT)));
    if (!element) {
        logMsg(PX_LOG_ERROR, "elementCreate: out of memory\n");
        return nullptr;
    }
    element->type = type;
    // With no list nothing counts as taken, so the name uses the counter's current value without
    // advancing it.
    elementNewName(element, nullptr);
    element->clipOn = 0;
    // The stored code changes, but the lookup below uses the original; both 10 and 4 find the text
    // entry.
    if (type == ELEMENT_TEXT_OLD)
        element->type = ELEMENT_TEXT;
    const PX_ELEMENT_TYPE* kind = elementType(type);
    if (!kind)
        return element;
    if (kind->create) {
        // The type's create function has logged its own out-of-memory line.
        element->typeRecord = kind->create(nullptr);
        if (!element->typeRecord) {
            // The element is freed directly because there is no record to release.
            std::free(element);
            return nullptr;
        }
    }
    element->typeSize = kind->recordSize;
    element->setPickSticky = kind->setPickSticky;
    element->edit = kind->edit;
    element->pick = kind->pick;
    return element;
}

int elementAppend(ELEMENT_STRUCT* element, ELEMENT_STRUCT** head)
{
    return pxlist::append(head, element);
}

int elementDelete(ELEMENT_STRUCT* element, ELEMENT_STRUCT** head)
{
    if (!head || !*head || !element)
        return 0;
    // Unlinking comes first so the list stays consistent while the element's parts are freed.
    pxlist::cut(element, head);
    const PX_ELEMENT_TYPE* kind = elementType(element->type);
    // release frees what the record owns, such as fonts, textures and points; the record block
    // itself is freed below.
    if (kind && kind->release && element->typeRecord)
        kind->release(element->typeRecord);
    // Members go through elementDelete again, so groups nested at any depth are emptied.
    elementDeleteAll(&element->children);
    pxlist::removeAll(&element->actions, delAction);
    stickyDeleteAll(&element->handles);
    std::free(element->typeRecord);
    std::free(element->editBackup);
    std::free(element);
    return 0;
}

int elementDeleteAll(ELEMENT_STRUCT** head)
{
    // Each elementDelete unlinks the head, so *head moves on until the list is empty.
    while (head && *head)
        elementDelete(*head, head);
    return 0;
}

int elementCheckName(ELEMENT_STRUCT* first, const char* name)
{
    if (!name)
        return 0;
    // The search is depth-first: an element's members are searched before its next sibling.
    for (ELEMENT_STRUCT* element = first; element; element = element->next) {
        if (std::strcmp(element->name, name) == 0)
            return 1;
        if (element->children && elementCheckName(element->children, name))
            return 1;
    }
    return 0;
}

int elementNewName(ELEMENT_STRUCT* element, ELEMENT_STRUCT* first)
{
    if (!element)
        return 0;
    const char* word = elementTypeWord(element->type);
    char candidate[128];
    // The first candidate uses the counter unchanged; a counter of 3 gives RECTANGLE-0003.
    std::snprintf(candidate, sizeof candidate, "%s-%04d", word, elementNr.load(std::memory_order_relaxed));
    while (elementCheckName(first, candidate)) {
        // fetch_add returns the old value, so number is the new counter. If RECTANGLE-0003 is
        // taken, the counter becomes 4 and RECTANGLE-0004 is tried.
        const int number = elementNr.fetch_add(1, std::memory_order_relaxed) + 1;
        std::snprintf(candidate, sizeof candidate, "%s-%04d", word, number);
    }
    // At most 63 characters are kept, so name stays terminated within its 64 bytes.
    const size_t length = strnlen(candidate, sizeof element->name - 1);
    std::memcpy(element->name, candidate, length);
    element->name[length] = '\0';
    // id is built from the truncated name, and snprintf bounds it to id's 256 bytes.
    std::snprintf(element->id, sizeof element->id, "%s-ID", element->name);
    return 0;
}

} // extern "C"
