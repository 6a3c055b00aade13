// The XML view file reader: written models come back, small hand-written
// documents give the model the format promises, and hostile ones are
// refused or read within their fields.
#include "files/viewFileXml.h"

#include "ModelTestSupport.h"
#include "XmlModelFixture.h"

#include "elements/button.h"
#include "elements/circle.h"
#include "elements/coord.h"
#include "elements/graph.h"
#include "elements/image.h"
#include "elements/line.h"
#include "elements/poly.h"
#include "elements/rect.h"
#include "elements/text.h"
#include "elements/texture.h"
#include "util/Base64.h"
#include "util/log.h"
#include "util/stipple.h"

#include "CommaLocale.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using xmltest::Model;

// Writes m with a fixed page (640 by 480, green channel 0.5) and expects saveViewXml to return 0.
// The reading tests compare against these page values; the green 0.5 comes back as 127/255.
std::string saveModel(const testfs::TempDir& dir, const Model& m, const char* name = "view.xml")
{
    const std::string path = (dir.path() / name).string();
    XmlViewPage page;
    page.width = 640.0f;
    page.height = 480.0f;
    page.color[1] = 0.5f;
    EXPECT_EQ(saveViewXml(path.c_str(), m.elements, m.sources, page), 0);
    return path;
}

// Reads a document text; the elements and sources land in `m`.
int readText(Model& m, const std::string& text, XmlViewPage* page = nullptr)
{
    // Each call gets a fresh temporary directory, so documents from different cases or loops never
    // share a file.
    testfs::TempDir dir;
    const std::string path = dir.write("doc.xml", text).string();
    // loadViewXml is always handed a page. When the caller asks for none, this local page takes
    // the values. The null last argument means no flag reports whether a page was found.
    XmlViewPage ignored;
    return loadViewXml(path.c_str(), &m.elements, &m.sources, page ? page : &ignored, nullptr);
}

// Builds a Plexa2D root holding the data, definition and geometry parts in that order. Order
// matters: DefinitionBlocksServeTheGeometryAfterThem shows that ids defined in a definition block
// only serve geometry read after it.
std::string document(const std::string& definitions, const std::string& geometry, const std::string& data = "")
{
    return "<?xml version=\"1.0\" ?><Plexa2D version=\"3.4\"><data>" + data + "</data><definition>" + definitions +
           "</definition><geometry>" + geometry + "</geometry></Plexa2D>";
}

// Casts the element's type record to the requested record type without checking the element's
// type. Asking for the wrong record type is the caller's error. A null element gives null.
template <class Record>
Record* recordOf(const ELEMENT_STRUCT* e)
{
    return static_cast<Record*>(e ? e->typeRecord : nullptr);
}

std::string base64Of(const std::vector<unsigned char>& bytes)
{
    Base64 base64;
    // The buffer is sized by getSize plus one byte. It is then cut to the length encode returns,
    // so the attribute text carries no trailing nuls.
    std::string text(static_cast<std::size_t>(base64.getSize(int(bytes.size()))) + 1, '\0');
    text.resize(static_cast<std::size_t>(base64.encode(bytes.data(), &text[0], int(bytes.size()), 0)));
    return text;
}

std::vector<unsigned char> zlibOf(const std::vector<unsigned char>& bytes)
{
    // compressBound gives the worst-case size. compress replaces size with the bytes actually
    // written, and resize trims the vector to them.
    uLongf size = compressBound(bytes.size());
    std::vector<unsigned char> packed(size);
    EXPECT_EQ(compress(packed.data(), &size, bytes.data(), bytes.size()), Z_OK);
    packed.resize(size);
    return packed;
}

int elementCount(const ELEMENT_STRUCT* first)
{
    // Counts every element that flatten reaches. The nesting test expects 65 for 64 groups around
    // one line, so group members are counted too.
    return int(xmltest::flatten(first).size());
}

} // namespace

TEST(XmlReader, AWrittenModelComesBack)
{
    testfs::TempDir dir;
    Model written;
    xmltest::buildRichModel(written);
    const std::string path = saveModel(dir, written);

    // The read list already holds a line. The loaded elements must be appended after it, not
    // replace it.
    Model read;
    // Entries already in the lists stay in front.
    ELEMENT_STRUCT* before = elementCreate(ELEMENT_LINE);
    elementAppend(before, &read.elements);
    XmlViewPage page;
    bool pageRead = false;
    // pageRead is passed so the reader can report that the document carried page values; the test
    // expects it set.
    ASSERT_EQ(loadViewXml(path.c_str(), &read.elements, &read.sources, &page, &pageRead), 0);
    EXPECT_TRUE(pageRead);
    EXPECT_EQ(page.width, 640.0f);
    EXPECT_EQ(page.height, 480.0f);
    // saveModel wrote a green of 0.5. Reading gives 127/255, not 0.5, so the channel travels as a
    // byte value of 127.
    EXPECT_NEAR(page.color[1], 127.0 / 255.0, 1e-6);
    // The head of the list is still the line created before the load; everything read hangs from
    // before->next.
    ASSERT_EQ(read.elements, before);
    xmltest::expectSameAsWritten(written.elements, before->next);
    xmltest::expectSameSources(written.sources, read.sources);
}

TEST(XmlReader, WriteReadWriteIsStableFromTheFirstRewrite)
{
    testfs::TempDir dir;
    Model written;
    xmltest::buildRichModel(written);
    // Only the first save comes from the built model. Each round then reads view.xml and
    // overwrites it with a new save, so every round reads the previous round's output.
    const std::string first = xmltest::readFile(saveModel(dir, written));
    std::string previous;
    for (int round = 0; round < 2; ++round) {
        Model m;
        // Both page arguments are null here, and the load is still expected to succeed.
        ASSERT_EQ(loadViewXml((dir.path() / "view.xml").string().c_str(), &m.elements, &m.sources, nullptr, nullptr),
                  0);
        const std::string again = xmltest::readFile(saveModel(dir, m));
        // Round 0's output is only kept. Round 1 must reproduce it byte for byte, so output is
        // required to be stable from the first rewrite on, not from the original save.
        if (round == 1) {
            EXPECT_EQ(again, previous);
        }
        previous = again;
    }
    EXPECT_FALSE(first.empty());
}

TEST(XmlReader, ActionKindsAndBindings)
{
    Model m;
    ASSERT_EQ(readText(m, document("", "<line name='l'>"
                                       "<action type='graph'><action-para id='y' a0='1' filter='pt1'/>"
                                       "<action-para id='x' a1='7' filter='bogus' filter-time='0.5'/></action>"
                                       "<action type='rotate' cg='leftLower' usethr='true'/>"
                                       "<action type='translate' translate-type='polyline' axis='q'/>"
                                       "<action type='translate' translate-type='normal'/>"
                                       "<action type='scale' axis='xy'/>"
                                       "<action type='fill' fill-direction='left'/>"
                                       "<action type='nonsense'/>"
                                       "<action type='mouse' mouse-button='right' mouse-action='rotate'"
                                       " mouse-mode='inc' mouse-loop='true' mouse-inc='2.5'/>"
                                       "<action type='mouse' mouse-button='middle'/>"
                                       "</line>")),
              0);
    // The expected codes below pair with the actions in document order. The two action-para
    // children are not actions, while the unknown type 'nonsense' still yields one, giving nine.
    ASSERT_NE(m.elements, nullptr);
    std::vector<ACTION_STRUCT*> a;
    for (ACTION_STRUCT* action = m.elements->actions; action; action = action->next)
        a.push_back(action);
    ASSERT_EQ(a.size(), 9u);
    const int kinds[] = {6, 5, 11, 0, 16, 20, 0, 22, 22};
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i]->type, kinds[i]) << i;
        // Ids count from 0 in document order within the element.
        EXPECT_EQ(a[i]->id, int(i));
    }
    // The graph action's two action-para children bind two variables: the one with id 'y' fills
    // the first name and scale, the one with id 'x' the second.
    EXPECT_STREQ(a[0]->varName, "y");
    EXPECT_STREQ(a[0]->varName2, "x");
    EXPECT_EQ(a[0]->scale.a0, 1.0f);
    EXPECT_EQ(a[0]->scale2.a1, 7.0f);
    EXPECT_EQ(a[0]->filter, FILTER_PT1); // the second's unknown filter keeps it
    EXPECT_EQ(a[0]->filterTime, 0.5f);
    // A graph action without usethr expects noThreshold 1, while the rotate action with
    // usethr='true' expects 0.
    EXPECT_EQ(a[0]->noThreshold, 1);
    EXPECT_EQ(a[1]->pivot, PIVOT_LEFT_LOWER);
    EXPECT_EQ(a[1]->noThreshold, 0);
    EXPECT_EQ(a[1]->filterTime, 1.0f); // no action-para: the record's default
    // A scale action that names no cg gets the centre pivot.
    EXPECT_EQ(a[4]->pivot, PIVOT_CENTER);
    EXPECT_EQ(a[7]->mouseButton, MOUSE_BUTTON_RIGHT);
    EXPECT_EQ(a[7]->mouseAction, MOUSE_ROTATE);
    EXPECT_EQ(a[7]->mouseMode, MOUSE_MODE_INC);
    // mouse-loop='true' clears mouseNoLoop. The attribute-less mouse action that follows expects
    // mouseNoLoop 1, button 0 and zeroed limits.
    EXPECT_EQ(a[7]->mouseNoLoop, 0);
    EXPECT_EQ(a[7]->mouseInc, 2.5f);
    EXPECT_EQ(a[8]->mouseButton, 0);
    EXPECT_EQ(a[8]->mouseNoLoop, 1);
    EXPECT_EQ(a[8]->mouseMax, 0.0f);
    EXPECT_EQ(a[8]->mouseHiddenActive, 0);
}

TEST(XmlReader, ThresholdBandsChainTheirBounds)
{
    Model m;
    ASSERT_EQ(readText(m, document("<stroke id='4' factor='1' data='0xaaaa'/>",
                                   "<line name='l'><action type='stroke-style'>"
                                   "<threshold type='linestyle' min='0' max='90'>"
                                   "<threshold-value x='0' value='4'/><threshold-value x='30' value='8'/>"
                                   "<threshold-value x='60' value='4'/></threshold>"
                                   "<threshold type='color' min='1' max='2'><threshold-value x='1' value='#ff8000ff'/>"
                                   "</threshold><threshold type='wrong'><threshold-value x='5'/></threshold>"
                                   "<threshold type='blink' max='9'><threshold-value x='0' value='2.9'/></threshold>"
                                   "</action></line>")),
              0);
    ACTION_STRUCT* a = m.elements->actions;
    std::vector<TH_STRUCT*> bands;
    // Each band's upper bound is the next band's x, and the last band takes the threshold's max.
    // Here the x values 0, 30, 60 with max 90 give highs of 30, 60 and 90.
    for (TH_STRUCT* th = a->thLineStyle.list; th; th = th->next)
        bands.push_back(th);
    ASSERT_EQ(bands.size(), 3u);
    EXPECT_EQ(bands[0]->high, 30.0f);
    EXPECT_EQ(bands[1]->high, 60.0f);
    EXPECT_EQ(bands[2]->high, 90.0f);
    // Stroke 4 (pattern 0xaaaa, factor 1) resolves to built-in style 1. The band keeps the
    // stroke's pattern and id as well.
    EXPECT_EQ(bands[0]->value, 1);
    EXPECT_EQ(bands[0]->stipplePattern, 0xAAAA);
    EXPECT_EQ(bands[0]->strokeStyleId, 4);
    EXPECT_EQ(bands[1]->value, 100); // an undefined stroke
    EXPECT_EQ(bands[1]->stippleFactor, 0);
    ASSERT_NE(a->thColor.list, nullptr);
    // The colour '#ff8000ff' has a green byte of 0x80, read as 128/255.
    EXPECT_FLOAT_EQ(a->thColor.list->g, 128.0f / 255.0f);
    EXPECT_EQ(a->thColor.max, 2.0f);
    // The blink band's value '2.9' is stored as the integer 2, cutting off the fraction.
    ASSERT_NE(a->thBlink.list, nullptr);
    EXPECT_EQ(a->thBlink.list->value, 2);
    // The band of type 'wrong' lands in no list checked here, and the visible list stays empty.
    EXPECT_EQ(a->thVisible.list, nullptr);
}

TEST(XmlReader, StrokesAndPatternsResolveToBuiltInStyles)
{
    std::vector<unsigned char> solid(128, 0xFF), other(128, 0x5A);
    // These are built-in pattern 17's 128 bytes, so fill 6 is expected to resolve to pattern
    // number 17.
    const std::vector<unsigned char> seventeen(getPattern(17), getPattern(17) + 128);
    const std::string defs = "<stroke id='1' factor='1' data='0x0c0f'/><stroke id='2' factor='3' data='0xffff'/>"
                             "<stroke id='3' factor='1' data='0xffff'/><stroke id='4' factor='70000' data='0x1ffff'/>"
                             "<pattern id='5' data='" + base64Of(solid) + "'/><pattern id='6' data='" +
                             base64Of(seventeen) + "'/><pattern id='7' data='" + base64Of(other) + "'/>";
    // Each case gives the stroke and fill ids used, then the style, factor, stipple and pattern
    // number expected, plus the pattern bytes expected. Style 100 means no built-in stroke
    // matched. Id 0 refers to nothing, leaving style and pattern 100 with zero bits. Stroke 4's
    // factor 70000 becomes 70000 - 65536 = 4464, and its data 0x1ffff becomes 0xFFFF.
    const struct {
        int strokeId, fillId;
        int style, factor, pattern;
        int number;
        const std::vector<unsigned char>* bits;
    } cases[] = {
        {1, 5, 9, 1, 0x0C0F, 0, &solid},      {2, 6, 100, 3, 0xFFFF, 17, &seventeen},
        {3, 7, 0, 1, 0xFFFF, 100, &other},    {0, 0, 100, 0, 0, 100, nullptr},
        {4, 5, 100, 4464, 0xFFFF, 0, &solid}, // the factor's upper bits are dropped, not overflowed
    };
    // Each case reads its own model, so one case's resolved styles cannot leak into the next.
    for (const auto& c : cases) {
        Model m;
        ASSERT_EQ(readText(m, document(defs, "<polygon stroke-style='" + std::to_string(c.strokeId) +
                                                 "' fill-style='" + std::to_string(c.fillId) + "' points='0 0 1 1'/>")),
                  0);
        auto* p = recordOf<POLY_STRUCT>(m.elements);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->lineStyle, c.style) << c.strokeId;
        EXPECT_EQ(p->stippleFactor, c.factor) << c.strokeId;
        EXPECT_EQ(p->stipplePattern, c.pattern) << c.strokeId;
        EXPECT_EQ(p->strokeStyleId, c.strokeId);
        EXPECT_EQ(p->pattern, c.number) << c.fillId;
        const std::vector<unsigned char> zero(128, 0);
        // Whether or not a fill matched a built-in pattern, its 128 bytes are copied. With no fill
        // at all, they stay zero.
        EXPECT_EQ(std::memcmp(p->patternBits, c.bits ? c.bits->data() : zero.data(), 128), 0) << c.fillId;
    }
}

TEST(XmlReader, DefinitionBlocksServeTheGeometryAfterThem)
{
    Model m;
    // The root is named Other, not Plexa2D, and the document is still read. The editor and unknown
    // children are passed over. Each geometry block uses the definitions read before it.
    const std::string text =
        "<Other><geometry><line stroke-style='1' font='9'/></geometry>"
        "<definition><stroke id='1' factor='1' data='0xaaaa'/><font id='9' family='Courier' size='11' bold='true'/>"
        "</definition><geometry><line stroke-style='1'/><text font='9'/></geometry>"
        "<definition><stroke id='1' factor='1' data='0xcccc'/></definition>"
        "<editor/><unknown/><geometry><line stroke-style='1'/><text font='9'/></geometry></Other>";
    ASSERT_EQ(readText(m, text), 0);
    const std::vector<const ELEMENT_STRUCT*> all = xmltest::flatten(m.elements);
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(recordOf<LINE_STRUCT>(all[0])->lineStyle, 100); // before any definition
    EXPECT_EQ(recordOf<LINE_STRUCT>(all[1])->lineStyle, 1);
    // The second block redefines stroke 1 as 0xcccc with factor 1, which resolves to style 2. The
    // line read before that block keeps style 1.
    EXPECT_EQ(recordOf<LINE_STRUCT>(all[3])->lineStyle, 2); // the later block replaced stroke 1
    for (int i : {2, 4}) {
        auto* t = recordOf<TEXT_STRUCT>(all[i]);
        // The font defined in the first block still serves the text in the last geometry block,
        // since the later definition block does not mention fonts.
        EXPECT_STREQ(t->fontFamily, "Courier"); // fonts stay known
        EXPECT_EQ(t->fontSize, 11);
        EXPECT_EQ(t->fontStyle, 2);
        // size stays 30 while fontSize is 11. A text's size field is not taken from its font.
        EXPECT_EQ(t->size, 30);
    }
}

TEST(XmlReader, FontsOfTextsAndGraphs)
{
    Model m;
    ASSERT_EQ(readText(m, document("<font id='3' type='truetype' family='Arial' size='20' bold='true' italic='true'"
                                   " underline='true'/>",
                                   "<text font='3' text='Hi'/><graph font='3'/><text font='4'/>")),
              0);
    auto* text = recordOf<TEXT_STRUCT>(m.elements);
    // Bold plus italic gives a text a fontStyle of 6, with underline in its own flag. The graph
    // with the same font expects 7.
    EXPECT_EQ(text->fontStyle, 6);
    EXPECT_EQ(text->size, 30);
    EXPECT_EQ(text->fontUnderline, 1);
    EXPECT_EQ(text->fontId, 3);
    auto* graph = recordOf<GRAPH_STRUCT>(m.elements->next);
    EXPECT_EQ(graph->fontStyle, 7);
    EXPECT_EQ(graph->fontSize, 20);
    // An unknown font id leaves the created font fields.
    auto* plain = recordOf<TEXT_STRUCT>(m.elements->next->next);
    EXPECT_STREQ(plain->fontFamily, "Arial");
    EXPECT_EQ(plain->fontStyle, 1);
}

TEST(XmlReader, GroupsAddTheirOffsetAndOwnTheirMembers)
{
    Model m;
    ASSERT_EQ(readText(m, document("", "<group x='100' y='0'><group x='10' y='20'>"
                                       "<line x1='0' y1='0' x2='1' y2='1'/><action type='visible'/></group>"
                                       "</group><line x1='0' y1='0' x2='1' y2='1'/>")),
              0);
    ELEMENT_STRUCT* outer = m.elements;
    ASSERT_EQ(outer->type, ELEMENT_GROUP);
    // The inner group is the outer group's first child, and each member's parent points back to
    // its group.
    ELEMENT_STRUCT* inner = outer->children;
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->parent, outer);
    ELEMENT_STRUCT* line = inner->children;
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->parent, inner);
    auto* l = recordOf<LINE_STRUCT>(line);
    // Offsets add up through the nesting: x1 is 0 + 10 + 100 = 110 and y1 is 0 + 20 + 0 = 20; the
    // second point shifts the same way.
    EXPECT_EQ(l->x1, 110.0f);
    EXPECT_EQ(l->y1, 20.0f);
    EXPECT_EQ(l->x2, 111.0f);
    EXPECT_EQ(l->y2, 21.0f);
    // An action inside a group belongs to that group, not to the line before it.
    EXPECT_NE(inner->actions, nullptr);
    EXPECT_EQ(line->next, nullptr); // the action is no member
    // The offset is gone after the group.
    EXPECT_EQ(recordOf<LINE_STRUCT>(outer->next)->x1, 0.0f);
}

TEST(XmlReader, RectanglesPicturesAndClips)
{
    Model m;
    // stdout is captured because a missing image id is reported there rather than in the log.
    testing::internal::CaptureStdout();
    ASSERT_EQ(readText(m, document("", "<rect x='0' y='0' width='4' height='2' matrix='0 1 -1 0 0 0'/>"
                                       "<rect mask='true' bitmap='3' width='2' height='2'/>"
                                       "<rect bitmap='0' stroke='none' fill='#00ff0080'/>"
                                       "<rect bitmap='12' width='2' height='2'/>"
                                       "<button x='5' y='5' width='10' height='10' state='3' stroke-width='2.5'/>")),
              0);
    std::fflush(stdout);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Load: could not find image id 12\n"), std::string::npos) << printed;
    const std::vector<const ELEMENT_STRUCT*> all = xmltest::flatten(m.elements);
    ASSERT_EQ(all.size(), 5u);
    // The matrix turns the 4-by-2 rectangle. Its corners are expected, within 1e-6, at the points
    // listed in xs and ys.
    auto* turned = recordOf<RECT_STRUCT>(all[0]);
    ASSERT_EQ(all[0]->type, ELEMENT_RECT);
    const float xs[4] = {1, -1, -1, 1}, ys[4] = {-2, -2, 2, 2};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(turned->x[k], xs[k], 1e-6) << k;
        EXPECT_NEAR(turned->y[k], ys[k], 1e-6) << k;
    }
    // mask='true' makes a scissor element, not a rectangle.
    EXPECT_EQ(all[1]->type, ELEMENT_SCISSOR);
    EXPECT_EQ(all[2]->type, ELEMENT_RECT);
    // bitmap='0' still reads as a plain rectangle. stroke='none' clears stroke, and the fill's
    // alpha byte 0x80 gives 128/255.
    auto* plain = recordOf<RECT_STRUCT>(all[2]);
    EXPECT_EQ(plain->stroke, 0);
    EXPECT_EQ(plain->fill, 1);
    EXPECT_FLOAT_EQ(plain->fillColor[3], 128.0f / 255.0f);
    // An unknown bitmap id still yields an image element, but one without a texture.
    EXPECT_EQ(all[3]->type, ELEMENT_IMAGE);
    EXPECT_EQ(txRecord(recordOf<IMAGE_STRUCT>(all[3])->texture), nullptr);
    auto* button = recordOf<BUTTON_STRUCT>(all[4]);
    // A button's state goes to pressed and its stroke-width to bevel.
    EXPECT_EQ(button->pressed, 3);
    EXPECT_EQ(button->bevel, 2.5f);
    EXPECT_EQ(button->x[0], 0.0f);
    EXPECT_EQ(button->y[2], 10.0f);
}

TEST(XmlReader, PointsPathsCirclesAndUnknownNames)
{
    Model m;
    ASSERT_EQ(readText(m, document("", "<polyline points=''/><polyline points='1 2 3'/>"
                                       "<polygon points=' 1\t2\n3 4 x 5 6'/>"
                                       "<path name='p' path='M 0 0 L 10 0 L 10 10 Z M 20 0 L 30 0 L 20 0.0005'"
                                       " fill='#ff0000ff'><action type='blink'/></path>"
                                       "<path name='q' path='M 0 0 L 5 0 L 0 0.002' fill='#ff0000ff'/>"
                                       "<circle r='5'/><ellipse rx='3' start='90'/><slider/><path path=''/>")),
              0);
    const std::vector<const ELEMENT_STRUCT*> all = xmltest::flatten(m.elements);
    ASSERT_EQ(all.size(), 8u);
    const auto count = [](const ELEMENT_STRUCT* e) {
        int n = 0;
        for (const COORD_STRUCT* c = recordOf<POLY_STRUCT>(e)->points; c; c = c->next)
            ++n;
        return n;
    };
    // An empty points text gives no point. '1 2 3' gives one point, with the odd trailing number
    // dropped.
    EXPECT_EQ(count(all[0]), 0);
    EXPECT_EQ(count(all[1]), 1);
    EXPECT_EQ(recordOf<POLY_STRUCT>(all[1])->points->y, 2.0f);
    // Tabs and newlines separate numbers as spaces do.
    EXPECT_EQ(count(all[2]), 2); // reading stops at the first text that is no number
    EXPECT_EQ(recordOf<POLY_STRUCT>(all[2])->points->next->x, 3.0f);
    // Point ids count from 0, so the second point has id 1.
    EXPECT_EQ(recordOf<POLY_STRUCT>(all[2])->points->next->id, 1);
    // Two closed sub-paths: two polygons of one name, the actions on the second.
    EXPECT_EQ(all[3]->type, ELEMENT_POLYGON);
    EXPECT_EQ(all[4]->type, ELEMENT_POLYGON);
    EXPECT_STREQ(all[4]->name, "p");
    EXPECT_EQ(all[3]->actions, nullptr);
    ASSERT_NE(all[4]->actions, nullptr);
    EXPECT_EQ(all[4]->actions->type, ACTION_BLINK);
    EXPECT_EQ(recordOf<POLY_STRUCT>(all[3])->fill, 1);
    EXPECT_EQ(all[5]->type, ELEMENT_POLYLINE);
    EXPECT_EQ(recordOf<POLY_STRUCT>(all[5])->fill, 0);
    // The flattened list holds eight elements, because slider and the empty path produce none. A
    // circle's r sets both rx and ry.
    auto* circle = recordOf<CIRCLE_STRUCT>(all[6]);
    EXPECT_EQ(circle->rx, 5.0f);
    EXPECT_EQ(circle->ry, 5.0f);
    auto* ellipse = recordOf<CIRCLE_STRUCT>(all[7]);
    // An ellipse without ry keeps 0. Its start of 90 degrees is stored in radians, 90 times
    // 0.017453292.
    EXPECT_EQ(ellipse->ry, 0.0f);
    EXPECT_FLOAT_EQ(ellipse->start, float(90 * 0.017453292));

    XmlDocument doc;
    testfs::TempDir dir;
    ASSERT_TRUE(doc.read(dir.write("s.xml", "<slider><action type='text'/></slider>").string()));
    XmlElement slider = doc.root();
    ELEMENT_STRUCT* list = nullptr;
    // Loaded on its own, a slider root returns null and appends nothing to the list, even though
    // it carries an action.
    EXPECT_EQ(elementLoadXml(slider, &list), nullptr);
    EXPECT_EQ(list, nullptr);
}

TEST(XmlReader, FilesThatCannotBeReadLeaveTheListsAlone)
{
    testfs::TempDir dir;
    // missing.xml is never written. The others are written as given: empty, cut off before the
    // line closes, or a declaration with only a comment and no root.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"missing.xml", ""}, {"broken.xml", "<Plexa2D><geometry><line></Plexa2D>"}, {"empty.xml", ""},
        {"noroot.xml", "<?xml version=\"1.0\" ?><!-- nothing -->"},
    };
    for (const auto& c : cases) {
        Model m;
        ELEMENT_STRUCT* kept = elementCreate(ELEMENT_LINE);
        elementAppend(kept, &m.elements);
        const std::string path = std::string(c.name) == "missing.xml" ? (dir.path() / c.name).string()
                                                                       : dir.write(c.name, c.text).string();
        // Clears the log so that only this load's message is compared.
        modeltest::takeLog();
        XmlViewPage page;
        page.width = 7.0f;
        // Each unreadable file returns -1 and logs exactly one 'cannot read' line. The existing
        // line, the sources and the page width of 7 stay as they were.
        EXPECT_EQ(loadViewXml(path.c_str(), &m.elements, &m.sources, &page, nullptr), -1) << c.name;
        const std::string log = modeltest::takeLog();
        EXPECT_EQ(log, "loadFileXml: cannot read " + path + "\n") << c.name;
        EXPECT_EQ(m.elements, kept);
        EXPECT_EQ(kept->next, nullptr);
        EXPECT_EQ(m.sources, nullptr);
        EXPECT_EQ(page.width, 7.0f);
    }
}

TEST(XmlReader, GroupsNestMostSixtyFourDeep)
{
    // The deepest line carries an action with a band: the document is as
    // deep as a file with 64 groups can be.
    const auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<group x='1'>";
        // Only a document within the limit gets the line with an action and a band. The deepest
        // accepted document thus holds everything 64 groups of nesting allow.
        text += depth <= kMaxGroupDepth ? "<line><action type='stroke-color'><threshold type='color'>"
                                          "<threshold-value x='1'/></threshold></action></line>"
                                        : "<line/>";
        for (int i = 0; i < depth; ++i)
            text += "</group>";
        return document("", text, "<datasource id='1'/>");
    };
    {
        Model m;
        ASSERT_EQ(readText(m, nested(kMaxGroupDepth)), 0);
        // 64 groups plus the line give 65 elements. Each group's x='1' adds up, putting the line's
        // x1 at 64.
        EXPECT_EQ(elementCount(m.elements), kMaxGroupDepth + 1);
        const std::vector<const ELEMENT_STRUCT*> all = xmltest::flatten(m.elements);
        EXPECT_EQ(recordOf<LINE_STRUCT>(all.back())->x1, float(kMaxGroupDepth));
    }
    Model m;
    modeltest::takeLog();
    // One group too many fails the whole read. The log names the limit, and neither the elements
    // nor the datasource from the data part are kept.
    EXPECT_EQ(readText(m, nested(kMaxGroupDepth + 1)), -1);
    EXPECT_NE(modeltest::takeLog().find("groups nested deeper than 64"), std::string::npos);
    EXPECT_EQ(m.elements, nullptr);
    EXPECT_EQ(m.sources, nullptr);
}

TEST(XmlReader, BitmapsMustHoldExactlyTheirPixels)
{
    const std::vector<unsigned char> pixels = xmltest::picturePixels(); // 3 x 2
    std::vector<unsigned char> shorter(pixels.begin(), pixels.end() - 1), longer(pixels);
    longer.push_back(9);
    const std::string packed = base64Of(zlibOf(pixels));
    const struct {
        const char* label;
        std::string attributes;
        bool texture;
    } cases[] = {
        {"zlib", "width='3' height='2' compression='zlib' data='" + packed + "'", true},
        {"raw", "width='3' height='2' data='" + base64Of(pixels) + "'", true},
        {"raw, wrapped", "width='3' height='2' compression='none' data='" + base64Of(pixels).insert(8, "\n ") + "'",
         true},
        {"raw short", "width='3' height='2' data='" + base64Of(shorter) + "'", false},
        {"raw long", "width='3' height='2' data='" + base64Of(longer) + "'", false},
        {"inflates short", "width='3' height='2' compression='zlib' data='" + base64Of(zlibOf(shorter)) + "'", false},
        {"inflates long", "width='3' height='2' compression='zlib' data='" + base64Of(zlibOf(longer)) + "'", false},
        {"not zlib", "width='3' height='2' compression='zlib' data='" + base64Of(pixels) + "'", false},
        {"text cut", "width='3' height='2' compression='zlib' data='" + packed.substr(0, packed.size() - 2) + "'",
         false},
        {"zero width", "width='0' height='2' data=''", false},
        {"negative", "width='-3' height='-2' data='" + base64Of(pixels) + "'", false},
        {"overflowing", "width='65536' height='65536' compression='zlib' data='" + packed + "'", false},
        {"beyond inflation", "width='20000' height='20000' compression='zlib' data='" + packed + "'", false},
    };
    for (const auto& c : cases) {
        Model m;
        modeltest::takeLog();
        // The log level is raised only for this read so the reader's 'Load: bitmap 1' message
        // shows up, and is set back to 1 after.
        setLogLevel(2);
        // Every case loads with 0. A bad bitmap only costs the image its texture and never fails
        // the document.
        ASSERT_EQ(readText(m, document("<bitmap id='1' " + c.attributes + "/>", "<rect bitmap='1'/>")), 0) << c.label;
        setLogLevel(1);
        const std::string log = modeltest::takeLog();
        auto* image = recordOf<IMAGE_STRUCT>(m.elements);
        ASSERT_NE(image, nullptr) << c.label;
        const TEXTURE_STRUCT* texture = txRecord(image->texture);
        EXPECT_EQ(texture != nullptr, c.texture) << c.label;
        // The bitmap message must appear exactly when no texture was made.
        EXPECT_EQ(log.find("Load: bitmap 1") != std::string::npos, !c.texture) << c.label << ": " << log;
        if (texture && c.texture) {
            EXPECT_EQ(image->pixelWidth, 3);
            EXPECT_EQ(std::memcmp(texture->pixels, pixels.data(), pixels.size()), 0) << c.label;
        }
    }
}

TEST(XmlReader, PatternTextsAreReadWithinTheirBytes)
{
    const struct {
        std::string data;
        unsigned char first, last;
    } cases[] = {
        {std::string(172, '/'), 0xFF, 0xFF}, // unpadded: a 129th byte is decoded and dropped
        {std::string(400, '/'), 0xFF, 0xFF}, // beyond 172 characters: ignored
        {"//8=", 0xFF, 0x00},                // short: the rest stays zero
        {"", 0x00, 0x00},
    };
    for (const auto& c : cases) {
        Model m;
        // Each case reads one 128-byte pattern and checks only its first and last byte.
        ASSERT_EQ(readText(m, document("<pattern id='2' data='" + c.data + "'/>", "<polygon fill-style='2'/>")), 0);
        auto* p = recordOf<POLY_STRUCT>(m.elements);
        EXPECT_EQ(p->patternBits[0], c.first) << c.data.size();
        EXPECT_EQ(p->patternBits[127], c.last) << c.data.size();
    }
}

TEST(XmlReader, CountsAndTextsStayWithinWhatTheFileHolds)
{
    Model m;
    const std::string longText(400, 'x');
    // Counts of 2000000000 are not trusted. nPara follows the three datasource-para children, and
    // a negative count gives 0 even when a parameter is present.
    const std::string data = "<datasource id='7' nr-data-para='2000000000' nr-var-para='2000000000'>"
                             "<datasource-para ivalue='4' svalue='" + longText + "'/><datasource-para ivalue='5'/>"
                             "<datasource-para ivalue='6'/>"
                             "<datasource-var type='3' name='" + longText + "' default='" + longText + "'>"
                             "<datasource-var-para ivalue='1' svalue='" + longText + "'/></datasource-var>"
                             "<datasource-var name='b'/></datasource>"
                             "<datasource id='8' nr-data-para='-5' nr-var-para='-1'><datasource-para ivalue='1'/>"
                             "</datasource><datasource id='9' nr-var-para='4'/>";
    const std::string geometry = "<text name='" + longText + "' text='" + longText + "'><action format='" + longText +
                                 "' translate-poly='" + longText + "'><action-para id='" + longText +
                                 "'/></action></text>";
    ASSERT_EQ(readText(m, document("<font id='1' family='" + longText + "'/>", geometry, data)), 0);
    DD_DATA_TYPE_STRUCT* s = m.sources;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->nPara, 3);
    EXPECT_EQ(s->nVarPara, 1);
    // Fixed text fields keep 63 characters of the 400 given.
    EXPECT_EQ(std::strlen(s->para[0].text), 63u);
    EXPECT_EQ(s->para[2].value, 6);
    ASSERT_NE(s->var, nullptr);
    EXPECT_EQ(s->var->nPara, 1);
    EXPECT_EQ(std::strlen(s->var->name), 63u);
    EXPECT_EQ(std::strlen(s->var->defaultValue), 63u);
    EXPECT_EQ(std::string(s->var->para[0].text), longText); // a variable parameter's text has no limit
    // A variable parameter's text is kept whole, with size expected to be its length plus 12.
    EXPECT_EQ(s->var->para[0].size, int(longText.size()) + 12);
    ASSERT_NE(s->next, nullptr);
    EXPECT_EQ(s->next->nPara, 0);
    EXPECT_EQ(s->next->nVarPara, 0);
    ASSERT_NE(s->next->next, nullptr);
    // A source with nr-var-para='4' and no variables keeps the 4.
    EXPECT_EQ(s->next->next->nVarPara, 4); // no variable to bound it, nothing allocated by it

    ELEMENT_STRUCT* text = m.elements;
    EXPECT_EQ(std::strlen(text->name), 63u);
    // A text's content is cut to 255 characters, while its name and the action's format, polyline
    // and variable names are cut to 63.
    EXPECT_EQ(std::strlen(recordOf<TEXT_STRUCT>(text)->text), 255u);
    EXPECT_EQ(std::strlen(text->actions->format), 63u);
    EXPECT_EQ(std::strlen(text->actions->polyline), 63u);
    EXPECT_EQ(std::strlen(text->actions->varName), 63u);
}

TEST(XmlReader, TextsTravelAsUtf8)
{
    testfs::TempDir dir;
    Model m;
    // The text and name hold single bytes outside ASCII. Saving must write them as UTF-8.
    ELEMENT_STRUCT* e = elementCreate(ELEMENT_TEXT);
    // The codes of drawn umlauts, Latin-1 bytes and a control character.
    std::snprintf(recordOf<TEXT_STRUCT>(e)->text, 256, "%s", "\x01\x07 \xE9\x1B!");
    std::snprintf(e->name, sizeof e->name, "%s", "N\xE4he");
    elementAppend(e, &m.elements);
    const std::string path = saveModel(dir, m);
    const std::string written = xmltest::readFile(path);
    // The written file shows every byte as UTF-8, with some control codes turned into other
    // characters and one into '?'. Reading back gives single-byte forms, not the original control
    // codes.
    EXPECT_NE(written.find("text=\"\xC3\xB6\xC3\x9F \xC3\xA9?!\""), std::string::npos) << written;
    EXPECT_NE(written.find("name=\"N\xC3\xA4he\""), std::string::npos);

    Model back;
    ASSERT_EQ(loadViewXml(path.c_str(), &back.elements, &back.sources, nullptr, nullptr), 0);
    EXPECT_STREQ(recordOf<TEXT_STRUCT>(back.elements)->text, "\xF6\xDF \xE9?!");
    EXPECT_STREQ(back.elements->name, "N\xE4he");
    // A file in Latin-1 and characters beyond it.
    Model other;
    // A file declared as ISO-8859-1 is read with its bytes kept as they are.
    ASSERT_EQ(readText(other, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?><Plexa2D><geometry>"
                              "<text name='caf\xE9' text='\xA4 5'/></geometry></Plexa2D>"),
              0);
    EXPECT_STREQ(other.elements->name, "caf\xE9");
    EXPECT_STREQ(recordOf<TEXT_STRUCT>(other.elements)->text, "\xA4 5");
    Model beyond;
    // A character beyond the single-byte range is stored as '?'.
    ASSERT_EQ(readText(beyond, document("", "<text text='\xE2\x82\xAC 5'/>")), 0);
    EXPECT_STREQ(recordOf<TEXT_STRUCT>(beyond.elements)->text, "? 5");
}

TEST(XmlReader, NumbersInCFormUnderADecimalCommaLocale)
{
    testfs::TempDir dir;
    Model written;
    xmltest::buildRichModel(written);
    const std::string plain = xmltest::readFile(saveModel(dir, written, "c.xml"));
    std::string comma;
    {
        // The comma locale is active only inside this block. Saving and reading there must behave
        // as under the C locale.
        testlocale::CommaLocale locale(dir.path().string());
        ASSERT_TRUE(locale.active());
        const std::string path = saveModel(dir, written, "c.xml");
        comma = xmltest::readFile(path);
        Model read;
        ASSERT_EQ(loadViewXml(path.c_str(), &read.elements, &read.sources, nullptr, nullptr), 0);
        xmltest::expectSameAsWritten(written.elements, read.elements);
    }
    // The file saved under the comma locale must equal the one saved before it, so numbers are
    // written with a point whatever the locale.
    EXPECT_EQ(comma, plain);
}
