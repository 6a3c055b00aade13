/*
 * Reads a line-oriented text file of symbols and appends one group element per symbol to the
 * caller's element list, with line, rectangle, circle, arc, polygon and text children.
 * loadSymbolFile trims each line and passes it to SymbolReader::line, which runs a state machine:
 * a symbol-number line starts a group, a reference-point line positions it, a keyword line picks a
 * shape, and the first following line that parses as that shape's parameters builds the child.
 * Consecutive polygon edges whose start meets the previous end extend one polygon. Finished
 * elements get their handles through setPickSticky, and finish must run after the last line so the
 * final polygon and group get theirs.
 */
#include "files/symbolFile.h"

#include "elements/circle.h"
#include "elements/coord.h"
#include "elements/line.h"
#include "elements/poly.h"
#include "elements/rect.h"
#include "elements/record.h"
#include "elements/text.h"
#include "elements/utility.h"
#include "util/dlist.h"
#include "util/log.h"
#include "util/regularFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The keywords and what follows each.
enum Keyword { VECTOR, RECTANGLE, FILLED_RECTANGLE, CIRCLE, ARC, POLYGON_EDGE, TEXT, KEYWORD_COUNT };
// Matched exactly against the trimmed line; the order must follow the Keyword enum because the
// matching index is cast to Keyword.
const char* const kKeywords[KEYWORD_COUNT] = {"VEKTOR", "RECHTECK", "GEF. RECHTECK", "KREIS",
                                              "KREIS_BOGEN", "POLYGON", "TEXT"};

// WAIT_SYMBOL ignores every line; in the other states a line that does not match is skipped and
// the state stays.
enum State { WAIT_SYMBOL, WAIT_REFERENCE, WAIT_KEYWORD, WAIT_PARAMETERS };

// Line style words and their styles; any other word is solid.
int lineStyleOf(const char* word)
{
    static const struct {
        const char* word;
        int style;
    } kStyles[] = {{"DURCHGEZOGEN", 0}, {"GEPUNKTET", 1}, {"GESTRICHELT", 4}, {"STRICHPUNKT", 9}};
    // Linear search by exact string, e.g. "GESTRICHELT" gives 4.
    for (const auto& s : kStyles)
        if (std::strcmp(word, s.word) == 0)
            return s.style;
    return 0;
}

void setRgb(float (&colour)[4], int r, int g, int b)
{
    // Maps 0..255 channels to 0..1 with opaque alpha, e.g. 255, 51, 0 gives 1.0, 0.2, 0.0; values
    // outside 0..255 are not clamped.
    setColor(colour, float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, 1.0f);
}

template <class Record>
void setLineStyle(Record* record, int style)
{
    record->lineStyle = style;
    // The stipple factor and pattern are derived from the style, so they stay in step with
    // lineStyle.
    getLineStipple(style, &record->stippleFactor, &record->stipplePattern);
}

// Trims blanks and tabs in front and blanks, tabs, CR and LF behind.
char* trim(char* line)
{
    while (*line == ' ' || *line == '\t')
        ++line;
    std::size_t n = std::strlen(line);
    // Strips in place inside the caller's buffer; an all-blank line becomes empty.
    while (n > 0 && std::strchr(" \t\r\n", line[n - 1]))
        line[--n] = '\0';
    return line;
}

class SymbolReader
{
public:
    explicit SymbolReader(ELEMENT_STRUCT** list) : m_list(list) {}

    void line(char* text);
    // Builds the last symbol's handles.
    void finish();

private:
    ELEMENT_STRUCT* member(int type);
    void parameters(const char* text);
    void vector(const char* text);
    void rectangle(const char* text, bool filled);
    void circle(const char* text, bool arc);
    void polygonEdge(const char* text);
    void text(const char* text);
    void built(ELEMENT_STRUCT* element)
    {
        // A null element, from a failed create, is skipped.
        if (element && element->setPickSticky)
            element->setPickSticky(element);
    }
    // The polygon's handles are built once, when no more edges can follow,
    // rather than after each edge.
    void closePolygon()
    {
        // A polygon whose first point could not be created has no points and gets no handles.
        if (m_polygon && static_cast<POLY_STRUCT*>(m_polygon->typeRecord)->points)
            built(m_polygon);
        m_polygon = nullptr;
    }

    ELEMENT_STRUCT** m_list;
    State m_state = WAIT_SYMBOL;
    Keyword m_keyword = VECTOR;
    ELEMENT_STRUCT* m_group = nullptr;
    ELEMENT_STRUCT* m_polygon = nullptr; // the polygon being continued
    // Appends to the current polygon's point list; rebound whenever a new polygon starts.
    pxlist::Tail<COORD_STRUCT> m_points{nullptr}; // its points
    // The next edge continues the polygon only if it starts exactly here.
    int m_endX = 0, m_endY = 0;          // end of its last edge
    // Set by a shape reader once its line parses, even if creating the element then fails.
    bool m_done = false; // one parameter line taken: back to keywords
};

// Needs m_group, which holds because shapes are read only in WAIT_PARAMETERS, reached after a
// group was created; on failure nothing is appended.
ELEMENT_STRUCT* SymbolReader::member(int type)
{
    ELEMENT_STRUCT* element = elementCreate(type);
    if (!element)
        return nullptr;
    elementAppend(element, &m_group->children);
    element->parent = m_group;
    return element;
}

void SymbolReader::line(char* text)
{
    int number = 0;
    // Checked before the state switch, so a symbol line starts a new group in any state, first
    // closing the open polygon and building the previous group.
    if (std::sscanf(text, "SYMBOL-NR. %d", &number) == 1) {
        closePolygon();
        built(m_group);
        m_group = elementCreate(ELEMENT_GROUP);
        if (m_group) {
            elementAppend(m_group, m_list);
            // E.g. "SYMBOL-NR. 17" names the group "SYMBOL 17", truncated to the name field.
            std::snprintf(m_group->name, sizeof m_group->name, "SYMBOL %d", number);
        }
        // If the group cannot be created, lines are ignored until the next symbol line.
        m_state = m_group ? WAIT_REFERENCE : WAIT_SYMBOL;
        return;
    }
    switch (m_state) {
    case WAIT_SYMBOL:
        break;
    case WAIT_REFERENCE: {
        int x = 0, y = 0;
        // The format's literal words must match the line exactly, including its second label.
        if (std::sscanf(text, "BEZUGSPUNKT_X %d BEZUGSPUNK_Y %d", &x, &y) == 2) {
            m_group->x = float(x);
            m_group->y = float(y);
            m_state = WAIT_KEYWORD;
        }
        break;
    }
    case WAIT_KEYWORD:
        for (int k = 0; k < KEYWORD_COUNT; ++k) {
            if (std::strcmp(text, kKeywords[k]) == 0) {
                m_keyword = static_cast<Keyword>(k);
                m_state = WAIT_PARAMETERS;
                break;
            }
        }
        // Any line other than the POLYGON keyword closes the open polygon, so only edges separated
        // by nothing but POLYGON keywords can join.
        if (m_state != WAIT_PARAMETERS || m_keyword != POLYGON_EDGE)
            closePolygon();
        break;
    case WAIT_PARAMETERS:
        // Reset so that only a line that parses returns the reader to keywords.
        m_done = false;
        parameters(text);
        if (m_done)
            m_state = WAIT_KEYWORD;
        break;
    }
}

void SymbolReader::parameters(const char* text)
{
    switch (m_keyword) {
    case VECTOR:
        vector(text);
        break;
    case RECTANGLE:
    case FILLED_RECTANGLE:
        rectangle(text, m_keyword == FILLED_RECTANGLE);
        break;
    case CIRCLE:
    case ARC:
        circle(text, m_keyword == ARC);
        break;
    case POLYGON_EDGE:
        polygonEdge(text);
        break;
    case TEXT:
        this->text(text);
        break;
    default:
        break;
    }
}

// Words are read with a field width: at most 255 characters of a longer one.
#define SYMBOL_WORD "%255s"

// The parameters of VEKTOR, RECHTECK, GEF. RECHTECK and POLYGON.
struct Edge {
    int x1, y1, x2, y2, r, g, b;
    char word[256];

    bool read(const char* text)
    {
        // All eight fields are required: a line without the trailing style word does not parse.
        return std::sscanf(text, "X1 %d Y1 %d X2 %d Y2 %d RGB-Farbe %d %d %d " SYMBOL_WORD, &x1, &y1, &x2, &y2, &r,
                           &g, &b, word) == 8;
    }
};

void SymbolReader::vector(const char* text)
{
    Edge e;
    if (!e.read(text))
        return;
    m_done = true;
    ELEMENT_STRUCT* element = member(ELEMENT_LINE);
    if (!element)
        return;
    auto* line = static_cast<LINE_STRUCT*>(element->typeRecord);
    line->x1 = float(e.x1);
    line->y1 = float(e.y1);
    line->x2 = float(e.x2);
    line->y2 = float(e.y2);
    setLineStyle(line, lineStyleOf(e.word));
    setRgb(line->color, e.r, e.g, e.b);
    built(element);
}

void SymbolReader::rectangle(const char* text, bool filled)
{
    Edge e;
    if (!e.read(text))
        return;
    m_done = true;
    ELEMENT_STRUCT* element = member(ELEMENT_RECT);
    if (!element)
        return;
    auto* rect = static_cast<RECT_STRUCT*>(element->typeRecord);
    // Corners go (x1,y1), (x1,y2), (x2,y2), (x2,y1); e.g. 0,0,10,5 gives (0,0), (0,5), (10,5),
    // (10,0).
    const float xs[4] = {float(e.x1), float(e.x1), float(e.x2), float(e.x2)};
    const float ys[4] = {float(e.y1), float(e.y2), float(e.y2), float(e.y1)};
    std::memcpy(rect->x, xs, sizeof xs);
    std::memcpy(rect->y, ys, sizeof ys);
    rect->lineWidth = 1.0f;
    // A filled rectangle ignores the style word: solid, no stroke, white stroke colour, and the
    // file colour as fill.
    if (filled) {
        rect->stroke = 0;
        setLineStyle(rect, 0);
        setColor(rect->strokeColor, 1.0f, 1.0f, 1.0f, 1.0f);
        rect->fill = 1;
        setRgb(rect->fillColor, e.r, e.g, e.b);
        rect->antialias = 1;
    } else {
        rect->stroke = 1;
        setLineStyle(rect, lineStyleOf(e.word));
        setRgb(rect->strokeColor, e.r, e.g, e.b);
        setRgb(rect->fillColor, e.r, e.g, e.b);
        rect->fill = 0;
        rect->antialias = 0;
    }
    built(element);
}

void SymbolReader::circle(const char* text, bool arc)
{
    int x, y, radius, start = 0, end = 0, r, g, b;
    char word[256] = "";
    // The arc format has angles and no style word; the circle format has a style word and no
    // angles.
    const bool read = arc ? std::sscanf(text, "X1 %d Y1 %d RADIUS %d Winkelanfang[Grad] %d Winkelende[GRAD] %d "
                                              "RGB-Farbe %d %d %d",
                                        &x, &y, &radius, &start, &end, &r, &g, &b) == 8
                          : std::sscanf(text, "X1 %d Y1 %d RADIUS %d RGB-Farbe %d %d %d " SYMBOL_WORD, &x, &y,
                                        &radius, &r, &g, &b, word) == 7;
    if (!read)
        return;
    m_done = true;
    ELEMENT_STRUCT* element = member(ELEMENT_CIRCLE);
    if (!element)
        return;
    auto* c = static_cast<CIRCLE_STRUCT*>(element->typeRecord);
    c->cx = float(x);
    c->cy = float(y);
    // The radius becomes a scale of a fixed 100-unit radius; e.g. radius -50 gives scale 0.5
    // because its absolute value is taken.
    c->rx = c->ry = 100.0f;
    const float scale = float(std::labs(long(radius))) / 100.0f;
    c->matrix[0] = scale;
    c->matrix[1] = c->matrix[2] = 0.0f;
    c->matrix[3] = scale;
    std::memset(c->box, 0, sizeof c->box);
    c->stroke = 1;
    c->lineWidth = 1.0f;
    setRgb(c->strokeColor, r, g, b);
    setRgb(c->fillColor, r, g, b);
    c->fill = 0;
    c->antialias = 1;
    if (arc) {
        setLineStyle(c, 0);
        long e = end;
        // The sweep is kept positive: start 300, end 30 becomes 300 to 390. Both angles are then
        // shifted by -90 degrees, so start 0 gives -pi/2.
        if (start > e)
            e += 360;
        c->start = float(double(long(start) - 90) * kRadiansPerDegree);
        c->end = float(double(e - 90) * kRadiansPerDegree);
    } else {
        setLineStyle(c, lineStyleOf(word));
        c->start = 0.0f;
        // Full turn, 2 pi.
        c->end = 6.2831855f;
    }
    built(element);
}

void SymbolReader::polygonEdge(const char* text)
{
    Edge e;
    if (!e.read(text))
        return;
    m_done = true;
    // A new polygon starts when none is open or this edge does not begin at the last end; e.g.
    // (0,0)-(10,0) then (10,0)-(10,10) join, while a following (5,5)-(0,0) starts another.
    if (!m_polygon || e.x1 != m_endX || e.y1 != m_endY) {
        closePolygon();
        m_polygon = member(ELEMENT_POLYGON);
        if (!m_polygon)
            return;
        auto* p = static_cast<POLY_STRUCT*>(m_polygon->typeRecord);
        p->stroke = 1;
        p->lineWidth = 3.0f;
        setLineStyle(p, 0);
        setRgb(p->strokeColor, e.r, e.g, e.b);
        setRgb(p->fillColor, e.r, e.g, e.b);
        p->fill = 1;
        p->antialias = 1;
        m_points = pxlist::Tail<COORD_STRUCT>(&p->points);
    }
    // Each edge adds only its start point; its end point is kept just for the continuation test.
    COORD_STRUCT* point = createCoord();
    if (!point)
        return;
    point->x = float(e.x1);
    point->y = float(e.y1);
    m_points.append(point);
    m_endX = e.x2;
    m_endY = e.y2;
}

void SymbolReader::text(const char* line)
{
    int x, y, font, r, g, b;
    char word[256];
    // Word is one token, so the text stops at its first blank.
    if (std::sscanf(line, "X1 %d Y1 %d Font %d RGB-Farbe %d %d %d CHARACTER " SYMBOL_WORD, &x, &y, &font, &r, &g, &b,
                    word) != 7)
        return;
    m_done = true;
    ELEMENT_STRUCT* element = member(ELEMENT_TEXT);
    if (!element)
        return;
    auto* t = static_cast<TEXT_STRUCT*>(element->typeRecord);
    std::snprintf(t->text, sizeof t->text, "%s", word);
    std::snprintf(t->fontFamily, sizeof t->fontFamily, "%s", "Arial");
    t->fontStyle = 1;
    t->fontUnderline = 0;
    // Font 2 gives 15, font 3 gives 18, any other value 12.
    t->fontSize = t->size = font == 2 ? 15 : font == 3 ? 18 : 12;
    t->align = 7;
    t->fontType = 1;
    setLineStyle(t, 0);
    t->antialias = 0;
    t->strokeWidth = 1.0f;
    t->matrix[0] = t->matrix[3] = 1.0f;
    t->matrix[1] = t->matrix[2] = 0.0f;
    setRgb(t->strokeColor, r, g, b);
    // Releases any font the new record already holds before replacing it.
    if (t->font)
        ftFontFree(t->font);
    t->font = ftFontCreate(t->fontFamily, t->fontStyle, t->fontSize);
    int size[2] = {0, 0};
    if (t->font) {
        const int scalable = ftFontScalable(t->font);
        if (scalable >= 0)
            t->fontScalable = scalable;
        if (ftFontStringMetric(t->font, t->text, size) != 0)
            size[0] = size[1] = 0;
    }
    // Moves the point by half the measured size, e.g. x 100 and width 40 give 120.
    t->x = float(double(x) + double(size[0]) * 0.5);
    t->y = float(double(y) + double(size[1]) * 0.5);
    built(element);
}

void SymbolReader::finish()
{
    closePolygon();
    built(m_group);
}

} // namespace

extern "C" {

int loadSymbolFile(const char* path, ELEMENT_STRUCT** elements)
{
    // A null list is treated like a file that cannot be opened: logged, and -1 returned.
    FILE* file = elements ? pxiOpenRegularFile(path) : nullptr;
    if (!file) {
        logMsg(PX_LOG_ERROR, "cannot open file %s\n", path ? path : "(null)");
        return -1;
    }
    SymbolReader reader(elements);
    char buffer[1024];
    // A line longer than the buffer reaches the reader in pieces, each handled as its own line.
    while (std::fgets(buffer, sizeof buffer, file))
        reader.line(trim(buffer));
    std::fclose(file);
    // Returns 0 whether or not any symbol was found.
    reader.finish();
    return 0;
}

} // extern "C"
