#pragma once
// Actions: each ties an element to one or two variables. It reads the
// first variable, maps the value linearly (output = a + b x input) and moves,
// scales, turns, colours, fills, hides, blinks or labels the element,
// samples it into a graph, or writes the variable from pointer input.
// Every action is one record in its element's action list, with up to five
// threshold groups.
//
// Field comments: "stored" fields are read and written by the view file
// formats and may be set by a reader or an editing host (public); "run"
// fields belong to the binding step and the interpreter (private while a
// view runs, read-only otherwise).
#include "actions/th.h"
#include "sources/pxdDriver.h"

extern "C" {

typedef struct ELEMENT_STRUCT ELEMENT_STRUCT;

// Action kinds (`type`). Codes above the last may be stored and do nothing.
enum {
    ACTION_TEXT = 0,
    ACTION_TRANSLATE_X = 1,
    ACTION_TRANSLATE_Y = 2,
    ACTION_SCALE_X = 3,
    ACTION_SCALE_Y = 4,
    ACTION_ROTATE = 5,
    ACTION_GRAPH = 6,
    ACTION_TRANSLATE_REL_X = 7,
    ACTION_TRANSLATE_REL_Y = 8,
    ACTION_TRANSLATE_ABS_X = 9,
    ACTION_TRANSLATE_ABS_Y = 10,
    ACTION_TRANSLATE_POLY = 11,
    ACTION_STROKE_COLOR = 12,
    ACTION_FILL_COLOR = 13,
    ACTION_STROKE_WIDTH = 14,
    ACTION_STROKE_STYLE = 15,
    ACTION_SCALE_XY = 16,
    ACTION_VISIBLE = 17,
    ACTION_FILL_UP = 18,
    ACTION_FILL_DOWN = 19,
    ACTION_FILL_LEFT = 20,
    ACTION_FILL_RIGHT = 21,
    ACTION_MOUSE = 22,
    ACTION_LINE_STYLE = 23,
    ACTION_ARC = 24,
    ACTION_BLINK = 25
};

// Pivot of scale and rotate actions: an offset from the element's centre
// in halves of its width w and height h (y up). CENTER is (0, 0) applied
// without the shift steps; XML files name them "leftUpper" ... "center".
enum {
    PIVOT_NONE = 0,
    PIVOT_LEFT_UPPER = 1,   // (-w/2, +h/2)
    PIVOT_CENTER_UPPER = 2, // (0, +h/2)
    PIVOT_RIGHT_UPPER = 3,  // (+w/2, +h/2)
    PIVOT_RIGHT_CENTER = 4, // (+w/2, 0)
    PIVOT_RIGHT_LOWER = 5,  // (+w/2, -h/2)
    PIVOT_CENTER_LOWER = 6, // (0, -h/2)
    PIVOT_LEFT_LOWER = 7,   // (-w/2, -h/2)
    PIVOT_LEFT_CENTER = 8,  // (-w/2, 0)
    PIVOT_CENTER = 9
};

// Input filters.
enum { FILTER_NONE = 0, FILTER_TIME = 1, FILTER_PT1 = 2 };

// Mouse fields.
enum { MOUSE_BUTTON_LEFT = 0, MOUSE_BUTTON_CENTER = 1, MOUSE_BUTTON_RIGHT = 2 };
enum {
    MOUSE_PRESS = 0,
    MOUSE_RELEASE = 1,
    MOUSE_MOVE_X = 2,
    MOUSE_MOVE_Y = 3,
    MOUSE_MOVE_X_ABS = 4,
    MOUSE_MOVE_Y_ABS = 5,
    MOUSE_ROTATE = 6,
    MOUSE_MOVE = 7
};
enum { MOUSE_MODE_SET = 0, MOUSE_MODE_INC = 1, MOUSE_MODE_DEC = 2 };

// A linear range: inputs a0..a1 map onto outputs b0..b1.
typedef struct ACTION_SCALE {
    float a0, a1, b0, b1;
} ACTION_SCALE;

// The sample ring of a graph action (two per action: new samples, shown samples).
typedef struct GRAPH_RING {
    int32_t head;    // index of the oldest unread sample
    int32_t tail;    // index where the next sample goes
    int32_t size;    // slots
    int32_t count;   // samples held, at most size
    // Double: a float time stops advancing by a short period after hours.
    double startTime; // time of the oldest sample
    double nextTime;  // time at which the next sample is due
    float* y;        // size sample values (heap, owned by the action)
    float* x;        // size x values of an x-y graph (heap, owned by the action)
} GRAPH_RING;

typedef struct ACTION_STRUCT {
    int32_t type;          // stored: kind ACTION_*
    char varName[64];      // stored: the first variable's name
    ACTION_SCALE scale;    // stored: first range, default 0..1 onto 0..1
    int32_t limit;         // stored: non-zero clamps the output into the range of b0, b1
    char varName2[64];     // stored: the second variable (x of an x-y graph)
    ACTION_SCALE scale2;   // stored: second range
    char format[64];       // stored: printf format of a text action
    int32_t pivot;         // stored: PIVOT_*
    int32_t filter;        // stored: FILTER_*
    float filterTime;      // stored: the filter's time in seconds, default 1.0
    struct ACTION_STRUCT* next; // read-only: list links
    struct ACTION_STRUCT* prev;
    double filterAcc;      // run: seconds since the last sample of a time filter
    float filterValue;     // run: held or lagged value
    int32_t mouseButton;   // stored: MOUSE_BUTTON_*
    int32_t mouseAction;   // stored: MOUSE_PRESS ... MOUSE_MOVE
    int32_t mouseMode;     // stored: MOUSE_MODE_*
    int32_t mouseNoLoop;   // stored: 0 wraps at the range's ends, else clamps
    float mouseInc;        // stored: step of inc/dec, value of set; default 1.0
    float mouseMin;        // stored: lower end of the mouse range
    float mouseMax;        // stored: upper end, default 1.0
    char polyline[64];     // stored: polyline that a path move follows
    int32_t mouseHiddenActive; // stored: default 1: mouse actions stay pickable while hidden
    int32_t id;            // stored: action number (a counter's next value when created)
    int32_t disabled;      // public: a disabled graph action is not drawn
    void* value;           // run: value buffer of the variable `varName`
    void* value2;          // run: value buffer of `varName2`
    void* snapshot;        // run: the action's copy of the first value (owned)
    void* snapshot2;       // run: the copy of the second value (owned)
    VARIABLE_STRUCT* variable; // run: the variable `varName` (borrowed)
    int32_t valueType;     // run: value type of the bound variables
    float a, b;            // stored: coefficients of `scale`, recomputed at every start
    float a2, b2;          // stored: coefficients of `scale2`
    float pressX, pressY;  // run: pointer at the last press
    float lastX, lastY;    // run: pointer at the last press or rotate step
    double pressValue;     // run: (value - a) / b at the last press
    int32_t noThreshold;   // stored: 1: a visibility action compares with visibleValue
    int32_t visibleValue;  // stored
    GRAPH_RING ring;       // run: new samples of a graph action
    GRAPH_RING ring2;      // run: samples shown
    TH_GROUP thColor;      // stored: threshold groups, default 0..120 and empty
    TH_GROUP thLineWidth;
    TH_GROUP thLineStyle;
    TH_GROUP thVisible;
    TH_GROUP thBlink;
    ELEMENT_STRUCT* movePoly; // run: the polyline `polyline` (borrowed)
    // run: value type of `varName2`; `valueType` is that of `varName` alone,
    // and each snapshot is sized by its own variable's type.
    int32_t valueType2;
    // run: the filter state of the second value of an x-y graph action.
    double filterAcc2;
    float filterValue2;
    // run: 1 once a text action has logged that its format was replaced.
    int32_t formatLogged;
} ACTION_STRUCT;

// A zero-filled action with the defaults above and the next number of a
// process-wide counter as its id; NULL after logging
// "createAction: out of memory".
ACTION_STRUCT* createAction(void);
// Unlinks the action and frees it with its thresholds, snapshots and ring
// arrays. NULL does nothing. Returns 0.
int delAction(ACTION_STRUCT** head, ACTION_STRUCT* action);
// A new action with the stored fields of `action` (its id included) and a
// copy of every threshold in order; run fields, links and `disabled` as
// new. NULL for a NULL action or when memory runs out (nothing left behind).
ACTION_STRUCT* actionCopy(ACTION_STRUCT* action);
int appendAction(ACTION_STRUCT** head, ACTION_STRUCT* action);
// Inserts in front of / behind `reference` (the head when NULL).
int actionInsertBefore(ACTION_STRUCT* action, ACTION_STRUCT* reference, ACTION_STRUCT** head);
int actionInsertAfter(ACTION_STRUCT* action, ACTION_STRUCT* reference, ACTION_STRUCT** head);
// Unlinks the action without freeing it; its own links stay as they were.
int actionCut(ACTION_STRUCT* action, ACTION_STRUCT** head);
// Swaps the action with its successor / predecessor; nothing at the ends.
int actionDown(ACTION_STRUCT* action, ACTION_STRUCT** head);
int actionUp(ACTION_STRUCT* action, ACTION_STRUCT** head);

// Coefficients of the line through (x0, y0) and (x1, y1): y = a + b x, in
// float arithmetic; a = 0, b = 1 when x0 equals x1. Returns 0.
int getAB(float* a, float* b, float x0, float y0, float x1, float y1);

} // extern "C"
