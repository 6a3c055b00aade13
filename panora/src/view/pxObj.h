#pragma once
// Objects and variables of a loaded view for a host: finding elements by
// name or position, reading and changing an element's position, size and
// style through one attribute record that covers every type, and the
// values of a running view's variables by name.
//
// The element pointers handed out belong to the view and stay valid until
// it is freed. The pick functions return a process-wide array that the next
// pick overwrites (copy what you keep; do not free it).
#include "view/pxView.h"
#include "view/pxWindow.h"

extern "C" {

// The most elements a pick reports.
enum { PX_PICK_MAX = 499 };

// The style of any element type. The caller owns it; pxObjGetAttr fills the
// fields of the element's type, pxObjSetAttr applies what `mask` selects.
typedef struct OBJ_ATTR_STRUCT {
    uint32_t mask;          // pxObjSetAttr: 0x01 x, 0x02 y, 0x04 width, 0x08 height, 0x10 style
    float x, y;             // centre
    float width, height;
    int32_t lineStyle;      // 0 to 9
    int32_t lineWidth;      // pixels (truncated toward zero)
    int32_t antialias;
    int32_t stroke;         // outline on
    int32_t fill;           // filled
    float strokeColor[4];   // outline or text colour
    float fillColor[4];     // fill; a graph's background; an image's, button's or slider's colour
    char text[256];         // a text element's text
    // A graph's settings, as in GRAPH_STRUCT.
    int32_t tickx, tickxAuto;
    float tickxSpace;
    int32_t tickxSub;
    int32_t ticky, tickyr, tickyAuto;
    float tickySpace;
    int32_t tickySub;
    int32_t labelx, labely, labelyr;
    int32_t gridx, gridxAuto;
    float gridxSpace;
    int32_t gridy, gridyAuto;
    float gridySpace;
    float outlineColor[4];
    float gridColor[4];
    int32_t gridLineStyle;
    float rate;
    int32_t samples;
    int32_t autoscale;
    float minspready, ymin, ymax;
    int32_t autoscalex;
    float minspreadx, xmin, xmax;
    int32_t bars;           // stored with the graph, not drawn
    int32_t labelFixx, labelFixy;
    float labelXmin, labelXmax, labelYmin, labelYmax;
} OBJ_ATTR_STRUCT;

// The element of that name (a group's members searched before the group),
// NULL when none. A NULL view gives (ELEMENT_STRUCT*)-1, a wrong one -2.
ELEMENT_STRUCT* pxObjGet(VIEW_STRUCT* view, const char* name);
// Every element, each group followed by its members; count set. Freed with
// pxObjFree or pxFree. NULL (count untouched) for a bad view.
ELEMENT_STRUCT** pxObjGetAll(VIEW_STRUCT* view, int* count);
// The editor's pick at window pixel (x, y), origin top left, of a view drawn
// into the window; members before their group. NULL when nothing is hit.
ELEMENT_STRUCT** pxObjPick(WINDOW_STRUCT* window, VIEW_STRUCT* view, int x, int y, int* count);
// The same at (x, y) in drawing units.
ELEMENT_STRUCT** pxObjPickView(VIEW_STRUCT* view, int x, int y, int* count);
void pxObjFree(void* pointer);

// The element's name and id texts (NULL for NULL), type code (-1), and box
// centre and size (-1.0).
const char* pxObjName(ELEMENT_STRUCT* element);
const char* pxObjId(ELEMENT_STRUCT* element);
int pxObjType(ELEMENT_STRUCT* element);
float pxObjX(ELEMENT_STRUCT* element);
float pxObjY(ELEMENT_STRUCT* element);
float pxObjWidth(ELEMENT_STRUCT* element);
float pxObjHeight(ELEMENT_STRUCT* element);
// Moves or resizes through the element's edit. 0, -1 for NULL.
int pxObjSetX(ELEMENT_STRUCT* element, float x);
int pxObjSetY(ELEMENT_STRUCT* element, float y);
int pxObjSetWidth(ELEMENT_STRUCT* element, float width);
int pxObjSetHeight(ELEMENT_STRUCT* element, float height);
// A graph's samples and update rate. 0, -1 for NULL, -2 for another type.
int pxObjSetSamples(ELEMENT_STRUCT* element, int samples);
int pxObjSetUpdateRate(ELEMENT_STRUCT* element, int rate);
// 0; -1 for NULL or a type without attributes (9, 10, above 14; for
// pxObjSetAttr only when the style bit is set).
int pxObjGetAttr(ELEMENT_STRUCT* element, OBJ_ATTR_STRUCT* attr);
int pxObjSetAttr(ELEMENT_STRUCT* element, OBJ_ATTR_STRUCT* attr);

// Variables of a running view by name. The value is in the variable's own
// type (a text: at most 255 characters). 1 written, 0 no such variable;
// -1, -2, -3 stopped, -4 name NULL, -5 value NULL.
int pxVarSet(VIEW_STRUCT* view, const char* name, const void* value);
// The same from a text converted to the variable's type.
int pxVarSetStr(VIEW_STRUCT* view, const char* name, const char* text);
// Writes the value as text into `buffer` (256 bytes; at most 255 characters
// and the NUL) and returns the variable's dirty flag, which is cleared;
// -1, -2, -3, -4, -5 buffer NULL, -6 no such variable.
int pxVarGetStr(VIEW_STRUCT* view, const char* name, char* buffer);
// The variable's value buffer while the view runs; NULL for a bad or
// stopped view or an unknown name.
void* pxVarGetAddr(VIEW_STRUCT* view, const char* name);

} // extern "C"

// The variable of that name in a running view's table (NULL when none);
// the caller holds the view's lock while the data thread runs.
VARIABLE_STRUCT* pxiFindVariable(VIEW_STRUCT* view, const char* name);
// A value as text in the form pxVarGetStr writes it, at most 255 characters.
void pxiValueText(const VARIABLE_STRUCT* variable, char* buffer);
