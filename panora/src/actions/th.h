#pragma once
// Thresholds: the value bands of an action's colour, line width, line
// style, visibility and blink groups. A threshold applies to values above
// `low`; the interpreter walks a group's list to find the band.
#include <stdint.h>

extern "C" {

typedef struct TH_STRUCT {
    float low;              // public, stored: the band starts above this value
    float high;             // public, stored: upper value of the band (graph curves cross here)
    int32_t value;          // public, stored: width, line style 0-9, visibility 0/1 or blink rate 0-8
    float r, g, b;          // public, stored: colour of a colour threshold, 0 to 1
    int32_t strokeStyleId;  // public: id of the "stroke" definition of a line-style threshold in XML files
    int32_t stippleFactor;  // public: from `value` with getLineStipple (line-style thresholds)
    uint16_t stipplePattern; // public: likewise
    struct TH_STRUCT* prev; // read-only: list links
    struct TH_STRUCT* next;
} TH_STRUCT;

// One of an action's five threshold groups.
typedef struct TH_GROUP {
    float min, max;  // public, stored: the value range an editor shows; not used at run time
    TH_STRUCT* list; // read-only: head of the group's thresholds, owned by the action
} TH_GROUP;

// A threshold with value 1 and the colour (0.5, 1.0, 0.5), everything else
// 0; NULL after logging "createTh: out of memory".
TH_STRUCT* createTh(void);
// Unlinks and frees the threshold; NULL does nothing. Returns 0.
int delTh(TH_STRUCT** head, TH_STRUCT* threshold);
int appendTh(TH_STRUCT** head, TH_STRUCT* threshold);
// Inserts in front of / behind `reference` (the head when NULL).
int thInsertBefore(TH_STRUCT* threshold, TH_STRUCT* reference, TH_STRUCT** head);
int thInsertAfter(TH_STRUCT* threshold, TH_STRUCT* reference, TH_STRUCT** head);

} // extern "C"
