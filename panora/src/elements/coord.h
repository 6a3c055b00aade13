#pragma once
// The points of polylines and polygons.
#include <stdint.h>
#include "util/dlist.h"

extern "C" {

typedef struct COORD_STRUCT {
    int32_t id;      // public: point id; a process-wide counter's next value when created, a reader stores its own
    float x, y;      // public: position in view units
    float length;    // read-only: distance along the polyline from its first point
    double v[3];     // read-only: x, y relative to the element's centre and 0 (the tessellator's vertex)
    struct COORD_STRUCT* next; // read-only: list links
    struct COORD_STRUCT* prev;
} COORD_STRUCT;

// A point with the next id and every other field 0, or NULL after logging
// "createCoord: out of memory".
COORD_STRUCT* createCoord(void);
int appendCoord(COORD_STRUCT** head, COORD_STRUCT* point);
// Unlinks and frees; NULL does nothing. Returns 0.
int delCoord(COORD_STRUCT** head, COORD_STRUCT* point);

} // extern "C"

// Deletes every point of the list.
void coordDeleteAll(COORD_STRUCT** head);
// Appends a copy of every point of `source` (ids and all) to *copy, which
// must be empty. On failure *copy is emptied again and -1 returned.
int coordCopyList(const COORD_STRUCT* source, COORD_STRUCT** copy);

// Appends to a point list in one pass (appendCoord walks the list every time).
using CoordTail = pxlist::Tail<COORD_STRUCT>;
