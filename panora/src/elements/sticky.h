#pragma once
// Editor handles ("sticky" points a pointer can grab), the edit protocol
// every element type follows, and the point mapping of geometry edits.
//
// Handle layout of every element whose geometry is a box, appended in the
// order 1 to 9, then 0 (handle k and k + 4 are opposite each other):
//
//     1 ---- 2 ---- 3         1 to 8: kind 1 (resize), half size 4
//     |             |         9: kind 3 (move), the centre
//     8      9      4         0: kind 0 (outline record): x, y = lower-left
//     |             |            corner, dx, dy = width, height
//     7 ---- 6 ---- 5
//
// Edit calls: edit(element, handles, code, phase, value).
//   Codes 1 to 16 change geometry: 1 to 8 drag a box handle, 9 moves, 10/11
//   set width/height, 12/13 scale x/y, 14/15 mirror x/y, 16 rotates by
//   value.x degrees. Phase 0 takes the edit copy and the handle start
//   positions, 1 maps the defining points from the copy, 2 drops the copy,
//   3 runs 0, 1 and 2; after any phase the handles are rebuilt.
//   Codes from 20 on change style (no phase) and end with the type's SetAttr.
#include <stdint.h>

extern "C" {

typedef struct ELEMENT_STRUCT ELEMENT_STRUCT;

// Handle kinds.
enum {
    STICKY_OUTLINE = 0,     // the box: never hit
    STICKY_RESIZE = 1,      // resize or point handle
    STICKY_LINE = 2,        // a line's end points: never hit
    STICKY_MOVE = 3,        // the centre
    STICKY_TEXT = 4         // the text element's handle
};

// Handle ids besides 1 to 8.
enum {
    STICKY_ID_OUTLINE = 0,
    STICKY_ID_CENTER = 9,
    STICKY_ID_ARC_START = 50,
    STICKY_ID_ARC_END = 51,
    STICKY_ID_POINT = 100   // line end points 100, 101; polyline points 100 + point id
};

// Edit codes shared by the types.
enum {
    EDIT_MOVE = 9,
    EDIT_WIDTH = 10,
    EDIT_HEIGHT = 11,
    EDIT_SCALE_X = 12,
    EDIT_SCALE_Y = 13,
    EDIT_MIRROR_X = 14,
    EDIT_MIRROR_Y = 15,
    EDIT_ROTATE = 16,
    EDIT_LINE_WIDTH = 20,
    EDIT_LINE_STYLE = 21,
    EDIT_FILL = 22,
    EDIT_STROKE = 23,
    EDIT_ANTIALIAS = 24,
    EDIT_FILL_ALPHA = 25,
    EDIT_STROKE_ALPHA = 26,
    EDIT_PATTERN = 47
};

// Edit phases.
enum { EDIT_BEGIN = 0, EDIT_DRAG = 1, EDIT_END = 2, EDIT_AT_ONCE = 3 };

// One handle. Builders write every field.
typedef struct STICKY_STRUCT {
    uint8_t hit;    // public: 1 when the last findSticky pass hit it, 0 when it tested and missed it
    uint8_t kind;   // read-only: STICKY_*
    int32_t id;     // read-only
    float x, y;     // read-only: position in view units (kind 0: lower-left; kind 2: first end point)
    float dx, dy;   // read-only: half size of the grab square in pixels at zoom 1 (kind 0: box size; kind 2: second end point)
    struct STICKY_STRUCT* next; // read-only: list links
    struct STICKY_STRUCT* prev;
} STICKY_STRUCT;

// The argument of an edit call; which fields a code reads is told above
// and in the element types.
typedef struct EDIT_VALUE_STRUCT {
    float x, y;      // pointer, new width (x) or height (y), factor, or angle in degrees (x)
    float width;     // line width (code 20)
    float color[4];  // r, g, b, a; the alpha codes read color[0]
    int32_t value;   // on/off flag, line style, pattern index, ...
    char* string;    // a text (text element)
} EDIT_VALUE_STRUCT;

// An uninitialised handle, or NULL after logging "createSticky: out of memory".
STICKY_STRUCT* createSticky(void);
int appendSticky(STICKY_STRUCT** head, STICKY_STRUCT* handle);
// Unlinks and frees; NULL does nothing. Returns 0.
int delSticky(STICKY_STRUCT** head, STICKY_STRUCT* handle);
// The first handle with the id, or NULL.
STICKY_STRUCT* getSticky(STICKY_STRUCT* first, int id);
// Tests the handles of kinds 1, 3 and 4 in order: a handle is hit when the
// point lies strictly inside its square (half size dx/zoom, dy/zoom). A
// missed handle gets hit 0; the first hit one gets hit 1 and its id is
// returned at once. 0 when nothing is hit.
int findSticky(STICKY_STRUCT* first, float px, float py, float zoom);

// Modifier keys of geometry edits: shift anchors corner and side drags at
// the centre, control scales both axes alike. Process-wide; return 0.
int setShift(int state);
int setCtrl(int state);

// Maps the starting point (x0, y0) of a geometry edit with code `code` for
// the pointer or value (mx, my), using the element's handleStart, and
// writes the result; a coordinate whose factor is tiny (|f| <= 0.001) is
// left as it was. Returns 0, or -1 for NULL arguments.
int resizeMoveElement(ELEMENT_STRUCT* element, int code, float* x, float* y, float mx, float my, float x0,
                      float y0);

} // extern "C"

// Helpers of the element types' handle builders and edit functions.

// Deletes every handle of the list.
void stickyDeleteAll(STICKY_STRUCT** head);
// A handle with every field given and no links (hit 0), or NULL when it
// cannot be allocated.
STICKY_STRUCT* stickyNew(int kind, int id, float x, float y, float dx, float dy);
// Appends a handle with every field given; -1 when it cannot be allocated.
int stickyAppendNew(STICKY_STRUCT** head, int kind, int id, float x, float y, float dx, float dy);
// Appends the box handles 1 to 9, then 0. On failure the list is emptied
// and -1 returned.
int stickyAppendBox(STICKY_STRUCT** head, float xmin, float ymin, float xmax, float ymax);
// Appends the box handles of the given ids (0 to 9) in the given order, the
// side and centre handles on the lines through (cx, cy). On failure the
// list is emptied and -1 returned.
int stickyAppendBoxIds(STICKY_STRUCT** head, float xmin, float ymin, float xmax, float ymax, float cx, float cy,
                       const int* ids, int count);

// Centre of a box side: (max - min) x 0.5 + min, in double precision.
float boxCentre(float min, float max);
// The element's summary of a box: pickMode 0, box, anchor and x, y at the
// centre, width and height.
void elementSetBoxSummary(ELEMENT_STRUCT* element, float xmin, float ymin, float xmax, float ymax);

// Maps the type's defining points from the edit copy into the type record.
typedef void (*PX_MAP_POINTS_FN)(ELEMENT_STRUCT* element, const void* backup, int code, float mx, float my);

// The phases of a geometry edit (codes 1 to 16) for a type whose record
// holds its defining points: phase 0 copies the type record into
// editBackup and records the start positions of handles 0 to 9, phase 1
// maps the points from the copy, phase 2 frees the copy, phase 3 runs the
// element's own edit slot with 0, 1 and 2; then the element's handle
// builder runs. Returns 0.
int editGeometry(ELEMENT_STRUCT* element, STICKY_STRUCT* handles, int code, int phase,
                 const EDIT_VALUE_STRUCT* value, PX_MAP_POINTS_FN mapPoints);

// True for the geometry codes 1 to 16.
inline bool isGeometryEdit(int code)
{
    return code >= 1 && code <= 16;
}
