// The element model: every type code against its type's defaults and
// template rule, default names, name lookup through nested groups, and
// deletion of everything an element owns.
#include "elements/button.h"
#include "elements/circle.h"
#include "elements/elementType.h"
#include "elements/graph.h"
#include "elements/image.h"
#include "elements/line.h"
#include "elements/poly.h"
#include "elements/rect.h"
#include "elements/scissor.h"
#include "elements/slider.h"
#include "elements/text.h"

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// A record of the type with every byte 0 (padding included), for the
// defaults to be written into by hand.
template <class Record>
Record zeroed()
{
    // memset clears the padding bytes as well as the fields, which matters because expectRecord
    // compares whole records byte by byte, so any stray padding would show up as a difference.
    Record record;
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    return record;
}

// Compares sizeof(Record) bytes at actual with the bytes of expected, so string tails after the
// terminator and padding must match as well as the fields. ASSERT_EQ stops at the first differing
// byte and reports its offset, but it returns only from this helper, not from the calling test.
template <class Record>
void expectRecord(const void* actual, const Record& expected, const char* type)
{
    ASSERT_NE(actual, nullptr) << type;
    const auto* bytes = static_cast<const unsigned char*>(actual);
    const auto* want = reinterpret_cast<const unsigned char*>(&expected);
    for (size_t i = 0; i < sizeof(Record); ++i)
        ASSERT_EQ(bytes[i], want[i]) << type << ": byte " << i << " differs from the documented defaults";
}

// Writes one RGBA colour in r, g, b, a order into a four-float array.
void colour(float (&c)[4], float r, float g, float b, float a)
{
    c[0] = r;
    c[1] = g;
    c[2] = b;
    c[3] = a;
}

// Pi as a float, so arc angles built here (kPi and 2 * kPi) are float values like the record
// fields they are compared with.
constexpr float kPi = float(M_PI);

// Expected bytes of a new graph record. With no GL context the font pointer stays null, so these
// defaults match only records created outside a context.
GRAPH_STRUCT graphDefaults()
{
    auto g = zeroed<GRAPH_STRUCT>();
    // Comma expressions set several fields in one statement; each assignment still happens left to
    // right.
    g.x = 200, g.y = 600, g.width = 500, g.height = 200;
    g.ymin = -100, g.ymax = 100, g.xmin = 0, g.xmax = 100;
    g.rate = 10, g.samples = 500, g.autoscale = 1, g.autoscalex = 1;
    std::strcpy(g.yLabelFormat, "%3.0f"); // ticks 2 apart over -100..100
    std::strcpy(g.xLabelFormat, "%3.0f"); // over 0..100
    colour(g.outlineColor, 1, 1, 1, 1);
    g.outlineWidth = 1;
    g.gridx = g.gridy = g.gridxAuto = g.gridyAuto = 1;
    g.gridxSpace = 10, g.gridySpace = 1;
    g.gridStippleFactor = 1, g.gridStipplePattern = 0xFFFF, g.gridLineStyle = 1;
    colour(g.gridColor, 0.5f, 0.25f, 0.25f, 1);
    g.labelx = 1, g.labely = 1;
    g.labelXmax = 100, g.labelYmax = 100;
    g.tickx = 1, g.ticky = 1, g.tickxAuto = 1, g.tickyAuto = 1;
    g.tickxSpace = 2, g.tickySpace = 2, g.tickxSub = 5, g.tickySub = 5;
    // strcpy leaves the rest of the zeroed array as 0, so a created record matches only if its
    // bytes after the terminator are 0 too.
    std::strcpy(g.fontFamily, "Helvetica [fixed]");
    g.fontStyle = 1, g.fontSize = 10;
    g.autoYmin = -100, g.autoYmax = 100, g.autoXmin = 0, g.autoXmax = 100;
    return g; // no GL context here: no font handle
}

// Rectangle defaults: stroked and filled, with line width 2.
RECT_STRUCT rectDefaults()
{
    auto r = zeroed<RECT_STRUCT>();
    r.stroke = 1, r.lineWidth = 2;
    colour(r.strokeColor, 1, 0, 1, 1);
    r.fill = 1;
    colour(r.fillColor, 0, 0, 1, 1);
    r.antialias = 1, r.stippleFactor = 1, r.stipplePattern = 0xFFFF;
    return r;
}

// closed picks the variant: 0 gives the polyline record (code 2), 1 the polygon record (code 13).
// Antialiasing is on only for the open polyline.
POLY_STRUCT polyDefaults(int closed)
{
    auto p = zeroed<POLY_STRUCT>();
    p.closed = closed, p.stroke = 1, p.lineWidth = 3;
    colour(p.strokeColor, 1, 1, 1, 1);
    colour(p.fillColor, 0, 1, 0, 1);
    p.level = 1, p.antialias = closed ? 0 : 1;
    p.stippleFactor = 1, p.stipplePattern = 0xFFFF;
    return p;
}

// An arc spans kPi to 2 * kPi and a circle spans 0 to 2 * kPi. The arc is unfilled and not
// antialiased and keeps a green fill colour; the circle is filled and antialiased.
CIRCLE_STRUCT circleDefaults(bool arc)
{
    auto c = zeroed<CIRCLE_STRUCT>();
    c.start = arc ? kPi : 0, c.end = 2 * kPi;
    c.stroke = 1, c.lineWidth = 2;
    colour(c.strokeColor, 1, 1, 1, 1);
    c.fill = arc ? 0 : 1;
    if (arc)
        colour(c.fillColor, 0, 1, 0, 1);
    else
        colour(c.fillColor, 1, 1, 0.5f, 1);
    c.antialias = arc ? 0 : 1;
    c.stippleFactor = 1, c.stipplePattern = 0xFFFF;
    return c;
}

// size goes into both fontSize and size, so textDefaults(30) matches a new text and
// textDefaults(14) matches createText called with 14.
TEXT_STRUCT textDefaults(int size)
{
    auto t = zeroed<TEXT_STRUCT>();
    std::strcpy(t.text, "Text");
    std::strcpy(t.fontFamily, "Arial");
    t.align = 7, t.fontStyle = 1, t.fontSize = size, t.size = size;
    // Only entries 0 and 3 of the matrix are 1; the rest stay 0 from zeroed.
    t.matrix[0] = 1, t.matrix[3] = 1;
    colour(t.strokeColor, 0, 1, 1, 1);
    t.fontType = 1, t.strokeWidth = 1, t.stippleFactor = 1, t.stipplePattern = 0xFFFF;
    return t;
}

// Line defaults: width 1 and a pale green colour; the end points stay 0.
LINE_STRUCT lineDefaults()
{
    auto l = zeroed<LINE_STRUCT>();
    l.lineWidth = 1;
    colour(l.color, 0.5f, 1, 0.5f, 1);
    l.stippleFactor = 1, l.stipplePattern = 0xFFFF;
    return l;
}

// An image record is all zero except a white fill colour.
IMAGE_STRUCT imageDefaults()
{
    auto i = zeroed<IMAGE_STRUCT>();
    colour(i.fillColor, 1, 1, 1, 1);
    return i;
}

// Button defaults: a grey face with lighter and darker bevel colours and a bevel of 4.
BUTTON_STRUCT buttonDefaults()
{
    auto b = zeroed<BUTTON_STRUCT>();
    colour(b.faceColor, 0.7f, 0.7f, 0.7f, 1);
    colour(b.lightColor, 0.9f, 0.9f, 0.9f, 1);
    colour(b.darkColor, 0.3f, 0.3f, 0.3f, 1);
    b.bevel = 4;
    return b;
}

// Slider defaults differ from the button's in face colour and bevel (2), and add a knob of 15.
SLIDER_STRUCT sliderDefaults()
{
    auto s = zeroed<SLIDER_STRUCT>();
    colour(s.faceColor, 0.5f, 0.5f, 0.5f, 1);
    colour(s.darkColor, 0.3f, 0.3f, 0.3f, 1);
    colour(s.lightColor, 0.9f, 0.9f, 0.9f, 1);
    s.bevel = 2, s.knob = 15;
    return s;
}

// One row per type code. storedType is the type the element records, which differs from the code
// for code 10 (stored as 4). word is the prefix of the default name and id. recordSize is the
// expected typeSize, 0 where no record is made. expectDefaults checks the typeRecord pointer.
struct TypeCase {
    int code;
    int storedType;
    const char* word;
    size_t recordSize;
    bool slots; // the type's handle builder and edit function are built
    std::function<void(const void*)> expectDefaults;
};

// Built once on first call. It covers codes 0 to 15 plus -1 and 1000. Codes 9, 15, -1 and 1000 get
// no record and no slots and are named with the word ELEMENT. Code 10 is also named ELEMENT but
// gets a full text record.
const std::vector<TypeCase>& typeCases()
{
    static const std::vector<TypeCase> cases = {
        {0, 0, "GRAPH", sizeof(GRAPH_STRUCT), true, [](const void* r) { expectRecord(r, graphDefaults(), "graph"); }},
        {1, 1, "RECTANGLE", sizeof(RECT_STRUCT), true, [](const void* r) { expectRecord(r, rectDefaults(), "rect"); }},
        {2, 2, "POLYGON", sizeof(POLY_STRUCT), true, [](const void* r) { expectRecord(r, polyDefaults(0), "polyline"); }},
        {3, 3, "CIRCLE", sizeof(CIRCLE_STRUCT), true, [](const void* r) { expectRecord(r, circleDefaults(false), "circle"); }},
        {4, 4, "TEXT", sizeof(TEXT_STRUCT), true, [](const void* r) { expectRecord(r, textDefaults(30), "text"); }},
        {5, 5, "LINE", sizeof(LINE_STRUCT), true, [](const void* r) { expectRecord(r, lineDefaults(), "line"); }},
        {6, 6, "ARC", sizeof(CIRCLE_STRUCT), true, [](const void* r) { expectRecord(r, circleDefaults(true), "arc"); }},
        {7, 7, "TEXTURE", sizeof(IMAGE_STRUCT), true, [](const void* r) { expectRecord(r, imageDefaults(), "image"); }},
        {8, 8, "GROUP", 0, true, [](const void* r) { EXPECT_EQ(r, nullptr); }},
        {9, 9, "ELEMENT", 0, false, [](const void* r) { EXPECT_EQ(r, nullptr); }},
        {10, 4, "ELEMENT", sizeof(TEXT_STRUCT), true, [](const void* r) { expectRecord(r, textDefaults(30), "old text"); }},
        {11, 11, "BUTTON", sizeof(BUTTON_STRUCT), true, [](const void* r) { expectRecord(r, buttonDefaults(), "button"); }},
        {12, 12, "SLIDER", sizeof(SLIDER_STRUCT), true, [](const void* r) { expectRecord(r, sliderDefaults(), "slider"); }},
        {13, 13, "POLYGON", sizeof(POLY_STRUCT), true, [](const void* r) { expectRecord(r, polyDefaults(1), "polygon"); }},
        {14, 14, "SCISSOR", sizeof(SCISSOR_STRUCT), true, [](const void* r) { expectRecord(r, zeroed<SCISSOR_STRUCT>(), "scissor"); }},
        {15, 15, "ELEMENT", 0, false, [](const void* r) { EXPECT_EQ(r, nullptr); }},
        {-1, -1, "ELEMENT", 0, false, [](const void* r) { EXPECT_EQ(r, nullptr); }},
        {1000, 1000, "ELEMENT", 0, false, [](const void* r) { EXPECT_EQ(r, nullptr); }},
    };
    return cases;
}

// Creates an element of the given type and replaces its default name. snprintf truncates a name
// that is too long to fit the name buffer.
ELEMENT_STRUCT* named(int code, const char* name)
{
    ELEMENT_STRUCT* element = elementCreate(code);
    std::snprintf(element->name, sizeof element->name, "%s", name);
    return element;
}

// A group holding `inner` (when given) at the end of its members.
ELEMENT_STRUCT* wrap(ELEMENT_STRUCT* inner, const char* name)
{
    // The group's parent link to inner is set by hand alongside the append into its children list.
    ELEMENT_STRUCT* group = named(ELEMENT_GROUP, name);
    if (inner) {
        elementAppend(inner, &group->children);
        inner->parent = group;
    }
    return group;
}

// Follows next links from head, so the names come out in list order; a null head gives an empty
// vector.
std::vector<std::string> names(ELEMENT_STRUCT* head)
{
    std::vector<std::string> list;
    for (ELEMENT_STRUCT* e = head; e; e = e->next)
        list.push_back(e->name);
    return list;
}

} // namespace

// Each case creates one element, checks it, then deletes it as the only member of a one-element
// list.
TEST(Element, EveryCodeGetsItsTypesRecordAndSlots)
{
    for (const TypeCase& c : typeCases()) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        ELEMENT_STRUCT* element = elementCreate(c.code);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->type, c.storedType);
        // The name counter is shared by all codes, and elementCreate names against no list, so in
        // a fresh process every code gets 0000.
        EXPECT_EQ(std::string(element->name), std::string(c.word) + "-0000") << "counter at 0 in a fresh process";
        EXPECT_EQ(std::string(element->id), std::string(c.word) + "-0000-ID");
        EXPECT_EQ(size_t(element->typeSize), c.recordSize);
        c.expectDefaults(element->typeRecord);
        EXPECT_EQ(element->setPickSticky != nullptr, c.slots);
        EXPECT_EQ(element->edit != nullptr, c.slots);
        // Only codes 2, 3 and 13 get a pick function. Arcs (6) have none even though they share
        // the circle record.
        const bool picks = c.code == ELEMENT_POLYLINE || c.code == ELEMENT_CIRCLE || c.code == ELEMENT_POLYGON;
        EXPECT_EQ(element->pick != nullptr, picks) << "only polylines, polygons and circles test exactly";
        EXPECT_EQ(element->clipOn, 0);
        EXPECT_EQ(element->attr.visible, 0) << "the block stays 0 until the handle builder runs";
        EXPECT_EQ(element->children, nullptr);
        EXPECT_EQ(element->handles, nullptr);
        ELEMENT_STRUCT* head = element;
        // Deleting the sole element through its head pointer must return 0 and leave the head
        // null.
        EXPECT_EQ(elementDelete(element, &head), 0);
        EXPECT_EQ(head, nullptr);
    }
}

// The table a later type fills: an entry for exactly the codes with a type.
TEST(Element, TypeTableCoversTheCodesWithAType)
{
    // The loop runs past both ends of the code range. Only 0 to 14 without 9 have table entries:
    // 14 codes in all.
    for (int code = -2; code <= 16; ++code) {
        const bool typed = code >= 0 && code <= 14 && code != 9;
        EXPECT_EQ(elementType(code) != nullptr, typed) << code;
    }
    // Old text (10) uses the same table entry as text (4).
    EXPECT_EQ(elementType(10), elementType(4));
    EXPECT_EQ(elementType(ELEMENT_RECT)->setAttr, rectSetAttr);
    // The group entry has no create function, which is why a group's typeRecord stays null.
    EXPECT_EQ(elementType(ELEMENT_GROUP)->create, nullptr);
}

// Byte copies for most types; the text ignores its template; a polyline
// or polygon gets copies of the template's points and no display list.
TEST(Element, TemplateRules)
{
    // Fields changed away from the defaults make sure the copy takes the template's bytes rather
    // than fresh defaults.
    RECT_STRUCT rect = rectDefaults();
    rect.x[2] = 17, rect.fillColor[1] = 0.25f, rect.pattern = 5;
    RECT_STRUCT* rectCopy = createRect(&rect);
    expectRecord(rectCopy, rect, "rect copy");

    LINE_STRUCT line = lineDefaults();
    line.x2 = 9, line.antialias = 1;
    LINE_STRUCT* lineCopy = createLine(&line);
    expectRecord(lineCopy, line, "line copy");

    auto scissor = zeroed<SCISSOR_STRUCT>();
    scissor.y[3] = -4;
    SCISSOR_STRUCT* scissorCopy = createScissor(&scissor);
    expectRecord(scissorCopy, scissor, "scissor copy");

    // The same arc template is given to createCircle and createArc, and both copies equal it byte
    // for byte, start angle kPi included.
    CIRCLE_STRUCT arc = circleDefaults(true);
    arc.rx = 100, arc.matrix[0] = 2;
    CIRCLE_STRUCT* circleCopy = createCircle(&arc);
    CIRCLE_STRUCT* arcCopy = createArc(&arc);
    expectRecord(circleCopy, arc, "circle from an arc template");
    expectRecord(arcCopy, arc, "arc copy");

    BUTTON_STRUCT button = buttonDefaults();
    button.pressed = 1;
    BUTTON_STRUCT* buttonCopy = createButton(&button);
    expectRecord(buttonCopy, button, "button copy");

    SLIDER_STRUCT slider = sliderDefaults();
    slider.spareInt = 3;
    SLIDER_STRUCT* sliderCopy = createSlider(&slider);
    expectRecord(sliderCopy, slider, "slider copy");

    // The template's text "Oil" and size 12 do not reach the copy. The copy equals
    // textDefaults(14), so 14 sets fontSize and size, and 99 leaves no trace in the record.
    TEXT_STRUCT text = textDefaults(12);
    std::strcpy(text.text, "Oil");
    TEXT_STRUCT* textCopy = createText(&text, 99, 14);
    expectRecord(textCopy, textDefaults(14), "text: template not used");

    // Changed sample count and format show the graph is byte copied. Without a context its font
    // pointer stays null, so the whole record compares equal.
    GRAPH_STRUCT graph = graphDefaults();
    graph.samples = 64;
    std::strcpy(graph.yLabelFormat, "%9.3f");
    GRAPH_STRUCT* graphCopy = createGraph(&graph);
    expectRecord(graphCopy, graph, "graph copy (no context: no font)");

    // Each of these copies owns nothing beyond its own block here, so std::free releases it
    // completely.
    for (void* record : std::vector<void*>{rectCopy, lineCopy, scissorCopy, circleCopy, arcCopy, buttonCopy,
                                           sliderCopy, textCopy, graphCopy})
        std::free(record);
}

TEST(Element, PolyTemplateGetsItsOwnPoints)
{
    for (int code : {ELEMENT_POLYLINE, ELEMENT_POLYGON}) {
        ELEMENT_STRUCT* original = elementCreate(code);
        auto* poly = static_cast<POLY_STRUCT*>(original->typeRecord);
        // Four points: (0,0), (1,1), (2,4) and (3,9).
        for (int i = 0; i < 4; ++i) {
            COORD_STRUCT* point = createCoord();
            point->x = float(i);
            point->y = float(i * i);
            appendCoord(&poly->points, point);
        }
        appendCoord(&poly->fillPoints, createCoord());
        // A made-up nonzero list number, so a copy that kept it would show up. It is cleared again
        // before delete because there is no context here.
        poly->list = 77;
        poly->lineWidth = 6;

        // createPoly makes the polyline copy and createCPoly the polygon copy. Either way closed
        // must follow the template.
        POLY_STRUCT* copy = code == ELEMENT_POLYLINE ? createPoly(poly) : createCPoly(poly);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->closed, poly->closed);
        EXPECT_EQ(copy->lineWidth, 6.0f);
        EXPECT_EQ(copy->list, 0u) << "the template's display list is not shared";
        const COORD_STRUCT* a = poly->points;
        const COORD_STRUCT* b = copy->points;
        int count = 0;
        // Walks both lists in step. Each copied node must be a different node with the same id and
        // coordinates, and its next node must link back to it.
        for (; a && b; a = a->next, b = b->next, ++count) {
            EXPECT_NE(a, b);
            EXPECT_EQ(a->id, b->id);
            EXPECT_EQ(a->x, b->x);
            EXPECT_EQ(a->y, b->y);
            if (b->next) {
                EXPECT_EQ(b->next->prev, b);
            }
        }
        EXPECT_EQ(count, 4);
        // The loop ends when either list ends, so both being null means the lists have equal
        // length.
        EXPECT_EQ(a, b) << "same length";
        ASSERT_NE(copy->fillPoints, nullptr);
        EXPECT_NE(copy->fillPoints, poly->fillPoints);

        // Each element frees its own points; a shared list would be freed twice.
        poly->list = 0; // no GL context here
        ELEMENT_STRUCT* head = original;
        elementDelete(original, &head);
        // The twin's own default points and record are freed and replaced by the copy, so deleting
        // the twin frees the copy's points.
        ELEMENT_STRUCT* twin = elementCreate(code);
        coordDeleteAll(&static_cast<POLY_STRUCT*>(twin->typeRecord)->points);
        std::free(twin->typeRecord);
        twin->typeRecord = copy;
        // The second point (x = 1) is still readable after the original was deleted, so the copy
        // does not use the original's nodes.
        EXPECT_EQ(copy->points->next->x, 1.0f);
        head = twin;
        elementDelete(twin, &head);
    }
}

TEST(Element, DefaultNamesAdvanceOnlyWhenTaken)
{
    ELEMENT_STRUCT* list = nullptr;
    // LINE-0000 is taken, but under another word, so it does not block RECTANGLE-0000.
    elementAppend(named(ELEMENT_LINE, "LINE-0000"), &list);
    ELEMENT_STRUCT* first = elementCreate(ELEMENT_RECT);
    ELEMENT_STRUCT* second = elementCreate(ELEMENT_RECT);
    elementNewName(first, list);
    elementNewName(second, list);
    EXPECT_STREQ(first->name, "RECTANGLE-0000");
    EXPECT_STREQ(second->name, "RECTANGLE-0000") << "the first is not in the list yet";
    elementAppend(first, &list);
    elementNewName(second, list);
    // With RECTANGLE-0000 in the list, the counter advances to 1; the id follows the name.
    EXPECT_STREQ(second->name, "RECTANGLE-0001");
    EXPECT_STREQ(second->id, "RECTANGLE-0001-ID");
    elementAppend(second, &list);

    // The counter stays at 1; polyline and polygon share one word, so the
    // polygon finds the polyline's name taken and advances it.
    ELEMENT_STRUCT* polyline = elementCreate(ELEMENT_POLYLINE);
    elementNewName(polyline, list);
    EXPECT_STREQ(polyline->name, "POLYGON-0001");
    elementAppend(polyline, &list);
    ELEMENT_STRUCT* polygon = elementCreate(ELEMENT_POLYGON);
    elementNewName(polygon, list);
    EXPECT_STREQ(polygon->name, "POLYGON-0002");
    elementAppend(polygon, &list);
    ELEMENT_STRUCT* image = elementCreate(ELEMENT_IMAGE);
    // elementCreate names against no list, so the image just takes the shared counter, which the
    // polygon left at 2.
    EXPECT_STREQ(image->name, "TEXTURE-0002") << "elementCreate names against no list";
    elementAppend(image, &list);

    // A null element gets no name and returns 0.
    EXPECT_EQ(elementNewName(nullptr, list), 0);
    elementDeleteAll(&list);
    EXPECT_EQ(list, nullptr);
}

TEST(Element, CheckNameSearchesGroupsAtAnyDepth)
{
    // Five wraps: group4 is outermost and holds group3, and so on down to group0, which holds
    // deep.
    ELEMENT_STRUCT* inner = named(ELEMENT_RECT, "deep");
    for (int level = 0; level < 5; ++level)
        inner = wrap(inner, ("group" + std::to_string(level)).c_str());
    ELEMENT_STRUCT* list = nullptr;
    elementAppend(named(ELEMENT_LINE, "top"), &list);
    elementAppend(inner, &list);
    elementAppend(wrap(nullptr, "empty"), &list);
    struct Case {
        const char* name;
        int expected;
    };
    // Only whole, exact, case-sensitive names match. A prefix, a trailing space, upper case and
    // the empty name all give 0, while names at any depth and an empty group's own name give 1.
    for (const Case& c : {Case{"deep", 1}, Case{"top", 1}, Case{"group0", 1}, Case{"group4", 1},
                          Case{"empty", 1}, Case{"dee", 0}, Case{"deep ", 0}, Case{"DEEP", 0}, Case{"", 0}})
        EXPECT_EQ(elementCheckName(list, c.name), c.expected) << '"' << c.name << '"';
    // A null list or a null name gives 0 rather than a match.
    EXPECT_EQ(elementCheckName(nullptr, "deep"), 0);
    EXPECT_EQ(elementCheckName(list, nullptr), 0);
    elementDeleteAll(&list);
}

TEST(Element, DeleteUnlinksFromItsList)
{
    ELEMENT_STRUCT* list = nullptr;
    for (const char* name : {"a", "b", "c"})
        elementAppend(named(ELEMENT_RECT, name), &list);
    // Deleting the head moves the list to b, and b's prev is cleared.
    elementDelete(list, &list);
    EXPECT_EQ(names(list), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(list->prev, nullptr);
    // Deleting the tail clears next on the element before it.
    elementDelete(list->next, &list);
    EXPECT_EQ(names(list), (std::vector<std::string>{"b"}));
    EXPECT_EQ(list->next, nullptr);
    elementDelete(list, &list);
    EXPECT_EQ(list, nullptr);

    // An empty list or a NULL element changes nothing (the element stays).
    ELEMENT_STRUCT* stray = named(ELEMENT_GROUP, "stray");
    // stray is not in the empty list, so the call returns 0 and the element is neither freed nor
    // renamed.
    EXPECT_EQ(elementDelete(stray, &list), 0);
    EXPECT_EQ(elementDelete(nullptr, &list), 0);
    EXPECT_STREQ(stray->name, "stray");
    // stray is finally freed as the head of its own one-element list.
    ELEMENT_STRUCT* own = stray;
    elementDelete(stray, &own);
}

// A tree of every type, three levels of groups, each element with actions
// (thresholds, snapshots, rings), handles, points and an edit copy; the
// leak and double-free checks of this process are the witness.
TEST(Element, DeletingAGroupFreesEverythingBelowIt)
{
    // Each group holds one member for every code except the group code, typeless codes included.
    // Above depth 0 it also holds two subgroups of depth - 1, so build(3) makes 1 + 2 + 4 + 8 = 15
    // groups.
    std::function<ELEMENT_STRUCT*(int)> build = [&](int depth) {
        ELEMENT_STRUCT* group = elementCreate(ELEMENT_GROUP);
        for (const TypeCase& c : typeCases()) {
            if (c.code == ELEMENT_GROUP)
                continue;
            ELEMENT_STRUCT* member = elementCreate(c.code);
            ACTION_STRUCT* action = createAction();
            TH_STRUCT* band = createTh();
            appendTh(&action->thColor.list, band);
            // An 8-byte snapshot and a four-float ring buffer that the action holds, to be freed
            // along with the element.
            action->snapshot = std::calloc(1, 8);
            action->ring.y = static_cast<float*>(std::calloc(4, sizeof(float)));
            appendAction(&member->actions, action);
            appendAction(&member->actions, createAction());
            stickyAppendBox(&member->handles, 0, 0, 1, 1);
            // An edit copy is made only for types with a record, sized to that record.
            if (member->typeRecord && member->typeSize > 0)
                member->editBackup = std::calloc(1, size_t(member->typeSize));
            if (c.code == ELEMENT_POLYLINE || c.code == ELEMENT_POLYGON) {
                auto* poly = static_cast<POLY_STRUCT*>(member->typeRecord);
                for (int i = 0; i < 3; ++i)
                    appendCoord(&poly->points, createCoord());
                appendCoord(&poly->fillPoints, createCoord());
            }
            member->parent = group;
            elementAppend(member, &group->children);
        }
        if (depth > 0) {
            ELEMENT_STRUCT* inner = build(depth - 1);
            inner->parent = group;
            elementAppend(inner, &group->children);
            elementAppend(build(depth - 1), &group->children);
        }
        stickyAppendBox(&group->handles, 0, 0, 1, 1);
        appendAction(&group->actions, createAction());
        return group;
    };
    ELEMENT_STRUCT* list = nullptr;
    elementAppend(named(ELEMENT_RECT, "before"), &list);
    elementAppend(build(3), &list);
    elementAppend(named(ELEMENT_RECT, "after"), &list);
    // Removes the middle group with its whole tree; before and after must be linked to each other
    // again.
    elementDelete(list->next, &list);
    EXPECT_EQ(names(list), (std::vector<std::string>{"before", "after"}));
    EXPECT_EQ(list->next->prev, list);
    elementAppend(build(2), &list);
    EXPECT_EQ(elementDeleteAll(&list), 0);
    EXPECT_EQ(list, nullptr);
    // Deleting an already empty list still returns 0.
    EXPECT_EQ(elementDeleteAll(&list), 0);
}

TEST(Element, FailedAllocationsLeaveNothingBehind)
{
    // For each code, creation and deletion run under failEachAllocation. The lambda reports
    // whether the element was made, and the count is checked against how many allocations one
    // creation makes.
    for (const TypeCase& c : typeCases()) {
        const int failures = modeltest::failEachAllocation(
            [&c] {
                ELEMENT_STRUCT* element = elementCreate(c.code);
                ELEMENT_STRUCT* head = element;
                elementDelete(element, &head);
                return element != nullptr;
            },
            "out of memory\n");
        EXPECT_EQ(failures, c.recordSize > 0 ? 2 : 1) << "code " << c.code << ": the element and its record";
    }

    // A template with five points and one fill point.
    POLY_STRUCT* poly = createPoly(nullptr);
    for (int i = 0; i < 5; ++i)
        appendCoord(&poly->points, createCoord());
    appendCoord(&poly->fillPoints, createCoord());
    const int failures = modeltest::failEachAllocation(
        [poly] {
            POLY_STRUCT* copy = createCPoly(poly);
            // The copy belongs to no element, so its points, fill points and record are freed by
            // hand when it was made.
            if (copy) {
                coordDeleteAll(&copy->points);
                coordDeleteAll(&copy->fillPoints);
                std::free(copy);
            }
            return copy != nullptr;
        },
        "createPoly: out of memory\n");
    EXPECT_EQ(failures, 7) << "the record and six points";
    coordDeleteAll(&poly->points);
    coordDeleteAll(&poly->fillPoints);
    std::free(poly);
}
