#include "elements/circle.h"

#include "elements/elementType.h"
#include "elements/record.h"
#include "elements/selection.h"
#include "elements/shapeStyle.h"
#include "util/stipple.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr double kTurn = 2.0 * M_PI;
constexpr char kOutOfMemory[] = "createCircle: out of memory\n";
// The handle builder samples the curve at 2 pi/100.
constexpr float kHandleStep = 0.06283186f;
constexpr float kAngleHandleHalfSize = 2.0f;
// Enough for a full turn at the smallest step either sampler uses.
constexpr int kMaxCurvePoints = 128;

void shapeDefaults(CIRCLE_STRUCT& c)
{
    c.end = 2.0f * kPi;
    c.stroke = 1;
    c.lineWidth = 2.0f;
    setColor(c.strokeColor, 1.0f, 1.0f, 1.0f, 1.0f);
    c.stippleFactor = 1;
    c.stipplePattern = 0xFFFF;
}

void circleDefaults(CIRCLE_STRUCT& c)
{
    shapeDefaults(c);
    c.start = 0.0f;
    c.fill = 1;
    setColor(c.fillColor, 1.0f, 1.0f, 0.5f, 1.0f);
    c.antialias = 1;
}

void arcDefaults(CIRCLE_STRUCT& c)
{
    shapeDefaults(c);
    c.start = kPi;
    c.fill = 0;
    setColor(c.fillColor, 0.0f, 1.0f, 0.0f, 1.0f);
    c.antialias = 0;
}

CIRCLE_STRUCT* circleOf(ELEMENT_STRUCT* element)
{
    if (!element || (element->type != ELEMENT_CIRCLE && element->type != ELEMENT_ARC))
        return nullptr;
    return static_cast<CIRCLE_STRUCT*>(element->typeRecord);
}

bool isFinite(double v)
{
    return std::isfinite(v);
}

// Angles, radii, centre and matrix all finite: anything else draws nothing.
bool finiteShape(const CIRCLE_STRUCT& c)
{
    return isFinite(c.cx) && isFinite(c.cy) && isFinite(c.rx) && isFinite(c.ry) && isFinite(c.start) && isFinite(c.end)
        && std::all_of(c.matrix, c.matrix + 4, [](float m) { return isFinite(m); });
}

double determinant(const CIRCLE_STRUCT& c)
{
    return double(c.matrix[0]) * c.matrix[3] - double(c.matrix[1]) * c.matrix[2];
}

// (u, v) = M^-1 (dx, dy); false for a singular or non-finite matrix.
bool inverseMap(const CIRCLE_STRUCT& c, double dx, double dy, double& u, double& v)
{
    const double det = determinant(c);
    if (det == 0.0 || !isFinite(det))
        return false;
    u = (double(c.matrix[3]) * dx - double(c.matrix[1]) * dy) / det;
    v = (double(c.matrix[0]) * dy - double(c.matrix[2]) * dx) / det;
    return isFinite(u) && isFinite(v);
}

struct Curve {
    int count = 0;
    float x[kMaxCurvePoints];
    float y[kMaxCurvePoints];
};

void sampleCurve(const CIRCLE_STRUCT& c, double start, double end, double step, Curve& curve)
{
    double angles[kMaxCurvePoints];
    curve.count = circleCurveAngles(start, end, step, angles, kMaxCurvePoints);
    for (int i = 0; i < curve.count; ++i) {
        double x = 0, y = 0;
        circlePoint(&c, angles[i], &x, &y);
        curve.x[i] = float(x);
        curve.y[i] = float(y);
    }
}

void vertices(const Curve& curve)
{
    for (int i = 0; i < curve.count; ++i)
        glVertex2f(curve.x[i], curve.y[i]);
}

void lineStrip(const Curve& curve)
{
    zuBegin(GL_LINE_STRIP);
    vertices(curve);
    zuEnd();
}

// The box of the curve relative to the centre, always holding the centre.
void curveBox(const CIRCLE_STRUCT& c, float box[4])
{
    box[0] = box[1] = box[2] = box[3] = 0.0f;
    if (!finiteShape(c))
        return;
    Curve curve;
    sampleCurve(c, c.start, c.end, kHandleStep, curve);
    if (curve.count == 0) {
        double x = 0, y = 0;
        circlePoint(&c, c.start, &x, &y);
        curve.x[0] = float(x);
        curve.y[0] = float(y);
        curve.count = 1;
    }
    for (int i = 0; i < curve.count; ++i) {
        box[0] = std::min(box[0], curve.x[i]);
        box[1] = std::min(box[1], curve.y[i]);
        box[2] = std::max(box[2], curve.x[i]);
        box[3] = std::max(box[3], curve.y[i]);
    }
}

// A difference or factor smaller than this would make the matrix singular.
float atLeastTiny(float value)
{
    return std::fabs(value) < 0.001f ? 0.001f : value;
}

// Phase 1 of a geometry edit: the centre moves with the edit; a rotation
// turns the current matrix further, the other codes scale the copy's
// matrix rows by how much the copy's box changes (radii and angles stay).
void mapCircle(ELEMENT_STRUCT* element, const void* backup, int code, float mx, float my)
{
    auto* c = static_cast<CIRCLE_STRUCT*>(element->typeRecord);
    const auto* from = static_cast<const CIRCLE_STRUCT*>(backup);
    resizeMoveElement(element, code, &c->cx, &c->cy, mx, my, from->cx, from->cy);
    if (code == EDIT_ROTATE) {
        const double a = double(float(mx * 0.017453292));
        const double cs = std::cos(a), sn = std::sin(a);
        const double m00 = c->matrix[0], m01 = c->matrix[1], m10 = c->matrix[2], m11 = c->matrix[3];
        c->matrix[0] = float(cs * m00 - sn * m10);
        c->matrix[1] = float(cs * m01 - sn * m11);
        c->matrix[2] = float(sn * m00 + cs * m10);
        c->matrix[3] = float(sn * m01 + cs * m11);
        return;
    }
    // A coordinate the mapping leaves keeps the box of the previous step.
    float x0 = c->box[0], y0 = c->box[1], x1 = c->box[2], y1 = c->box[3];
    resizeMoveElement(element, code, &x0, &y0, mx, my, from->box[0], from->box[1]);
    resizeMoveElement(element, code, &x1, &y1, mx, my, from->box[2], from->box[3]);
    const float sx = atLeastTiny(atLeastTiny(x0 - x1) / atLeastTiny(from->box[0] - from->box[2]));
    const float sy = atLeastTiny(atLeastTiny(y1 - y0) / atLeastTiny(from->box[3] - from->box[1]));
    c->matrix[0] = from->matrix[0] * sx;
    c->matrix[1] = from->matrix[1] * sx;
    c->matrix[2] = from->matrix[2] * sy;
    c->matrix[3] = from->matrix[3] * sy;
}

// The angle of the pointer about the centre in the record's convention
// (clockwise on the screen, 0 to 2 pi); false when the matrix cannot be
// inverted.
bool pointerAngle(const CIRCLE_STRUCT& c, const EDIT_VALUE_STRUCT& value, double& angle)
{
    double u = 0, v = 0;
    if (!inverseMap(c, double(value.x) - c.cx, double(value.y) - c.cy, u, v))
        return false;
    const double theta = std::atan2(v, u);
    angle = theta > 0 ? kTurn - theta : -theta;
    return isFinite(angle);
}

} // namespace

double circleSegmentStep(const CIRCLE_STRUCT* circle)
{
    if (!circle)
        return M_PI / 4;
    const double r = std::max(std::fabs(double(circle->matrix[0]) * circle->rx + double(circle->matrix[1]) * circle->ry),
                              std::fabs(double(circle->matrix[2]) * circle->rx + double(circle->matrix[3]) * circle->ry));
    if (r < 8.0)
        return M_PI / 4;
    if (r > 100.0)
        return kTurn / 100.0;
    return kTurn / r;
}

int circleCurveAngles(double start, double end, double step, double* angles, int capacity)
{
    if (!angles || capacity < 1 || !isFinite(start) || !isFinite(end) || !isFinite(step) || step <= 0 || end < start)
        return 0;
    // Counted, not summed: a stored end angle far beyond one turn, or an
    // angle too large for a float step to move, still ends at once.
    const double sweep = std::min(end - start, kTurn);
    if (sweep == kTurn)
        end = start + kTurn;
    // A remainder of a ten-thousandth of a step counts as reaching the end.
    const double steps = std::ceil(sweep / step - 1e-4);
    const int before = steps < capacity - 1 ? int(std::max(steps, 0.0)) : capacity - 1;
    int count = 0;
    for (int i = 0; i < before; ++i)
        angles[count++] = start + i * step;
    angles[count++] = end;
    return count;
}

void circlePoint(const CIRCLE_STRUCT* circle, double angle, double* x, double* y)
{
    const double cs = std::cos(-angle), sn = std::sin(-angle);
    const double ex = double(circle->rx) * cs, ey = double(circle->ry) * sn;
    *x = circle->matrix[0] * ex + circle->matrix[1] * ey;
    *y = circle->matrix[2] * ex + circle->matrix[3] * ey;
}

extern "C" {

CIRCLE_STRUCT* createCircle(const CIRCLE_STRUCT* templateRecord)
{
    return createTypeRecord(templateRecord, kOutOfMemory, circleDefaults);
}

CIRCLE_STRUCT* createArc(const CIRCLE_STRUCT* templateRecord)
{
    return createTypeRecord(templateRecord, kOutOfMemory, arcDefaults);
}

int circleSetAttr(ELEMENT_STRUCT* element)
{
    const CIRCLE_STRUCT* c = circleOf(element);
    if (!c)
        return -1;
    shapeSetAttr(element, c);
    element->attr.arcEnd = c->end;
    return 0;
}

int circleSetPickSticky(ELEMENT_STRUCT* element)
{
    CIRCLE_STRUCT* c = circleOf(element);
    if (!c)
        return -1;
    stickyDeleteAll(&element->handles);
    c->rcx = c->rcy = 0.0f;
    if (!finiteShape(*c))
        logMsg(PX_LOG_WARNING, "Warning circleSetPickSticky: %s has an angle, radius or matrix that is not a "
                               "finite number: it is not drawn\n", element->name);
    curveBox(*c, c->box);
    const float xmin = c->cx + c->box[0], ymin = c->cy + c->box[1];
    const float xmax = c->cx + c->box[2], ymax = c->cy + c->box[3];

    double sx = 0, sy = 0, ex = 0, ey = 0;
    circlePoint(c, c->start, &sx, &sy);
    circlePoint(c, c->end, &ex, &ey);
    static const int boxIds[] = {9, 1, 3, 5, 7, 2, 4, 6, 8, 0};
    int made = stickyAppendNew(&element->handles, STICKY_RESIZE, STICKY_ID_ARC_START, c->cx + float(sx),
                               c->cy + float(sy), kAngleHandleHalfSize, kAngleHandleHalfSize);
    if (made == 0)
        made = stickyAppendNew(&element->handles, STICKY_RESIZE, STICKY_ID_ARC_END, c->cx + float(ex),
                               c->cy + float(ey), kAngleHandleHalfSize, kAngleHandleHalfSize);
    if (made == 0)
        made = stickyAppendBoxIds(&element->handles, xmin, ymin, xmax, ymax, c->cx, c->cy, boxIds, 10);
    if (made != 0)
        stickyDeleteAll(&element->handles);

    // The element's position is the ellipse's centre, not the box's middle.
    elementSetBoxSummary(element, xmin, ymin, xmax, ymax);
    element->anchorX = element->x = c->cx;
    element->anchorY = element->y = c->cy;
    circleSetAttr(element);
    return made;
}

int editCircle(ELEMENT_STRUCT* element, STICKY_STRUCT* handles, int code, int phase, EDIT_VALUE_STRUCT* value)
{
    CIRCLE_STRUCT* c = circleOf(element);
    if (!c)
        return -1;
    if (isGeometryEdit(code))
        return editGeometry(element, handles, code, phase, value, mapCircle);
    if (code == STICKY_ID_ARC_START || code == STICKY_ID_ARC_END) {
        double angle = 0;
        if (value && pointerAngle(*c, *value, angle)) {
            if (code == STICKY_ID_ARC_START) {
                c->start = float(angle);
                if (c->start > c->end)
                    c->start = float(angle - kTurn);
            } else {
                c->end = float(angle);
                if (c->start > c->end)
                    c->end = float(angle + kTurn);
            }
        }
        return circleSetPickSticky(element) == 0 ? 0 : -1;
    }
    shapeEditStyle(c, code, value);
    return circleSetAttr(element);
}

int pickCircle(ELEMENT_STRUCT* element, float x, float y)
{
    const CIRCLE_STRUCT* c = circleOf(element);
    if (!c)
        return 0;
    const double dx = double(x) - c->cx, dy = double(y) - c->cy;
    double u = 0, v = 0;
    if (!inverseMap(*c, dx, dy, u, v))
        return 0;
    // The ellipse's parameter along the ray to the point (for equal radii
    // its polar angle), so the boundary point lies on that ray.
    const double theta = c->rx != 0 && c->ry != 0 ? std::atan2(v / c->ry, u / c->rx) : std::atan2(v, u);
    const double ex = double(c->rx) * std::cos(theta), ey = double(c->ry) * std::sin(theta);
    const double bx = c->matrix[0] * ex + c->matrix[1] * ey;
    const double by = c->matrix[2] * ex + c->matrix[3] * ey;
    // A point given on the boundary in float lands a rounding off it.
    const double boundary = std::hypot(bx, by);
    return boundary * (1.0 + 1e-6) >= std::hypot(dx, dy) ? 1 : 0;
}

int drawCircle(CIRCLE_STRUCT* circle, ELEMENT_ATTR_STRUCT* attr, int selected)
{
    if (!circle || !attr)
        return -1;
    if (!finiteShape(*circle))
        return 0;
    Curve curve;
    sampleCurve(*circle, circle->start, attr->arcEnd, circleSegmentStep(circle), curve);
    if (circle->fill) {
        zuAliasBlend(0, attr->fill[3]);
        pkColor4f(attr->fill[0], attr->fill[1], attr->fill[2], attr->fill[3]);
        setStipple(circle->pattern, circle->patternBits);
        zuBegin(GL_TRIANGLE_FAN);
        glVertex2f(circle->rcx, circle->rcy);
        vertices(curve);
        zuEnd();
        setStipple(0, nullptr);
    }
    if (circle->stroke) {
        zuLineStipple(attr->stippleFactor, attr->stipplePattern);
        zuLineWidth(attr->lineWidth);
        zuAliasBlend(circle->antialias, attr->stroke[3]);
        pkColor4f(attr->stroke[0], attr->stroke[1], attr->stroke[2], attr->stroke[3]);
        lineStrip(curve);
    }
    if (selected && !attr->runDrawn) {
        selectionOutlineStyle(1);
        zuAliasBlend(0, 1.0f);
        lineStrip(curve);
    }
    return 0;
}

} // extern "C"

const PX_ELEMENT_TYPE pxCircleType = {
    sizeof(CIRCLE_STRUCT),
    createFromTemplate<CIRCLE_STRUCT, createCircle>,
    nullptr, // release: nothing of its own
    circleSetPickSticky,
    editCircle,
    pickCircle,
    circleSetAttr,
    drawFromRecord<CIRCLE_STRUCT, drawCircle>,
    nullptr, // drawRun: none
};

// The arc shares the circle's functions but is picked by its box.
const PX_ELEMENT_TYPE pxArcType = {
    sizeof(CIRCLE_STRUCT),
    createFromTemplate<CIRCLE_STRUCT, createArc>,
    nullptr, // release: nothing of its own
    circleSetPickSticky,
    editCircle,
    nullptr, // pick: none, the box
    circleSetAttr,
    drawFromRecord<CIRCLE_STRUCT, drawCircle>,
    nullptr, // drawRun: none
};
