#pragma once
// The polyline (code 2, open) and the polygon (code 13, closed): a list of
// points outlined through and filled through a GL display list of the
// tessellated outline. A polyline can be the path of a path move; a
// polygon can be filled up to a level from one of its sides.
//
// Public (stored): closed, the style fields and `level`; the points' x, y
// and id. Read-only (the handle builder's and the fill-level code's): box,
// length, fillPoints, list, patternBits, the points' v and length. The
// record owns points, fillPoints and the display list, all released with
// the element (the list only while a GL context is current).
#include "elements/coord.h"
#include "elements/element.h"

#include <stdint.h>

extern "C" {

typedef struct POLY_STRUCT {
    int32_t closed;          // 0 polyline (outline a strip), 1 polygon (a loop)
    int32_t stroke;          // outline on; default 1
    float lineWidth;         // default 3
    int32_t lineStyle;       // 0 to 9
    float strokeColor[4];    // default 1, 1, 1, 1
    int32_t fill;            // fill on; default 0
    int32_t pattern;         // fill pattern; 0 none
    float fillColor[4];      // default 0, 1, 0, 1
    COORD_STRUCT* points;    // the outline's points in order
    COORD_STRUCT* fillPoints; // the outline clipped at the fill level; empty when all is filled
    float level;             // fill level 0 to 1; default 1
    float box[4];            // xmin, ymin, xmax, ymax relative to the element's centre
    float length;            // total length of a polyline
    int32_t antialias;       // polyline 1, polygon 0
    uint32_t list;           // GL display list of the fill; 0 when none
    int32_t strokeStyleId;   // XML "stroke" definition
    int32_t stippleFactor;   // from lineStyle; default 1
    uint16_t stipplePattern; // from lineStyle; default 0xFFFF
    int32_t fillStyleId;     // XML "pattern" definition
    uint8_t patternBits[128];
    void* listContext;       // private: the GL context that compiled `list`
} POLY_STRUCT;

// The polyline's or polygon's defaults without a template; with one, a
// copy that owns copies of the template's points and no display list yet.
// NULL after logging "createPoly: out of memory" (both); nothing is left
// behind.
POLY_STRUCT* createPoly(const POLY_STRUCT* templateRecord);
POLY_STRUCT* createCPoly(const POLY_STRUCT* templateRecord);
// Resets the attribute block from the record's style.
int polySetAttr(ELEMENT_STRUCT* element);
// One handle per point (id 100 + point id, half size 2), box handles 1 to
// 9 (no 0); the element's box, centre and size; every point's v relative
// to the centre and the record's box of them; polySetAttr; the fill points
// dropped and the whole outline tessellated again. A point that is not a
// finite number leaves the box not a number, a logged warning, and the
// element undrawn. Returns 0, or -1 for a wrong element or a failed
// handle allocation.
int polySetPickSticky(ELEMENT_STRUCT* element);
// Codes 1 to 16 map every point (the drag keeps its own copy of them);
// codes 100 and up move every point whose id is code - 100 to the value;
// style codes 20 to 26 and 47. Returns 0.
int editPoly(ELEMENT_STRUCT* element, STICKY_STRUCT* handles, int code, int phase, EDIT_VALUE_STRUCT* value);
// Crossing parity of the ray from the point (view units) toward +x with
// every edge, the one back to the first point included (also for an open
// polyline). No points: no hit.
int pickPoly(ELEMENT_STRUCT* element, float x, float y);
// Compiles the tessellated fill of the fill points (when useFillPoints and
// there are any) or of the whole outline into a new display list. Without
// a current GL context: a logged warning and no list. The old list is
// deleted only in the context that compiled it. Self-intersecting
// outlines fill by the odd rule. Returns 0.
int polyMakeList(POLY_STRUCT* poly, int useFillPoints);
// Fill (the display list, made first when there is none) and outline
// through the relative points, inside the traversal's translation.
int drawPoly(POLY_STRUCT* poly, ELEMENT_ATTR_STRUCT* attr, int selected);
// Rebuild fillPoints: the outline clipped at `level` (held within 0 to 1)
// growing from the right edge (Left), the left (Right), the bottom (Up) or
// the top (Down). Return 0, or -1 for a wrong element.
int polyCreateFillCoordLeft(ELEMENT_STRUCT* element);
int polyCreateFillCoordRight(ELEMENT_STRUCT* element);
int polyCreateFillCoordUp(ELEMENT_STRUCT* element);
int polyCreateFillCoordDown(ELEMENT_STRUCT* element);
// The first polyline (code 2) of that name in the list or any group's
// members, depth first; NULL when there is none.
ELEMENT_STRUCT* getPolyByName(ELEMENT_STRUCT* first, const char* name);
// At view start: binds every path action (kind 11) to the polyline it
// names, searched in the action's own list and the groups below it
// ("Polygon %s not found !" logged at level 2 otherwise), and measures the
// polylines. Returns 0.
int assignMovePoly(ELEMENT_STRUCT* first);
// Sets the level of every polyline (code 2) at any depth to -1. Returns 0.
int resetAllPoly(ELEMENT_STRUCT* first);
// The point at fraction t (held within 0 to 1) of the polyline's measured
// length into (x, y); nothing written with fewer than two points. -1 when
// the element is not a polyline, else 0.
int getMovePolyCoord(ELEMENT_STRUCT* element, float* x, float* y, double t);
// Turns the current GL matrix by the bound value of each rotate action, in
// degrees. Returns 0.
int actionPoly(ELEMENT_STRUCT* element);

// Tessellator callbacks: the error callback looks the message up and
// drops it; the vertex callback sends three doubles as a float vertex; the
// combine callback returns a new heap vertex of the three coordinates
// (freed with free()).
void errorCB(unsigned int code);
void beginCB(unsigned int mode);
void endCB(void);
void vertexCB(const double* vertex);
void combineCB(double coords[3], void* vertexData[4], float weight[4], void** outData);

} // extern "C"
