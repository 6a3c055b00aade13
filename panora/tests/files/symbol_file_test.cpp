// Symbol file import: tiny hand-written files, one row each, and the
// element lists they give.
#include "files/symbolFile.h"

#include "ModelTestSupport.h"

#include "elements/circle.h"
#include "elements/coord.h"
#include "elements/line.h"
#include "elements/poly.h"
#include "elements/rect.h"
#include "elements/text.h"

#include "TestTempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Loads text as a symbol file from a temporary directory and keeps the result, the element list
// and the log; the destructor frees the list.
struct Imported {
    ELEMENT_STRUCT* list = nullptr;
    int result = 0;
    std::string log;

    Imported(const std::string& text)
    {
        testfs::TempDir dir;
        // Drains earlier messages so log holds only this load's messages.
        modeltest::takeLog();
        result = loadSymbolFile(dir.write("symbols.txt", text).c_str(), &list);
        log = modeltest::takeLog();
    }
    ~Imported() { elementDeleteAll(&list); }

    // Each symbol is a group in the top-level chain; members reads one group's children, and at()
    // throws if the group is missing.
    std::vector<ELEMENT_STRUCT*> groups() const { return chain(list); }
    std::vector<ELEMENT_STRUCT*> members(int group = 0) const { return chain(groups().at(group)->children); }
    static std::vector<ELEMENT_STRUCT*> chain(ELEMENT_STRUCT* first)
    {
        std::vector<ELEMENT_STRUCT*> all;
        for (ELEMENT_STRUCT* e = first; e; e = e->next)
            all.push_back(e);
        return all;
    }
};

template <class Record>
Record* recordOf(ELEMENT_STRUCT* e)
{
    return static_cast<Record*>(e->typeRecord);
}

// Walks a polygon's linked list of coordinates in order.
std::vector<std::pair<float, float>> pointsOf(ELEMENT_STRUCT* e)
{
    std::vector<std::pair<float, float>> points;
    for (COORD_STRUCT* c = recordOf<POLY_STRUCT>(e)->points; c; c = c->next)
        points.emplace_back(c->x, c->y);
    return points;
}

// The symbol line and reference point that most rows start with.
const std::string kHead = "SYMBOL-NR. 7\nBEZUGSPUNKT_X 0 BEZUGSPUNK_Y 0\n";

} // namespace

TEST(SymbolFile, LinesAndRectangles)
{
    // The comment line before the symbol is skipped. Colours scale by 255, so 51 gives 0.2.
    // GESTRICHELT gives style 4 with pattern 0xFF00, and GEPUNKTET gives style 1 with 0xAAAA. The
    // members span x from -5 to 10, which makes the group 15 wide.
    const Imported in("Kommentar\nSYMBOL-NR. 7\nBEZUGSPUNKT_X 0 BEZUGSPUNK_Y 0\nVEKTOR\n"
                      "X1 0 Y1 0 X2 10 Y2 0 RGB-Farbe 255 0 0 GESTRICHELT\n"
                      "RECHTECK\nX1 -5 Y1 2 X2 5 Y2 8 RGB-Farbe 0 51 255 GEPUNKTET\n"
                      "GEF. RECHTECK\nX1 0 Y1 0 X2 4 Y2 4 RGB-Farbe 0 255 0 STRICHPUNKT\n");
    ASSERT_EQ(in.result, 0) << in.log;
    ASSERT_EQ(in.groups().size(), 1u);
    ELEMENT_STRUCT* group = in.groups()[0];
    // The group is named after its symbol number.
    EXPECT_STREQ(group->name, "SYMBOL 7");
    EXPECT_EQ(group->type, ELEMENT_GROUP);
    const std::vector<ELEMENT_STRUCT*> m = in.members();
    ASSERT_EQ(m.size(), 3u);

    auto* line = recordOf<LINE_STRUCT>(m[0]);
    EXPECT_EQ(m[0]->parent, group);
    EXPECT_EQ(line->x1, 0.0f);
    EXPECT_EQ(line->x2, 10.0f);
    EXPECT_EQ(line->color[0], 1.0f);
    EXPECT_EQ(line->color[1], 0.0f);
    EXPECT_EQ(line->color[3], 1.0f);
    EXPECT_EQ(line->lineStyle, 4);
    EXPECT_EQ(line->stipplePattern, 0xFF00);

    auto* outline = recordOf<RECT_STRUCT>(m[1]);
    // Corners run (x1, y1), (x1, y2), (x2, y2), (x2, y1).
    const float xs[4] = {-5, -5, 5, 5}, ys[4] = {2, 8, 8, 2};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(outline->x[k], xs[k]);
        EXPECT_EQ(outline->y[k], ys[k]);
    }
    EXPECT_EQ(outline->stroke, 1);
    EXPECT_EQ(outline->fill, 0);
    EXPECT_EQ(outline->lineStyle, 1);
    EXPECT_EQ(outline->stipplePattern, 0xAAAA);
    EXPECT_EQ(outline->lineWidth, 1.0f);
    EXPECT_EQ(outline->antialias, 0);
    // The outline takes the file's colour for both stroke and fill.
    EXPECT_EQ(outline->strokeColor[1], 51.0f / 255.0f);
    EXPECT_EQ(outline->fillColor[1], 51.0f / 255.0f);

    auto* filled = recordOf<RECT_STRUCT>(m[2]);
    EXPECT_EQ(filled->stroke, 0);
    EXPECT_EQ(filled->fill, 1);
    EXPECT_EQ(filled->lineStyle, 0); // the style word is not used
    // The filled rectangle's fill is the file's green, while its stroke colour is not.
    EXPECT_EQ(filled->strokeColor[0], 1.0f);
    EXPECT_EQ(filled->strokeColor[2], 1.0f);
    EXPECT_EQ(filled->fillColor[1], 1.0f);
    EXPECT_EQ(filled->fillColor[0], 0.0f);
    EXPECT_EQ(filled->antialias, 1);
    // The group's position comes from its members, not the reference point.
    EXPECT_EQ(group->width, 15.0f);
}

TEST(SymbolFile, LinesThatDoNotFitAreSkipped)
{
    // members is the count of the first group's children, and groups is the count of symbols.
    const struct {
        const char* label;
        std::string text;
        std::size_t members;
        int groups;
    } rows[] = {
        {"no reference line", "SYMBOL-NR. 7\nVEKTOR\nX1 0 Y1 0 X2 10 Y2 0 RGB-Farbe 255 0 0 GESTRICHELT\n", 0, 1},
        {"trailing blanks and CR", kHead + "VEKTOR  \t\r\nX1 0 Y1 0 X2 1 Y2 0 RGB-Farbe 1 2 3 X\r\n", 1, 1},
        {"leading blanks", kHead + "  \tVEKTOR\n   X1 0 Y1 0 X2 1 Y2 0 RGB-Farbe 1 2 3 X\n", 1, 1},
        {"lower case keyword", kHead + "vektor\nX1 0 Y1 0 X2 1 Y2 0 RGB-Farbe 1 2 3 X\n", 0, 1},
        {"style word missing, then given",
         kHead + "VEKTOR\nX1 0 Y1 0 X2 1 Y2 0 RGB-Farbe 1 2 3\nX1 0 Y1 0 X2 2 Y2 0 RGB-Farbe 1 2 3 X\n", 1, 1},
        {"no white space between the words", kHead + "VEKTOR\nX10Y10X21Y20RGB-Farbe1 2 3X\n", 1, 1},
        {"two symbols", kHead + "SYMBOL-NR. 8\nBEZUGSPUNKT_X 1 BEZUGSPUNK_Y 1\nKREIS\n"
                                "X1 0 Y1 0 RADIUS 5 RGB-Farbe 0 0 0 DURCHGEZOGEN\n", 0, 2},
    };
    for (const auto& row : rows) {
        const Imported in(row.text);
        EXPECT_EQ(in.result, 0) << row.label;
        ASSERT_EQ(int(in.groups().size()), row.groups) << row.label;
        EXPECT_EQ(in.members(0).size(), row.members) << row.label;
    }
    // rows[4] proves that the line without its style word was skipped, not read: the member's x2
    // is 2 and not 1.
    const Imported second(rows[4].text);
    EXPECT_EQ(recordOf<LINE_STRUCT>(second.members()[0])->x2, 2.0f);
}

TEST(SymbolFile, PolygonEdgesChainIntoPolygons)
{
    // One POLYGON edge; red defaults to 255 so that a chain's colour can be told apart from later
    // edges.
    const auto edge = [](int x1, int y1, int x2, int y2, int red = 255) {
        return "POLYGON\nX1 " + std::to_string(x1) + " Y1 " + std::to_string(y1) + " X2 " + std::to_string(x2) +
               " Y2 " + std::to_string(y2) + " RGB-Farbe " + std::to_string(red) + " 0 0 X\n";
    };
    using Points = std::vector<std::pair<float, float>>;
    // polygons lists every polygon across all symbols in order, and perSymbol counts each group's
    // members.
    const struct {
        const char* label;
        std::string text;
        std::vector<Points> polygons; // per symbol, in order
        std::vector<int> perSymbol;
    } rows[] = {
        {"a closed chain", kHead + edge(0, 0, 10, 0) + edge(10, 0, 10, 10, 0) + edge(10, 10, 0, 0),
         {{{0, 0}, {10, 0}, {10, 10}}}, {1}},
        {"an edge elsewhere starts another",
         kHead + edge(0, 0, 10, 0) + edge(10, 0, 10, 10) + edge(50, 50, 60, 50),
         {{{0, 0}, {10, 0}}, {{50, 50}}}, {2}},
        {"another element between",
         kHead + edge(0, 0, 10, 0) + "VEKTOR\nX1 0 Y1 0 X2 1 Y2 1 RGB-Farbe 0 0 0 X\n" + edge(10, 0, 10, 10),
         {{{0, 0}}, {{10, 0}}}, {3}},
        {"a foreign line between", kHead + edge(0, 0, 10, 0) + "Kommentar\n" + edge(10, 0, 10, 10),
         {{{0, 0}}, {{10, 0}}}, {2}},
        {"a new symbol ends the chain",
         kHead + edge(0, 0, 10, 0) + "SYMBOL-NR. 8\nBEZUGSPUNKT_X 0 BEZUGSPUNK_Y 0\n" + edge(10, 0, 10, 10),
         {{{0, 0}}, {{10, 0}}}, {1, 1}},
    };
    // A polygon keeps each edge's start point, so three closed edges give three points, and an
    // edge not starting at the last end begins a new polygon. Anything else in between, even a
    // foreign line or a new symbol, ends the chain.
    for (const auto& row : rows) {
        const Imported in(row.text);
        ASSERT_EQ(in.groups().size(), row.perSymbol.size()) << row.label;
        std::vector<ELEMENT_STRUCT*> polygons;
        for (std::size_t g = 0; g < row.perSymbol.size(); ++g) {
            const std::vector<ELEMENT_STRUCT*> m = in.members(int(g));
            EXPECT_EQ(int(m.size()), row.perSymbol[g]) << row.label;
            for (ELEMENT_STRUCT* e : m)
                if (e->type == ELEMENT_POLYGON)
                    polygons.push_back(e);
        }
        ASSERT_EQ(polygons.size(), row.polygons.size()) << row.label;
        for (std::size_t i = 0; i < polygons.size(); ++i) {
            EXPECT_EQ(pointsOf(polygons[i]), row.polygons[i]) << row.label << " polygon " << i;
        }
    }
    // The chain keeps the colour and style of its first edge.
    const Imported in(kHead + edge(0, 0, 10, 0) + edge(10, 0, 10, 10, 0));
    // The second edge's red of 0 is ignored: the chain takes red 1 from its first edge, along with
    // fill 1 and line width 3.
    auto* p = recordOf<POLY_STRUCT>(in.members()[0]);
    EXPECT_EQ(p->strokeColor[0], 1.0f);
    EXPECT_EQ(p->fill, 1);
    EXPECT_EQ(p->lineWidth, 3.0f);
    EXPECT_EQ(p->antialias, 1);
}

TEST(SymbolFile, CirclesAndArcs)
{
    // rx and ry are always 100, and matrix scales them by |RADIUS| / 100: -50 gives 0.5 and 20
    // gives 0.2. Angles 270 to 90 become 180 to 360 degrees, and 0 to 90 become -90 to 0, in
    // radians.
    const struct {
        const char* line;
        float scale, start, end;
        int style;
    } rows[] = {
        {"KREIS\nX1 3 Y1 4 RADIUS -50 RGB-Farbe 0 0 255 STRICHPUNKT", 0.5f, 0.0f, 6.2831855f, 9},
        {"KREIS_BOGEN\nX1 3 Y1 4 RADIUS 20 Winkelanfang[Grad] 270 Winkelende[GRAD] 90 RGB-Farbe 0 0 255",
         0.2f, float(180 * 0.017453292), float(360 * 0.017453292), 0},
        {"KREIS_BOGEN\nX1 3 Y1 4 RADIUS 20 Winkelanfang[Grad] 0 Winkelende[GRAD] 90 RGB-Farbe 0 0 255", 0.2f,
         float(-90 * 0.017453292), 0.0f, 0},
    };
    for (const auto& row : rows) {
        const Imported in(kHead + row.line + "\n");
        ASSERT_EQ(in.members().size(), 1u) << row.line;
        ELEMENT_STRUCT* e = in.members()[0];
        EXPECT_EQ(e->type, ELEMENT_CIRCLE);
        auto* c = recordOf<CIRCLE_STRUCT>(e);
        EXPECT_EQ(c->cx, 3.0f);
        EXPECT_EQ(c->rx, 100.0f);
        EXPECT_EQ(c->ry, 100.0f);
        EXPECT_FLOAT_EQ(c->matrix[0], row.scale);
        EXPECT_FLOAT_EQ(c->matrix[3], row.scale);
        EXPECT_EQ(c->matrix[1], 0.0f);
        EXPECT_FLOAT_EQ(c->start, row.start);
        EXPECT_FLOAT_EQ(c->end, row.end);
        // STRICHPUNKT gives style 9 on a circle, and a missing style word gives 0.
        EXPECT_EQ(c->lineStyle, row.style);
        EXPECT_EQ(c->fill, 0);
        EXPECT_EQ(c->stroke, 1);
        EXPECT_EQ(c->antialias, 1);
        // The drawn radius is |RADIUS|: a full circle's box spans it.
        if (row.end > 6.0f) {
            // For example, 200 * 0.5 = 100, twice |-50|.
            EXPECT_NEAR(e->width, 200.0f * row.scale, 0.5f);
        }
    }
}

TEST(SymbolFile, TextsTakeTheirWordAndSize)
{
    // The font index picks the size: 2 gives 15, 3 gives 18, and both 7 and 0 give 12.
    const struct {
        int font, size;
    } rows[] = {{2, 15}, {3, 18}, {7, 12}, {0, 12}};
    for (const auto& row : rows) {
        const Imported in(kHead + "TEXT\nX1 10 Y1 20 Font " + std::to_string(row.font) +
                          " RGB-Farbe 255 255 0 CHARACTER Oel_T\xFC" + "r rest\n");
        // Only the first word after CHARACTER is kept, "rest" is dropped, and the byte 0xFC passes
        // through unchanged.
        ASSERT_EQ(in.members().size(), 1u);
        auto* t = recordOf<TEXT_STRUCT>(in.members()[0]);
        EXPECT_EQ(t->fontSize, row.size);
        EXPECT_EQ(t->size, row.size);
        EXPECT_STREQ(t->text, "Oel_T\xFCr");
        EXPECT_STREQ(t->fontFamily, "Arial");
        EXPECT_EQ(t->align, 7);
        EXPECT_EQ(t->fontType, 1);
        EXPECT_EQ(t->strokeColor[1], 1.0f);
        EXPECT_EQ(t->strokeColor[2], 0.0f);
    }
}

TEST(SymbolFile, LongWordsAreCut)
{
    // 2000 characters push each line past the 1023 read limit, so the text and the VEKTOR line are
    // both read in pieces.
    const std::string word(2000, 'W');
    const Imported in(kHead + "TEXT\nX1 0 Y1 0 Font 2 RGB-Farbe 0 0 0 CHARACTER " + word + "\n" + "VEKTOR\n" +
                      "X1 0 Y1 0 X2 1 Y2 0 RGB-Farbe 0 0 0 " + word + "\n");
    ASSERT_EQ(in.result, 0);
    // A line beyond 1023 characters is read in pieces: the text keeps the
    // first piece's word, cut to its field.
    const std::vector<ELEMENT_STRUCT*> m = in.members();
    // Only the first member is checked, since later pieces may or may not form elements.
    ASSERT_GE(m.size(), 1u);
    EXPECT_EQ(std::string(recordOf<TEXT_STRUCT>(m[0])->text), std::string(255, 'W'));
}

// A readable file without a symbol line is read to its end: 0, nothing
// added, nothing said.
TEST(SymbolFile, FilesWithoutSymbolsAddNothing)
{
    // The binary row passes its length of 10 explicitly because it contains NUL bytes.
    const struct {
        const char* label;
        std::string text;
    } rows[] = {
        {"empty", ""},
        {"no symbol line", "VEKTOR\nX1 0 Y1 0 X2 1 Y2 0 RGB-Farbe 0 0 0 X\n"},
        {"binary", std::string("\0\1\2SYMBOL\xff", 10)},
    };
    for (const auto& row : rows) {
        const Imported in(row.text);
        EXPECT_EQ(in.result, 0) << row.label;
        EXPECT_EQ(in.list, nullptr) << row.label;
        EXPECT_EQ(in.log, "") << row.label;
    }
}

// What is not a regular file is refused unread, a FIFO without a writer
// included (opening it must not wait).
TEST(SymbolFile, OnlyRegularFilesAreRead)
{
    // mkfifo creates a FIFO with no writer; a plain open for reading would block on it.
    testfs::TempDir dir;
    const std::string fifo = dir.path().string() + "/symbols.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ELEMENT_STRUCT* list = nullptr;
    // A missing path, a character device, a directory and the FIFO must each return -1 and log
    // "cannot open file" with the path.
    for (const std::string& path : {std::string("/nonexistent/symbols.txt"), std::string("/dev/zero"),
                                     std::string("/tmp"), fifo}) {
        modeltest::takeLog();
        EXPECT_EQ(loadSymbolFile(path.c_str(), &list), -1) << path;
        EXPECT_EQ(modeltest::takeLog(), "cannot open file " + path + "\n");
    }
    // No refusal adds any element to the list.
    EXPECT_EQ(list, nullptr);
}
