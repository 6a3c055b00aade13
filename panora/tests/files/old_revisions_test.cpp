// View files of the revisions 1.00 to 3.02, written by the test-side
// writer from its own layout table: every reader family loads its sample
// into the model the format describes, the model survives a round trip
// through today's revision (the layout checker accepting the file
// written), the old source kinds and the Part's conversions come out as
// listed, and damaged old files fail without touching the caller's lists.
#include "OldViewExpected.h"
#include "OldViewFixtures.h"
#include "ViewFileTestSupport.h"

#include "CommaLocale.h"
#include "ModelTestSupport.h"
#include "TestTempDir.h"

#include "actions/th.h"
#include "elements/circle.h"
#include "elements/graph.h"
#include "elements/image.h"
#include "elements/text.h"
#include "elements/texture.h"
#include "files/viewFile.h"
#include "sources/builtinDrivers.h"
#include "sources/dataType.h"
#include "util/dlist.h"
#include "util/log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace viewtest;
using sampleview::Definition;

namespace {

std::string str(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

std::string revisionName(int revision)
{
    return std::to_string(revision / 100) + "_" + (revision % 100 < 10 ? "0" : "") + std::to_string(revision % 100);
}

// Loads the view's bytes from a file of the folder into the definition.
int loadBytes(Files& files, const std::vector<uint8_t>& bytes, Definition& d, const std::string& name = "old.v")
{
    return load(files.write(name, str(bytes)), d);
}

// "<WORD>-nnnn", the names elementCreate gives.
bool isDefaultName(const std::string& name)
{
    const size_t dash = name.find('-');
    if (dash == 0 || dash == std::string::npos || name.size() != dash + 5)
        return false;
    for (size_t k = 0; k < dash; ++k)
        if (name[k] < 'A' || name[k] > 'Z')
            return false;
    for (size_t k = dash + 1; k < name.size(); ++k)
        if (name[k] < '0' || name[k] > '9')
            return false;
    return true;
}

// Revisions before 1.01 store no name and those before 2.02 no id: the
// element keeps the default ones ("<WORD>-nnnn", "<name>-ID"). Checks
// that and copies them into the expected model.
void adoptDefaults(ELEMENT_STRUCT* expected, const ELEMENT_STRUCT* loaded, int revision)
{
    for (; expected && loaded; expected = expected->next, loaded = loaded->next) {
        if (revision == 100) {
            EXPECT_TRUE(isDefaultName(loaded->name)) << loaded->name;
            std::memcpy(expected->name, loaded->name, sizeof expected->name);
        }
        if (revision < 202) {
            const std::string id = loaded->id;
            EXPECT_TRUE(id.size() > 3 && id.substr(id.size() - 3) == "-ID" &&
                        isDefaultName(id.substr(0, id.size() - 3)))
                << "the default id, not one made of the stored name: " << id;
            std::memcpy(expected->id, loaded->id, sizeof expected->id);
        }
        adoptDefaults(expected->children, loaded->children, revision);
    }
}

// The sample's automatic source of 1.00 to 1.10 (signal 2, frequency 0).
DD_DATA_TYPE_STRUCT* expectedAutomatic(int revision)
{
    DD_DATA_TYPE_STRUCT* source = createDataType(10);
    source->type = 1;
    source->nVarPara = 2;
    VARIABLE_STRUCT* variable = createVariable(10);
    variable->nPara = 2;
    std::snprintf(variable->name, sizeof variable->name, "SPEED");
    if (revision != 100) {
        variable->para[0].value = 4; // TRIANGLE
        variable->para[1].value = revision >= 102 && revision <= 107 ? 3 : 0;
    }
    appendVariable(&source->var, variable);
    return source;
}

void expectedModel(const oldview::View& view, int revision, Definition& d)
{
    const oldview::Fields& c = view.config;
    d.header.x = std::get<float>(c.at("x"));
    d.header.y = std::get<float>(c.at("y"));
    d.header.width = std::get<float>(c.at("width"));
    d.header.height = std::get<float>(c.at("height"));
    d.header.r = std::get<float>(c.at("red"));
    d.header.g = std::get<float>(c.at("green"));
    d.header.b = std::get<float>(c.at("blue"));
    for (const oldview::Section& section : view.sections) {
        for (const oldview::Element& e : section.elements)
            if (ELEMENT_STRUCT* element = oldview::expectedElement(e, revision))
                elementAppend(element, &d.elements);
        for (const oldview::Source& s : section.sources)
            appendDataType(&d.sources, revision <= 110 ? expectedAutomatic(revision)
                                                       : oldview::expectedSource(s, revision));
    }
}

class OldFamily : public testing::TestWithParam<int> {};

} // namespace

// Every family's sample (every type, a group, records without a type,
// actions with thresholds, a data block): the model of the format's
// description; saved as 3.4 the layout checker reads that model from the
// file, and loading that file gives it again.
TEST_P(OldFamily, SampleLoadsIntoTheDescribedModelAndSurvivesTheCurrentRevision)
{
    const int revision = GetParam();
    setLogLevel(0);
    const oldview::View view = oldview::sampleView(revision);
    Files files;
    Definition loaded;
    ASSERT_EQ(loadBytes(files, oldview::write(view), loaded), 0);

    Definition expected;
    expectedModel(view, revision, expected);
    adoptDefaults(expected.elements, loaded.elements, revision);
    EXPECT_EQ(firstDifference(describe(loaded), describe(expected)), "");
    EXPECT_EQ(countElements(loaded.elements), 16) << "14 records with a type and two members; that of code 9 dropped";
    for (const ELEMENT_STRUCT* e = loaded.elements; e; e = e->next)
        for (const ELEMENT_STRUCT* member = e->children; member; member = member->next)
            EXPECT_EQ(member->parent, e) << "members of every revision have their group as parent";
    if (revision == 107) {
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(std::string(loaded.header.legacyText[k]),
                      std::get<std::string>(view.config.at("legacy" + std::to_string(k + 1))));
    }

    const std::vector<std::string> checked = files.save("current.v", loaded);
    EXPECT_EQ(firstDifference(checked, describe(loaded)), "");
    Definition again;
    ASSERT_EQ(load(files.path("current.v"), again), 0);
    EXPECT_EQ(firstDifference(describe(again), describe(loaded)), "");
}

INSTANTIATE_TEST_SUITE_P(Revisions, OldFamily, testing::ValuesIn(oldview::familyRevisions()),
                         [](const testing::TestParamInfo<int>& info) { return revisionName(info.param); });

namespace {

oldview::View viewOf(int revision, std::vector<oldview::Element> elements, std::vector<oldview::Source> sources = {})
{
    oldview::View view;
    view.major = revision / 100;
    view.minor = revision % 100;
    view.config = {{"width", 640.0f}, {"height", 480.0f}};
    view.sections.front().elements = std::move(elements);
    view.sections.front().sources = std::move(sources);
    return view;
}

oldview::Element element(int code, int revision, oldview::Fields changes = {})
{
    oldview::Element e;
    e.code = code;
    e.fields = oldview::sampleFields(code, revision);
    for (auto& [name, value] : changes)
        e.fields[name] = value;
    return e;
}

template <class Record>
Record& recordOf(const ELEMENT_STRUCT* e)
{
    return *static_cast<Record*>(e->typeRecord);
}

std::vector<int> values(const TH_STRUCT* list)
{
    std::vector<int> out;
    for (; list; list = list->next)
        out.push_back(list->value);
    return out;
}

} // namespace

// The format's examples of conversions, with literal values.
TEST(OldConversions, GraphFontsAndFixedValues)
{
    setLogLevel(0);
    Files files;
    // 1.05: Courier 10, a black opaque background, label ranges 0 to 100.
    Definition d105;
    ASSERT_EQ(loadBytes(files, oldview::write(viewOf(105, {element(0, 105)})), d105), 0);
    const GRAPH_STRUCT& g = recordOf<GRAPH_STRUCT>(d105.elements);
    EXPECT_STREQ(g.fontFamily, "Courier [fixed]");
    EXPECT_EQ(g.fontStyle, 1);
    EXPECT_EQ(g.fontSize, 10);
    const float black[4] = {0, 0, 0, 1};
    EXPECT_EQ(std::memcmp(g.backgroundColor, black, sizeof black), 0);
    EXPECT_EQ(g.labelyr, 0);
    EXPECT_EQ(g.tickyr, 0);
    EXPECT_EQ(g.labelFixx, 0);
    EXPECT_EQ(g.labelXmin, 0.0f);
    EXPECT_EQ(g.labelXmax, 100.0f);
    EXPECT_EQ(g.labelYmin, 0.0f);
    EXPECT_EQ(g.labelYmax, 100.0f);

    // 2.03 tests the font loosely: size 0 and an empty family pass, size 41
    // or style 5 fall back to Courier 10; 2.04 tests as today (size 12).
    struct Row {
        int revision;
        const char* family;
        int style, size;
        const char* family2;
        int style2, size2;
    };
    const Row rows[] = {
        {203, "Arial", 2, 0, "Arial", 2, 0},      {203, "", 1, 20, "", 1, 20},
        {203, "Arial", 2, 41, "Courier [fixed]", 1, 10}, {203, "Arial", 5, 20, "Courier [fixed]", 1, 10},
        {203, "Arial", -1, 20, "Courier [fixed]", 1, 10}, {203, "Arial", 8, 40, "Courier [fixed]", 1, 10},
        {204, "Arial", 2, 0, "Courier [fixed]", 1, 12}, {204, "", 1, 20, "Courier [fixed]", 1, 12},
        {301, "Arial", 4, 40, "Arial", 4, 40},
    };
    for (const Row& row : rows) {
        Definition d;
        const auto graph = element(0, row.revision, {{"fontFamily", std::string(row.family)},
                                                     {"fontStyle", int32_t(row.style)},
                                                     {"fontSize", int32_t(row.size)}});
        ASSERT_EQ(loadBytes(files, oldview::write(viewOf(row.revision, {graph})), d), 0);
        const GRAPH_STRUCT& r = recordOf<GRAPH_STRUCT>(d.elements);
        const std::string at = std::to_string(row.revision) + " " + row.family + " " + std::to_string(row.size);
        EXPECT_STREQ(r.fontFamily, row.family2) << at;
        EXPECT_EQ(r.fontStyle, row.style2) << at;
        EXPECT_EQ(r.fontSize, row.size2) << at;
    }
}

// Circles of 1.00 and 1.01 store a box whose first values are the radii.
TEST(OldConversions, BoxedCircleGetsItsMatrix)
{
    setLogLevel(0);
    Files files;
    for (int revision : {100, 101}) {
        const auto circle = element(3, revision, {{"box", std::vector<float>{-50, 200, 7, 8}},
                                                  {"radii", std::vector<float>{3, 4}}});
        Definition d;
        ASSERT_EQ(loadBytes(files, oldview::write(viewOf(revision, {circle})), d), 0);
        const CIRCLE_STRUCT& c = recordOf<CIRCLE_STRUCT>(d.elements);
        const float matrix[4] = {0.5f, 0, 0, 2};
        EXPECT_EQ(std::memcmp(c.matrix, matrix, sizeof matrix), 0) << revision;
        EXPECT_EQ(c.rx, 100.0f);
        EXPECT_EQ(c.ry, 100.0f);
    }
}

// Three-byte pixels of 1.07 to 2.03 get alpha 255; 2.04 stores four bytes.
TEST(OldConversions, PixelsWidenedWithOpaqueAlpha)
{
    setLogLevel(0);
    Files files;
    const std::vector<uint8_t> rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const std::vector<uint8_t> rgba = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    struct Row {
        int revision;
        std::vector<uint8_t> stored, pixels;
    };
    const Row rows[] = {{107, rgb, {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}},
                        {203, rgb, {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}},
                        {204, rgba, rgba}, {300, rgba, rgba}};
    for (const Row& row : rows) {
        const auto image = element(7, row.revision, {{"pixels", row.stored}});
        Definition d;
        ASSERT_EQ(loadBytes(files, oldview::write(viewOf(row.revision, {image})), d), 0) << row.revision;
        const IMAGE_STRUCT& i = recordOf<IMAGE_STRUCT>(d.elements);
        const uint8_t* pixels = txData(i.texture);
        ASSERT_NE(pixels, nullptr) << row.revision;
        EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + 16), row.pixels) << row.revision;
    }
    // Before 1.07 images have no pixels.
    Definition d;
    ASSERT_EQ(loadBytes(files, oldview::write(viewOf(106, {element(7, 106)})), d), 0);
    EXPECT_EQ(txData(recordOf<IMAGE_STRUCT>(d.elements).texture), nullptr);
}

// 1.00 actions: four thresholds from 0 to 120 with the value truncated and
// the inline colour; a graph action gets a = 0 and the unit scale. 2.03
// blink thresholds stored as 1 and 0 become the rate and 0.
TEST(OldConversions, ActionsOfOneHundredAndBlinkRates)
{
    setLogLevel(0);
    Files files;
    auto e = element(1, 100);
    oldview::Action graphAction = oldview::sampleAction(100);
    graphAction.fields["type"] = int32_t(ACTION_GRAPH);
    graphAction.fields["v"] = -2.7f;
    e.actions = {oldview::sampleAction(100), graphAction};
    Definition d;
    ASSERT_EQ(loadBytes(files, oldview::write(viewOf(100, {e})), d), 0);
    const ACTION_STRUCT* a = d.elements->actions;
    ASSERT_NE(a, nullptr);
    const auto& rgb = std::get<std::vector<float>>(e.actions[0].fields.at("colour"));
    for (const TH_GROUP* group : {&a->thColor, &a->thLineWidth, &a->thLineStyle, &a->thVisible}) {
        ASSERT_NE(group->list, nullptr);
        EXPECT_EQ(group->list->next, nullptr);
        EXPECT_EQ(group->list->low, 0.0f);
        EXPECT_EQ(group->list->high, 120.0f);
        EXPECT_EQ(group->list->value, 2) << "2.7 truncated";
        EXPECT_EQ(group->list->r, rgb[0]);
        EXPECT_EQ(group->list->b, rgb[2]);
    }
    EXPECT_EQ(a->thBlink.list, nullptr);
    EXPECT_EQ(a->limit, 0);
    EXPECT_EQ(a->mouseHiddenActive, 1) << "kept at its default before 3.01";
    ASSERT_NE(a->next, nullptr);
    const ACTION_STRUCT* g = a->next;
    EXPECT_EQ(g->a, 0.0f);
    EXPECT_EQ(g->scale.a0, 0.0f);
    EXPECT_EQ(g->scale.a1, 1.0f);
    EXPECT_EQ(g->scale.b0, 0.0f);
    EXPECT_EQ(g->scale.b1, 1.0f);
    EXPECT_EQ(g->thColor.list->value, -2) << "toward zero";

    for (int revision : {203, 204, 301, 302}) {
        auto blinking = element(1, revision);
        blinking.actions = {oldview::sampleAction(revision)};
        blinking.actions[0].groups[4].list[0].value = 1;
        blinking.actions[0].groups[4].list[1].value = 0;
        blinking.actions[0].fields["blinkRate"] = int32_t(5);
        Definition b;
        ASSERT_EQ(loadBytes(files, oldview::write(viewOf(revision, {blinking})), b), 0);
        EXPECT_EQ(values(b.elements->actions->thBlink.list), (std::vector<int>{5, 0})) << revision;
    }
}

// Names: 1.00 keeps the default name and id, 1.01 its stored name with
// the id of the default name; old bitmap text 13 is Courier italic 14.
TEST(OldConversions, NamesAndOldTextFonts)
{
    setLogLevel(0);
    Files files;
    Definition d100, d101;
    ASSERT_EQ(loadBytes(files, oldview::write(viewOf(100, {element(5, 100)})), d100), 0);
    EXPECT_TRUE(isDefaultName(d100.elements->name) && std::string(d100.elements->name).substr(0, 5) == "LINE-")
        << d100.elements->name;
    EXPECT_EQ(std::string(d100.elements->id), std::string(d100.elements->name) + "-ID");

    const auto named = element(5, 101, {{"name", std::string("Needle")}});
    ASSERT_EQ(loadBytes(files, oldview::write(viewOf(101, {named})), d101), 0);
    EXPECT_STREQ(d101.elements->name, "Needle");
    const std::string id = d101.elements->id;
    EXPECT_TRUE(id.size() == 12 && isDefaultName(id.substr(0, 9)) && id.substr(0, 5) == "LINE-" &&
                id.substr(9) == "-ID")
        << id;

    Definition text;
    const auto oldText = element(4, 110, {{"fontIndex", int32_t(13)}, {"text", std::string("Oil")}});
    ASSERT_EQ(loadBytes(files, oldview::write(viewOf(110, {oldText})), text), 0);
    const TEXT_STRUCT& t = recordOf<TEXT_STRUCT>(text.elements);
    EXPECT_STREQ(t.fontFamily, "Courier [fixed]");
    EXPECT_EQ(t.fontStyle, 4);
    EXPECT_EQ(t.fontSize, 14);
    EXPECT_EQ(t.fontIndex, 13);
    EXPECT_EQ(t.strokeWidth, std::get<float>(oldText.fields.at("strokeWidth")));
    EXPECT_EQ(t.lineStyle, 3);
    EXPECT_EQ(t.antialias, std::get<int32_t>(oldText.fields.at("antialias")));
    EXPECT_EQ(t.fontType, std::get<int32_t>(oldText.fields.at("fontType")));
}

// Up to 2.01 a record of code 9 or above 14 is a bare action list,
// dropped with its actions, also among a group's members; from 2.02 it has
// a name and id. The records around it are read in step.
TEST(OldConversions, RecordsWithoutTypeAreReadPast)
{
    setLogLevel(0);
    Files files;
    for (int revision : {100, 111, 201, 202, 301}) {
        oldview::Element group = element(8, revision);
        oldview::Element bare;
        bare.code = revision % 2 ? 17 : 9;
        bare.fields = element(9, revision).fields;
        bare.actions = {oldview::sampleAction(revision), oldview::sampleAction(revision, 7)};
        group.members = {element(5, revision), bare, element(1, revision)};
        Definition d;
        ASSERT_EQ(loadBytes(files, oldview::write(viewOf(revision, {bare, group, element(14, revision)})), d), 0)
            << revision;
        ASSERT_EQ(countElements(d.elements), 4) << revision;
        ASSERT_EQ(d.elements->type, ELEMENT_GROUP);
        EXPECT_EQ(d.elements->children->type, ELEMENT_LINE);
        EXPECT_EQ(d.elements->children->next->type, ELEMENT_RECT);
        EXPECT_EQ(d.elements->children->next->parent, d.elements);
        EXPECT_EQ(d.elements->next->type, ELEMENT_SCISSOR);
    }
}

namespace {

struct Slot {
    int32_t value;
    std::string text;
};

struct KindRow {
    int revision;
    int32_t kind;
    std::vector<int32_t> P; // P1 to P8
    std::string T;
    int32_t X;
    float Y;
    int32_t Z, W;
    int32_t type, p, q;
    std::vector<Slot> source;   // the first p slots
    std::vector<Slot> variable; // the first q slots
};

oldview::Source oldSource(const KindRow& row)
{
    oldview::Source s;
    s.fields = {{"kind", row.kind}, {"T", row.T}};
    for (size_t k = 0; k < row.P.size(); ++k)
        s.fields["P" + std::to_string(k + 1)] = row.P[k];
    oldview::Variable v;
    v.fields = {{"type", int32_t(0)}, {"name", std::string("V")}, {"X", row.X}, {"Y", row.Y}, {"Z", row.Z},
                {"W", row.W}};
    s.variables = {v, v};
    return s;
}

void expectSlots(const DD_PARAMETER_STRUCT* para, const std::vector<Slot>& slots, int count, const std::string& at)
{
    ASSERT_GE(pxiParameterCount(para), 10) << at << ": every record has ten slots at least";
    for (int k = 0; k < pxiParameterCount(para); ++k) {
        const Slot expected = k < int(slots.size()) ? slots[size_t(k)] : Slot{0, ""};
        EXPECT_EQ(para[k].value, expected.value) << at << " slot " << k << " of " << count;
        EXPECT_EQ(para[k].text, expected.text) << at << " slot " << k << " of " << count;
    }
}

} // namespace

// The old fixed source kinds: type id, p and q by kind and revision, the
// source parameters from P1 to P8 and T, each variable's from X, Y, Z, W.
TEST(OldSources, KindsBecomeTodaysSources)
{
    const KindRow rows[] = {
        // Shared memory: key text of P1, ENDIAN from P3, P8 from 1.07.
        {104, 0, {4660, 0, 0, 0, 0, 0, 0, 99}, "", 12, 0, 0, 0, 3, 4, 1,
         {{0, "0x1234"}, {1, ""}, {0, ""}}, {{0, "12"}}},
        {108, 0, {255, 0, 1, 0, 0, 0, 0, 77}, "", -4, 0, 0, 0, 3, 4, 1, {{0, "0xff"}, {0, ""}, {77, ""}}, {{0, "-4"}}},
        {100, 0, {-1, 0, 2, 0, 0, 0, 0}, "", 0, 0, 0, 0, 3, 4, 1, {{0, "0xffffffff"}, {0, ""}, {0, ""}}, {{0, "0"}}},
        // UDP: port from P7, size from P2.
        {105, 1, {0, 512, 0, 0, 0, 0, 5005, 0}, "", 8, 0, 0, 0, 4, 3, 1,
         {{0, "5005"}, {0, "512"}, {1, ""}}, {{0, "8"}}},
        // Kinds 2, 3 and 6: other drivers; q 2 from 1.07 with the second slot 1.
        {103, 2, {0, 0, 1, 11, 12, 13, 0, 0}, "dev", 5, 0, 0, 0, 50, 5, 1,
         {{0, "dev"}, {11, ""}, {12, ""}, {13, ""}, {0, ""}}, {{0, "5"}}},
        {109, 2, {0, 0, 0, 11, 12, 13, 0, 0}, "dev", 5, 0, 0, 0, 51, 5, 2,
         {{0, "dev"}, {11, ""}, {12, ""}, {13, ""}, {1, ""}}, {{0, "5"}, {1, ""}}},
        {106, 3, {0, 0, 0, 21, 0, 0, 0, 0}, "x", 6, 0, 0, 0, 51, 3, 1, {{0, "x"}, {21, ""}, {1, ""}}, {{0, "6"}}},
        {110, 3, {0, 0, 9, 21, 0, 0, 0, 0}, "x", 6, 0, 0, 0, 54, 3, 2,
         {{0, "x"}, {21, ""}, {0, ""}}, {{0, "6"}, {1, ""}}},
        {105, 6, {0, 0, 0, 31, 0, 0, 0, 0}, "y", 7, 0, 0, 0, 52, 3, 1, {{0, "y"}, {31, ""}, {1, ""}}, {{0, "7"}}},
        {107, 6, {0, 0, 0, 31, 0, 0, 0, 0}, "y", 7, 0, 0, 0, 52, 2, 2, {{0, "y"}, {1, ""}}, {{0, "7"}, {1, ""}}},
        // T is cut to the 63 characters a parameter holds.
        {104, 3, {}, std::string(70, 't'), 0, 0, 0, 0, 51, 3, 1,
         {{0, std::string(63, 't')}, {0, ""}, {1, ""}}, {{0, "0"}}},
        // Constant data: the value text of Y ("%f"; 1.00 has no Y).
        {102, 4, {}, "", 0, 2.5f, 0, 0, 2, 0, 1, {}, {{0, "2.500000"}}},
        {100, 4, {}, "", 0, 2.5f, 0, 0, 2, 0, 1, {}, {{0, "0.000000"}}},
        // Automatic data: TYPE from the table, FREQUENCY W, or W + 3 in 1.02 to 1.07.
        {104, 5, {}, "", 0, 0, 2, 0, 1, 0, 2, {}, {{4, ""}, {3, ""}}},
        {108, 5, {}, "", 0, 0, 2, 0, 1, 0, 2, {}, {{4, ""}, {0, ""}}},
        {107, 5, {}, "", 0, 0, 8, 1, 1, 0, 2, {}, {{2, ""}, {4, ""}}},
        {101, 5, {}, "", 0, 0, 11, 2, 1, 0, 2, {}, {{9, ""}, {2, ""}}},
        {110, 5, {}, "", 0, 0, 6, 9, 1, 0, 2, {}, {{10, ""}, {9, ""}}},
        {100, 5, {}, "", 0, 0, 0, 0, 1, 0, 2, {}, {{0, ""}, {0, ""}}},
        {103, 5, {}, "", 0, 0, 12, 0, 1, 0, 2, {}, {{0, ""}, {3, ""}}},
        {103, 5, {}, "", 0, 0, -1, 0, 1, 0, 2, {}, {{0, ""}, {3, ""}}},
        // Internal data, and kinds that name nothing.
        {109, 7, {}, "", 3, 0, 0, 0, 5, 0, 0, {}, {}},
        {104, 8, {}, "", 3, 0, 0, 0, 0, 0, 0, {}, {}},
        {104, -2, {}, "", 3, 0, 0, 0, 0, 0, 0, {}, {}},
    };
    Files files;
    for (const KindRow& row : rows) {
        const oldview::Source source = oldSource(row);
        const std::string at = std::to_string(row.revision) + " kind " + std::to_string(row.kind);
        setLogLevel(2);
        modeltest::takeLog();
        Definition d;
        ASSERT_EQ(loadBytes(files, oldview::write(viewOf(row.revision, {}, {source})), d), 0) << at;
        const std::string log = modeltest::takeLog();
        ASSERT_NE(d.sources, nullptr) << at;
        EXPECT_EQ(d.sources->next, nullptr) << at;
        EXPECT_EQ(d.sources->type, row.type) << at;
        EXPECT_EQ(d.sources->nPara, row.p) << at;
        EXPECT_EQ(d.sources->nVarPara, row.q) << at;
        expectSlots(d.sources->para, row.source, row.p, at);
        int variables = 0;
        for (const VARIABLE_STRUCT* v = d.sources->var; v; v = v->next, ++variables) {
            EXPECT_EQ(v->nPara, row.q) << at;
            EXPECT_STREQ(v->name, "V");
            expectSlots(v->para, row.variable, row.q, at + " variable");
        }
        EXPECT_EQ(variables, 2) << at;
        const bool unknownSignal = row.kind == 5 && (row.Z < 0 || row.Z > 11);
        EXPECT_EQ(log.find("SIN taken") != std::string::npos, unknownSignal) << at << ": " << log;
    }
    setLogLevel(0);
}

// An old automatic source declares two variable parameters, its driver
// reads and writes four: the variables have the slots, and the driver
// fills MIN and MAX and gives a value in range.
TEST(OldSources, AutomaticSourceRunsItsDriver)
{
    setLogLevel(0);
    KindRow row{104, 5, {}, "", 0, 0, 2, 6, 1, 0, 2, {}, {}};
    Files files;
    Definition d;
    ASSERT_EQ(loadBytes(files, oldview::write(viewOf(104, {}, {oldSource(row)})), d), 0);
    DD_DATA_TYPE_STRUCT* source = d.sources;
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(pxdAutoVarOpen(source), 0);
    ASSERT_EQ(pxdAutoVarRun(source), 0);
    for (VARIABLE_STRUCT* v = source->var; v; v = v->next) {
        float value = -5.0f;
        v->value = &value;
        EXPECT_EQ(pxdAutoVarGet(v, source), 0);
        v->value = nullptr;
        EXPECT_STREQ(v->para[2].text, "0.0") << "TRIANGLE runs from 0";
        EXPECT_STREQ(v->para[3].text, "1.0");
        EXPECT_GE(value, 0.0f);
        EXPECT_LE(value, 1.0f);
    }
    pxdAutoVarClose(source);
}

// Under a decimal-comma locale an old constant's value text is written in
// C form all the same, and the constant source reads back what was stored.
TEST(OldSources, ConstantValueStaysInCFormUnderADecimalCommaLocale)
{
    testfs::TempDir scratch("panora_locale");
    testlocale::CommaLocale comma(scratch.path().string());
    if (!comma.active())
        GTEST_SKIP() << "no decimal-comma locale";
    setLogLevel(0);
    const KindRow row{107, 4, {}, "", 0, 2.5f, 0, 0, 2, 0, 1, {}, {}};
    Files files;
    Definition d;
    ASSERT_EQ(loadBytes(files, oldview::write(viewOf(107, {}, {oldSource(row)})), d), 0);
    ASSERT_NE(d.sources, nullptr);
    VARIABLE_STRUCT* variable = d.sources->var;
    ASSERT_NE(variable, nullptr);
    EXPECT_STREQ(variable->para[0].text, "2.500000");
    float value = 0.0f;
    variable->value = &value;
    EXPECT_EQ(pxdConstVarGet(variable, d.sources), 0);
    variable->value = nullptr;
    EXPECT_EQ(value, 2.5f);
}

// Every family's per-revision readers on an open file: the action list of
// a record without a type and the data block behind it, each read to its
// end in that family's layout, leaving the file behind it.
TEST(OldRevisions, EveryFamilyReadsActionListsAndDataBlocksOnAStream)
{
    setLogLevel(0);
    const struct {
        int revision;
        int (*actions)(FILE*, ACTION_STRUCT**);
        int (*data)(FILE*, DD_DATA_TYPE_STRUCT**, int);
    } rows[] = {{100, actionLoad_100, dataLoad_100}, {101, actionLoad_101, dataLoad_101},
                {104, actionLoad_102, dataLoad_102}, {108, actionLoad_107, dataLoad_107},
                {112, actionLoad_111, dataLoad_111}, {200, actionLoad_113, dataLoad_113},
                {201, actionLoad_201, dataLoad_201}, {202, actionLoad_202, dataLoad_202},
                {203, actionLoad_203, dataLoad_203}, {300, actionLoad_204, dataLoad_204},
                {301, actionLoad_301, dataLoad_301}, {302, actionLoad_302, dataLoad_302}};
    const int32_t id = 0x5eed1d05;
    for (const auto& row : rows) {
        const std::string at = std::to_string(row.revision);
        oldview::Element untyped;
        untyped.code = 9;
        untyped.fields = {{"name", std::string("E")}, {"id", std::string("I")}};
        untyped.actions = {oldview::Action{{{"id", id}, {"type", int32_t(ACTION_ROTATE)}}, {}}};
        oldview::Source source;
        source.fields = row.revision <= 110 ? oldview::Fields{{"kind", int32_t(7)}}
                                            : oldview::Fields{{"type", int32_t(5)}, {"q", int32_t(0)}};
        const std::string bytes = str(oldview::write(viewOf(row.revision, {untyped}, {source})));
        const std::string idBytes{char(0x5e), char(0xed), char(0x1d), char(0x05)};
        const size_t idAt = bytes.find(idBytes);
        ASSERT_NE(idAt, std::string::npos) << at;
        FILE* stream = std::tmpfile();
        ASSERT_NE(stream, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), stream);
        std::fseek(stream, long(idAt) - 4, SEEK_SET);
        ACTION_STRUCT* actions = nullptr;
        EXPECT_EQ(row.actions(stream, &actions), 0) << at;
        ASSERT_NE(actions, nullptr) << at;
        EXPECT_EQ(actions->id, id) << at;
        EXPECT_EQ(actions->type, ACTION_ROTATE) << at;
        EXPECT_EQ(actions->next, nullptr) << at;
        pxlist::removeAll(&actions, delAction);
        EXPECT_EQ(PGetFInt(stream), 20) << at << ": behind the list, the end of the elements";
        DD_DATA_TYPE_STRUCT* sources = nullptr;
        EXPECT_EQ(row.data(stream, &sources, row.revision), 0) << at;
        ASSERT_NE(sources, nullptr) << at;
        EXPECT_EQ(sources->type, 5) << at;
        EXPECT_EQ(std::fgetc(stream), EOF) << at;
        delDataTypeAll(&sources, 0);
        std::fclose(stream);
    }
}

// Every revision from 1.00 to 3.02 has its reader: an empty definition
// loads, and the view rectangle comes from its config block.
TEST(OldRevisions, EveryRevisionHasItsReader)
{
    setLogLevel(0);
    Files files;
    const int revisions[] = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113,
                             114, 115, 116, 200, 201, 202, 203, 204, 300, 301, 302};
    for (int revision : revisions) {
        oldview::View view = viewOf(revision, {});
        view.config = {{"x", 1.5f}, {"y", 2.5f}, {"width", 300.0f}, {"height", 200.0f},
                       {"red", 0.25f}, {"green", 0.5f}, {"blue", 0.75f}, {"legacy3", std::string("third")}};
        const std::string path = files.write("empty.v", str(oldview::write(view)));
        Definition d;
        ASSERT_EQ(load(path, d), 0) << revision;
        EXPECT_EQ(d.header.x, 1.5f) << revision;
        EXPECT_EQ(d.header.height, 200.0f) << revision;
        EXPECT_EQ(d.header.b, 0.75f) << revision;
        EXPECT_STREQ(d.header.legacyText[2], revision >= 107 && revision <= 110 ? "third" : "") << revision;
        VIEW_HEADER_STRUCT header{};
        ASSERT_EQ(loadConfigFile(path.c_str(), &header), 0) << revision;
        EXPECT_EQ(header.width, 300.0f) << revision;
        EXPECT_EQ(header.g, 0.5f) << revision;
    }
}

namespace {

struct BadOld {
    const char* name;
    oldview::View view;
    const char* reason;
};

} // namespace

// Lengths, counts and sizes the file cannot hold fail the load of every
// old family as they fail today's: one line with the reason, nothing kept.
TEST(OldRevisionsBadInput, LengthsCountsAndSizesFail)
{
    // The elements are the file's last bytes.
    auto unended = [](oldview::View v) {
        v.sections[0].endMarker = false;
        return v;
    };
    auto withText = [](int revision, int32_t n) { return viewOf(revision, {element(4, revision, {{"text#n", n}})}); };
    auto withPixels = [](int revision, int32_t w, int32_t h) {
        return viewOf(revision, {element(7, revision, {{"pixelWidth", w}, {"pixelHeight", h}})});
    };
    auto withCount = [](int revision, int code, const char* count, int32_t n) {
        oldview::Element e = element(code, revision, {{count, n}});
        if (code == 8)
            e.members = {element(5, revision)};
        else
            e.actions = {oldview::sampleAction(revision)};
        return viewOf(revision, {e});
    };
    auto withVariables = [](int revision, int32_t n) {
        oldview::Source s;
        s.fields = {{"kind", int32_t(5)}, {"type", int32_t(1)}, {"q", int32_t(2)}, {"variables#n", n}};
        return viewOf(revision, {}, {s});
    };
    const BadOld rows[] = {
        {"old text of 256 characters", withText(100, 256), "text length out of range"},
        {"old text of length -1", withText(107, -1), "text length out of range"},
        {"old text longer than the file", unended(withText(202, 200)), "file ends early"},
        {"text of 2.03 of 256 characters", withText(203, 256), "text length out of range"},
        {"RGB pixels beyond the file", withPixels(107, 100, 100), "image size out of range"},
        {"RGB pixels of a negative width", withPixels(203, -2, 2), "image size out of range"},
        {"RGBA pixels beyond the file", withPixels(300, 50, 50), "image size out of range"},
        {"pixels of an absurd size", withPixels(204, 65536, 65536), "image size out of range"},
        {"a million members in 1.00", withCount(100, 8, "members#n", 1000000), "count larger than the bytes left"},
        {"more members than written in 2.02", unended(withCount(202, 8, "members#n", 3)), "file ends early"},
        {"a million actions in 1.13", withCount(113, 5, "actions#n", 1000000), "count larger than the bytes left"},
        {"a second action missing in 3.01", withCount(301, 5, "actions#n", 2), "count larger than the bytes left"},
        {"a million points in 1.02", withCount(102, 2, "points#n", 1000000), "count larger than the bytes left"},
        {"old kind claiming 2^30 variables", withVariables(101, 1 << 30), "count larger than the bytes left"},
        {"source of 1.11 claiming 2^30 variables", withVariables(111, 1 << 30), "count larger than the bytes left"},
    };
    Files files;
    for (const BadOld& row : rows) {
        setLogLevel(1);
        modeltest::takeLog();
        Guarded g;
        EXPECT_EQ(loadBytes(files, oldview::write(row.view), g.d), PX_FILE_ERR_DAMAGED) << row.name;
        g.expectUntouched(row.name);
        const std::string log = modeltest::takeLog();
        EXPECT_NE(log.find(row.reason), std::string::npos) << row.name << ": " << log;
    }
    setLogLevel(0);
}

// Every cut of every family's sample fails cleanly and keeps the caller's
// lists (the leak checker watches what a failed load made).
TEST(OldRevisionsBadInput, EveryCutOfEverySampleFails)
{
    setLogLevel(0);
    Files files;
    for (int revision : oldview::familyRevisions()) {
        // A group with a text member and its action, an image, a circle and the sample's data block.
        oldview::View view = oldview::sampleView(revision);
        oldview::Element group = element(8, revision);
        group.members = {element(4, revision)};
        group.members[0].actions = {oldview::sampleAction(revision)};
        view.sections[0].elements = {group, element(7, revision), element(3, revision)};
        const std::vector<uint8_t> bytes = oldview::write(view);
        // Cut right behind the config block the file is a definition without a body.
        const size_t body = 38 + (revision >= 107 && revision <= 110 ? 668 : revision >= 301 ? 44 : 28);
        for (size_t size = 0; size < bytes.size(); ++size) {
            Guarded g;
            const int result = loadFileData(bytes.data(), size, "cut", &g.d.elements, &g.d.sources, &g.d.header);
            if (size == body) {
                EXPECT_EQ(result, 0) << revision;
                continue;
            }
            ASSERT_LT(result, 0) << revision << " cut at " << size;
            g.expectUntouched(std::to_string(revision) + " cut at " + std::to_string(size));
        }
    }
}
