// The XML view file writer's geometry: one document element per model
// element (a group's members inside it), coordinates relative to the
// enclosing group, and the elements' actions.
#include "files/viewFileXml.h"

#include "elements/button.h"
#include "elements/circle.h"
#include "elements/coord.h"
#include "elements/graph.h"
#include "elements/image.h"
#include "elements/line.h"
#include "elements/poly.h"
#include "elements/rect.h"
#include "elements/scissor.h"
#include "elements/text.h"
#include "files/xmlForms.h"
#include "files/xmlWriterState.h"

#include <charconv>

namespace {

// Converts radians to degrees for arc angles.
constexpr double kDegreesPerRadian = 57.29577951;

// Copies an RGBA float array into a Color. With none set the colour is marked absent, as happens
// when a shape's stroke or fill flag is 0.
Color colorOf(const float (&c)[4], bool none = false)
{
    Color color(c[0], c[1], c[2], c[3]);
    color.setNone(none);
    return color;
}

// A 2 x 2 record matrix (x' = m0 x + m1 y, y' = m2 x + m3 y) as a b c d 0 0.
Matrix2<double> matrixOf(const float (&m)[4])
{
    Matrix2<double> matrix;
    matrix.m[0][0] = m[0];
    matrix.m[0][1] = m[1];
    matrix.m[1][0] = m[2];
    matrix.m[1][1] = m[3];
    return matrix;
}

// Every shape writes its stroke through here, under the same four attribute names. styleId is the
// stroke definition id from the definition pass.
void setStrokeAttributes(XmlElement& e, const Color& stroke, float width, int styleId, int antialias)
{
    e.setAttributeColor("stroke", stroke);
    e.setAttributeDouble("stroke-width", width);
    e.setAttributeInt("stroke-style", styleId);
    e.setAttributeBool("stroke-antialias", antialias != 0);
}

// styleId refers to a pattern definition registered before the geometry pass.
void setFillAttributes(XmlElement& e, const Color& fill, int styleId)
{
    e.setAttributeColor("fill", fill);
    e.setAttributeInt("fill-style", styleId);
}

// Centre, side lengths and orientation of a four-cornered record: the
// parallelogram spanned at P2 by its sides towards P1 and P3.
void setQuadAttributes(XmlElement& e, const float (&x)[4], const float (&y)[4])
{
    // Only corners 1 to 3 are read, each shifted by the current group offset; corner 0 plays no
    // part.
    const XmlWriterState& state = xmlWriterState();
    double px[4], py[4];
    for (int k = 1; k < 4; ++k) {
        px[k] = double(x[k]) - state.wx;
        py[k] = double(y[k]) - state.wy;
    }
    Matrix2<double> m;
    // Column 0 is the side from P1 to P2 and column 1 the side from P3 to P2, both vectors ending
    // at P2.
    m.m[0][0] = px[2] - px[1];
    m.m[1][0] = py[2] - py[1];
    m.m[0][1] = px[2] - px[3];
    m.m[1][1] = py[2] - py[3];
    double sx = 1.0, sy = 1.0;
    // The written width and height are the reciprocals of the factors normalize reports. The
    // written matrix is m as normalize leaves it.
    m.normalize(sx, sy);
    const double width = 1.0 / sx, height = 1.0 / sy;
    // P1 + P3 - P2 is the corner opposite P2; for example, P1 (0,0), P2 (4,0) and P3 (4,2) give
    // (0,2).
    const double ox = px[1] + px[3] - px[2], oy = py[1] + py[3] - py[2];
    // When column 0 times width and column 1 times height equal the two sides, adding half of each
    // to the opposite corner gives the centre. With the numbers above, (0,2) + ((4,0) + (0,-2)) /
    // 2 = (2,1), the midpoint of P1 and P3.
    e.setAttributeDouble("x", ox + (m.m[0][0] * width + m.m[0][1] * height) / 2.0);
    e.setAttributeDouble("y", oy + (m.m[1][0] * width + m.m[1][1] * height) / 2.0);
    e.setAttributeDouble("width", width);
    e.setAttributeDouble("height", height);
    e.setAttributeMatrix("matrix", m);
}

// The stream form of a double, as the number attributes hold it.
void appendNumber(std::string& text, double value)
{
    // General format with 6 significant digits: 3.14159265 gives "3.14159" and 1234567 gives
    // "1.23457e+06". No terminator is written, so only the characters up to result.ptr are
    // appended.
    char number[32];
    const auto result = std::to_chars(number, number + sizeof number, value, std::chars_format::general, 6);
    text.append(number, result.ptr);
}

// Writes the list as "x1 y1 x2 y2 ..." with single spaces, each coordinate relative to the group
// offset. An empty list gives an empty attribute.
void setPoints(XmlElement& e, const COORD_STRUCT* points)
{
    const XmlWriterState& state = xmlWriterState();
    std::string text;
    for (const COORD_STRUCT* p = points; p; p = p->next) {
        // The separator goes only before the second and later points, so there is no leading or
        // trailing space.
        if (!text.empty())
            text += ' ';
        appendNumber(text, double(p->x) - state.wx);
        text += ' ';
        appendNumber(text, double(p->y) - state.wy);
    }
    e.setAttributeString("points", text);
}

// Only the position is shifted by the group offset; sizes, ranges and spacings are written as
// stored. gridStyleId and fontId come from the definition pass.
void saveGraph(XmlElement& e, const GRAPH_STRUCT* g)
{
    const XmlWriterState& state = xmlWriterState();
    e.setAttributeDouble("x", double(g->x) - state.wx);
    e.setAttributeDouble("y", double(g->y) - state.wy);
    e.setAttributeDouble("width", g->width);
    e.setAttributeDouble("height", g->height);
    e.setAttributeInt("type", g->type);
    e.setAttributeDouble("ymin", g->ymin);
    e.setAttributeDouble("ymax", g->ymax);
    e.setAttributeDouble("xmin", g->xmin);
    e.setAttributeDouble("xmax", g->xmax);
    e.setAttributeDouble("rate", g->rate);
    e.setAttributeBool("autoscale", g->autoscale != 0);
    e.setAttributeBool("autoscalex", g->autoscalex != 0);
    e.setAttributeDouble("minspreadx", g->minspreadx);
    e.setAttributeDouble("minspready", g->minspready);
    e.setAttributeInt("samples", g->samples);
    e.setAttributeBool("bars", g->bars != 0);
    e.setAttributeColor("outline-color", colorOf(g->outlineColor));
    e.setAttributeColor("background-color", colorOf(g->backgroundColor));
    e.setAttributeDouble("outline-width", g->outlineWidth);
    e.setAttributeBool("gridx", g->gridx != 0);
    e.setAttributeBool("gridy", g->gridy != 0);
    e.setAttributeBool("gridx-auto", g->gridxAuto != 0);
    e.setAttributeBool("gridy-auto", g->gridyAuto != 0);
    e.setAttributeDouble("gridx-space", g->gridxSpace);
    e.setAttributeDouble("gridy-space", g->gridySpace);
    e.setAttributeDouble("gridx-ref", g->gridxRef);
    e.setAttributeDouble("gridy-ref", g->gridyRef);
    e.setAttributeDouble("grid-style", g->gridStyleId);
    e.setAttributeColor("grid-color", colorOf(g->gridColor));
    e.setAttributeBool("labelx", g->labelx != 0);
    e.setAttributeBool("labely", g->labely != 0);
    e.setAttributeBool("labelyr", g->labelyr != 0);
    e.setAttributeBool("tickx", g->tickx != 0);
    e.setAttributeBool("ticky", g->ticky != 0);
    e.setAttributeBool("tickyr", g->tickyr != 0);
    e.setAttributeBool("tickx-auto", g->tickxAuto != 0);
    e.setAttributeBool("ticky-auto", g->tickyAuto != 0);
    e.setAttributeDouble("tickx-space", g->tickxSpace);
    e.setAttributeDouble("ticky-space", g->tickySpace);
    e.setAttributeDouble("tickx-ref", g->tickxRef);
    e.setAttributeDouble("ticky-ref", g->tickyRef);
    e.setAttributeInt("tickx-sub", g->tickxSub);
    e.setAttributeInt("ticky-sub", g->tickySub);
    e.setAttributeDouble("tick-width", g->tickWidth);
    e.setAttributeInt("font", g->fontId);
    e.setAttributeBool("label-fixx", g->labelFixx != 0);
    e.setAttributeBool("label-fixy", g->labelFixy != 0);
    e.setAttributeDouble("label-xmin", g->labelXmin);
    e.setAttributeDouble("label-xmax", g->labelXmax);
    e.setAttributeDouble("label-ymin", g->labelYmin);
    e.setAttributeDouble("label-ymax", g->labelYmax);
}

void saveText(XmlElement& e, const TEXT_STRUCT* t)
{
    const XmlWriterState& state = xmlWriterState();
    // The anchor point is group-relative, and the matrix is written with zero translation, as
    // matrixOf builds it.
    e.setAttributeDouble("x", double(t->x) - state.wx);
    e.setAttributeDouble("y", double(t->y) - state.wy);
    e.setAttributePosition("align", t->align);
    e.setAttributeString("text", xmlTextFromModel(t->text, sizeof t->text));
    setStrokeAttributes(e, colorOf(t->strokeColor), t->strokeWidth, t->strokeStyleId, t->antialias);
    setFillAttributes(e, colorOf(t->fillColor), t->fillStyleId);
    e.setAttributeInt("font", t->fontId);
    e.setAttributeMatrix("matrix", matrixOf(t->matrix));
}

// Angles are stored in radians and written in degrees, so a start of 1.5707963 becomes about 90. A
// stroke or fill flag of 0 writes that colour as none.
void saveCircle(XmlElement& e, const CIRCLE_STRUCT* c)
{
    const XmlWriterState& state = xmlWriterState();
    e.setAttributeDouble("x", double(c->cx) - state.wx);
    e.setAttributeDouble("y", double(c->cy) - state.wy);
    e.setAttributeDouble("rx", c->rx);
    e.setAttributeDouble("ry", c->ry);
    e.setAttributeDouble("start", double(c->start) * kDegreesPerRadian);
    e.setAttributeDouble("end", double(c->end) * kDegreesPerRadian);
    setStrokeAttributes(e, colorOf(c->strokeColor, c->stroke == 0), c->lineWidth, c->strokeStyleId, c->antialias);
    setFillAttributes(e, colorOf(c->fillColor, c->fill == 0), c->fillStyleId);
    e.setAttributeMatrix("matrix", matrixOf(c->matrix));
}

void saveRect(XmlElement& e, const RECT_STRUCT* r)
{
    const XmlWriterState& state = xmlWriterState();
    // The midpoint of corners 1 and 3 is the middle of the rectangle's diagonal.
    e.setAttributeDouble("x", (double(r->x[1]) + double(r->x[3])) / 2.0 - state.wx);
    e.setAttributeDouble("y", (double(r->y[1]) + double(r->y[3])) / 2.0 - state.wy);
    setStrokeAttributes(e, colorOf(r->strokeColor, r->stroke == 0), r->lineWidth, r->strokeStyleId, r->antialias);
    setFillAttributes(e, colorOf(r->fillColor, r->fill == 0), r->fillStyleId);
    setQuadAttributes(e, r->x, r->y);
    // mask false marks a drawn rectangle; a scissor writes the same quad attributes with mask
    // true.
    e.setAttributeBool("mask", false);
}

// An image refers to its bitmap definition through bitmapId, which saveImageOf sets in the
// definition pass. It has no outline, so the stroke is written as none, with width 0 and style 1.
void saveImageElement(XmlElement& e, const IMAGE_STRUCT* image)
{
    e.setAttributeInt("bitmap", image->bitmapId);
    e.setAttributeInt("bitmap-x", 0);
    e.setAttributeInt("bitmap-y", 0);
    e.setAttributeInt("bitmap-zoom", 1);
    e.setAttributeInt("rx", 0);
    e.setAttributeInt("ry", 0);
    Color none;
    none.setNone(true);
    setStrokeAttributes(e, none, 0.0f, 1, 0);
    setFillAttributes(e, colorOf(image->fillColor), image->fillStyleId);
    setQuadAttributes(e, image->cornerX, image->cornerY);
    e.setAttributeBool("mask", false);
}

// A button is a quad with three colours. Its bevel is written as stroke-width and its pressed
// value as state.
void saveButton(XmlElement& e, const BUTTON_STRUCT* b)
{
    e.setAttributeInt("rx", 0);
    e.setAttributeInt("ry", 0);
    setQuadAttributes(e, b->x, b->y);
    e.setAttributeColor("color0", colorOf(b->faceColor));
    e.setAttributeColor("color1", colorOf(b->lightColor));
    e.setAttributeColor("color2", colorOf(b->darkColor));
    e.setAttributeDouble("stroke-width", b->bevel);
    e.setAttributeInt("state", b->pressed);
}

// A scissor carries only its quad and the mask flag, with no colours or stroke.
void saveScissor(XmlElement& e, const SCISSOR_STRUCT* s)
{
    e.setAttributeInt("rx", 0);
    e.setAttributeInt("ry", 0);
    setQuadAttributes(e, s->x, s->y);
    e.setAttributeBool("mask", true);
}

void saveLine(XmlElement& e, const LINE_STRUCT* l)
{
    const XmlWriterState& state = xmlWriterState();
    // Both end points are shifted by the group offset. The line's colour is its stroke and is
    // never marked none.
    e.setAttributeDouble("x1", double(l->x1) - state.wx);
    e.setAttributeDouble("y1", double(l->y1) - state.wy);
    e.setAttributeDouble("x2", double(l->x2) - state.wx);
    e.setAttributeDouble("y2", double(l->y2) - state.wy);
    setStrokeAttributes(e, colorOf(l->color), l->lineWidth, l->strokeStyleId, l->antialias);
}

// Polygons can turn off stroke or fill through their flags. A polyline writes no fill attributes,
// and its stroke is never marked none.
void savePoly(XmlElement& e, const POLY_STRUCT* p, bool polygon)
{
    if (polygon) {
        setStrokeAttributes(e, colorOf(p->strokeColor, p->stroke == 0), p->lineWidth, p->strokeStyleId, p->antialias);
        setFillAttributes(e, colorOf(p->fillColor, p->fill == 0), p->fillStyleId);
    } else {
        setStrokeAttributes(e, colorOf(p->strokeColor), p->lineWidth, p->strokeStyleId, p->antialias);
    }
    setPoints(e, p->points);
}

// Writes one threshold element for the chosen table, with the group's min and max and one
// threshold-value child per band in list order. The value's type follows the table: an opaque
// colour, a stroke id, a boolean, or else the plain number.
void saveThresholds(XmlElement& action, ACTION_STRUCT* a, XmlThresholdTable table)
{
    TH_GROUP* group = xmlThresholdGroup(a, table);
    XmlElement threshold("threshold");
    threshold.setAttributeString("type", xmlThresholdName(table));
    threshold.setAttributeDouble("min", group->min);
    threshold.setAttributeDouble("max", group->max);
    for (TH_STRUCT* th = group->list; th; th = th->next) {
        XmlElement band("threshold-value");
        band.setAttributeDouble("x", th->low);
        switch (table) {
        case XML_TH_COLOR:
            // Band colours have no alpha, so they are written opaque.
            band.setAttributeColor("value", Color(th->r, th->g, th->b, 1.0f));
            break;
        case XML_TH_LINESTYLE:
            // Writes strokeStyleId, the id saveStroke stores for a band, rather than the band's
            // raw value.
            band.setAttributeDouble("value", th->strokeStyleId);
            break;
        case XML_TH_VISIBILITY:
            band.setAttributeBool("value", th->value != 0);
            break;
        default:
            band.setAttributeDouble("value", th->value);
            break;
        }
        threshold.appendElement(band);
    }
    action.appendElement(threshold);
}

// Writes the variable binding: the name, the scale's four coefficients, the limit and the filter.
// An unknown filter leaves out the filter attribute, but filter-time is always written.
void saveBinding(XmlElement& action, const ACTION_STRUCT* a, const char (&name)[64], const ACTION_SCALE& scale)
{
    XmlElement para("action-para");
    para.setAttributeString("id", xmlTextFromModel(name, sizeof name));
    para.setAttributeDouble("a0", scale.a0);
    para.setAttributeDouble("a1", scale.a1);
    para.setAttributeDouble("b0", scale.b0);
    para.setAttributeDouble("b1", scale.b1);
    para.setAttributeBool("limit", a->limit != 0);
    if (const char* filter = xmlFilterName(a->filter))
        para.setAttributeString("filter", filter);
    para.setAttributeDouble("filter-time", a->filterTime);
    action.appendElement(para);
}

// Each mouse name is written only when its lookup knows the value. mouse-loop is the inverse of
// mouseNoLoop, so 0 there writes true.
void saveMouseFields(XmlElement& e, const ACTION_STRUCT* a)
{
    if (const char* name = xmlMouseButtonName(a->mouseButton))
        e.setAttributeString("mouse-button", name);
    if (const char* name = xmlMouseActionName(a->mouseAction))
        e.setAttributeString("mouse-action", name);
    if (const char* name = xmlMouseModeName(a->mouseMode))
        e.setAttributeString("mouse-mode", name);
    e.setAttributeBool("mouse-loop", a->mouseNoLoop == 0);
    e.setAttributeDouble("mouse-inc", a->mouseInc);
    e.setAttributeDouble("mouse-min", a->mouseMin);
    e.setAttributeDouble("mouse-max", a->mouseMax);
    e.setAttributeBool("mouse-hidden-active", a->mouseHiddenActive != 0);
}

} // namespace

// Appends one action element per list entry to owner. Every action gets an action-para binding,
// and a graph action gets a second one for its second variable. An invalid owner writes nothing; 0
// is always returned.
int actionSaveXml(ACTION_STRUCT* first, XmlElement& owner)
{
    if (!owner.valid())
        return 0;
    for (ACTION_STRUCT* a = first; a; a = a->next) {
        XmlElement e("action");
        e.setAttributeString("name", "ActionName");
        // A type without a form gets no type attribute, but its other fields are still written.
        if (const XmlActionForm* form = xmlActionForm(a->type)) {
            e.setAttributeString("type", form->type);
            if (form->attribute)
                e.setAttributeString(form->attribute, form->attributeValue);
            if (form->axis)
                e.setAttributeString("axis", form->axis);
        }
        switch (a->type) {
        case ACTION_TEXT:
            e.setAttributeString("format", xmlTextFromModel(a->format, sizeof a->format));
            break;
        case ACTION_ROTATE:
            e.setAttributePosition("cg", a->pivot);
            break;
        case ACTION_GRAPH:
            // A graph action carries both a colour table and a line-width table.
            saveThresholds(e, a, XML_TH_COLOR);
            saveThresholds(e, a, XML_TH_LINEWIDTH);
            break;
        case ACTION_TRANSLATE_POLY:
            e.setAttributeString("translate-poly", xmlTextFromModel(a->polyline, sizeof a->polyline));
            break;
        case ACTION_STROKE_COLOR:
        case ACTION_FILL_COLOR:
            e.setAttributeBool("usethr", true);
            saveThresholds(e, a, XML_TH_COLOR);
            break;
        case ACTION_STROKE_WIDTH:
            e.setAttributeBool("usethr", true);
            saveThresholds(e, a, XML_TH_LINEWIDTH);
            break;
        case ACTION_STROKE_STYLE:
            saveThresholds(e, a, XML_TH_LINESTYLE);
            break;
        case ACTION_VISIBLE:
            // noThreshold 0 takes visibility from the threshold table and 1 from the fixed
            // visibleValue; any other value writes neither.
            if (a->noThreshold == 0) {
                e.setAttributeBool("usethr", true);
                saveThresholds(e, a, XML_TH_VISIBILITY);
            } else if (a->noThreshold == 1) {
                e.setAttributeBool("usethr", false);
                e.setAttributeInt("visible-value", a->visibleValue);
            }
            break;
        case ACTION_MOUSE:
            saveMouseFields(e, a);
            break;
        case ACTION_ARC:
            e.setAttributeString("point-id", "begin");
            break;
        case ACTION_BLINK:
            e.setAttributeBool("usethr", true);
            saveThresholds(e, a, XML_TH_BLINK);
            break;
        default:
            break;
        }
        saveBinding(e, a, a->varName, a->scale);
        if (a->type == ACTION_GRAPH)
            saveBinding(e, a, a->varName2, a->scale2);
        owner.appendElement(e);
    }
    return 0;
}

// Writes one element under parent, or a group with its members nested inside it. A null element or
// an invalid parent is ignored, and 0 is returned.
int elementSaveXml(ELEMENT_STRUCT* element, XmlElement& parent)
{
    if (!element || !parent.valid())
        return 0;
    XmlWriterState& state = xmlWriterState();
    if (element->type == ELEMENT_GROUP) {
        XmlElement group("group");
        group.setAttributeString("name", xmlTextFromModel(element->name, sizeof element->name));
        group.setAttributeDouble("x", element->x);
        group.setAttributeDouble("y", element->y);
        group.setAttributeBool("render", true);
        group.setAttributeBool("editor", true);
        // The group's offset is added while its members are written, so their coordinates come out
        // relative to it. Nested offsets add up: groups at x 100 and x 10 make a member at x 130
        // come out as 20.
        state.wx += element->x;
        state.wy += element->y;
        for (ELEMENT_STRUCT* member = element->children; member; member = member->next)
            elementSaveXml(member, group);
        parent.appendElement(group);
        // Subtracting restores the enclosing offset for the elements that follow; without it,
        // later siblings would be shifted by this group's offset.
        state.wx -= element->x;
        state.wy -= element->y;
        // The group's actions are written after its members, once the offset has been restored.
        actionSaveXml(element->actions, group);
        return 0;
    }
    const char* name = xmlElementName(element->type);
    void* record = element->typeRecord;
    // A type without an element name, or a missing record, skips the element and its actions.
    if (!name || !record)
        return 0;
    XmlElement e(name);
    e.setAttributeString("name", xmlTextFromModel(element->name, sizeof element->name));
    switch (element->type) {
    case ELEMENT_GRAPH:
        saveGraph(e, static_cast<GRAPH_STRUCT*>(record));
        break;
    case ELEMENT_RECT:
        saveRect(e, static_cast<RECT_STRUCT*>(record));
        break;
    case ELEMENT_POLYLINE:
    case ELEMENT_POLYGON:
        savePoly(e, static_cast<POLY_STRUCT*>(record), element->type == ELEMENT_POLYGON);
        break;
    case ELEMENT_CIRCLE:
    case ELEMENT_ARC:
        saveCircle(e, static_cast<CIRCLE_STRUCT*>(record));
        break;
    case ELEMENT_TEXT:
    case ELEMENT_TEXT_OLD:
        saveText(e, static_cast<TEXT_STRUCT*>(record));
        break;
    case ELEMENT_LINE:
        saveLine(e, static_cast<LINE_STRUCT*>(record));
        break;
    case ELEMENT_IMAGE:
        saveImageElement(e, static_cast<IMAGE_STRUCT*>(record));
        break;
    case ELEMENT_BUTTON:
        saveButton(e, static_cast<BUTTON_STRUCT*>(record));
        break;
    case ELEMENT_SCISSOR:
        saveScissor(e, static_cast<SCISSOR_STRUCT*>(record));
        break;
    default:
        break;
    }
    parent.appendElement(e);
    // The element's actions are appended as its children, after its own attributes.
    actionSaveXml(element->actions, e);
    return 0;
}
