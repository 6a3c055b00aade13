/*
 * Builds sample display definitions in memory by drawing each stored field from one shared Values
 * counter, so every field gets a value no earlier call produced. addElement creates and appends an
 * element, names it, and then dispatches on its type code through fillRecord to one fill function
 * per type block; addAction and addSource fill actions with thresholds and data sources the same
 * way. Each fixture and generate start from a fresh Values, fill the header first, then add
 * elements, actions and sources in a fixed order. Because each call takes the next counter value,
 * the order of the v calls inside every fill function decides which value lands in which field,
 * and reordering them shifts every later value. Definition owns the element and source lists and
 * frees both in clear and on destruction.
 */
#include "SampleViews.h"

#include "elements/button.h"
#include "elements/circle.h"
#include "elements/coord.h"
#include "elements/graph.h"
#include "elements/image.h"
#include "elements/line.h"
#include "elements/poly.h"
#include "elements/rect.h"
#include "elements/scissor.h"
#include "elements/slider.h"
#include "elements/text.h"
#include "elements/texture.h"
#include "sources/dataType.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace sampleview {

namespace {

// The type codes that have a record of their own (all but the group).
const int kTypedCodes[] = {ELEMENT_GRAPH, ELEMENT_RECT,  ELEMENT_POLYLINE, ELEMENT_CIRCLE,
                           ELEMENT_TEXT,  ELEMENT_LINE,  ELEMENT_ARC,      ELEMENT_IMAGE,
                           ELEMENT_BUTTON, ELEMENT_SLIDER, ELEMENT_POLYGON, ELEMENT_SCISSOR};

// snprintf with "%s" truncates to N - 1 characters and terminates the field, so a 6-byte field
// given "VAR 12" holds "VAR 1".
template <size_t N>
void copyText(char (&field)[N], const std::string& text)
{
    std::snprintf(field, N, "%s", text.c_str());
}

// Takes four consecutive floats in channel order; with the counter at 5 the colour becomes 1.75,
// 2.0, 2.25, 2.5.
void fillColor(float (&color)[4], Values& v)
{
    for (float& c : color)
        c = v.f();
}

// Interleaves the coordinates corner by corner (x0, y0, x1, y1, ...), so the values differ from
// filling all x first.
void fillCorners(float (&x)[4], float (&y)[4], Values& v)
{
    for (int k = 0; k < 4; ++k) {
        x[k] = v.f();
        y[k] = v.f();
    }
}

// Shared by the rect, poly and circle records; it consumes twelve counter values: three scalars,
// four stroke channels, the fill flag, four fill channels and antialias.
template <class Record>
void fillShapeStyle(Record& r, Values& v)
{
    r.stroke = v.i();
    r.lineWidth = v.f();
    r.lineStyle = v.i();
    fillColor(r.strokeColor, v);
    r.fill = v.i();
    fillColor(r.fillColor, v);
    r.antialias = v.i();
}

void fillGraph(GRAPH_STRUCT& g, Values& v)
{
    // A constant, not drawn from v, so every generated graph has the same graph type.
    g.type = GRAPH_XY;
    for (float* field : {&g.x, &g.y, &g.width, &g.height, &g.ymin, &g.ymax, &g.xmin, &g.xmax, &g.rate})
        *field = v.f();
    g.autoscale = v.i();
    g.minspready = v.f();
    g.autoscalex = v.i();
    g.minspreadx = v.f();
    g.samples = v.i();
    g.bars = v.i();
    fillColor(g.outlineColor, v);
    fillColor(g.backgroundColor, v);
    g.outlineWidth = v.f();
    for (int32_t* field : {&g.gridx, &g.gridy, &g.gridxAuto, &g.gridyAuto})
        *field = v.i();
    for (float* field : {&g.gridxSpace, &g.gridySpace, &g.gridxRef, &g.gridyRef})
        *field = v.f();
    g.gridLineStyle = v.i();
    fillColor(g.gridColor, v);
    for (int32_t* field : {&g.labelx, &g.labely, &g.labelyr, &g.tickx, &g.ticky, &g.tickyr, &g.tickxAuto, &g.tickyAuto})
        *field = v.i();
    for (float* field : {&g.tickxSpace, &g.tickySpace, &g.tickxRef, &g.tickyRef})
        *field = v.f();
    g.tickxSub = v.i();
    g.tickySub = v.i();
    g.tickWidth = v.f();
    // A font the reader keeps: size 1 to 40, style up to 4, a family.
    copyText(g.fontFamily, "Courier [fixed]");
    // Style and size are constants as well, and none of the three font settings advances the
    // counter.
    g.fontStyle = FNT_STYLE_ITALIC;
    g.fontSize = 14;
    g.labelFixx = v.i();
    g.labelFixy = v.i();
    for (float* field : {&g.labelXmin, &g.labelXmax, &g.labelYmin, &g.labelYmax})
        *field = v.f();
}

// The closed flag comes before the style, and only a polygon takes a pattern, so a polygon uses
// one more value than a polyline.
void fillPoly(POLY_STRUCT& poly, Values& v, bool polygon)
{
    poly.closed = v.i();
    fillShapeStyle(poly, v);
    if (polygon)
        poly.pattern = v.i();
    for (int k = 0; k < 3; ++k) {
        COORD_STRUCT* point = createCoord();
        // If a point cannot be created, the poly keeps the points made so far and the remaining
        // point values are never drawn.
        if (!point)
            return;
        point->id = v.i();
        point->x = v.f();
        point->y = v.f();
        appendCoord(&poly.points, point);
    }
}

// Circles and arcs share this record layout, so both codes consume the same sequence of values.
void fillCircle(CIRCLE_STRUCT& c, Values& v)
{
    c.cx = v.f();
    c.cy = v.f();
    for (float& m : c.matrix)
        m = v.f();
    c.start = v.f();
    c.end = v.f();
    fillShapeStyle(c, v);
    c.pattern = v.i();
}

void fillText(TEXT_STRUCT& t, Values& v)
{
    t.x = v.f();
    t.y = v.f();
    fillColor(t.strokeColor, v);
    t.align = v.i();
    for (float& m : t.matrix)
        m = v.f();
    // The font family, style and size are fixed values placed between the drawn fields.
    copyText(t.fontFamily, "Courier");
    t.fontStyle = FNT_STYLE_BOLD;
    t.fontUnderline = v.i();
    t.fontSize = 18;
    t.size = v.i();
    t.pattern = v.i();
    // The umlauts as text elements keep them: codes 1 to 7.
    copyText(t.text, v.text("Oil \x03 temp"));
}

void fillLine(LINE_STRUCT& line, Values& v)
{
    for (float* field : {&line.x1, &line.y1, &line.x2, &line.y2, &line.lineWidth})
        *field = v.f();
    line.lineStyle = v.i();
    fillColor(line.color, v);
    line.antialias = v.i();
}

void fillImage(IMAGE_STRUCT& image, Values& v)
{
    fillCorners(image.cornerX, image.cornerY, v);
    fillColor(image.fillColor, v);
    image.pattern = v.i();
    // Two by three pixels with four bytes each; the cast keeps i() values modulo 256, so 300 is
    // stored as 44.
    uint8_t pixels[2 * 3 * 4];
    for (uint8_t& byte : pixels)
        byte = static_cast<uint8_t>(v.i());
    image.pixelWidth = 2;
    image.pixelHeight = 3;
    image.texture = txCreate(2, 3, pixels);
}

void fillButton(BUTTON_STRUCT& b, Values& v)
{
    fillCorners(b.x, b.y, v);
    fillColor(b.faceColor, v);
    fillColor(b.lightColor, v);
    fillColor(b.darkColor, v);
    b.bevel = v.f();
    b.pressed = v.i();
}

void fillSlider(SLIDER_STRUCT& s, Values& v)
{
    for (float* field : {&s.x, &s.y, &s.width, &s.height})
        *field = v.f();
    // The dark colour comes before the light one here, while the button takes light first; each
    // order matches its own record's expected values.
    fillColor(s.faceColor, v);
    fillColor(s.darkColor, v);
    fillColor(s.lightColor, v);
    s.bevel = v.f();
    s.knob = v.f();
    s.spareInt = v.i();
    s.spareFloat = v.f();
}

// A null type record maps to -1 and, like a group or an unknown code, falls through to default
// without consuming any values.
void fillRecord(ELEMENT_STRUCT* e, Values& v)
{
    void* record = e->typeRecord;
    switch (record ? e->type : -1) {
    case ELEMENT_GRAPH:
        fillGraph(*static_cast<GRAPH_STRUCT*>(record), v);
        break;
    case ELEMENT_RECT: {
        auto& rect = *static_cast<RECT_STRUCT*>(record);
        fillCorners(rect.x, rect.y, v);
        fillShapeStyle(rect, v);
        rect.pattern = v.i();
        break;
    }
    case ELEMENT_POLYLINE:
    case ELEMENT_POLYGON:
        fillPoly(*static_cast<POLY_STRUCT*>(record), v, e->type == ELEMENT_POLYGON);
        break;
    case ELEMENT_CIRCLE:
    case ELEMENT_ARC:
        fillCircle(*static_cast<CIRCLE_STRUCT*>(record), v);
        break;
    case ELEMENT_TEXT:
        fillText(*static_cast<TEXT_STRUCT*>(record), v);
        break;
    case ELEMENT_LINE:
        fillLine(*static_cast<LINE_STRUCT*>(record), v);
        break;
    case ELEMENT_IMAGE:
        fillImage(*static_cast<IMAGE_STRUCT*>(record), v);
        break;
    case ELEMENT_BUTTON:
        fillButton(*static_cast<BUTTON_STRUCT*>(record), v);
        break;
    case ELEMENT_SLIDER:
        fillSlider(*static_cast<SLIDER_STRUCT*>(record), v);
        break;
    case ELEMENT_SCISSOR: {
        auto& scissor = *static_cast<SCISSOR_STRUCT*>(record);
        fillCorners(scissor.x, scissor.y, v);
        break;
    }
    default:
        break;
    }
}

void fillScale(ACTION_SCALE& scale, Values& v)
{
    scale.a0 = v.f();
    scale.a1 = v.f();
    scale.b0 = v.f();
    scale.b1 = v.f();
}

// One top-level element of the code, with one action holding one threshold in each group.
void typeFixture(Definition& d, int code)
{
    Values v;
    fillHeader(d.header, v);
    ELEMENT_STRUCT* element = addElement(&d.elements, code, v);
    addAction(element, v, 1);
}

// Moves the code into a template argument so that each instance fits the plain function pointer in
// Fixture.
template <int Code>
void typeFixture(Definition& d)
{
    typeFixture(d, Code);
}

// An outer group holds a rect and an inner group that holds a circle; the actions are added after
// all children, so the children's values come first.
void groupsFixture(Definition& d)
{
    Values v;
    fillHeader(d.header, v);
    ELEMENT_STRUCT* outer = addElement(&d.elements, ELEMENT_GROUP, v);
    addElement(&outer->children, ELEMENT_RECT, v, outer);
    ELEMENT_STRUCT* inner = addElement(&outer->children, ELEMENT_GROUP, v, outer);
    addElement(&inner->children, ELEMENT_CIRCLE, v, inner);
    addAction(inner, v, 0);
    addAction(outer, v, 1);
}

// Two actions on one line, with two and zero thresholds, appended in that order.
void actionsFixture(Definition& d)
{
    Values v;
    fillHeader(d.header, v);
    ELEMENT_STRUCT* element = addElement(&d.elements, ELEMENT_LINE, v);
    addAction(element, v, 2);
    addAction(element, v, 0);
}

// Sources with four parameters and two variables, with no parameters and no variables, and with
// one variable of one parameter.
void sourcesFixture(Definition& d)
{
    Values v;
    fillHeader(d.header, v);
    addSource(&d.sources, v, 3, 4, 2, 2);
    addSource(&d.sources, v, 1, 0, 0, 0);
    addSource(&d.sources, v, 5, 0, 1, 1);
}

// Leaves the header zeroed and both lists null.
void emptyFixture(Definition&) {}

} // namespace

Definition::~Definition()
{
    clear();
}

void Definition::clear()
{
    elementDeleteAll(&elements);
    delDataTypeAll(&sources, 0);
}

// Counter 1 gives 0.75 and counter 2 gives 1.0; f, i and text share one counter, so no two calls
// derive from the same count.
float Values::f()
{
    // Quarters are exact in single precision far beyond the counts used here.
    return 0.25f * static_cast<float>(m_next++) + 0.5f;
}

int32_t Values::i()
{
    // With the default start of 1, the first call returns 101.
    return 100 + m_next++;
}

std::string Values::text(const char* stem)
{
    // A stem of "VAR" at counter 7 gives "VAR 7".
    return std::string(stem) + " " + std::to_string(m_next++);
}

ELEMENT_STRUCT* addElement(ELEMENT_STRUCT** list, int code, Values& v, ELEMENT_STRUCT* parent)
{
    // On a failed create, nothing is appended and no counter values are consumed.
    ELEMENT_STRUCT* element = elementCreate(code);
    if (!element)
        return nullptr;
    // The element is appended before its fields are filled, and it is returned with its record
    // filled in.
    elementAppend(element, list);
    element->parent = parent;
    copyText(element->name, v.text(elementTypeWord(code)));
    copyText(element->id, v.text("id of"));
    fillRecord(element, v);
    return element;
}

ACTION_STRUCT* addAction(ELEMENT_STRUCT* element, Values& v, int thresholds)
{
    // A null element yields null without advancing the counter.
    ACTION_STRUCT* a = element ? createAction() : nullptr;
    if (!a)
        return nullptr;
    a->id = v.i();
    a->type = v.i();
    copyText(a->varName, v.text("VAR"));
    copyText(a->varName2, v.text("VAR2"));
    fillScale(a->scale, v);
    a->limit = v.i();
    fillScale(a->scale2, v);
    for (float* field : {&a->a, &a->b, &a->a2, &a->b2})
        *field = v.f();
    a->pivot = v.i();
    copyText(a->format, v.text("%5.1f"));
    a->filter = v.i();
    a->filterTime = v.f();
    for (int32_t* field : {&a->mouseButton, &a->mouseAction, &a->mouseMode, &a->mouseNoLoop})
        *field = v.i();
    for (float* field : {&a->mouseInc, &a->mouseMin, &a->mouseMax})
        *field = v.f();
    a->mouseHiddenActive = v.i();
    copyText(a->polyline, v.text("PATH"));
    a->noThreshold = v.i();
    a->visibleValue = v.i();
    // Each of the five groups takes min and max and then six values per threshold; a failed
    // createTh ends only that group's list.
    for (TH_GROUP* group : {&a->thColor, &a->thLineWidth, &a->thLineStyle, &a->thVisible, &a->thBlink}) {
        group->min = v.f();
        group->max = v.f();
        for (int k = 0; k < thresholds; ++k) {
            TH_STRUCT* th = createTh();
            if (!th)
                break;
            th->low = v.f();
            th->high = v.f();
            th->value = v.i();
            th->r = v.f();
            th->g = v.f();
            th->b = v.f();
            appendTh(&group->list, th);
        }
    }
    appendAction(&element->actions, a);
    return a;
}

DD_DATA_TYPE_STRUCT* addSource(DD_DATA_TYPE_STRUCT** list, Values& v, int type, int p, int q, int variables)
{
    // At least ten parameter slots are allocated even when p is smaller, while nPara still records
    // p.
    DD_DATA_TYPE_STRUCT* source = createDataType(std::max(p, 10));
    if (!source)
        return nullptr;
    source->type = type;
    source->nPara = p;
    source->nVarPara = q;
    for (int k = 0; k < p; ++k) {
        source->para[k].value = v.i();
        std::snprintf(source->para[k].text, size_t(source->para[k].size), "%s", v.text("parameter").c_str());
    }
    for (int n = 0; n < variables; ++n) {
        VARIABLE_STRUCT* variable = createVariable(std::max(q, 10));
        if (!variable)
            break;
        variable->nPara = q;
        // Types cycle through 0 to PX_VALUE_STRING by the variable's index.
        variable->type = n % (PX_VALUE_STRING + 1);
        copyText(variable->name, v.text("VAR"));
        // std::to_string prints with six decimals, so 1.25 becomes "1.250000".
        copyText(variable->defaultValue, std::to_string(v.f()));
        for (int k = 0; k < q; ++k) {
            variable->para[k].value = v.i();
            std::snprintf(variable->para[k].text, size_t(variable->para[k].size), "%s", v.text("offset").c_str());
        }
        appendVariable(&source->var, variable);
    }
    // The source is appended even when variable creation stopped early.
    appendDataType(list, source);
    return source;
}

void fillHeader(VIEW_HEADER_STRUCT& header, Values& v)
{
    for (float* field : {&header.x, &header.y, &header.width, &header.height})
        *field = v.f();
    // The background colour as a page has it: 0 to 1.
    header.r = 0.125f;
    header.g = 0.25f;
    header.b = 0.75f;
}

const std::vector<Fixture>& fixtures()
{
    // Built on the first call, after which the same vector is returned.
    static const std::vector<Fixture> all = {
        {"empty", emptyFixture},
        {"graph", typeFixture<ELEMENT_GRAPH>},
        {"rect", typeFixture<ELEMENT_RECT>},
        {"polyline", typeFixture<ELEMENT_POLYLINE>},
        {"circle", typeFixture<ELEMENT_CIRCLE>},
        {"text", typeFixture<ELEMENT_TEXT>},
        {"line", typeFixture<ELEMENT_LINE>},
        {"arc", typeFixture<ELEMENT_ARC>},
        {"image", typeFixture<ELEMENT_IMAGE>},
        {"button", typeFixture<ELEMENT_BUTTON>},
        {"slider", typeFixture<ELEMENT_SLIDER>},
        {"polygon", typeFixture<ELEMENT_POLYGON>},
        {"scissor", typeFixture<ELEMENT_SCISSOR>},
        {"groups", groupsFixture},
        {"actions", actionsFixture},
        {"sources", sourcesFixture},
    };
    return all;
}

void generate(Definition& definition, int count)
{
    Values v;
    fillHeader(definition.header, v);
    // Twelve codes, because the group has no record of its own.
    const int typeCount = static_cast<int>(sizeof kTypedCodes / sizeof kTypedCodes[0]);
    int made = 0;
    // The loop runs until count elements exist, counting each group member; with count of zero or
    // less, only the header is filled.
    for (int i = 0; made < count; ++i) {
        ELEMENT_STRUCT* element;
        // A group needs four remaining slots, so counts up to 12 give only single elements; with
        // 13, i = 9 makes the first group.
        if (i % 10 == 9 && count - made >= 4) {
            element = addElement(&definition.elements, ELEMENT_GROUP, v);
            for (int k = 0; k < 3; ++k)
                addAction(addElement(&element->children, kTypedCodes[(i + k) % typeCount], v, element), v, 2);
            made += 4;
        } else {
            element = addElement(&definition.elements, kTypedCodes[i % typeCount], v);
            ++made;
        }
        addAction(element, v, 2);
        // Sources follow i, not made, and groups make made outgrow i, so 1000 elements give fewer
        // than ten sources, with type ids 1 + i / 100.
        if (i % 100 == 0)
            addSource(&definition.sources, v, 1 + i / 100, 3, 2, 2);
    }
}

} // namespace sampleview
