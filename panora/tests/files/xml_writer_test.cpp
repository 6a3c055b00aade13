// The XML view file writer: document order, shared definitions, geometry
// relative to groups, actions, failures; with xmllint and Python's parser,
// Base64 and zlib reading what it writes.
#include "files/viewFileXml.h"

#include "XmlModelFixture.h"

#include "elements/circle.h"
#include "elements/line.h"
#include "elements/poly.h"
#include "elements/rect.h"
#include "elements/scissor.h"
#include "elements/text.h"
#include "elements/image.h"
#include "util/stipple.h"

#include "SpecialFiles.h"
#include "TestCommand.h"
#include "TestPaths.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using xmltest::Model;

// A written document read back through the wrapper, its sections by name.
struct Written {
    // The handles in sections refer into this parsed document, so a Written must stay alive while
    // they are used.
    XmlDocument doc;
    // Top-level sections keyed by tag name; a repeated name keeps only the last such section.
    std::map<std::string, XmlElement> sections;

    // A file that cannot be read records a test failure rather than aborting; each child of the
    // root is then indexed by its name.
    explicit Written(const std::string& path)
    {
        EXPECT_TRUE(doc.read(path));
        for (XmlElement e = doc.root().firstElement(); e.valid(); e = e.nextElement())
            sections[e.name()] = e;
    }
    std::vector<XmlElement> children(const std::string& section) { return childrenOf(sections[section]); }
    // Direct element children in document order; grandchildren need a further call.
    static std::vector<XmlElement> childrenOf(const XmlElement& parent)
    {
        std::vector<XmlElement> all;
        for (XmlElement e = parent.firstElement(); e.valid(); e = e.nextElement())
            all.push_back(e);
        return all;
    }
};

// Saves with a fixed page so the header's expectations are known. For example, colour 0.5, 0.25,
// 1.0 is expected back as #7f3fffff, with 0.5 × 255 = 127.5 and 0.25 × 255 = 63.75 giving 7f and
// 3f. A non-zero return is a test failure, and the path is returned either way.
std::string save(const testfs::TempDir& dir, ELEMENT_STRUCT* elements, DD_DATA_TYPE_STRUCT* sources = nullptr,
                 const char* name = "view.xml")
{
    const std::string path = (dir.path() / name).string();
    XmlViewPage page;
    page.x = 0.0f;
    page.y = -10.5f;
    page.width = 800.0f;
    page.height = 480.0f;
    page.color[0] = 0.5f;
    page.color[1] = 0.25f;
    page.color[2] = 1.0f;
    EXPECT_EQ(saveViewXml(path.c_str(), elements, sources, page), 0);
    return path;
}

// Builds a rectangle whose corners run (x0,y0), (x0,y1), (x1,y1), (x1,y0), appends it to the end
// of the list and returns it so a test can change its record.
ELEMENT_STRUCT* rect(ELEMENT_STRUCT** list, float x0, float y0, float x1, float y1)
{
    ELEMENT_STRUCT* e = elementCreate(ELEMENT_RECT);
    auto* r = static_cast<RECT_STRUCT*>(e->typeRecord);
    const float xs[4] = {x0, x0, x1, x1}, ys[4] = {y0, y1, y1, y0};
    std::memcpy(r->x, xs, sizeof xs);
    std::memcpy(r->y, ys, sizeof ys);
    e->setPickSticky(e);
    elementAppend(e, list);
    return e;
}

// A missing attribute yields the marker "<absent>", so a test can tell an omitted attribute from
// one written as an empty string.
std::string attr(const XmlElement& e, const char* name)
{
    const std::string value = e.getAttributeString(name);
    return e.data()->Attribute(name) ? value : "<absent>";
}

} // namespace

TEST(XmlWriter, AnEmptyDefinitionHasEverySectionInOrder)
{
    testfs::TempDir dir;
    const std::string path = save(dir, nullptr);
    Written w(path);
    XmlElement root = w.doc.root();
    EXPECT_EQ(root.name(), "Plexa2D");
    EXPECT_EQ(attr(root, "version"), "3.4");
    std::string order;
    for (XmlElement e = root.firstElement(); e.valid(); e = e.nextElement()) {
        order += e.name() + " ";
        if (e.name() != "header") {
            // With no elements or sources only the header carries anything; every other section
            // must be an empty element.
            EXPECT_FALSE(e.firstElement().valid()) << e.name();
        }
    }
    EXPECT_EQ(order, "header editor data definition geometry ");
    XmlElement header = w.sections["header"];
    EXPECT_EQ(attr(header, "date"), "24.05.2008");
    // The header records the path the file was saved under.
    EXPECT_EQ(attr(header, "name"), path);
    EXPECT_EQ(attr(header, "y"), "-10.5");
    EXPECT_EQ(attr(header, "width"), "800");
    EXPECT_EQ(attr(header, "pagecolor"), "#7f3fffff");
    // rfind from position 0 can only match at the start, so this checks that the file opens with
    // the declaration.
    EXPECT_EQ(xmltest::readFile(path).rfind("<?xml version=\"1.0\" ?>", 0), 0u);
}

TEST(XmlWriter, EqualStylesShareOneDefinition)
{
    testfs::TempDir dir;
    Model m;
    // Two default rectangles, which must end up sharing one fill definition.
    ELEMENT_STRUCT* a = rect(&m.elements, 0, 0, 10, 10);
    ELEMENT_STRUCT* b = rect(&m.elements, 20, 0, 30, 10);
    // An own pattern with the bytes of built-in pattern 7, and pattern 7 itself.
    ELEMENT_STRUCT* own = rect(&m.elements, 40, 0, 50, 10);
    // Pattern 100 makes the writer use patternBits. Definitions are matched by these bytes, so
    // this rectangle and the one with built-in pattern 7 share id 3.
    static_cast<RECT_STRUCT*>(own->typeRecord)->pattern = 100;
    std::memcpy(static_cast<RECT_STRUCT*>(own->typeRecord)->patternBits, getPattern(7), PX_PATTERN_BYTES);
    ELEMENT_STRUCT* seven = rect(&m.elements, 60, 0, 70, 10);
    static_cast<RECT_STRUCT*>(seven->typeRecord)->pattern = 7;

    const std::string path = save(dir, m.elements);
    Written w(path);
    const std::vector<XmlElement> defs = w.children("definition");
    // Ids are numbered from 1 in definition order: first the one solid stroke all four share, then
    // one pattern per distinct byte content.
    ASSERT_EQ(defs.size(), 3u);
    EXPECT_EQ(defs[0].name(), "stroke");
    EXPECT_EQ(attr(defs[0], "id"), "1");
    EXPECT_EQ(attr(defs[0], "factor"), "1");
    EXPECT_EQ(attr(defs[0], "data"), "0xffff");
    EXPECT_EQ(defs[1].name(), "pattern");
    EXPECT_EQ(attr(defs[1], "id"), "2");
    EXPECT_EQ(defs[2].name(), "pattern");
    EXPECT_EQ(attr(defs[2], "id"), "3");

    const std::vector<XmlElement> rects = w.children("geometry");
    ASSERT_EQ(rects.size(), 4u);
    const char* fills[] = {"2", "2", "3", "3"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(attr(rects[i], "stroke-style"), "1");
        EXPECT_EQ(attr(rects[i], "fill-style"), fills[i]);
    }
    // The ids went into the records; a second save gives the same file.
    EXPECT_EQ(static_cast<RECT_STRUCT*>(b->typeRecord)->fillStyleId, 2);
    EXPECT_EQ(static_cast<RECT_STRUCT*>(seven->typeRecord)->fillStyleId, 3);
    EXPECT_EQ(static_cast<RECT_STRUCT*>(a->typeRecord)->strokeStyleId, 1);
    const std::string first = xmltest::readFile(path);
    save(dir, m.elements);
    EXPECT_EQ(xmltest::readFile(path), first);
}

TEST(XmlWriter, LineStylesWriteTheStandardStippleOrTheirOwn)
{
    // Each case gives the record's style, factor and pattern, and the factor and data its single
    // stroke definition should carry. Styles other than 100 ignore the record's factor and
    // pattern: factor 5 and 0x1234 still give factor 1. Styles 0 and -2 both fall back to solid
    // 0xffff. Style 100 writes its own pattern in lowercase hex without leading zeros, so 0x00FF
    // becomes 0xff.
    const struct {
        int style, factor;
        uint16_t pattern;
        const char* factorText;
        const char* data;
    } cases[] = {
        {3, 5, 0x1234, "1", "0xf0f0"}, {9, 7, 0, "1", "0xc0f"},   {0, 3, 0, "1", "0xffff"},
        {-2, 4, 0, "1", "0xffff"},     {100, 2, 0x00FF, "2", "0xff"}, {100, 3, 0xFFFF, "3", "0xffff"},
    };
    // A fresh directory and model per case, so the definition always gets id 1.
    for (const auto& c : cases) {
        testfs::TempDir dir;
        Model m;
        ELEMENT_STRUCT* e = elementCreate(ELEMENT_LINE);
        auto* l = static_cast<LINE_STRUCT*>(e->typeRecord);
        l->lineStyle = c.style;
        l->stippleFactor = c.factor;
        l->stipplePattern = c.pattern;
        elementAppend(e, &m.elements);
        Written w(save(dir, m.elements));
        const std::vector<XmlElement> defs = w.children("definition");
        ASSERT_EQ(defs.size(), 1u) << c.style;
        EXPECT_EQ(attr(defs[0], "factor"), c.factorText) << c.style;
        EXPECT_EQ(attr(defs[0], "data"), c.data) << c.style;
        EXPECT_EQ(attr(w.children("geometry")[0], "stroke-style"), "1");
    }
}

TEST(XmlWriter, GroupsMakeTheirMembersCoordinatesRelative)
{
    testfs::TempDir dir;
    Model m;
    // A group centred at (10, 20) holding a line from (15, 25) to (30, 40)
    // and a group whose text is anchored at (17, 23).
    ELEMENT_STRUCT* outer = elementCreate(ELEMENT_GROUP);
    elementAppend(outer, &m.elements);
    ELEMENT_STRUCT* line = elementCreate(ELEMENT_LINE);
    auto* l = static_cast<LINE_STRUCT*>(line->typeRecord);
    l->x1 = 15, l->y1 = 25, l->x2 = 30, l->y2 = 40;
    elementAppend(line, &outer->children);
    ELEMENT_STRUCT* inner = elementCreate(ELEMENT_GROUP);
    elementAppend(inner, &outer->children);
    ELEMENT_STRUCT* text = elementCreate(ELEMENT_TEXT);
    auto* t = static_cast<TEXT_STRUCT*>(text->typeRecord);
    t->x = 17, t->y = 23;
    elementAppend(text, &inner->children);
    // Member positions are expected relative to the sum of all enclosing group positions, while
    // inner's own (4, 0) is written unchanged. The text at (17, 23) inside inner (4, 0) inside
    // outer (10, 20) comes out at (17 − 10 − 4, 23 − 20 − 0) = (3, 3).
    outer->x = 10, outer->y = 20;
    inner->x = 4, inner->y = 0;
    ACTION_STRUCT* action = createAction();
    appendAction(&outer->actions, action);

    Written w(save(dir, m.elements));
    const std::vector<XmlElement> top = w.children("geometry");
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].name(), "group");
    EXPECT_EQ(attr(top[0], "x"), "10");
    EXPECT_EQ(attr(top[0], "y"), "20");
    EXPECT_EQ(attr(top[0], "render"), "true");
    const std::vector<XmlElement> members = Written::childrenOf(top[0]);
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].name(), "line");
    // The line (15, 25)–(30, 40) minus the outer (10, 20) gives (5, 5)–(20, 20).
    EXPECT_EQ(attr(members[0], "x1"), "5");
    EXPECT_EQ(attr(members[0], "y1"), "5");
    EXPECT_EQ(attr(members[0], "x2"), "20");
    EXPECT_EQ(attr(members[0], "y2"), "20");
    EXPECT_EQ(members[1].name(), "group");
    EXPECT_EQ(attr(members[1], "x"), "4");
    EXPECT_EQ(attr(members[1], "y"), "0");
    const std::vector<XmlElement> innerMembers = Written::childrenOf(members[1]);
    ASSERT_EQ(innerMembers.size(), 1u);
    EXPECT_EQ(attr(innerMembers[0], "x"), "3");
    EXPECT_EQ(attr(innerMembers[0], "y"), "3");
    // The group's actions follow its members.
    EXPECT_EQ(members[2].name(), "action");
}

TEST(XmlWriter, QuadrilateralsBecomeCentreSizeAndOrientation)
{
    // Each case gives four corners P0..P3 and the expected rect. The numbers fit a centre at the
    // midpoint of P1 and P3, a width of |P2 − P1| and a height of |P2 − P3|. The matrix holds (P2
    // − P1)/width, then (P2 − P3)/height, then a zero translation.
    const struct {
        float x[4], y[4];
        const char* cx;
        const char* cy;
        const char* width;
        const char* height;
        const char* matrix;
    } cases[] = {
        {{0, 0, 20, 20}, {0, 10, 10, 0}, "10", "5", "20", "10",
         "1.000000 0.000000 0.000000 1.000000 0.000000 0.000000"},
        // P1 = P2: a zero side counts as length 1 and stays a zero vector.
        {{0, 5, 5, 5}, {0, 5, 5, 0}, "5", "2.5", "1", "5", "0.000000 0.000000 0.000000 1.000000 0.000000 0.000000"},
        // Turned by 90 degrees.
        {{1, -1, -1, 1}, {-2, -2, 2, 2}, "0", "0", "4", "2",
         "0.000000 1.000000 -1.000000 0.000000 0.000000 0.000000"},
    };
    // Second case traced: height |(5, 5) − (5, 0)| = 5, and the centre is the midpoint of (5, 5)
    // and (5, 0), which is (5, 2.5).
    for (const auto& c : cases) {
        testfs::TempDir dir;
        Model m;
        ELEMENT_STRUCT* e = elementCreate(ELEMENT_SCISSOR);
        auto* s = static_cast<SCISSOR_STRUCT*>(e->typeRecord);
        std::memcpy(s->x, c.x, sizeof c.x);
        std::memcpy(s->y, c.y, sizeof c.y);
        elementAppend(e, &m.elements);
        Written w(save(dir, m.elements));
        const XmlElement r = w.children("geometry").at(0);
        EXPECT_EQ(r.name(), "rect");
        EXPECT_EQ(attr(r, "x"), c.cx);
        EXPECT_EQ(attr(r, "y"), c.cy);
        EXPECT_EQ(attr(r, "width"), c.width);
        EXPECT_EQ(attr(r, "height"), c.height);
        EXPECT_EQ(attr(r, "matrix"), c.matrix);
        // A scissor is saved as a rect with mask="true"; the plain rectangle in the next test
        // carries mask="false".
        EXPECT_EQ(attr(r, "mask"), "true");
    }
}

TEST(XmlWriter, ElementKindsAndTheirSwitches)
{
    testfs::TempDir dir;
    Model m;
    ELEMENT_STRUCT* circle = elementCreate(ELEMENT_CIRCLE);
    auto* c = static_cast<CIRCLE_STRUCT*>(circle->typeRecord);
    c->start = 0.0f;
    // 2π radians, expected back as 360 degrees; fill 0 is expected as fill="none".
    c->end = 6.2831855f;
    c->fill = 0;
    elementAppend(circle, &m.elements);
    rect(&m.elements, 0, 0, 1, 1);
    // The writer leaves a slider and its action out of the geometry, so seven elements give six
    // entries.
    elementAppend(elementCreate(ELEMENT_SLIDER), &m.elements);
    // The third element of the list, the slider, because appends go to the end.
    appendAction(&m.elements->next->next->actions, createAction());
    rect(&m.elements, 0, 0, 1, 1);
    for (int type : {ELEMENT_POLYLINE, ELEMENT_POLYGON}) {
        ELEMENT_STRUCT* p = elementCreate(type);
        // Both get stroke 0, but only the polygon is expected to write it as none.
        static_cast<POLY_STRUCT*>(p->typeRecord)->stroke = 0;
        elementAppend(p, &m.elements);
    }
    // A default arc, expected as an ellipse starting at 180.
    elementAppend(elementCreate(ELEMENT_ARC), &m.elements);

    Written w(save(dir, m.elements));
    const std::vector<XmlElement> g = w.children("geometry");
    ASSERT_EQ(g.size(), 6u);
    EXPECT_EQ(g[0].name(), "ellipse");
    EXPECT_EQ(attr(g[0], "start"), "0");
    EXPECT_EQ(attr(g[0], "end"), "360");
    EXPECT_EQ(attr(g[0], "fill"), "none");
    EXPECT_EQ(g[1].name(), "rect"); // the slider and its action left out between the two
    EXPECT_EQ(g[2].name(), "rect");
    EXPECT_EQ(attr(g[2], "mask"), "false");
    EXPECT_EQ(attr(g[2], "bitmap"), "<absent>");
    EXPECT_EQ(g[3].name(), "polyline");
    EXPECT_EQ(attr(g[3], "stroke"), "#ffffffff"); // a polyline keeps its colour
    EXPECT_EQ(attr(g[3], "fill"), "<absent>");
    EXPECT_EQ(g[4].name(), "polygon");
    EXPECT_EQ(attr(g[4], "stroke"), "none");
    // Present but empty: a polygon without points writes points="" rather than omitting it.
    EXPECT_EQ(attr(g[4], "points"), "");
    EXPECT_EQ(g[5].name(), "ellipse");
    EXPECT_EQ(attr(g[5], "start"), "180");
}

TEST(XmlWriter, ActionsWriteTheFieldsOfTheirKind)
{
    testfs::TempDir dir;
    Model m;
    ELEMENT_STRUCT* e = rect(&m.elements, 0, 0, 1, 1);
    // Appends an action of the given kind to the one rectangle in call order, so actions[i] below
    // matches the i-th call.
    const auto add = [&](int kind) {
        ACTION_STRUCT* a = createAction();
        a->type = kind;
        appendAction(&e->actions, a);
        return a;
    };
    ACTION_STRUCT* byValue = add(ACTION_VISIBLE);
    byValue->noThreshold = 1;
    byValue->visibleValue = 3;
    add(ACTION_LINE_STYLE);
    add(ACTION_MOUSE)->mouseButton = 5;
    // A filter of 3 is expected to appear nowhere as a filter attribute; this action's action-para
    // gets filter-time 1 instead.
    add(ACTION_SCALE_X)->filter = 3;
    ACTION_STRUCT* colours = add(ACTION_FILL_COLOR);
    colours->noThreshold = 1;
    // Three colour thresholds at 0, 10 and 20 with red 0, 0.5 and 1. The middle one is read back
    // as x 10 and #7f0000ff, since 0.5 × 255 = 127.5 shows as 7f.
    for (int i = 0; i < 3; ++i) {
        TH_STRUCT* th = createTh();
        th->low = float(i * 10);
        th->r = 0.5f * float(i);
        th->g = th->b = 0.0f;
        appendTh(&colours->thColor.list, th);
    }
    add(ACTION_VISIBLE)->noThreshold = 2;

    Written w(save(dir, m.elements));
    const std::vector<XmlElement> actions = Written::childrenOf(w.children("geometry").at(0));
    ASSERT_EQ(actions.size(), 6u);
    // Lists attribute names in document order, so each check fixes which attributes exist and
    // their order.
    const auto names = [](const XmlElement& a) {
        std::string all;
        for (const TiXmlAttribute* at = a.data()->FirstAttribute(); at; at = at->Next())
            all += std::string(at->Name()) + " ";
        return all;
    };
    EXPECT_EQ(names(actions[0]), "name type usethr visible-value ");
    EXPECT_EQ(attr(actions[0], "usethr"), "false");
    EXPECT_EQ(attr(actions[0], "visible-value"), "3");
    // A line-style action writes nothing but its name.
    EXPECT_EQ(names(actions[1]), "name ");
    EXPECT_EQ(names(actions[2]),
              "name type mouse-action mouse-mode mouse-loop mouse-inc mouse-min mouse-max mouse-hidden-active ");
    EXPECT_EQ(names(actions[3]), "name type axis ");
    EXPECT_EQ(names(actions[4]), "name type usethr ");
    EXPECT_EQ(attr(actions[4], "usethr"), "true");
    EXPECT_EQ(names(actions[5]), "name type ");

    // Every action binds its variable after its thresholds.
    for (const XmlElement& a : actions) {
        const std::vector<XmlElement> children = Written::childrenOf(a);
        ASSERT_FALSE(children.empty());
        EXPECT_EQ(children.back().name(), "action-para");
    }
    EXPECT_EQ(attr(Written::childrenOf(actions[3]).at(0), "filter"), "<absent>");
    EXPECT_EQ(attr(Written::childrenOf(actions[3]).at(0), "filter-time"), "1");
    // The fill action's first child holds its three thresholds.
    const std::vector<XmlElement> threshold = Written::childrenOf(Written::childrenOf(actions[4]).at(0));
    ASSERT_EQ(threshold.size(), 3u);
    EXPECT_EQ(attr(threshold[1], "x"), "10");
    EXPECT_EQ(attr(threshold[1], "value"), "#7f0000ff");
}

TEST(XmlWriter, PythonAndXmllintAcceptTheRichModel)
{
    testfs::TempDir dir;
    Model m;
    // The rich model fills both the elements and the sources, including an image.
    xmltest::buildRichModel(m);
    const std::string path = save(dir, m.elements, m.sources);

    int status = 0;
    // xmllint --noout prints nothing and exits 0 for a well-formed file; stderr is merged so any
    // complaint shows up in the comparison.
    EXPECT_EQ(testcmd::run("xmllint --noout " + testcmd::quoted(path) + " 2>&1", status), "");
    EXPECT_EQ(status, 0);

    // The picture's bitmap id, from the model the writer numbered.
    int bitmapId = 0;
    for (const ELEMENT_STRUCT* e : xmltest::flatten(m.elements))
        if (e->type == ELEMENT_IMAGE)
            bitmapId = static_cast<const IMAGE_STRUCT*>(e->typeRecord)->bitmapId;
    ASSERT_GT(bitmapId, 0);
    // The expected pixels as two lowercase hex digits per byte, handed to the Python check as
    // id=hex after the path.
    std::string hex;
    for (unsigned char byte : xmltest::picturePixels()) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", byte);
        hex += two;
    }
    const std::string oracle = testpaths::sourceDir() + "/panora/tests/files/xml_view_oracle.py";
    // The test expects the script to print ok and exit 0.
    EXPECT_EQ(testcmd::runPython(oracle, testcmd::quoted(path) + " " + std::to_string(bitmapId) + "=" + hex, status),
              "ok\n");
    EXPECT_EQ(status, 0);
}

TEST(XmlWriter, DataSourcesWriteEveryParameterSlot)
{
    testfs::TempDir dir;
    Model m;
    xmltest::buildRichModel(m);
    // Only the sources are saved here, with no elements.
    Written w(save(dir, nullptr, m.sources));
    const std::vector<XmlElement> sources = w.children("data");
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(attr(sources[0], "name"), "DatasourceName");
    EXPECT_EQ(attr(sources[0], "id"), "5");
    EXPECT_EQ(attr(sources[0], "nr-data-para"), "2");
    EXPECT_EQ(attr(sources[0], "nr-var-para"), "3");
    const std::vector<XmlElement> children = Written::childrenOf(sources[0]);
    ASSERT_EQ(children.size(), 4u);
    // Markup characters in a parameter must come back unchanged after escaping and parsing.
    EXPECT_EQ(attr(children[1], "svalue"), "port <&>");
    EXPECT_EQ(attr(children[1], "ivalue"), "-1");
    EXPECT_EQ(children[2].name(), "datasource-var");
    EXPECT_EQ(attr(children[2], "name"), "Rpm");
    EXPECT_EQ(attr(children[2], "default"), "0.5");
    EXPECT_EQ(Written::childrenOf(children[2]).size(), 3u);
    EXPECT_EQ(Written::childrenOf(children[3]).size(), 3u);
    EXPECT_EQ(Written::childrenOf(sources[1]).size(), 1u);
}

TEST(XmlWriter, UnwritableFilesGiveMinusOne)
{
    Model m;
    xmltest::buildRichModel(m);
    XmlViewPage page;
    // Writes to /dev/full fail with no space left, the missing folder fails the open, and a null
    // path is refused; each must give -1, here with a default page.
    EXPECT_EQ(saveViewXml("/dev/full", m.elements, m.sources, page), -1);
    EXPECT_EQ(saveViewXml("/nonexistent-folder/view.xml", m.elements, m.sources, page), -1);
    EXPECT_EQ(saveViewXml(nullptr, m.elements, m.sources, page), -1);
}

// A save is whole or not at all: a disk that fills up, whether the document
// fits in one buffer or takes many, or a FIFO or a device at the path, give
// -1 without a word; an old file stays as it was, nothing beside it, and
// the FIFO is not opened.
TEST(XmlWriter, AFailedSaveKeepsTheOldFile)
{
    testfs::TempDir dir;
    const std::string target = (dir.path() / "view.xml").string();
    const std::string fifo = (dir.path() / "pipe.xml").string();
    // A FIFO in the temp folder; opening it for writing blocks while no reader is present, so a
    // save that opened it would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string old = "<?xml version=\"1.0\" ?>\n<Plexa2D/>\n";
    // With fills set, the save runs under a file size limit 100 bytes below the full document so
    // the write fails late; otherwise the path itself must be refused.
    const struct Case {
        const char* what;
        int rects;
        std::string path;
        bool fills;
    } cases[] = {
        {"one buffer", 1, target, true},
        {"many buffers", 1000, target, true},
        {"a FIFO", 1, fifo, false},
        {"a device", 1, "/dev/full", false},
    };
    for (const Case& c : cases) {
        Model m;
        for (int i = 0; i < c.rects; ++i)
            rect(&m.elements, static_cast<float>(i), 0, static_cast<float>(i + 10), 10);
        // A first, successful save measures the document so the limit can be set just under it.
        ASSERT_EQ(saveFileXml(target.c_str(), m.elements, m.sources, nullptr), 0) << c.what;
        const std::size_t size = xmltest::readFile(target).size();
        // The target is then overwritten with old content that the failed save must leave
        // untouched.
        dir.write("view.xml", old);

        int result = 0;
        // Both streams are captured to check that the failure is silent.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const bool returned = testfs::returnsWithoutWriter(fifo, [&] {
            std::unique_ptr<testfs::FileSizeLimit> limit;
            if (c.fills)
                limit = std::make_unique<testfs::FileSizeLimit>(size - 100);
            result = saveFileXml(c.path.c_str(), m.elements, m.sources, nullptr);
        });
        const std::string said = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        ASSERT_TRUE(returned) << c.what;
        EXPECT_EQ(result, -1) << c.what << ": " << size << " bytes";
        EXPECT_EQ(said, "") << c.what;
        EXPECT_EQ(xmltest::readFile(target), old) << c.what;
        // Only the FIFO and the target remain, so no temporary or partial file is left beside
        // them.
        EXPECT_EQ(testfs::namesIn(dir.path()), (std::vector<std::string>{"pipe.xml", "view.xml"})) << c.what;
    }
}
