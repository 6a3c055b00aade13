/*
 * Implements the polyline and polygon elements, which share POLY_STRUCT and differ in the closed
 * flag and antialias default set at creation. Points are a linked COORD_STRUCT list in view units;
 * polySetPickSticky rebuilds handles and box, stores each point's offset from the box centre in
 * its double v array with the relative box, and compiles a GL display list of the tessellated
 * outline for the fill, owned by the context that compiled it. The createFillPoints family clips
 * that relative outline at the record's level into fillPoints for a partial fill. assignMovePoly
 * binds path actions to named polylines and measures the lengths getMovePolyCoord interpolates.
 */
#include "elements/poly.h"

#include "elements/drawStyle.h"
#include "elements/elementType.h"
#include "elements/record.h"
#include "elements/selection.h"
#include "elements/shapeStyle.h"
#include "util/apiLinux.h"
#include "util/dlist.h"
#include "util/stipple.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr char kOutOfMemory[] = "createPoly: out of memory\n";
// Half size of each point handle; the nine box handles come from stickyAppendBoxIds.
constexpr float kPointHandleHalfSize = 2.0f;

// Polygons default to no antialias and polylines to antialias; level 1 means a full fill when fill
// points are clipped.
void polyDefaults(POLY_STRUCT& p, int closed)
{
    p.closed = closed;
    p.stroke = 1;
    p.lineWidth = 3.0f;
    setColor(p.strokeColor, 1.0f, 1.0f, 1.0f, 1.0f);
    setColor(p.fillColor, 0.0f, 1.0f, 0.0f, 1.0f);
    p.level = 1.0f;
    p.antialias = closed ? 0 : 1;
    p.stippleFactor = 1;
    p.stipplePattern = 0xFFFF;
}

// A byte copy would share the template's points and display list, and
// both elements would free them.
POLY_STRUCT* createPolyRecord(const POLY_STRUCT* templateRecord, int closed)
{
    POLY_STRUCT* poly = createTypeRecord(templateRecord, kOutOfMemory,
                                         [closed](POLY_STRUCT& p) { polyDefaults(p, closed); });
    // Without a template the defaults are the whole record; with one, the byte copy's list
    // pointers and display list are cleared before the points are copied, so this record compiles
    // its own list.
    if (!poly || !templateRecord)
        return poly;
    poly->points = nullptr;
    poly->fillPoints = nullptr;
    poly->list = 0;
    poly->listContext = nullptr;
    // On a failed copy the out-of-memory message is logged and NULL returned, as when the record
    // itself could not be allocated.
    if (coordCopyList(templateRecord->points, &poly->points) != 0
        || coordCopyList(templateRecord->fillPoints, &poly->fillPoints) != 0) {
        coordDeleteAll(&poly->points);
        std::free(poly);
        logMsg(PX_LOG_ERROR, "%s", kOutOfMemory);
        return nullptr;
    }
    return poly;
}

// A display list belongs to the context that compiled it: in any other
// context its name may be an unrelated list of that context. Elsewhere it
// is left for its context's end.
void forgetList(POLY_STRUCT* poly)
{
    if (poly->list != 0 && poly->listContext && poly->listContext == getGlContext())
        glDeleteLists(poly->list, 1);
    poly->list = 0;
    poly->listContext = nullptr;
}

// Release slot: both point lists and, only in its own context, the display list.
void releasePoly(void* record)
{
    auto* poly = static_cast<POLY_STRUCT*>(record);
    coordDeleteAll(&poly->points);
    coordDeleteAll(&poly->fillPoints);
    forgetList(poly);
}

// Accepts both polyline and polygon elements; NULL for a NULL element or any other type.
POLY_STRUCT* polyOf(ELEMENT_STRUCT* element)
{
    if (!element || (element->type != ELEMENT_POLYLINE && element->type != ELEMENT_POLYGON))
        return nullptr;
    return static_cast<POLY_STRUCT*>(element->typeRecord);
}

// The tail of a list, or NULL for an empty one; used to wrap the outline from the first point to
// the last and to build handles back to front.
COORD_STRUCT* lastOf(COORD_STRUCT* point)
{
    while (point && point->next)
        point = point->next;
    return point;
}

// An empty outline counts as finite.
bool finiteOutline(const COORD_STRUCT* points)
{
    for (; points; points = points->next)
        if (!std::isfinite(points->v[0]) || !std::isfinite(points->v[1]))
            return false;
    return true;
}

bool finiteBox(const float box[4])
{
    return std::all_of(box, box + 4, [](float v) { return std::isfinite(v); });
}

// The tessellator's combine vertices of one polygon, freed once its list
// is compiled.
void combineKeep(double coords[3], void* vertexData[4], float weight[4], void** outData, void* polygonData)
{
    // The made vertex is recorded in the polygon's vector so tessellate can free it; if recording
    // throws, the vertex is freed and NULL passed on, which vertexCB skips, and no exception
    // reaches GLU.
    combineCB(coords, vertexData, weight, outData);
    if (!*outData)
        return;
    try {
        static_cast<std::vector<void*>*>(polygonData)->push_back(*outData);
    } catch (...) {
        std::free(*outData);
        *outData = nullptr;
    }
}

// Runs inside polyMakeList's glNewList, so the primitives the callbacks emit are recorded into the
// display list rather than drawn.
void tessellate(COORD_STRUCT* outline)
{
    GLUtesselator* tess = gluNewTess();
    if (!tess)
        return;
    using Callback = void (*)();
    gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<Callback>(beginCB));
    gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<Callback>(endCB));
    gluTessCallback(tess, GLU_TESS_VERTEX, reinterpret_cast<Callback>(vertexCB));
    gluTessCallback(tess, GLU_TESS_ERROR, reinterpret_cast<Callback>(errorCB));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(combineKeep));
    std::vector<void*> made;
    // The vector is the polygon data GLU hands to combineKeep for each new vertex.
    gluTessBeginPolygon(tess, &made);
    gluTessBeginContour(tess);
    for (COORD_STRUCT* point = outline; point; point = point->next)
        gluTessVertex(tess, point->v, point->v);
    gluTessEndContour(tess);
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    // Combine vertices are freed only after the polygon ends, when the list already holds their
    // values.
    for (void* vertex : made)
        std::free(vertex);
}

// Closed shapes use a loop so the last point joins the first; drawn from the relative v values,
// the same frame as the display list.
void outlineVertices(const POLY_STRUCT& poly)
{
    zuBegin(poly.closed ? GL_LINE_LOOP : GL_LINE_STRIP);
    for (const COORD_STRUCT* point = poly.points; point; point = point->next)
        glVertex2d(point->v[0], point->v[1]);
    zuEnd();
}

// The point handles in point order, built back to front so the list is
// made in one pass.
int appendPointHandles(ELEMENT_STRUCT* element, COORD_STRUCT* points)
{
    // Walking from the tail and inserting each handle before the head leaves the point handles in
    // point order, ahead of any handles already present.
    for (COORD_STRUCT* point = lastOf(points); point; point = point->prev) {
        // Stored ids are any int32: the handle id wraps as the editor's sum does.
        const int id = static_cast<int>(static_cast<unsigned>(STICKY_ID_POINT) + static_cast<unsigned>(point->id));
        STICKY_STRUCT* handle =
            stickyNew(STICKY_RESIZE, id, point->x, point->y, kPointHandleHalfSize, kPointHandleHalfSize);
        // Handles made so far stay in the list on failure; polySetPickSticky then removes them
        // all.
        if (!handle)
            return -1;
        pxlist::insertBefore(handle, element->handles, &element->handles);
    }
    return 0;
}

// Phase 1 of a geometry edit: every point mapped from its copy.
void mapPolyPoints(ELEMENT_STRUCT* element, const void* backup, int code, float mx, float my)
{
    auto* poly = static_cast<POLY_STRUCT*>(element->typeRecord);
    const auto* from = static_cast<const POLY_STRUCT*>(backup);
    COORD_STRUCT* point = poly->points;
    // Points are paired by order, not by id, and the walk stops at the end of the shorter list.
    for (const COORD_STRUCT* start = from->points; point && start; point = point->next, start = start->next)
        resizeMoveElement(element, code, &point->x, &point->y, mx, my, start->x, start->y);
}

void dropBackupPoints(ELEMENT_STRUCT* element)
{
    if (auto* backup = static_cast<POLY_STRUCT*>(element->editBackup))
        coordDeleteAll(&backup->points);
}

// The edit copy holds points of its own (fresh ids, the same positions),
// never the record's list, and no display list.
void takeBackupPoints(ELEMENT_STRUCT* element)
{
    auto* backup = static_cast<POLY_STRUCT*>(element->editBackup);
    if (!backup)
        return;
    const auto* poly = static_cast<const POLY_STRUCT*>(element->typeRecord);
    // Cleared first because these may still name the record's own lists, which must not be freed
    // through the backup.
    backup->points = nullptr;
    backup->fillPoints = nullptr;
    backup->list = 0;
    backup->listContext = nullptr;
    CoordTail copy(&backup->points);
    for (const COORD_STRUCT* point = poly->points; point; point = point->next) {
        COORD_STRUCT* twin = createCoord();
        // Out of memory: the whole backup is dropped and editBackup cleared rather than kept with
        // part of the points.
        if (!twin) {
            coordDeleteAll(&backup->points);
            std::free(backup);
            element->editBackup = nullptr;
            return;
        }
        twin->x = point->x;
        twin->y = point->y;
        copy.append(twin);
    }
}

// Which side of the clip line a fill keeps.
enum class Grow { FromRight, FromLeft, FromBottom, FromTop };

// A NaN or non-positive level gives 0 and anything above 1 gives 1, so the -1 set by resetAllPoly
// clips at the starting edge.
float clampedLevel(float level)
{
    if (!(level > 0.0f))
        return 0.0f;
    return level > 1.0f ? 1.0f : level;
}

// The outline clipped at the record's level into fillPoints. Compared as
// floats: the box is the float bounds of the same positions, so the points
// on the starting edge stay inside at level 0 and every point at level 1.
int createFillPoints(ELEMENT_STRUCT* element, Grow grow)
{
    POLY_STRUCT* poly = polyOf(element);
    if (!poly)
        return -1;
    // Old fill points go first, so an element without points ends with none and returns 0.
    coordDeleteAll(&poly->fillPoints);
    if (!poly->points)
        return 0;
    const double level = clampedLevel(poly->level);
    // Box and v values are both centre-relative from the last polySetPickSticky, so the clip line
    // and the tests share one frame.
    const double xmin = poly->box[0], ymin = poly->box[1], xmax = poly->box[2], ymax = poly->box[3];
    const bool vertical = grow == Grow::FromRight || grow == Grow::FromLeft;
    double line = 0;
    switch (grow) {
    // For a box from -10 to 10 at level 0.25, FromRight puts the line at 10 - 20 * 0.25 = 5 and
    // keeps x >= 5; FromLeft puts it at -5 and keeps x <= -5.
    case Grow::FromRight: line = xmax - (xmax - xmin) * level; break;
    case Grow::FromLeft: line = xmin + (xmax - xmin) * level; break;
    case Grow::FromBottom: line = ymin + (ymax - ymin) * level; break;
    case Grow::FromTop: line = ymax - (ymax - ymin) * level; break;
    }
    auto inside = [&](const COORD_STRUCT* p) {
        const double c = static_cast<float>(vertical ? p->v[0] : p->v[1]);
        return grow == Grow::FromRight || grow == Grow::FromTop ? c >= line : c <= line;
    };
    const float l = static_cast<float>(line);
    // Two points of the clip line, one unit either side across it.
    const float ax = vertical ? l : -1.0f, ay = vertical ? -1.0f : l;
    const float bx = vertical ? l : 1.0f, by = vertical ? 1.0f : l;

    CoordTail fill(&poly->fillPoints);
    // A new fill point gets float x, y and double v from the same centre-relative position; false
    // when allocation fails.
    auto add = [&](double x, double y, double z) {
        COORD_STRUCT* point = createCoord();
        if (!point)
            return false;
        point->x = static_cast<float>(x);
        point->y = static_cast<float>(y);
        point->v[0] = x;
        point->v[1] = y;
        point->v[2] = z;
        fill.append(point);
        return true;
    };
    // The crossing starts at p's position and keeps p's z; PLineCross2 is given the edge from p to
    // q and the clip line.
    auto crossing = [&](const COORD_STRUCT* p, const COORD_STRUCT* q) {
        double x = p->v[0], y = p->v[1];
        PLineCross2(&x, &y, float(p->v[0]), float(p->v[1]), float(q->v[0]), float(q->v[1]), ax, ay, bx, by);
        return add(x, y, p->v[2]);
    };
    COORD_STRUCT* last = lastOf(poly->points);
    for (COORD_STRUCT* p = poly->points; p; p = p->next) {
        // The outline is treated as closed: the first point's neighbour before is the last, and
        // the last point's neighbour after is the first.
        const COORD_STRUCT* before = p->prev ? p->prev : last;
        const COORD_STRUCT* after = p->next ? p->next : poly->points;
        bool ok = true;
        // An inside point is kept; an outside one is replaced by its crossings towards each inside
        // neighbour, in outline order, so an outside point between two outside neighbours adds
        // nothing.
        if (inside(p)) {
            ok = add(p->v[0], p->v[1], p->v[2]);
        } else {
            if (inside(before))
                ok = crossing(p, before);
            if (ok && inside(after))
                ok = crossing(p, after);
        }
        // Any failed allocation discards the partial fill and reports -1.
        if (!ok) {
            coordDeleteAll(&poly->fillPoints);
            return -1;
        }
    }
    return 0;
}

// Lengths along a polyline from its first point, summed in double.
void measure(POLY_STRUCT* poly)
{
    double sum = 0;
    const COORD_STRUCT* before = nullptr;
    for (COORD_STRUCT* point = poly->points; point; point = point->next) {
        if (before)
            sum += std::hypot(double(point->x) - before->x, double(point->y) - before->y);
        // Each point holds the length up to itself: for (0, 0), (3, 4), (3, 10) the lengths are 0,
        // 5 and 11, and poly->length is 11.
        point->length = static_cast<float>(sum);
        before = point;
    }
    poly->length = static_cast<float>(sum);
}

// The path actions of the list bound within the list (and its groups),
// depth first.
void bindPaths(ELEMENT_STRUCT* first)
{
    for (ELEMENT_STRUCT* element = first; element; element = element->next) {
        if (element->type == ELEMENT_GROUP)
            bindPaths(element->children);
        for (ACTION_STRUCT* action = element->actions; action; action = action->next) {
            // Every binding is cleared first, so no earlier binding survives a search that now
            // finds nothing.
            action->movePoly = nullptr;
            if (action->type != ACTION_TRANSLATE_POLY)
                continue;
            // Only the current sibling list is searched, descending into its groups through
            // getPolyByName; the first match in sibling order wins.
            for (ELEMENT_STRUCT* candidate = first; candidate && !action->movePoly; candidate = candidate->next) {
                if (candidate->type == ELEMENT_GROUP)
                    action->movePoly = getPolyByName(candidate->children, action->polyline);
                else if (candidate->type == ELEMENT_POLYLINE && std::strcmp(candidate->name, action->polyline) == 0)
                    action->movePoly = candidate;
            }
            if (!action->movePoly)
                logMsg(PX_LOG_WARNING, "Polygon %s not found !\n", action->polyline);
        }
    }
}

// Depth-first visit of polyline records only; polygons and elements without a record are skipped.
template <class Visit>
void forEachPolyline(ELEMENT_STRUCT* first, Visit visit)
{
    for (ELEMENT_STRUCT* element = first; element; element = element->next) {
        if (element->type == ELEMENT_GROUP)
            forEachPolyline(element->children, visit);
        else if (element->type == ELEMENT_POLYLINE && element->typeRecord)
            visit(static_cast<POLY_STRUCT*>(element->typeRecord));
    }
}

} // namespace

extern "C" {

POLY_STRUCT* createPoly(const POLY_STRUCT* templateRecord)
{
    return createPolyRecord(templateRecord, 0);
}

POLY_STRUCT* createCPoly(const POLY_STRUCT* templateRecord)
{
    return createPolyRecord(templateRecord, 1);
}

int polySetAttr(ELEMENT_STRUCT* element)
{
    const POLY_STRUCT* poly = polyOf(element);
    if (!poly)
        return -1;
    shapeSetAttr(element, poly);
    return 0;
}

int polySetPickSticky(ELEMENT_STRUCT* element)
{
    POLY_STRUCT* poly = polyOf(element);
    if (!poly)
        return -1;
    stickyDeleteAll(&element->handles);
    // An empty point list leaves a zero box at the origin.
    float xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    if (poly->points) {
        xmin = xmax = poly->points->x;
        ymin = ymax = poly->points->y;
    }
    for (const COORD_STRUCT* point = poly->points; point; point = point->next) {
        xmin = std::min(xmin, point->x);
        ymin = std::min(ymin, point->y);
        xmax = std::max(xmax, point->x);
        ymax = std::max(ymax, point->y);
    }
    const float cx = boxCentre(xmin, xmax), cy = boxCentre(ymin, ymax);
    // The nine box handles carry ids 1 to 9 and follow the point handles.
    static const int boxIds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    int made = appendPointHandles(element, poly->points);
    if (made == 0)
        made = stickyAppendBoxIds(&element->handles, xmin, ymin, xmax, ymax, cx, cy, boxIds, 9);
    // Any failed handle leaves no handles at all; the rest of the rebuild still runs and the
    // failure is returned at the end.
    if (made != 0)
        stickyDeleteAll(&element->handles);
    elementSetBoxSummary(element, xmin, ymin, xmax, ymax);

    // Each v is the point's offset from the box centre, z 0 for the tessellator: points (0, 0),
    // (10, 0), (10, 4) have centre (5, 2), v (-5, -2), (5, -2), (5, 2) and relative box -5, -2, 5,
    // 2.
    double box[4] = {0, 0, 0, 0};
    bool first = true;
    for (COORD_STRUCT* point = poly->points; point; point = point->next) {
        point->v[0] = double(point->x) - cx;
        point->v[1] = double(point->y) - cy;
        point->v[2] = 0.0;
        box[0] = first ? point->v[0] : std::min(box[0], point->v[0]);
        box[1] = first ? point->v[1] : std::min(box[1], point->v[1]);
        box[2] = first ? point->v[0] : std::max(box[2], point->v[0]);
        box[3] = first ? point->v[1] : std::max(box[3], point->v[1]);
        first = false;
    }
    for (int i = 0; i < 4; ++i)
        poly->box[i] = static_cast<float>(box[i]);
    // A non-finite point sets the box to NaN, which drawPoly treats as nothing to draw.
    if (!finiteOutline(poly->points)) {
        logMsg(PX_LOG_WARNING, "Warning polySetPickSticky: %s has a point that is not a finite number: it is not "
                               "drawn\n", element->name);
        std::fill(poly->box, poly->box + 4, NAN);
    }

    polySetAttr(element);
    // Fill points are discarded and the list recompiled from the full outline, so a partial fill
    // has to be clipped again after each rebuild.
    coordDeleteAll(&poly->fillPoints);
    polyMakeList(poly, 0);
    return made;
}

int editPoly(ELEMENT_STRUCT* element, STICKY_STRUCT* handles, int code, int phase, EDIT_VALUE_STRUCT* value)
{
    POLY_STRUCT* poly = polyOf(element);
    if (!poly)
        return -1;
    if (isGeometryEdit(code)) {
        // The copy's own points go before the copy does.
        if (phase == EDIT_BEGIN || phase == EDIT_END)
            dropBackupPoints(element);
        const int result = editGeometry(element, handles, code, phase, value, mapPolyPoints);
        // The copy's fresh points are taken only after editGeometry has run for the begin phase.
        if (phase == EDIT_BEGIN)
            takeBackupPoints(element);
        return result;
    }
    // A point code is the point's id plus STICKY_ID_POINT, as appendPointHandles built it; every
    // point with that id moves, in any phase, when there is a value, and the handles are rebuilt
    // even without one.
    if (code >= STICKY_ID_POINT) {
        const int id = code - STICKY_ID_POINT;
        for (COORD_STRUCT* point = poly->points; value && point; point = point->next) {
            if (point->id == id) {
                point->x = value->x;
                point->y = value->y;
            }
        }
        polySetPickSticky(element);
        return 0;
    }
    // Other codes edit the style through the shared shape code and refresh the block.
    shapeEditStyle(poly, code, value);
    return polySetAttr(element);
}

int pickPoly(ELEMENT_STRUCT* element, float x, float y)
{
    const POLY_STRUCT* poly = polyOf(element);
    if (!poly || !poly->points)
        return 0;
    // Even-odd test: a ray to the right is crossed against every edge, including last to first, so
    // an open polyline is picked as if closed; an odd count means inside.
    int crossings = 0;
    for (const COORD_STRUCT* p = poly->points; p; p = p->next) {
        const COORD_STRUCT* q = p->next ? p->next : poly->points;
        crossings += lineCross(x, y, x + 1000000.0f, y, p->x, p->y, q->x, q->y);
    }
    return crossings & 1;
}

int polyMakeList(POLY_STRUCT* poly, int useFillPoints)
{
    if (!poly)
        return -1;
    void* context = getGlContext();
    // Without a context the list is forgotten without deleting and 0 returned; list 0 makes
    // drawPoly try again on its next call.
    if (!context) {
        logMsg(PX_LOG_WARNING, "Warning polyMakeList: no valid openGL context !\n");
        poly->list = 0;
        poly->listContext = nullptr;
        return 0;
    }
    forgetList(poly);
    // Fill points are used only when asked for and present; otherwise the full outline.
    COORD_STRUCT* outline = useFillPoints && poly->fillPoints ? poly->fillPoints : poly->points;
    const GLuint list = glGenLists(1);
    // No list name: the record keeps list 0, already cleared by forgetList, and -1 is returned.
    if (list == 0)
        return -1;
    poly->list = list;
    poly->listContext = context;
    glNewList(list, GL_COMPILE);
    // GLU takes a NaN for a coordinate: such an outline is not filled.
    if (finiteOutline(outline))
        tessellate(outline);
    // A non-finite outline still leaves an empty compiled list, so drawPoly does not retry it.
    glEndList();
    return 0;
}

int drawPoly(POLY_STRUCT* poly, ELEMENT_ATTR_STRUCT* attr, int selected)
{
    if (!poly || !attr)
        return -1;
    // A NaN box, set by polySetPickSticky for a non-finite point, skips all drawing.
    if (!finiteBox(poly->box))
        return 0;
    zuAliasBlend(poly->antialias, attr->fill[3]);
    // A missing list is compiled from the fill points when there are any; createFillPoints does
    // not recompile, so an existing list keeps its outline until polyMakeList runs again.
    if (poly->list == 0)
        polyMakeList(poly, 1);
    if (poly->fill && poly->list != 0) {
        pkColor4f(attr->fill[0], attr->fill[1], attr->fill[2], attr->fill[3]);
        // The pattern stipple applies only to the fill and is switched off after the call.
        setStipple(poly->pattern, poly->patternBits);
        glCallList(poly->list);
        setStipple(0, nullptr);
    }
    // Blending is chosen again for the stroke's alpha, which can differ from the fill's.
    zuAliasBlend(poly->antialias, attr->stroke[3]);
    if (poly->stroke) {
        zuLineStipple(attr->stippleFactor, attr->stipplePattern);
        zuLineWidth(attr->lineWidth);
        pkColor4f(attr->stroke[0], attr->stroke[1], attr->stroke[2], attr->stroke[3]);
        outlineVertices(*poly);
    }
    if (selected && !attr->runDrawn) {
        selectionOutlineStyle(1);
        outlineVertices(*poly);
    }
    return 0;
}

// The fill grows leftwards from the right edge as the level rises.
int polyCreateFillCoordLeft(ELEMENT_STRUCT* element)
{
    return createFillPoints(element, Grow::FromRight);
}

// The fill grows rightwards from the left edge as the level rises.
int polyCreateFillCoordRight(ELEMENT_STRUCT* element)
{
    return createFillPoints(element, Grow::FromLeft);
}

// The fill grows upwards from the bottom edge as the level rises.
int polyCreateFillCoordUp(ELEMENT_STRUCT* element)
{
    return createFillPoints(element, Grow::FromBottom);
}

// The fill grows downwards from the top edge as the level rises.
int polyCreateFillCoordDown(ELEMENT_STRUCT* element)
{
    return createFillPoints(element, Grow::FromTop);
}

// Depth-first search in sibling order; a NULL name finds nothing, and a match inside an earlier
// group wins over a later sibling.
ELEMENT_STRUCT* getPolyByName(ELEMENT_STRUCT* first, const char* name)
{
    if (!name)
        return nullptr;
    for (ELEMENT_STRUCT* element = first; element; element = element->next) {
        if (element->type == ELEMENT_POLYLINE && std::strcmp(element->name, name) == 0)
            return element;
        if (element->type == ELEMENT_GROUP)
            if (ELEMENT_STRUCT* found = getPolyByName(element->children, name))
                return found;
    }
    return nullptr;
}

int assignMovePoly(ELEMENT_STRUCT* first)
{
    // Binding and measuring both cover the tree under first; getMovePolyCoord reads the lengths
    // measure stores.
    bindPaths(first);
    forEachPolyline(first, measure);
    return 0;
}

int resetAllPoly(ELEMENT_STRUCT* first)
{
    // Only polylines are reset; polygons keep their level.
    forEachPolyline(first, [](POLY_STRUCT* poly) { poly->level = -1.0f; });
    return 0;
}

int getMovePolyCoord(ELEMENT_STRUCT* element, float* x, float* y, double t)
{
    if (!element || element->type != ELEMENT_POLYLINE || !element->typeRecord)
        return -1;
    const auto* poly = static_cast<const POLY_STRUCT*>(element->typeRecord);
    // t is clamped to 0..1 and scaled by the measured length.
    const double target = poly->length * std::clamp(t, 0.0, 1.0);
    for (const COORD_STRUCT* p = poly->points; p && p->next; p = p->next) {
        const COORD_STRUCT* q = p->next;
        // Every segment whose measured range holds the target writes the result, so the last one
        // wins; with no match x and y are left as they were and 0 is still returned.
        if (!(p->length <= target && target <= q->length))
            continue;
        const double segment = double(q->length) - p->length;
        // A zero-length segment gives its end point; with lengths 0, 5, 11 and t 0.5, the target
        // 5.5 falls in the second segment with f = 0.5 / 6, about 0.083.
        const double f = segment == 0.0 ? 1.0 : (target - p->length) / segment;
        if (x)
            *x = static_cast<float>(p->x + (double(q->x) - p->x) * f);
        if (y)
            *y = static_cast<float>(p->y + (double(q->y) - p->y) * f);
    }
    return 0;
}

int actionPoly(ELEMENT_STRUCT* element)
{
    // Applies only the element's rotate actions and always returns 0.
    turnByRotateActions(element);
    return 0;
}

// Tessellation errors are looked up and discarded; nothing is logged and the list still compiles.
void errorCB(unsigned int code)
{
    (void)gluErrorString(code);
}

// Forwards the tessellator's primitive type to zuBegin; with endCB it brackets the vertices
// compiled into the list.
void beginCB(unsigned int mode)
{
    zuBegin(static_cast<int>(mode));
}

void endCB(void)
{
    zuEnd();
}

void vertexCB(const double* vertex)
{
    // A combine vertex that could not be allocated arrives as NULL.
    if (vertex)
        glVertex3f(static_cast<float>(vertex[0]), static_cast<float>(vertex[1]), static_cast<float>(vertex[2]));
}

// Makes an intersection vertex from the position alone, ignoring neighbour data and weights; NULL
// when pxiAlloc fails, and freed by tessellate through combineKeep's record.
void combineCB(double coords[3], void* /*vertexData*/[4], float /*weight*/[4], void** outData)
{
    auto* vertex = static_cast<double*>(pxiAlloc(3 * sizeof(double)));
    if (vertex)
        std::memcpy(vertex, coords, 3 * sizeof(double));
    *outData = vertex;
}

} // extern "C"

// The polyline and polygon tables differ only in the create function, which sets the closed flag.
const PX_ELEMENT_TYPE pxPolylineType = {
    sizeof(POLY_STRUCT),
    createFromTemplate<POLY_STRUCT, createPoly>,
    releasePoly,
    polySetPickSticky,
    editPoly,
    pickPoly,
    polySetAttr,
    drawFromRecord<POLY_STRUCT, drawPoly>,
    nullptr, // drawRun: none
};

const PX_ELEMENT_TYPE pxPolygonType = {
    sizeof(POLY_STRUCT),
    createFromTemplate<POLY_STRUCT, createCPoly>,
    releasePoly,
    polySetPickSticky,
    editPoly,
    pickPoly,
    polySetAttr,
    drawFromRecord<POLY_STRUCT, drawPoly>,
    nullptr, // drawRun: none
};
