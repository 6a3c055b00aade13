#pragma once
// The element model: a display definition is a tree of elements. Every
// element is one ELEMENT_STRUCT: a common head (name, id, type code, list
// links, group members, actions), a geometry summary for the editor and the
// picker, the type's operations as function slots, the type record with the
// type's own geometry and style, and the run-time attribute block that
// actions change and draw functions read.
//
// Field comments say who may touch a field:
//   public    readers, editing hosts and the view may set it;
//   read-only the handle builder (or, for attr, SetAttr and the action
//             interpreter) maintains it; others read it;
//   private   the runtime's own.
//
// Ownership: an element owns its type record, editBackup, handles, actions,
// the points of a polyline or polygon, the font handle of a graph or text,
// the texture of an image, and a group its members. `parent` and every
// pointer to an element held elsewhere are borrowed.
#include "actions/action.h"
#include "elements/sticky.h"

#include <stdint.h>

extern "C" {

// Element type codes. Codes 9 and above 14 are not used; 10 is the text's
// older code and becomes 4 when created.
enum {
    ELEMENT_GRAPH = 0,
    ELEMENT_RECT = 1,
    ELEMENT_POLYLINE = 2,
    ELEMENT_CIRCLE = 3,
    ELEMENT_TEXT = 4,
    ELEMENT_LINE = 5,
    ELEMENT_ARC = 6,
    ELEMENT_IMAGE = 7,
    ELEMENT_GROUP = 8,
    ELEMENT_UNUSED = 9,
    ELEMENT_TEXT_OLD = 10,
    ELEMENT_BUTTON = 11,
    ELEMENT_SLIDER = 12,
    ELEMENT_POLYGON = 13,
    ELEMENT_SCISSOR = 14
};

// The attribute block: reset from the type record by the type's SetAttr,
// changed by actions each frame, read by the draw function, inherited by a
// group's members. All read-only outside those.
typedef struct ELEMENT_ATTR_STRUCT {
    uint8_t lineStyle;       // line style 0-9
    uint8_t lineStyleSet;    // 1 when an action set lineStyle and the stipple
    int32_t stippleFactor;   // line stipple repeat factor
    uint16_t stipplePattern; // 16-bit line stipple; factor 1 with 0xFFFF is solid
    int8_t lineWidth;        // pixels: the type's width truncated toward zero
    uint8_t lineWidthSet;
    float stroke[4];         // stroke colour r, g, b, a in 0 to 1
    uint8_t strokeSet;
    float fill[4];           // fill colour r, g, b, a
    uint8_t fillSet;
    uint8_t visible;         // 1: drawn in run mode
    uint8_t visibleSet;
    uint8_t blink;           // 1: blinking on (takes effect only with blinkSet)
    uint8_t blinkSet;
    uint8_t blinkRate;       // blink clock 1 to 8; other values: no blinking
    char text[256];          // text produced by a text action
    uint8_t textSet;
    uint8_t runDrawn;        // 1 when last drawn in run mode after its actions
    float arcEnd;            // end angle of a circle or arc in radians
} ELEMENT_ATTR_STRUCT;

// The slots.
// Handle builder: rebuilds handles, box, anchor, x, y, width, height,
// pickMode/pickLine and the record's relative geometry, then SetAttr.
typedef int (*PX_SET_PICK_STICKY_FN)(ELEMENT_STRUCT* element);
// Edit function: see elements/sticky.h.
typedef int (*PX_EDIT_FN)(ELEMENT_STRUCT* element, STICKY_STRUCT* handles, int code, int phase,
                          EDIT_VALUE_STRUCT* value);
// Exact hit test of a point already in the element's frame; non-zero for a hit.
typedef int (*PX_PICK_FN)(ELEMENT_STRUCT* element, float x, float y);

struct ELEMENT_STRUCT {
    char name[64];          // public: name, unique within a view by convention
    char id[256];           // public: id string
    int32_t type;           // read-only: ELEMENT_* code
    ELEMENT_STRUCT* children; // public: head of a group's member list; NULL for other types
    ELEMENT_STRUCT* next;   // read-only: links in the list that holds the element
    ELEMENT_STRUCT* prev;
    ACTION_STRUCT* actions; // public: head of the action list
    float x, y;             // read-only: centre of the box (a member's relative to its group's)
    float width, height;    // read-only: size of the box
    int32_t selected;       // public: editor selection; drawn statically with a red dashed outline
    int32_t clipOn;         // private: 1 when a group holds a scissor member
    int32_t clipRect[4];    // private: a group's clip rectangle in window pixels x, y, w, h
    float clipX[4];         // private: corners of a group's clip quad in view units
    float clipY[4];
    PX_SET_PICK_STICKY_FN setPickSticky; // read-only slots; NULL until the type has the function
    PX_EDIT_FN edit;
    PX_PICK_FN pick;        // polyline, polygon and circle only
    int32_t pickMode;       // read-only: 0 the picker tests box, 1 the segment pickLine
    float pickLine[4];      // read-only: x1, y1, x2, y2 in view units
    float box[4];           // read-only: xmin, ymin, xmax, ymax in view units
    float anchorX, anchorY; // read-only: position in view units, never relative (handle 9)
    STICKY_STRUCT* handles; // read-only: handle list, owned
    int32_t typeSize;       // read-only: byte size of the type record; 0 for a group
    void* typeRecord;       // public: the type record (e.g. RECT_STRUCT*), owned; NULL for a group
    void* editBackup;       // private: copy of the type record during an edit drag
    ELEMENT_ATTR_STRUCT attr; // see above
    float pickMatrix[6];    // private: a, b, tx, c, d, ty between view and element frame
    STICKY_STRUCT handleStart[10]; // private: handle positions at the start of an edit drag, by id
    ELEMENT_STRUCT* parent; // public: the group that holds the element; NULL at top level
};

// A zero-filled element of the code with its default name, its type record
// (the type's defaults) and slots. Code 10 is stored as 4; codes without a
// type (9, negative, above 14) get no record and NULL slots. NULL after
// logging when the element or its type record cannot be allocated.
ELEMENT_STRUCT* elementCreate(int type);
// Appends at the end of the list; `parent` is not touched. Returns 0.
int elementAppend(ELEMENT_STRUCT* element, ELEMENT_STRUCT** head);
// Unlinks the element from the list whose head is given and frees it with
// everything it owns, a group's members at any depth included. An empty
// list or a NULL element changes nothing. Returns 0.
int elementDelete(ELEMENT_STRUCT* element, ELEMENT_STRUCT** head);
// Deletes the head until the list is empty. Returns 0.
int elementDeleteAll(ELEMENT_STRUCT** head);
// 1 when an element of the list or of any group's members at any depth has
// exactly that name, else 0 (also for a NULL list).
int elementCheckName(ELEMENT_STRUCT* first, const char* name);
// Names the element "<WORD>-%04d" from the type word and a process-wide
// counter, advancing the counter while the name is taken in the list
// (NULL: no list, nothing taken), and sets id to "<name>-ID". Returns 0.
int elementNewName(ELEMENT_STRUCT* element, ELEMENT_STRUCT* first);

} // extern "C"

// The type word of default names: "GRAPH", "RECTANGLE", "POLYGON" (codes 2
// and 13), "CIRCLE", "TEXT", "LINE", "ARC", "TEXTURE", "GROUP", "BUTTON",
// "SLIDER", "SCISSOR"; "ELEMENT" for codes without a type word.
const char* elementTypeWord(int type);

// What every SetAttr resets: the set flags 0, visible 1, text empty
// (blink and blinkRate stay).
void attrReset(ELEMENT_ATTR_STRUCT* attr);
// attrReset, then the style a shape type copies from its record.
void attrSetStyle(ELEMENT_ATTR_STRUCT* attr, int lineStyle, int stippleFactor, uint16_t stipplePattern,
                  float lineWidth, const float stroke[4], const float fill[4]);
// A type's float line width as the block holds it: truncated toward zero,
// held within -128..127 (0 for NaN).
int8_t attrLineWidth(float width);
