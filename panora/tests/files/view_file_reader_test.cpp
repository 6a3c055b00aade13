// Reading binary view files built byte by byte from the layout tables:
// what the reader makes of every record, the revision dispatch, and the
// damaged files it refuses without touching what the caller had.
#include "ViewFileTestSupport.h"

#include "ModelTestSupport.h"

#include "elements/graph.h"
#include "elements/image.h"
#include "elements/line.h"
#include "elements/poly.h"
#include "elements/rect.h"
#include "elements/text.h"
#include "elements/texture.h"
#include "files/readerFamily.h"
#include "files/viewFile.h"
#include "sources/dataType.h"
#include "util/log.h"
#include "util/stipple.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

using namespace viewtest;
using sampleview::Definition;

namespace {

constexpr size_t kBody = 82;

// An action record with every count 0 but `thresholds` colour thresholds.
Bytes& action(Bytes& b, int32_t id, int32_t colourThresholds = 0)
{
    b.i32(id).i32(ACTION_VISIBLE).field("SPEED", 64).field("", 64);
    b.f32(0).f32(1).f32(0).f32(1).i32(0).f32(0).f32(1).f32(0).f32(1);
    b.f32(0).f32(1).f32(0).f32(1).i32(9).field("%f", 64).i32(0).f32(1);
    b.zeros(16).f32(1).f32(0).f32(1).i32(1).field("", 64).i32(0).i32(0).zeros(32);
    b.f32(-5).f32(5).i32(colourThresholds);
    for (int32_t k = 0; k < colourThresholds; ++k)
        b.f32(float(k)).f32(float(k + 1)).i32(k).f32(0.5f).f32(0.25f).f32(0.125f);
    for (int k = 0; k < 4; ++k)
        b.f32(0).f32(120).i32(0);
    return b;
}

struct BadFile {
    const char* name;
    Bytes bytes;
    int result;
    std::string reason; // the level-1 line's reason, or the whole line for a foreign file
    size_t offset;
};

// `depth` groups inside each other around one line.
Bytes nested(int depth)
{
    Bytes b;
    b.header();
    for (int k = 0; k < depth; ++k)
        b.frame(ELEMENT_GROUP).i32(1);
    b.frame(ELEMENT_LINE).lineBlock().noActions();
    for (int k = 0; k < depth; ++k)
        b.noActions();
    return b.endOfFile();
}

std::vector<BadFile> badFiles()
{
    const size_t afterFrame = kBody + 4 + 6 + 6; // code, "E" and "I"
    std::vector<BadFile> files;
    files.push_back({"foreign", Bytes().raw("VIEW FILX 3.4\n").zeros(80), -1, "wrong file format\n", 0});
    files.push_back({"tiny", Bytes().raw("VIEW"), -1, "wrong file format\n", 0});
    files.push_back({"rev305", Bytes().header(3, 5).endOfFile(), -2, "rev 305 not supported", 30});
    files.push_back({"rev117", Bytes().header(1, 17).endOfFile(), -2, "rev 117 not supported", 30});
    // Beyond 32 bits the line shows the number the sum wraps to.
    files.push_back({"revHuge", Bytes().header(2147483647, 99).endOfFile(), -2, "rev -1 not supported", 30});
    files.push_back({"headerCut", Bytes().raw("VIEW FILE 3.4\n").zeros(20), -3, "file ends early", 34});
    files.push_back({"configCut", Bytes().raw(Bytes().header().str().substr(0, 60)), -3, "file ends early", 58});
    files.push_back({"nameEmpty", Bytes().header().i32(ELEMENT_LINE).text("", 0), -3, "text length out of range", 86});
    files.push_back({"nameLong", Bytes().header().i32(ELEMENT_LINE).text(std::string(64, 'n'), 65).lineBlock().noActions().endOfFile(),
                     -3, "text length out of range", 86});
    files.push_back({"idLong", Bytes().header().i32(ELEMENT_LINE).text("E").text("I", 257).zeros(300), -3,
                     "text length out of range", 92});
    files.push_back({"textLong", Bytes().header().frame(ELEMENT_TEXT).zeros(148).i32(256).zeros(300), -3,
                     "text length out of range", afterFrame + 148});
    files.push_back({"textNegative", Bytes().header().frame(ELEMENT_TEXT_OLD).zeros(148).i32(-1).zeros(30), -3,
                     "text length out of range", afterFrame + 148});
    files.push_back({"elementsUnended", Bytes().header().frame(ELEMENT_LINE).lineBlock().noActions(), -3, "file ends early",
                     afterFrame + 64});
    files.push_back({"blockCut", Bytes().header().frame(ELEMENT_RECT).zeros(50), -3, "file ends early", afterFrame + 48});
    files.push_back({"memberCount", Bytes().header().frame(ELEMENT_GROUP).i32(0x40000000).zeros(100), -3,
                     "count larger than the bytes left", afterFrame});
    files.push_back({"actionCount", Bytes().header().frame(ELEMENT_LINE).lineBlock().i32(2).zeros(900), -3,
                     "count larger than the bytes left", afterFrame + 60});
    {
        Bytes b;
        b.header().frame(ELEMENT_LINE).lineBlock().i32(1);
        action(b, 7, 0);
        const std::string whole = b.str();
        // The colour group's count (behind min and max) claims 1000 thresholds.
        Bytes patched = Bytes().raw(whole.substr(0, whole.size() - 4 * 12 - 4)).i32(1000).raw(whole.substr(whole.size() - 4 * 12));
        files.push_back({"thresholdCount", patched.endOfFile(), -3, "count larger than the bytes left",
                         afterFrame + 64 + 400 + 8});
    }
    files.push_back({"pointCount", Bytes().header().frame(ELEMENT_POLYGON).zeros(72).i32(0x7ffffff0).zeros(100), -3,
                     "count larger than the bytes left", afterFrame + 72});
    files.push_back({"sourceCount", Bytes().header().i32(20).i32(0x7fffffff), -3, "count larger than the bytes left", 86});
    files.push_back({"parameterCount", Bytes().header().i32(20).i32(1).i32(3).i32(1000).i32(0).zeros(80), -3,
                     "count larger than the bytes left", 94});
    files.push_back({"variableCount", Bytes().header().i32(20).i32(1).i32(3).i32(0).i32(2).i32(30).zeros(200), -3,
                     "count larger than the bytes left", 102});
    files.push_back({"variableParameterEmpty",
                     Bytes().header().i32(20).i32(1).i32(3).i32(0).i32(1).i32(1).i32(0).zeros(128).i32(0).i32(0).zeros(8),
                     -3, "text length out of range", 106 + 132 + 4});
    files.push_back({"variableParameterPastTheEnd",
                     Bytes().header().i32(20).i32(1).i32(3).i32(0).i32(1).i32(1).i32(0).zeros(128).i32(0).i32(40).zeros(39),
                     -3, "text length out of range", 106 + 132 + 4});
    files.push_back({"imageNegative", Bytes().header().frame(ELEMENT_IMAGE).zeros(184).i32(-2).i32(3).zeros(16).noActions().endOfFile(),
                     -3, "image size out of range", afterFrame + 184});
    files.push_back({"imageLarge", Bytes().header().frame(ELEMENT_IMAGE).zeros(184).i32(1000).i32(1000).zeros(16).zeros(4000).noActions().endOfFile(),
                     -3, "image size out of range", afterFrame + 184});
    files.push_back({"imageHuge", Bytes().header().frame(ELEMENT_IMAGE).zeros(184).i32(0x7fffffff).i32(0x7fffffff).zeros(16).noActions().endOfFile(),
                     -3, "image size out of range", afterFrame + 184});
    // 65 groups: the 65th group's member count is refused.
    files.push_back({"nested65", nested(65), -3, "groups nested deeper than 64", kBody + 64 * 20 + 16});
    files.push_back({"trailing", Bytes().header().endOfFile().zeros(3), -3, "file ends early", 90});
    // Two variables of one parameter each, the second cut in its default value.
    files.push_back({"dataCut",
                     Bytes().header().i32(20).i32(1).i32(3).i32(0).i32(1).i32(2).i32(0).zeros(128).i32(0).i32(20)
                         .zeros(20).i32(0).zeros(64).zeros(62),
                     -3, "file ends early", 334});
    return files;
}

} // namespace

// Every damaged or foreign file: a negative result, one level-1 line with
// the file, the offset and the reason, and the caller's lists and header
// as they were.
TEST(ViewFileReader, DamagedFilesFailAndChangeNothing)
{
    setLogLevel(1);
    Files files;
    for (const BadFile& bad : badFiles()) {
        const std::string path = files.write(bad.name, bad.bytes.str());
        Guarded guarded;
        modeltest::takeLog();
        EXPECT_EQ(load(path, guarded.d), bad.result) << bad.name;
        // A revision without a reader gets the line hosts know, without place.
        const std::string line = bad.result == -1   ? bad.reason
                                 : bad.result == -2 ? "loadFile: " + bad.reason + "\n"
                                                    : "loadFile: " + bad.reason + " (" + path + ", offset " +
                                                          std::to_string(bad.offset) + ")\n";
        EXPECT_EQ(modeltest::takeLog(), line) << bad.name;
        guarded.expectUntouched(bad.name);
    }
}

// 64 groups inside each other are read, each member under its own group.
TEST(ViewFileReader, SixtyFourNestedGroupsAreRead)
{
    Files files;
    Definition d;
    ASSERT_EQ(load(files.write("nested64.v", nested(64).str()), d), 0);
    int depth = 0;
    ELEMENT_STRUCT* parent = nullptr;
    for (ELEMENT_STRUCT* e = d.elements; e; e = e->children) {
        EXPECT_EQ(e->parent, parent);
        parent = e;
        depth += e->type == ELEMENT_GROUP ? 1 : 0;
        if (!e->children) {
            EXPECT_EQ(e->type, ELEMENT_LINE);
        }
    }
    EXPECT_EQ(depth, 64);
}

// A small file with every kind of record, cut at every byte: each cut
// fails cleanly (the leak checker of the test process watches the
// cleanup), except the one at the end of the config block, which is a
// definition without a body.
TEST(ViewFileReader, EveryCutOfASmallFileFailsCleanly)
{
    Definition model;
    sampleview::Values v;
    ELEMENT_STRUCT* group = sampleview::addElement(&model.elements, ELEMENT_GROUP, v);
    sampleview::addAction(sampleview::addElement(&group->children, ELEMENT_POLYGON, v, group), v, 1);
    sampleview::addElement(&model.elements, ELEMENT_IMAGE, v);
    sampleview::addElement(&model.elements, ELEMENT_TEXT, v);
    sampleview::addSource(&model.sources, v, 3, 1, 1, 1);
    Files files;
    files.save("whole.v", model);
    const std::string whole = files.bytesOf("whole.v");
    setLogLevel(0);
    for (size_t keep = 0; keep < whole.size(); ++keep) {
        Guarded guarded;
        const int result = loadFileData(reinterpret_cast<const unsigned char*>(whole.data()), keep, "cut",
                                        &guarded.d.elements, &guarded.d.sources, &guarded.d.header);
        if (keep == kBody) {
            EXPECT_EQ(result, 0);
            continue;
        }
        ASSERT_LT(result, 0) << "cut at " << keep;
        EXPECT_EQ(result, keep < 9 ? -1 : -3) << "cut at " << keep;
        guarded.expectUntouched("cut at " + std::to_string(keep));
    }
}

// Code 10 is a text; codes without a type are read past with their actions
// and dropped with a warning, and the records around them are kept.
TEST(ViewFileReader, OldTextCodeAndCodesWithoutType)
{
    Bytes b;
    b.header().frame(ELEMENT_LINE, "first").lineBlock(1.0f).noActions();
    for (int32_t code : {9, 15, -1, -7}) {
        b.frame(code, "drop").i32(1);
        action(b, 900 + code, 2);
    }
    b.frame(ELEMENT_TEXT_OLD, "old").f32(10).f32(20).zeros(16).i32(5).zeros(16).field("Arial", 64).zeros(40);
    b.i32(3).raw("abc").zeros(1).noActions();
    b.endOfFile();
    Files files;
    Definition d;
    setLogLevel(2);
    modeltest::takeLog();
    ASSERT_EQ(load(files.write("codes.v", b.str()), d), 0);
    const std::string log = modeltest::takeLog();
    ASSERT_EQ(countElements(d.elements), 2);
    EXPECT_STREQ(d.elements->name, "first");
    EXPECT_EQ(static_cast<LINE_STRUCT*>(d.elements->typeRecord)->x1, 1.0f);
    ELEMENT_STRUCT* text = d.elements->next;
    EXPECT_EQ(text->type, ELEMENT_TEXT);
    EXPECT_STREQ(static_cast<TEXT_STRUCT*>(text->typeRecord)->text, "abc");
    EXPECT_EQ(static_cast<TEXT_STRUCT*>(text->typeRecord)->align, 5);
    for (int32_t code : {9, 15, -1, -7})
        EXPECT_NE(log.find("element of type " + std::to_string(code) + " at offset"), std::string::npos) << code;
    setLogLevel(1);
}

// Group members get their group as parent; a group without members still
// has its actions; the second of two members may be a group itself.
TEST(ViewFileReader, GroupsAndTheirMembers)
{
    Bytes b;
    b.header().frame(ELEMENT_GROUP, "outer").i32(2);
    b.frame(ELEMENT_LINE, "a").lineBlock().noActions();
    b.frame(ELEMENT_GROUP, "inner").i32(1).frame(ELEMENT_LINE, "b").lineBlock().noActions().noActions();
    b.i32(1);
    action(b, 41);
    b.frame(ELEMENT_GROUP, "empty").i32(0).i32(1);
    action(b, 42);
    b.endOfFile();
    Files files;
    Definition d;
    ASSERT_EQ(load(files.write("groups.v", b.str()), d), 0);
    ELEMENT_STRUCT* outer = d.elements;
    ASSERT_EQ(countElements(outer), 5);
    ELEMENT_STRUCT* a = outer->children;
    ELEMENT_STRUCT* inner = a->next;
    EXPECT_EQ(a->parent, outer);
    EXPECT_EQ(inner->parent, outer);
    EXPECT_EQ(inner->children->parent, inner);
    EXPECT_STREQ(inner->children->name, "b");
    EXPECT_EQ(outer->actions->id, 41);
    ELEMENT_STRUCT* empty = outer->next;
    EXPECT_EQ(empty->children, nullptr);
    ASSERT_NE(empty->actions, nullptr);
    EXPECT_EQ(empty->actions->id, 42);
    EXPECT_EQ(outer->parent, nullptr);
}

// Actions keep their stored ids and threshold bounds; the post-load pass
// turns the line-style thresholds' values into stipples.
TEST(ViewFileReader, ActionsAndLineStyleThresholds)
{
    Bytes b;
    b.header().frame(ELEMENT_LINE).lineBlock().i32(1);
    action(b, 77, 2);
    const std::string whole = b.str();
    // Three line-style thresholds with the styles 3, 0 and 10.
    Bytes withStyles;
    withStyles.raw(whole.substr(0, whole.size() - 3 * 12));
    withStyles.f32(0).f32(9).i32(3);
    for (int32_t style : {3, 0, 10})
        withStyles.f32(1).f32(2).i32(style).f32(0).f32(0).f32(0);
    withStyles.raw(whole.substr(whole.size() - 2 * 12)).endOfFile();
    Files files;
    Definition d;
    ASSERT_EQ(load(files.write("actions.v", withStyles.str()), d), 0);
    ACTION_STRUCT* a = d.elements->actions;
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->id, 77);
    EXPECT_STREQ(a->varName, "SPEED");
    EXPECT_EQ(a->pivot, 9);
    EXPECT_EQ(a->thColor.min, -5.0f);
    EXPECT_EQ(a->thColor.max, 5.0f);
    ASSERT_NE(a->thColor.list, nullptr);
    EXPECT_EQ(a->thColor.list->next->value, 1);
    EXPECT_EQ(a->thLineWidth.list, nullptr);
    EXPECT_EQ(a->thLineWidth.max, 120.0f);
    const uint16_t patterns[] = {0xF0F0, 0xFFFF, 0xFFFF};
    int k = 0;
    for (TH_STRUCT* th = a->thLineStyle.list; th; th = th->next, ++k) {
        EXPECT_EQ(th->stippleFactor, 1);
        EXPECT_EQ(th->stipplePattern, patterns[k]) << k;
    }
    EXPECT_EQ(k, 3);
}

// Two body sections append the elements and sources of both in file
// order; a file that ends after its config block is an empty view.
TEST(ViewFileReader, BodySections)
{
    auto source = [](Bytes& b, int32_t type) { b.i32(type).i32(0).i32(0).i32(0); };
    Bytes two;
    two.header().frame(ELEMENT_LINE, "one").lineBlock().noActions().i32(20).i32(1);
    source(two, 5);
    two.frame(ELEMENT_LINE, "two").lineBlock().noActions().i32(20).i32(2);
    source(two, 6);
    source(two, 7);
    Files files;
    Definition d;
    ASSERT_EQ(load(files.write("two.v", two.str()), d), 0);
    ASSERT_EQ(countElements(d.elements), 2);
    EXPECT_STREQ(d.elements->name, "one");
    EXPECT_STREQ(d.elements->next->name, "two");
    ASSERT_EQ(countSources(d.sources), 3);
    EXPECT_EQ(d.sources->type, 5);
    EXPECT_EQ(d.sources->next->next->type, 7);
    EXPECT_EQ(d.sources->next->next->prev, d.sources->next);

    Definition empty;
    ASSERT_EQ(load(files.write("config.v", Bytes().header().str()), empty), 0);
    EXPECT_EQ(empty.elements, nullptr);
    EXPECT_EQ(empty.sources, nullptr);
    EXPECT_EQ(empty.header.width, 640.0f);
    EXPECT_EQ(empty.header.b, 1.0f);
}

// Sources and variables get at least ten slots; nPara keeps the stored
// counts; a variable parameter of L bytes in a slot of L bytes or fewer
// grows the slot to L + 12, a shorter one keeps the slot as it was.
TEST(ViewFileReader, DataBlockSlots)
{
    Bytes b;
    b.header().i32(20).i32(1).i32(3).i32(2).i32(3);
    b.i32(11).field("0x1234", 64).i32(12).field("", 64);
    b.i32(1).i32(PX_VALUE_DOUBLE).field("RPM", 64).field("2.5", 64);
    b.i32(13).i32(64).field("offset", 64).i32(14).i32(40).field("short", 40);
    b.i32(15).i32(100).field(std::string(99, 'L'), 100);
    Files files;
    Definition d;
    ASSERT_EQ(load(files.write("data.v", b.str()), d), 0);
    DD_DATA_TYPE_STRUCT* s = d.sources;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->type, 3);
    EXPECT_EQ(s->nPara, 2);
    EXPECT_EQ(s->nVarPara, 3);
    EXPECT_EQ(pxiParameterCount(s->para), 10);
    EXPECT_EQ(s->para[0].value, 11);
    EXPECT_STREQ(s->para[0].text, "0x1234");
    VARIABLE_STRUCT* var = s->var;
    ASSERT_NE(var, nullptr);
    EXPECT_EQ(var->nPara, 3);
    EXPECT_EQ(pxiParameterCount(var->para), 10);
    EXPECT_EQ(var->type, PX_VALUE_DOUBLE);
    EXPECT_STREQ(var->name, "RPM");
    EXPECT_STREQ(var->defaultValue, "2.5");
    EXPECT_EQ(var->para[0].value, 13);
    EXPECT_EQ(var->para[0].size, 76);
    EXPECT_STREQ(var->para[0].text, "offset");
    EXPECT_EQ(var->para[1].value, 14);
    EXPECT_EQ(var->para[1].size, 64);
    EXPECT_STREQ(var->para[1].text, "short");
    EXPECT_EQ(var->para[2].value, 15);
    EXPECT_EQ(var->para[2].size, 112);
    EXPECT_EQ(std::string(var->para[2].text), std::string(99, 'L'));
}

// The graph's stored font is kept only within size 1 to 40, style up to 4
// and a family; otherwise "Courier [fixed]", style 1, size 12.
TEST(ViewFileReader, GraphFontFallback)
{
    struct Case {
        const char* family;
        int32_t style, size;
        const char* expectedFamily;
        int32_t expectedStyle, expectedSize;
    };
    const Case cases[] = {
        {"Arial", 1, 0, "Courier [fixed]", 1, 12},    {"Arial", 1, 41, "Courier [fixed]", 1, 12},
        {"Arial", 8, 10, "Courier [fixed]", 1, 12},   {"Arial", -1, 10, "Courier [fixed]", 1, 12},
        {"", 2, 10, "Courier [fixed]", 1, 12},        {"Helvetica", 4, 40, "Helvetica", 4, 40},
        {"Courier [fixed]", 0, 1, "Courier [fixed]", 0, 1},
    };
    Files files;
    for (const Case& c : cases) {
        Bytes b;
        b.header().frame(ELEMENT_GRAPH).zeros(212).i32(7).field(c.family, 64).i32(c.style).i32(c.size).zeros(40);
        b.noActions().endOfFile();
        Definition d;
        setLogLevel(0);
        ASSERT_EQ(load(files.write("graph.v", b.str()), d), 0) << c.family;
        const auto* graph = static_cast<GRAPH_STRUCT*>(d.elements->typeRecord);
        EXPECT_STREQ(graph->fontFamily, c.expectedFamily) << c.family << " " << c.style << " " << c.size;
        EXPECT_EQ(graph->fontStyle, c.expectedStyle) << c.family << " " << c.style << " " << c.size;
        EXPECT_EQ(graph->fontSize, c.expectedSize) << c.family << " " << c.style << " " << c.size;
    }
    setLogLevel(1);
}

// The polygon keeps the word behind its antialias flag as its pattern;
// the polyline skips it. Points keep their stored ids in order.
TEST(ViewFileReader, PolygonPatternAndPoints)
{
    Files files;
    for (int code : {ELEMENT_POLYLINE, ELEMENT_POLYGON}) {
        Bytes b;
        b.header().frame(code).i32(1).zeros(52).i32(7).zeros(12).i32(2);
        b.i32(501).f32(1).f32(2).i32(502).f32(3).f32(4).noActions().endOfFile();
        Definition d;
        ASSERT_EQ(load(files.write("poly.v", b.str()), d), 0);
        const auto* poly = static_cast<POLY_STRUCT*>(d.elements->typeRecord);
        EXPECT_EQ(poly->pattern, code == ELEMENT_POLYGON ? 7 : 0);
        EXPECT_EQ(std::memcmp(poly->patternBits, getPattern(unsigned(poly->pattern)), PX_PATTERN_BYTES), 0);
        ASSERT_NE(poly->points, nullptr);
        EXPECT_EQ(poly->points->id, 501);
        EXPECT_EQ(poly->points->next->id, 502);
        EXPECT_EQ(poly->points->next->y, 4.0f);
        EXPECT_EQ(poly->points->next->prev, poly->points);
    }
}

// An image of 2 x 3 pixels carries 24 bytes that become its picture; one
// of 0 x 0 carries none and gets no picture.
TEST(ViewFileReader, ImagePixels)
{
    std::string pixels;
    for (int k = 0; k < 24; ++k)
        pixels += char(k * 10);
    Bytes b;
    b.header().frame(ELEMENT_IMAGE).zeros(32).f32(1).f32(1).f32(1).f32(0.5f).zeros(136).i32(2).i32(3).i32(4).zeros(12);
    b.raw(pixels).noActions();
    b.frame(ELEMENT_IMAGE).zeros(184).i32(0).i32(0).zeros(16).noActions().endOfFile();
    Files files;
    Definition d;
    ASSERT_EQ(load(files.write("image.v", b.str()), d), 0);
    const auto* image = static_cast<IMAGE_STRUCT*>(d.elements->typeRecord);
    EXPECT_EQ(image->pixelWidth, 2);
    EXPECT_EQ(image->pixelHeight, 3);
    EXPECT_EQ(image->pattern, 4);
    EXPECT_EQ(image->fillColor[3], 0.5f);
    ASSERT_NE(txData(image->texture), nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(txData(image->texture)), 24), pixels);
    const auto* empty = static_cast<IMAGE_STRUCT*>(d.elements->next->typeRecord);
    EXPECT_EQ(txRecord(empty->texture), nullptr);
}

// The post-load pass runs over every element of the list, those that were
// in it before the load included, members of groups too.
TEST(ViewFileReader, PostLoadPassCoversTheWholeList)
{
    Definition d;
    ELEMENT_STRUCT* before = elementCreate(ELEMENT_RECT);
    elementAppend(before, &d.elements);
    auto* rect = static_cast<RECT_STRUCT*>(before->typeRecord);
    rect->lineStyle = 4;
    rect->pattern = 12;
    Bytes b;
    b.header().frame(ELEMENT_GROUP).i32(1).frame(ELEMENT_LINE).f32(0).zeros(16).i32(3).zeros(36).noActions();
    b.noActions().endOfFile();
    Files files;
    ASSERT_EQ(load(files.write("group.v", b.str()), d), 0);
    EXPECT_EQ(rect->stipplePattern, 0xFF00);
    EXPECT_EQ(std::memcmp(rect->patternBits, getPattern(12), PX_PATTERN_BYTES), 0);
    EXPECT_NE(before->handles, nullptr) << "handles built again";
    const auto* line = static_cast<LINE_STRUCT*>(before->next->children->typeRecord);
    EXPECT_EQ(line->lineStyle, 3);
    EXPECT_EQ(line->stipplePattern, 0xF0F0);
}

// The dispatch table names a reader family for every revision there ever
// was, and none for the others.
TEST(ViewFileReader, RevisionDispatchTable)
{
    const std::pair<int, const char*> rows[] = {
        {100, "loadFile_100"}, {101, "loadFile_101"}, {102, "loadFile_102"}, {106, "loadFile_102"},
        {107, "loadFile_107"}, {110, "loadFile_107"}, {111, "loadFile_111"}, {112, "loadFile_111"},
        {113, "loadFile_113"}, {116, "loadFile_113"}, {200, "loadFile_113"}, {201, "loadFile_201"},
        {202, "loadFile_202"}, {203, "loadFile_203"}, {204, "loadFile_204"}, {300, "loadFile_204"},
        {301, "loadFile_301"}, {302, "loadFile_302"}, {303, "loadFile_303"}, {304, "loadFile_303"}};
    for (const auto& [revision, reader] : rows) {
        ASSERT_NE(viewfile::readerName(revision), nullptr) << revision;
        EXPECT_STREQ(viewfile::readerName(revision), reader) << revision;
        EXPECT_NE(viewfile::familyOf(revision), nullptr) << revision;
    }
    for (int revision : {0, 99, 117, 199, 205, 299, 305, -304})
        EXPECT_EQ(viewfile::readerName(revision), nullptr) << revision;
}

// loadConfigFile reads the header and config block only.
TEST(ViewFileReader, ConfigFileReadsOnlyTheHeader)
{
    Files files;
    VIEW_HEADER_STRUCT header{};
    // A body the config reader never reaches.
    const std::string path = files.write("config.v", Bytes().header().raw("garbage").str());
    EXPECT_EQ(loadConfigFile(path.c_str(), &header), 0);
    EXPECT_EQ(header.width, 640.0f);
    EXPECT_EQ(header.height, 480.0f);
    EXPECT_EQ(header.g, 0.25f);

    testing::internal::CaptureStderr();
    EXPECT_EQ(loadConfigFile(files.path("missing.v").c_str(), &header), -ENOENT);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("file open"), std::string::npos);
    setLogLevel(1);
    modeltest::takeLog();
    EXPECT_EQ(loadConfigFile(files.write("foreign.v", "not a view file at all").c_str(), &header), -1);
    EXPECT_EQ(modeltest::takeLog(), "wrong file format\n");
    const VIEW_HEADER_STRUCT kept = header;
    const std::string newer = files.write("newer.v", Bytes().header(3, 5).str());
    EXPECT_EQ(loadConfigFile(newer.c_str(), &header), -2);
    EXPECT_EQ(modeltest::takeLog(), "loadConfigFile: rev 305 not supported\n");
    const std::string cut = files.write("cut.v", Bytes().header().str().substr(0, 70));
    EXPECT_EQ(loadConfigFile(cut.c_str(), &header), -3);
    EXPECT_EQ(std::memcmp(&kept, &header, sizeof kept), 0);
}

// loadFile on a missing file and its progress lines.
TEST(ViewFileReader, OpenFailuresAndProgressLines)
{
    Files files;
    Definition d;
    setLogLevel(3);
    modeltest::takeLog();
    EXPECT_EQ(load(files.path("missing.v"), d), -1);
    EXPECT_EQ(modeltest::takeLog(), "cannot open file " + files.path("missing.v") + "\n");
    const std::string path = files.write("empty.v", Bytes().header(3, 3).endOfFile().str());
    EXPECT_EQ(load(path, d), 0);
    const std::string dashes = "-------------------------------------\n";
    EXPECT_EQ(modeltest::takeLog(), dashes + "reading view file from " + path + "\nVersion = 3.3\n" + dashes);
    setLogLevel(1);
}

// Only a regular file is read: a device without end, a FIFO (not waited
// for) and a directory are refused as files that cannot be opened, and
// nothing the caller had changes.
TEST(ViewFileReader, OnlyRegularFilesAreRead)
{
    Files files;
    const std::string fifo = files.path("pipe.v");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::pair<std::string, int> rows[] = {{"/dev/zero", EINVAL}, {fifo, EINVAL}, {"/tmp", EISDIR}};
    setLogLevel(1);
    for (const auto& [path, error] : rows) {
        Guarded guarded;
        modeltest::takeLog();
        EXPECT_EQ(load(path, guarded.d), -1) << path;
        EXPECT_EQ(modeltest::takeLog(), "cannot open file " + path + "\n");
        guarded.expectUntouched(path);
        VIEW_HEADER_STRUCT header{};
        testing::internal::CaptureStderr();
        EXPECT_EQ(loadConfigFile(path.c_str(), &header), -error) << path;
        EXPECT_NE(testing::internal::GetCapturedStderr().find("file open"), std::string::npos) << path;
    }
}

// The per-revision functions on a stream: they read what their record
// holds and leave the stream behind it, or leave stream and lists as they
// were on a fault.
TEST(ViewFileStreams, ReadersLeaveTheStreamBehindTheirRecords)
{
    Bytes actions;
    actions.i32(2);
    action(actions, 5, 1);
    action(actions, 6, 0);
    actions.i32(0x12345678);
    FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    std::fwrite(actions.str().data(), 1, actions.size(), stream);
    std::rewind(stream);
    ACTION_STRUCT* list = nullptr;
    ASSERT_EQ(actionLoad_303(stream, &list), 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->id, 5);
    EXPECT_EQ(list->next->id, 6);
    EXPECT_EQ(PGetFInt(stream), 0x12345678);
    pxlist::removeAll(&list, delAction);

    std::rewind(stream);
    std::fwrite("\x7f", 1, 1, stream); // an action count of about two billion
    std::rewind(stream);
    setLogLevel(0);
    EXPECT_EQ(actionLoad_303(stream, &list), -3);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(std::ftell(stream), 0);
    std::fclose(stream);

    Bytes data;
    data.i32(1).i32(4).i32(0).i32(0).i32(0).i32(99);
    stream = std::tmpfile();
    std::fwrite(data.str().data(), 1, data.size(), stream);
    std::rewind(stream);
    DD_DATA_TYPE_STRUCT* sources = nullptr;
    ASSERT_EQ(dataLoad_303(stream, &sources, 304), 0);
    ASSERT_NE(sources, nullptr);
    EXPECT_EQ(sources->type, 4);
    EXPECT_EQ(PGetFInt(stream), 99);
    delDataType(&sources, sources, 0);
    std::fclose(stream);
}

// loadFile_303 behind the 38 header bytes reads what loadFile reads.
TEST(ViewFileStreams, RevisionReaderOnAnOpenFile)
{
    Definition model;
    for (const sampleview::Fixture& fixture : sampleview::fixtures())
        if (std::string(fixture.name) == "groups")
            fixture.build(model);
    Files files;
    files.save("groups.v", model);
    FILE* stream = std::fopen(files.path("groups.v").c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    std::fseek(stream, 38, SEEK_SET);
    Definition read;
    ASSERT_EQ(loadFile_303(stream, &read.elements, &read.sources, &read.header, 304), 0);
    EXPECT_EQ(std::fgetc(stream), EOF);
    std::fclose(stream);
    EXPECT_EQ(firstDifference(describe(read), describe(model)), "");

    stream = std::fopen(files.path("groups.v").c_str(), "rb");
    std::fseek(stream, 38, SEEK_SET);
    VIEW_HEADER_STRUCT header{};
    ASSERT_EQ(loadConfigFile_303(stream, &header), 0);
    EXPECT_EQ(std::ftell(stream), 82);
    EXPECT_EQ(header.width, model.header.width);
    std::fclose(stream);
}

// dataSave_303 on an open stream writes the data block that ends the file
// saveFile writes, and dataLoad_303 reads it back.
TEST(ViewFileStreams, DataBlockOnAnOpenFile)
{
    Definition model;
    for (const sampleview::Fixture& fixture : sampleview::fixtures())
        if (std::string(fixture.name) == "sources")
            fixture.build(model);
    ASSERT_NE(model.sources, nullptr);
    Files files;
    files.save("sources.v", model);
    const std::string whole = files.bytesOf("sources.v");

    FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(dataSave_303(model.sources, stream), 0);
    const long size = std::ftell(stream);
    ASSERT_GT(size, 4);
    std::string block(size_t(size), '\0');
    std::rewind(stream);
    ASSERT_EQ(std::fread(&block[0], 1, block.size(), stream), block.size());
    ASSERT_GE(whole.size(), block.size());
    EXPECT_EQ(whole.substr(whole.size() - block.size()), block);

    std::rewind(stream);
    Definition read;
    ASSERT_EQ(dataLoad_303(stream, &read.sources, 304), 0);
    EXPECT_EQ(std::ftell(stream), size);
    std::fclose(stream);
    EXPECT_EQ(firstDifference(describe(nullptr, read.sources, model.header), describe(nullptr, model.sources, model.header)),
              "");
    EXPECT_EQ(dataSave_303(model.sources, nullptr), -1);
}
