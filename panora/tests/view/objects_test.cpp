// Objects, variables and queries of a view for a host: finding elements by
// name and position, their geometry and style through one attribute record,
// variable values as text and in their own type (also under a
// decimal-comma locale), and the action, data-source and variable queries.
#include "ViewTestSupport.h"

#include "CommaLocale.h"
#include "TestTempDir.h"
#include "elements/graph.h"
#include "elements/line.h"
#include "elements/rect.h"
#include "elements/text.h"
#include "view/pxObj.h"
#include "view/pxQuery.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace viewtest;

namespace {

// Collects the names of the first count entries of a list returned by the library.
std::vector<std::string> names(ELEMENT_STRUCT** elements, int count)
{
    std::vector<std::string> all;
    for (int i = 0; i < count; ++i)
        all.emplace_back(pxObjName(elements[i]));
    return all;
}

ELEMENT_STRUCT* horizontalLine(float x1, float x2, float y)
{
    ELEMENT_STRUCT* line = elementCreate(ELEMENT_LINE);
    auto* record = static_cast<LINE_STRUCT*>(line->typeRecord);
    record->x1 = x1;
    record->x2 = x2;
    record->y1 = record->y2 = y;
    // setPickSticky runs after the endpoints are written.
    EXPECT_EQ(line->setPickSticky(line), 0);
    return line;
}

// A view with a group of two rectangles and a line after it.
struct Scene {
    // Members initialise in declaration order, so the view exists before g and line are appended.
    // a and b reach the view only as members of G.
    ViewPtr view = makeView(0, 0, 200, 100);
    ELEMENT_STRUCT* a = named(filledRect(10, 10, 50, 50, {1, 0, 0}), "A");
    ELEMENT_STRUCT* b = named(filledRect(40, 40, 90, 90, {0, 1, 0}), "B");
    ELEMENT_STRUCT* g = named(append(view.get(), group({a, b})), "G");
    ELEMENT_STRUCT* line = named(append(view.get(), horizontalLine(100, 180, 50)), "L");
};

} // namespace

TEST(Objects, FindByNameAndListTheTree)
{
    Scene s;
    EXPECT_EQ(pxObjGet(s.view.get(), "B"), s.b) << "a member of a group";
    EXPECT_EQ(pxObjGet(s.view.get(), "G"), s.g);
    EXPECT_EQ(pxObjGet(s.view.get(), "nobody"), nullptr);
    EXPECT_EQ(pxObjGet(s.view.get(), "b"), nullptr) << "names compare exactly";
    // A null view gives the sentinel -1, which stays distinct from the null returned for a name
    // not found.
    EXPECT_EQ(pxObjGet(nullptr, "A"), reinterpret_cast<ELEMENT_STRUCT*>(intptr_t(-1)));

    int count = -5;
    // count starts at -5 to show that the call overwrites it.
    ELEMENT_STRUCT** all = pxObjGetAll(s.view.get(), &count);
    ASSERT_NE(all, nullptr);
    // The list is in preorder: each group comes before its members, then the next top-level
    // element follows.
    EXPECT_EQ(names(all, count), (std::vector<std::string>{"G", "A", "B", "L"})) << "groups before members";
    pxObjFree(all);

    ViewPtr empty = makeView(0, 0, 1, 1);
    all = pxObjGetAll(empty.get(), &count);
    EXPECT_EQ(count, 0);
    pxFree(all);
    count = 7;
    EXPECT_EQ(pxObjGetAll(nullptr, &count), nullptr);
    EXPECT_EQ(count, 7) << "untouched for a bad view";
}

TEST(Objects, EditorPickListsMembersBeforeTheirGroup)
{
    Scene s;
    int count = -1;
    // The point 45,45 lies inside both A (10 to 50) and B (40 to 90), so the list is A, B, then
    // their group G.
    ELEMENT_STRUCT** hits = pxObjPickView(s.view.get(), 45, 45, &count);
    ASSERT_NE(hits, nullptr);
    EXPECT_EQ(names(hits, count), (std::vector<std::string>{"A", "B", "G"}));
    EXPECT_EQ(pxObjPickView(s.view.get(), 195, 5, &count), nullptr);
    EXPECT_EQ(count, 0);

    // A line is picked within 5 pixels of its segment.
    struct Row {
        int y;
        float zoom;
        bool hit;
    } rows[] = {{54, 1.0f, true}, {56, 1.0f, false}, {52, 2.0f, true}, {53, 2.0f, false}};
    WINDOW_STRUCT* window = pxWindowCreate();
    window->height = 100;
    for (const Row& r : rows) {
        window->param.zoom = r.zoom;
        // Window pixels: origin top left, divided by the zoom.
        const int windowY = 100 - int(r.y * r.zoom);
        hits = pxObjPick(window, s.view.get(), int(140 * r.zoom), windowY, &count);
        EXPECT_EQ(hits != nullptr && names(hits, count) == std::vector<std::string>{"L"}, r.hit)
            << "y " << r.y << " zoom " << r.zoom;
    }
    // Window and view positions at the ends of int pick nothing, in range.
    window->param.zoom = 1.0f;
    s.view->posX = s.view->posY = INT32_MAX;
    EXPECT_EQ(pxObjPick(window, s.view.get(), INT32_MIN, INT32_MIN, &count), nullptr);
    window->height = INT32_MAX;
    s.view->posX = s.view->posY = INT32_MIN;
    EXPECT_EQ(pxObjPick(window, s.view.get(), INT32_MAX, INT32_MIN, &count), nullptr);
    EXPECT_EQ(count, 0);
    pxFree(window);
    // A null window gives null and also sets count to 0.
    EXPECT_EQ(pxObjPick(nullptr, s.view.get(), 0, 0, &count), nullptr);
    EXPECT_EQ(count, 0);
}

TEST(Objects, APickReportsAtMost499)
{
    ViewPtr view = makeView(0, 0, 10, 10);
    // 600 identical rectangles named "0" to "599", all covering the point 5,5.
    for (int i = 0; i < 600; ++i)
        append(view.get(), named(filledRect(0, 0, 10, 10, {1, 1, 1}), std::to_string(i).c_str()));
    int count = 0;
    ELEMENT_STRUCT** hits = pxObjPickView(view.get(), 5, 5, &count);
    // The count stops at 499 even though 600 elements are hit.
    EXPECT_EQ(count, 499);
    ASSERT_NE(hits, nullptr);
    EXPECT_STREQ(pxObjName(hits[498]), "498") << "the reported ones stay the first 499";
}

TEST(Objects, GeometrySettersEditTheElement)
{
    Scene s;
    // On a line that runs from 100 to 180 at height 50, setting X leaves Y at 50, and setting Y
    // later leaves X at 60.
    EXPECT_EQ(pxObjSetX(s.line, 60.0f), 0);
    EXPECT_FLOAT_EQ(pxObjX(s.line), 60.0f);
    EXPECT_FLOAT_EQ(pxObjY(s.line), 50.0f);
    EXPECT_EQ(pxObjSetY(s.line, 20.0f), 0);
    EXPECT_FLOAT_EQ(pxObjY(s.line), 20.0f);
    EXPECT_FLOAT_EQ(pxObjX(s.line), 60.0f);
    EXPECT_FLOAT_EQ(static_cast<LINE_STRUCT*>(s.line->typeRecord)->x1, 20.0f) << "the record follows";

    ELEMENT_STRUCT* rect = append(s.view.get(), filledRect(0, 0, 10, 10, {1, 1, 1}));
    EXPECT_EQ(pxObjSetWidth(rect, 30.0f), 0);
    EXPECT_EQ(pxObjSetHeight(rect, 4.0f), 0);
    EXPECT_FLOAT_EQ(pxObjWidth(rect), 30.0f);
    EXPECT_FLOAT_EQ(pxObjHeight(rect), 4.0f);
    // Every setter returns -1 for a null element.
    for (auto set : {pxObjSetX, pxObjSetY, pxObjSetWidth, pxObjSetHeight})
        EXPECT_EQ(set(nullptr, 1.0f), -1);
    EXPECT_EQ(pxObjX(nullptr), -1.0f);
    EXPECT_EQ(pxObjType(nullptr), -1);
    EXPECT_EQ(pxObjType(rect), ELEMENT_RECT);
    EXPECT_EQ(pxObjName(nullptr), nullptr);
    EXPECT_EQ(pxObjId(nullptr), nullptr);
}

TEST(Objects, AttributesRoundTripPerType)
{
    ViewPtr view = makeView(0, 0, 100, 100);
    ELEMENT_STRUCT* rect = append(view.get(), filledRect(0, 0, 10, 10, {1, 0, 0}));
    // Value-initialised, so any field the get does not fill stays zero.
    OBJ_ATTR_STRUCT attr{};
    ASSERT_EQ(pxObjGetAttr(rect, &attr), 0);
    EXPECT_EQ(attr.fill, 1);
    EXPECT_EQ(attr.fillColor[0], 1.0f);
    // Mask 0x10 selects the style fields. In the next step, 0x01 and 0x04 select x and width.
    attr.mask = 0x10;
    attr.fillColor[1] = 0.5f;
    attr.lineWidth = 7;
    ASSERT_EQ(pxObjSetAttr(rect, &attr), 0);
    auto* record = static_cast<RECT_STRUCT*>(rect->typeRecord);
    EXPECT_EQ(record->fillColor[1], 0.5f);
    EXPECT_EQ(record->lineWidth, 7.0f);
    EXPECT_EQ(rect->attr.fill[1], 0.5f) << "the attribute block follows the record";
    EXPECT_EQ(rect->attr.lineWidth, 7);

    // Position and size first, the style after; mask 0 changes nothing.
    attr.mask = 0x01 | 0x04;
    attr.x = 50.0f;
    attr.width = 20.0f;
    ASSERT_EQ(pxObjSetAttr(rect, &attr), 0);
    EXPECT_FLOAT_EQ(rect->x, 50.0f);
    EXPECT_FLOAT_EQ(rect->width, 20.0f);
    // A byte copy of the record, so the mask-0 call can be shown to change none of it.
    const RECT_STRUCT before = *record;
    attr.mask = 0;
    attr.fillColor[1] = 0.0f;
    EXPECT_EQ(pxObjSetAttr(rect, &attr), 0);
    EXPECT_EQ(std::memcmp(&before, record, sizeof before), 0);

    // A text's width is truncated; its text comes along.
    ELEMENT_STRUCT* text = append(view.get(), elementCreate(ELEMENT_TEXT));
    auto* t = static_cast<TEXT_STRUCT*>(text->typeRecord);
    // 1.9 comes back as 1, not 2.
    t->strokeWidth = 1.9f;
    // Passing the text as an argument to "%s" keeps the '%' as a literal character.
    std::snprintf(t->text, sizeof t->text, "%s", "N1 %");
    ASSERT_EQ(pxObjGetAttr(text, &attr), 0);
    EXPECT_EQ(attr.lineWidth, 1);
    EXPECT_STREQ(attr.text, "N1 %");

    // A graph's block and background.
    ELEMENT_STRUCT* graph = append(view.get(), elementCreate(ELEMENT_GRAPH));
    auto* g = static_cast<GRAPH_STRUCT*>(graph->typeRecord);
    ASSERT_EQ(pxObjGetAttr(graph, &attr), 0);
    EXPECT_EQ(attr.samples, g->samples);
    EXPECT_EQ(attr.ymax, g->ymax);
    // A graph reports its background colour through fillColor.
    EXPECT_EQ(attr.fillColor[2], g->backgroundColor[2]);
    attr.mask = 0x10;
    attr.samples = 42;
    attr.labelYmax = 9.0f;
    ASSERT_EQ(pxObjSetAttr(graph, &attr), 0);
    EXPECT_EQ(g->samples, 42);
    EXPECT_EQ(g->labelYmax, 9.0f);
    EXPECT_EQ(pxObjSetSamples(graph, 77), 0);
    EXPECT_EQ(pxObjSetUpdateRate(graph, 25), 0);
    EXPECT_EQ(g->samples, 77);
    EXPECT_EQ(g->rate, 25.0f);
    // Setting samples on an element that is not a graph gives -2, and a null element gives -1.
    EXPECT_EQ(pxObjSetSamples(rect, 1), -2);
    EXPECT_EQ(pxObjSetUpdateRate(nullptr, 1), -1);

    // Groups have nothing more; codes without a type refuse the style.
    ELEMENT_STRUCT* g2 = append(view.get(), group({filledRect(0, 0, 1, 1, {1, 1, 1})}));
    attr.mask = 0x10;
    EXPECT_EQ(pxObjGetAttr(g2, &attr), 0);
    EXPECT_EQ(pxObjSetAttr(g2, &attr), 0);
    // The element is created with a known type and then relabelled as the old text type, which has
    // no record that the attribute calls handle.
    ELEMENT_STRUCT* old = append(view.get(), elementCreate(ELEMENT_UNUSED));
    old->type = ELEMENT_TEXT_OLD;
    EXPECT_EQ(pxObjGetAttr(old, &attr), -1);
    EXPECT_EQ(pxObjSetAttr(old, &attr), -1);
    attr.mask = 0;
    // With mask 0 the set returns 0 before the type is checked.
    EXPECT_EQ(pxObjSetAttr(old, &attr), 0);
    EXPECT_EQ(pxObjGetAttr(nullptr, &attr), -1);
}

// Variables of every value type, set and read as text.
class Variables : public testing::Test
{
protected:
    void SetUp() override
    {
        DD_DATA_TYPE_STRUCT* source = addSource(view.get(), INTERNAL_DATA);
        // This makes one variable for each value type, named "T" plus the type number, T0 to T10
        // as the rows use them.
        for (int type = PX_VALUE_FLOAT; type <= PX_VALUE_STRING; ++type)
            addVariable(source, "T" + std::to_string(type), type);
        bind(view.get());
        ASSERT_EQ(pxViewStart(view.get()), 0);
    }
    std::string text(const char* name)
    {
        char buffer[256];
        // Filling the buffer with 'x' first means the terminator check below can only pass if the
        // call wrote one.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_GE(pxVarGetStr(view.get(), name, buffer), 0) << name;
        EXPECT_NE(std::memchr(buffer, '\0', sizeof buffer), nullptr) << "at most 256 bytes, terminated";
        return buffer;
    }

    ViewPtr view = makeView(0, 0, 10, 10);
};

TEST_F(Variables, TextInAndOutByType)
{
    const std::string long300(300, 'k');
    struct Row {
        const char* name;
        std::string in, out;
    } rows[] = {
        {"T0", "1.5", "1.500000"},
        {"T1", "-2.25", "-2.250000"},
        {"T2", "-130", "126"},        // low 8 bits, sign-extended
        {"T3", "300", "44"},          // 300 cut to 8 bits
        {"T4", "-40000", "25536"},
        {"T5", "70000", "4464"},
        {"T6", "2.5", "2"},
        {"T7", "4294967295", "-1"},   // shown as signed 32-bit
        {"T8", "5000000000", "5000000000"},
        {"T9", "-1", "-1"},           // shown as signed 64-bit
        {"T10", "RPM %5.1f", "RPM %5.1f"},
        {"T10", long300, std::string(255, 'k')},
    };
    for (const Row& r : rows) {
        // A variable that is found returns 1.
        EXPECT_EQ(pxVarSetStr(view.get(), r.name, r.in.c_str()), 1) << r.name;
        EXPECT_EQ(text(r.name), r.out) << r.name << " from " << r.in.substr(0, 20);
    }
}

TEST_F(Variables, ValuesInTheirOwnType)
{
    const double d = 3.75;
    const int16_t s = -7;
    // pxVarSet reads a value of the variable's own type through the pointer: a double for T1 and a
    // 16-bit integer for T4.
    EXPECT_EQ(pxVarSet(view.get(), "T1", &d), 1);
    EXPECT_EQ(pxVarSet(view.get(), "T4", &s), 1);
    EXPECT_EQ(text("T1"), "3.750000");
    EXPECT_EQ(text("T4"), "-7");
    EXPECT_EQ(*static_cast<double*>(pxVarGetAddr(view.get(), "T1")), 3.75);
    // A caller's short text is read no further than its end.
    const char shortText[] = "ok";
    EXPECT_EQ(pxVarSet(view.get(), "T10", shortText), 1);
    EXPECT_EQ(text("T10"), "ok");

    // An unknown name gives 0 from both setters, -6 from pxVarGetStr and null from pxVarGetAddr. A
    // null name gives -4, and a null value or buffer gives -5.
    EXPECT_EQ(pxVarSet(view.get(), "nobody", &d), 0);
    EXPECT_EQ(pxVarSetStr(view.get(), "nobody", "1"), 0);
    char buffer[256];
    EXPECT_EQ(pxVarGetStr(view.get(), "nobody", buffer), -6);
    EXPECT_EQ(pxVarGetAddr(view.get(), "nobody"), nullptr);
    EXPECT_EQ(pxVarSet(view.get(), nullptr, &d), -4);
    EXPECT_EQ(pxVarSet(view.get(), "T1", nullptr), -5);
    EXPECT_EQ(pxVarSetStr(view.get(), "T1", nullptr), -5);
    EXPECT_EQ(pxVarGetStr(view.get(), "T1", nullptr), -5);
    EXPECT_EQ(pxVarGetStr(view.get(), nullptr, buffer), -4);
}

TEST_F(Variables, GetStrReportsAnInputChangeOnce)
{
    // pxVarSource gives the source holding T6, and its variable list is then walked to T6 itself.
    VARIABLE_STRUCT* variable = pxVarSource(view.get(), "T6")->var;
    while (std::strcmp(variable->name, "T6") != 0)
        variable = variable->next;
    variable->dirty = 1; // as an input action leaves it
    char buffer[256];
    // The first read reports the pending input change as 1 and clears it, so the second read gives
    // 0.
    EXPECT_EQ(pxVarGetStr(view.get(), "T6", buffer), 1);
    EXPECT_EQ(pxVarGetStr(view.get(), "T6", buffer), 0);
}

TEST_F(Variables, NumbersStayInCFormUnderADecimalCommaLocale)
{
    // The temporary directory holds whatever CommaLocale sets up. Without that locale, the case is
    // skipped rather than failed.
    testfs::TempDir scratch("panora_locale");
    testlocale::CommaLocale comma(scratch.path().string());
    if (!comma.active())
        GTEST_SKIP() << "no decimal-comma locale";
    EXPECT_EQ(pxVarSetStr(view.get(), "T1", "1.5"), 1);
    EXPECT_EQ(*static_cast<double*>(pxVarGetAddr(view.get(), "T1")), 1.5);
    EXPECT_EQ(text("T1"), "1.500000");
    // T0 has never been set, and it still prints with a decimal point under the comma locale.
    EXPECT_EQ(text("T0"), "0.000000");
}

TEST(Queries, ActionsOfAnElement)
{
    // This rectangle belongs to no view, so it is freed directly at the end with elementDeleteAll.
    ELEMENT_STRUCT* rect = filledRect(0, 0, 1, 1, {1, 1, 1});
    int count = -1;
    // Even with no actions, the call sets count to 0 and returns a list that pxFree releases.
    ACTION_STRUCT** actions = pxActionGetAll(rect, &count);
    EXPECT_EQ(count, 0);
    pxFree(actions);
    EXPECT_EQ(pxActionGetAll(nullptr, &count), nullptr);
    EXPECT_EQ(count, 0);

    ACTION_STRUCT* first = addAction(rect, ACTION_ROTATE, "ANGLE");
    std::snprintf(first->varName2, sizeof first->varName2, "%s", "X");
    ACTION_STRUCT* second = addAction(rect, ACTION_FILL_COLOR, "T");
    actions = pxActionGetAll(rect, &count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(actions[0], first);
    EXPECT_EQ(actions[1], second);
    pxActionFree(actions);
    EXPECT_STREQ(pxActionVar(first), "ANGLE");
    EXPECT_STREQ(pxActionVar2(first), "X");
    EXPECT_EQ(pxActionType(second), ACTION_FILL_COLOR);
    EXPECT_EQ(pxActionType(nullptr), -1);

    // The arguments are a0, a1, b0, b1: 0 to 100 maps onto 0 to 1. That gives b = (1 - 0) / (100 -
    // 0) = 0.01 and a = 0, so 50 maps to 0.5.
    EXPECT_EQ(pxActionSetScale(first, 0, 100, 0, 1), 0);
    EXPECT_FLOAT_EQ(first->a, 0.0f);
    EXPECT_FLOAT_EQ(first->b, 0.01f);
    EXPECT_FLOAT_EQ(first->a + first->b * 50.0f, 0.5f);
    float a0, a1, b0, b1;
    EXPECT_EQ(pxActionGetScale(first, &a0, &a1, &b0, &b1), 0);
    EXPECT_EQ(a1, 100.0f);
    EXPECT_EQ(pxActionSetScale2(first, 10, 20, 100, 200), 0);
    // Mapping 10 to 20 onto 100 to 200 gives b2 = 10 and a2 = 0, so 15 maps to 150.
    EXPECT_FLOAT_EQ(first->a2 + first->b2 * 15.0f, 150.0f);
    EXPECT_EQ(pxActionGetScale2(first, &a0, &a1, &b0, &b1), 0);
    EXPECT_EQ(b1, 200.0f);

    // Enable 0 sets disabled to 1, and any nonzero value, such as 5, clears it.
    EXPECT_EQ(pxActionEnable(first, 0), 0);
    EXPECT_EQ(first->disabled, 1);
    EXPECT_EQ(pxActionEnable(first, 5), 0);
    EXPECT_EQ(first->disabled, 0);

    float r = -1, g = -1, b = -1;
    // With an empty threshold list both colour calls give -1, and the outputs keep their starting
    // -1.
    EXPECT_EQ(pxActionSetColor(second, 1, 0, 0), -1) << "no colour threshold";
    EXPECT_EQ(pxActionGetColor(second, &r, &g, &b), -1);
    EXPECT_EQ(r, -1.0f);
    // After one threshold is appended, the colour calls write and read that first threshold.
    appendTh(&second->thColor.list, createTh());
    EXPECT_EQ(pxActionSetColor(second, 0.25f, 0.5f, 0.75f), 0);
    EXPECT_EQ(pxActionGetColor(second, &r, &g, &b), 0);
    EXPECT_EQ(g, 0.5f);
    EXPECT_EQ(second->thColor.list->b, 0.75f);
    elementDeleteAll(&rect);
}

TEST(Queries, SourcesAndVariables)
{
    ViewPtr view = makeView(0, 0, 10, 10);
    DD_DATA_TYPE_STRUCT* first = addSource(view.get(), INTERNAL_DATA);
    DD_DATA_TYPE_STRUCT* second = addSource(view.get(), CONSTANT_DATA);
    addVariable(first, "A", PX_VALUE_INT8);
    VARIABLE_STRUCT* b = addVariable(second, "B", PX_VALUE_FLOAT);
    bind(view.get());

    int count = 0;
    // Sources come back in the order they were appended.
    DD_DATA_TYPE_STRUCT** sources = pxDataSourceGetAll(view.get(), &count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(sources[1], second);
    pxFree(sources);
    EXPECT_EQ(pxDataSourceGetAll(nullptr, &count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(pxDataSourceType(second), CONSTANT_DATA);
    EXPECT_EQ(pxDataSourceType(nullptr), -1);

    std::snprintf(first->libName, sizeof first->libName, "%s", "Test");
    const char* name = pxDataSourceLibName(first);
    // The stored name is wrapped as "libPxd" + name + ".so".
    EXPECT_STREQ(name, "libPxdTest.so");
    std::snprintf(second->libName, sizeof second->libName, "%s", std::string(200, 'z').c_str());
    // Every call returns the same buffer. After the second call, name holds the 200-'z' result cut
    // to 127 characters.
    EXPECT_EQ(pxDataSourceLibName(second), name) << "one buffer for every call";
    EXPECT_EQ(std::strlen(name), 127u);
    EXPECT_EQ(pxDataSourceLibName(nullptr), nullptr);

    // The sources are searched in order, and B is found only in the second one.
    EXPECT_EQ(pxVarSource(view.get(), "B"), second) << "the first source has no B";
    const auto none = reinterpret_cast<DD_DATA_TYPE_STRUCT*>(intptr_t(-1));
    // The sentinel -1 stands for a name not found, and also for a null view or name.
    EXPECT_EQ(pxVarSource(view.get(), "C"), none);
    EXPECT_EQ(pxVarSource(nullptr, "B"), none);
    EXPECT_EQ(pxVarSource(view.get(), nullptr), none);

    VARIABLE_STRUCT** variables = pxVarGetAll(second, &count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(variables[0], b);
    pxFree(variables);
    EXPECT_STREQ(pxVarName(b), "B");
    EXPECT_EQ(pxVarType(b), PX_VALUE_FLOAT);
    EXPECT_EQ(pxVarReadWrite(b), 0);
    EXPECT_EQ(pxVarType(nullptr), -1);
    EXPECT_EQ(pxVarReadWrite(nullptr), -1);

    // The arguments are variable, slot index, integer value and text. addVariable made one slot,
    // so only index 0 is valid.
    EXPECT_EQ(pxVarSetPara(b, 0, 9, "12.5"), 0);
    int value = 0;
    char text[64] = {0};
    EXPECT_EQ(pxVarGetPara(b, 0, &value, text), 0);
    EXPECT_EQ(value, 9);
    EXPECT_STREQ(text, "12.5");
    EXPECT_EQ(pxVarSetPara(b, 0, 3, nullptr), 0);
    EXPECT_EQ(pxVarGetPara(b, 0, &value, text), 0);
    EXPECT_STREQ(text, "12.5") << "a NULL text keeps the slot's";
    // An index of nPara or higher, or a negative one, gives -2.
    EXPECT_EQ(pxVarSetPara(b, b->nPara, 1, "x"), -2);
    EXPECT_EQ(pxVarSetPara(b, -1, 1, "x"), -2);
    EXPECT_EQ(pxVarGetPara(b, b->nPara, &value, text), -2);
    EXPECT_EQ(pxVarGetPara(nullptr, 0, &value, text), -1);
    const std::string tooLong(100, 'q');
    EXPECT_EQ(pxVarSetPara(b, 0, 1, tooLong.c_str()), 0);
    // The 100-character text is cut to the slot's size minus one, leaving room for the terminator.
    EXPECT_EQ(std::strlen(b->para[0].text), size_t(b->para[0].size - 1)) << "cut to the slot";
}
