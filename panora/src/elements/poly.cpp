#include "elements/poly.h"

#include "elements/elementType.h"
#include "elements/record.h"
#include "util/apiLinux.h"

#include <GL/gl.h>

#include <cstdlib>

namespace {

constexpr char kOutOfMemory[] = "createPoly: out of memory\n";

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
    if (!poly || !templateRecord)
        return poly;
    poly->points = nullptr;
    poly->fillPoints = nullptr;
    poly->list = 0;
    if (coordCopyList(templateRecord->points, &poly->points) != 0
        || coordCopyList(templateRecord->fillPoints, &poly->fillPoints) != 0) {
        coordDeleteAll(&poly->points);
        std::free(poly);
        logMsg(PX_LOG_ERROR, "%s", kOutOfMemory);
        return nullptr;
    }
    return poly;
}

// A view is freed in the GL context it loaded in; without a current
// context the list cannot be named and is left to the context's end.
void releasePoly(void* record)
{
    auto* poly = static_cast<POLY_STRUCT*>(record);
    coordDeleteAll(&poly->points);
    coordDeleteAll(&poly->fillPoints);
    if (poly->list != 0 && getGlContext())
        glDeleteLists(poly->list, 1);
    poly->list = 0;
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

} // extern "C"

const PX_ELEMENT_TYPE pxPolylineType = {
    sizeof(POLY_STRUCT),
    createFromTemplate<POLY_STRUCT, createPoly>,
    releasePoly,
    nullptr, // setPickSticky: polySetPickSticky
    nullptr, // edit: editPoly
    nullptr, // pick: pickPoly
    nullptr, // setAttr: polySetAttr
    nullptr, // draw: drawPoly
    nullptr, // drawRun: none
};

const PX_ELEMENT_TYPE pxPolygonType = {
    sizeof(POLY_STRUCT),
    createFromTemplate<POLY_STRUCT, createCPoly>,
    releasePoly,
    nullptr, // setPickSticky: polySetPickSticky
    nullptr, // edit: editPoly
    nullptr, // pick: pickPoly
    nullptr, // setAttr: polySetAttr
    nullptr, // draw: drawPoly
    nullptr, // drawRun: none
};
