/*
 * Helps view-file tests build, describe and check files. Bytes appends big-endian int32 and
 * float32 values and fixed-width or length-prefixed texts to a byte string, for hand-made files.
 * describe walks the in-memory element tree and source list and turns every record into ordered
 * "name=value" lines. Files::save writes a definition through saveFile into a scratch directory,
 * runs viewfile_layout.py on the result and returns that script's lines, so a test can set them
 * against describe's lines with firstDifference. Guarded and expectUntouched check that a failing
 * load leaves a prepared definition exactly as it was.
 */
#include "ViewFileTestSupport.h"

#include "TestCommand.h"
#include "TestPaths.h"

#include "elements/button.h"
#include "elements/circle.h"
#include "elements/graph.h"
#include "elements/image.h"
#include "elements/line.h"
#include "elements/poly.h"
#include "elements/rect.h"
#include "elements/scissor.h"
#include "elements/slider.h"
#include "elements/text.h"
#include "elements/texture.h"
#include "files/viewFile.h"
#include "sources/dataType.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace viewtest {

namespace {

// Most significant byte first, whatever the host's order: k=0 shifts by 24, so 0x01020304 becomes
// the bytes 01 02 03 04; the char conversion keeps only the low 8 bits of each shift.
std::string bigEndian(uint32_t value)
{
    std::string out(4, '\0');
    for (int k = 0; k < 4; ++k)
        out[size_t(k)] = char(value >> (24 - 8 * k));
    return out;
}

// Nine significant digits tell any two distinct floats apart, so equal text means an equal value;
// 0.1f prints as 0.100000001.
std::string number(float value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.9g", double(value));
    return text;
}

// Stops at limit bytes or at the first NUL, whichever comes first, so a fixed array with no
// terminator is never read past its end. Printable ASCII other than the quote and backslash is
// kept; every other byte becomes \xNN, so a tab gives \x09 and a quote \x22, and the result stays
// on one line with no ambiguous escape.
std::string quote(const char* text, size_t limit)
{
    std::string out = "\"";
    const size_t length = strnlen(text, limit);
    for (size_t k = 0; k < length; ++k) {
        const auto byte = static_cast<unsigned char>(text[k]);
        if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\') {
            out += char(byte);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        }
    }
    return out + "\"";
}

// The lines of one description.
class Lines {
public:
    void add(const std::string& name, const std::string& value) { m_lines.push_back(name + "=" + value); }
    void add(const std::string& name, int32_t value) { add(name, std::to_string(value)); }
    void add(const std::string& name, float value) { add(name, number(value)); }
    // All n values go on one line under one name, separated by single spaces.
    void floats(const std::string& name, const float* values, int n)
    {
        std::string text;
        for (int k = 0; k < n; ++k)
            text += (k ? " " : "") + number(values[k]);
        add(name, text);
    }
    // A fixed field or text as the writer cuts it: at most limit characters.
    void text(const std::string& name, const char* value, size_t limit) { add(name, quote(value, limit)); }
    std::vector<std::string> take() { return std::move(m_lines); }

private:
    std::vector<std::string> m_lines;
};

// Interleaves the two arrays as x0 y0 x1 y1 x2 y2 x3 y3 on a single line.
void corners(Lines& out, const float (&x)[4], const float (&y)[4])
{
    std::string text;
    for (int k = 0; k < 4; ++k)
        text += (k ? " " : "") + number(x[k]) + " " + number(y[k]);
    out.add("corners", text);
}

// Shared by the records that carry stroke and fill fields (rect, polygon and polyline, circle and
// arc). The order of these calls is the order of their lines in the description.
template <class Record>
void shapeStyle(Lines& out, const Record& r)
{
    out.add("stroke", r.stroke);
    out.add("lineWidth", r.lineWidth);
    out.add("lineStyle", r.lineStyle);
    out.floats("strokeColor", r.strokeColor, 4);
    out.add("fill", r.fill);
    out.floats("fillColor", r.fillColor, 4);
    out.add("antialias", r.antialias);
}

void graph(Lines& out, const GRAPH_STRUCT& g)
{
    out.add("type", g.type);
    // The name and value pairs are kept together in a table, so the lines come out in table order.
    const std::pair<const char*, float> range[] = {{"x", g.x},       {"y", g.y},       {"width", g.width},
                                                   {"height", g.height}, {"ymin", g.ymin}, {"ymax", g.ymax},
                                                   {"xmin", g.xmin}, {"xmax", g.xmax}, {"rate", g.rate}};
    for (const auto& [name, value] : range)
        out.add(name, value);
    out.add("autoscale", g.autoscale);
    out.add("minspready", g.minspready);
    out.add("autoscalex", g.autoscalex);
    out.add("minspreadx", g.minspreadx);
    out.add("samples", g.samples);
    out.add("bars", g.bars);
    out.floats("outlineColor", g.outlineColor, 4);
    out.floats("backgroundColor", g.backgroundColor, 4);
    out.add("outlineWidth", g.outlineWidth);
    out.add("gridx", g.gridx);
    out.add("gridy", g.gridy);
    out.add("gridxAuto", g.gridxAuto);
    out.add("gridyAuto", g.gridyAuto);
    out.add("gridxSpace", g.gridxSpace);
    out.add("gridySpace", g.gridySpace);
    out.add("gridxRef", g.gridxRef);
    out.add("gridyRef", g.gridyRef);
    out.add("gridLineStyle", g.gridLineStyle);
    out.floats("gridColor", g.gridColor, 4);
    const std::pair<const char*, int32_t> flags[] = {{"labelx", g.labelx}, {"labely", g.labely},
                                                     {"labelyr", g.labelyr}, {"tickx", g.tickx},
                                                     {"ticky", g.ticky}, {"tickyr", g.tickyr},
                                                     {"tickxAuto", g.tickxAuto}, {"tickyAuto", g.tickyAuto}};
    for (const auto& [name, value] : flags)
        out.add(name, value);
    out.add("tickxSpace", g.tickxSpace);
    out.add("tickySpace", g.tickySpace);
    out.add("tickxRef", g.tickxRef);
    out.add("tickyRef", g.tickyRef);
    out.add("tickxSub", g.tickxSub);
    out.add("tickySub", g.tickySub);
    out.add("tickWidth", g.tickWidth);
    out.text("fontFamily", g.fontFamily, 63);
    out.add("fontStyle", g.fontStyle);
    out.add("fontSize", g.fontSize);
    out.add("labelFixx", g.labelFixx);
    out.add("labelFixy", g.labelFixy);
    out.add("labelXmin", g.labelXmin);
    out.add("labelXmax", g.labelXmax);
    out.add("labelYmin", g.labelYmin);
    out.add("labelYmax", g.labelYmax);
}

// Polylines and polygons share one record. Only a polygon gets a pattern line.
void poly(Lines& out, const POLY_STRUCT& p, bool polygon)
{
    out.add("closed", p.closed);
    shapeStyle(out, p);
    if (polygon)
        out.add("pattern", p.pattern);
    // The list is walked once to count it, so the "points" line comes before the point lines; each
    // point is then written as id, x and y.
    int32_t count = 0;
    for (const COORD_STRUCT* point = p.points; point; point = point->next)
        ++count;
    out.add("points", count);
    for (const COORD_STRUCT* point = p.points; point; point = point->next)
        out.add("point", std::to_string(point->id) + " " + number(point->x) + " " + number(point->y));
}

void circle(Lines& out, const CIRCLE_STRUCT& c)
{
    out.add("cx", c.cx);
    out.add("cy", c.cy);
    out.floats("matrix", c.matrix, 4);
    out.add("start", c.start);
    out.add("end", c.end);
    shapeStyle(out, c);
    out.add("pattern", c.pattern);
}

void text(Lines& out, const TEXT_STRUCT& t)
{
    out.add("x", t.x);
    out.add("y", t.y);
    out.floats("strokeColor", t.strokeColor, 4);
    out.add("align", t.align);
    out.floats("matrix", t.matrix, 4);
    out.text("fontFamily", t.fontFamily, 63);
    out.add("fontStyle", t.fontStyle);
    out.add("fontUnderline", t.fontUnderline);
    out.add("fontSize", t.fontSize);
    out.add("size", t.size);
    out.add("pattern", t.pattern);
    out.text("text", t.text, 255);
}

void image(Lines& out, const IMAGE_STRUCT& i)
{
    corners(out, i.cornerX, i.cornerY);
    out.floats("fillColor", i.fillColor, 4);
    // With no texture record, width and height are 0. The byte count is then 0, so the hex loop
    // never touches the null picture.
    const TEXTURE_STRUCT* picture = txRecord(i.texture);
    const int32_t w = picture ? picture->width : 0;
    const int32_t h = picture ? picture->height : 0;
    out.add("pixelWidth", w);
    out.add("pixelHeight", h);
    out.add("pattern", i.pattern);
    std::string hex;
    const size_t bytes = size_t(w) * size_t(h) * 4;
    for (size_t k = 0; k < bytes; ++k) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", picture->pixels[k]);
        hex += pair;
    }
    // The byte count comes before the hex digits: a 2x1 picture gives 8 bytes, so the line is "8 "
    // followed by 16 hex digits.
    out.add("pixels", std::to_string(bytes) + " " + hex);
}

void block(Lines& out, const ELEMENT_STRUCT& e)
{
    const void* r = e.typeRecord;
    // A null typeRecord is mapped to -1, which falls to default and adds no lines. Any type
    // without a case below, the group among them, adds nothing here either.
    switch (r ? e.type : -1) {
    case ELEMENT_GRAPH:
        graph(out, *static_cast<const GRAPH_STRUCT*>(r));
        break;
    case ELEMENT_RECT: {
        const auto& rect = *static_cast<const RECT_STRUCT*>(r);
        corners(out, rect.x, rect.y);
        shapeStyle(out, rect);
        out.add("pattern", rect.pattern);
        break;
    }
    case ELEMENT_POLYLINE:
    case ELEMENT_POLYGON:
        poly(out, *static_cast<const POLY_STRUCT*>(r), e.type == ELEMENT_POLYGON);
        break;
    case ELEMENT_CIRCLE:
    case ELEMENT_ARC:
        circle(out, *static_cast<const CIRCLE_STRUCT*>(r));
        break;
    case ELEMENT_TEXT:
        text(out, *static_cast<const TEXT_STRUCT*>(r));
        break;
    case ELEMENT_LINE: {
        const auto& line = *static_cast<const LINE_STRUCT*>(r);
        out.add("x1", line.x1);
        out.add("y1", line.y1);
        out.add("x2", line.x2);
        out.add("y2", line.y2);
        out.add("lineWidth", line.lineWidth);
        out.add("lineStyle", line.lineStyle);
        out.floats("color", line.color, 4);
        out.add("antialias", line.antialias);
        break;
    }
    case ELEMENT_IMAGE:
        image(out, *static_cast<const IMAGE_STRUCT*>(r));
        break;
    case ELEMENT_BUTTON: {
        const auto& b = *static_cast<const BUTTON_STRUCT*>(r);
        corners(out, b.x, b.y);
        out.floats("faceColor", b.faceColor, 4);
        out.floats("lightColor", b.lightColor, 4);
        out.floats("darkColor", b.darkColor, 4);
        out.add("bevel", b.bevel);
        out.add("pressed", b.pressed);
        break;
    }
    case ELEMENT_SLIDER: {
        const auto& s = *static_cast<const SLIDER_STRUCT*>(r);
        out.add("x", s.x);
        out.add("y", s.y);
        out.add("width", s.width);
        out.add("height", s.height);
        out.floats("faceColor", s.faceColor, 4);
        out.floats("darkColor", s.darkColor, 4);
        out.floats("lightColor", s.lightColor, 4);
        out.add("bevel", s.bevel);
        out.add("knob", s.knob);
        out.add("spareInt", s.spareInt);
        out.add("spareFloat", s.spareFloat);
        break;
    }
    case ELEMENT_SCISSOR: {
        const auto& s = *static_cast<const SCISSOR_STRUCT*>(r);
        corners(out, s.x, s.y);
        break;
    }
    default:
        break;
    }
}

void scale(Lines& out, const char* name, const ACTION_SCALE& s)
{
    // The four coefficients are written in the order a0, a1, b0, b1.
    const float values[] = {s.a0, s.a1, s.b0, s.b1};
    out.floats(name, values, 4);
}

void action(Lines& out, const ACTION_STRUCT& a)
{
    out.add("id", a.id);
    out.add("kind", a.type);
    out.text("varName", a.varName, 63);
    out.text("varName2", a.varName2, 63);
    scale(out, "scale", a.scale);
    out.add("limit", a.limit);
    scale(out, "scale2", a.scale2);
    const float coefficients[] = {a.a, a.b, a.a2, a.b2};
    out.floats("coefficients", coefficients, 4);
    out.add("pivot", a.pivot);
    out.text("format", a.format, 63);
    out.add("filter", a.filter);
    out.add("filterTime", a.filterTime);
    out.add("mouseButton", a.mouseButton);
    out.add("mouseAction", a.mouseAction);
    out.add("mouseMode", a.mouseMode);
    out.add("mouseNoLoop", a.mouseNoLoop);
    out.add("mouseInc", a.mouseInc);
    out.add("mouseMin", a.mouseMin);
    out.add("mouseMax", a.mouseMax);
    out.add("mouseHiddenActive", a.mouseHiddenActive);
    out.text("polyline", a.polyline, 63);
    out.add("noThreshold", a.noThreshold);
    out.add("visibleValue", a.visibleValue);
    // The five threshold groups always appear in this fixed order. Each group gives a "min max"
    // line, then its count, then one line per threshold holding low, high, value, r, g and b.
    const std::pair<const char*, const TH_GROUP*> groups[] = {{"thColor", &a.thColor},
                                                              {"thLineWidth", &a.thLineWidth},
                                                              {"thLineStyle", &a.thLineStyle},
                                                              {"thVisible", &a.thVisible},
                                                              {"thBlink", &a.thBlink}};
    for (const auto& [name, group] : groups) {
        out.add(name, number(group->min) + " " + number(group->max));
        int32_t count = 0;
        for (const TH_STRUCT* th = group->list; th; th = th->next)
            ++count;
        out.add("thresholds", count);
        for (const TH_STRUCT* th = group->list; th; th = th->next)
            out.add("threshold", number(th->low) + " " + number(th->high) + " " + std::to_string(th->value) + " " +
                                     number(th->r) + " " + number(th->g) + " " + number(th->b));
    }
}

void element(Lines& out, const ELEMENT_STRUCT& e)
{
    // The type code comes first, then the name cut at 63 bytes and the id cut at 255.
    out.add("element", e.type);
    out.text("name", e.name, 63);
    out.text("id", e.id, 255);
    // A group's members are described recursively between its "members" count and an "end=members"
    // line, so the flat list still shows the nesting. Elements of any other type describe their
    // type block instead.
    if (e.type == ELEMENT_GROUP) {
        int32_t count = 0;
        for (const ELEMENT_STRUCT* member = e.children; member; member = member->next)
            ++count;
        out.add("members", count);
        for (const ELEMENT_STRUCT* member = e.children; member; member = member->next)
            element(out, *member);
        out.add("end", "members");
    } else {
        block(out, e);
    }
    // Actions follow in both cases, after the members or after the type block.
    int32_t count = 0;
    for (const ACTION_STRUCT* a = e.actions; a; a = a->next)
        ++count;
    out.add("actions", count);
    for (const ACTION_STRUCT* a = e.actions; a; a = a->next)
        action(out, *a);
}

// Each source gives p parameter lines, then q slot lines for each of its variables. A slot's text
// is cut at one byte less than its recorded size.
void sources(Lines& out, const DD_DATA_TYPE_STRUCT* first)
{
    out.add("sources", countSources(first));
    for (const DD_DATA_TYPE_STRUCT* s = first; s; s = s->next) {
        out.add("type", s->type);
        out.add("p", s->nPara);
        out.add("q", s->nVarPara);
        for (int k = 0; k < s->nPara; ++k) {
            out.add("value", s->para[k].value);
            out.text("text", s->para[k].text, 63);
        }
        int32_t variables = 0;
        for (const VARIABLE_STRUCT* v = s->var; v; v = v->next)
            ++variables;
        out.add("variables", variables);
        for (const VARIABLE_STRUCT* v = s->var; v; v = v->next) {
            out.add("valueType", v->type);
            out.text("name", v->name, 63);
            out.text("defaultValue", v->defaultValue, 63);
            for (int k = 0; k < s->nVarPara; ++k) {
                out.add("value", v->para[k].value);
                out.text("text", v->para[k].text, size_t(v->para[k].size) - 1);
            }
        }
    }
}

} // namespace

// The cast keeps the two's-complement bits, so -1 is written as ff ff ff ff.
Bytes& Bytes::i32(int32_t value)
{
    m_bytes += bigEndian(static_cast<uint32_t>(value));
    return *this;
}

Bytes& Bytes::f32(float value)
{
    // memcpy copies the float's bit pattern without breaking aliasing rules, so 1.0f is written as
    // 3f 80 00 00.
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    m_bytes += bigEndian(bits);
    return *this;
}

Bytes& Bytes::zeros(size_t n)
{
    m_bytes.append(n, '\0');
    return *this;
}

Bytes& Bytes::raw(const std::string& bytes)
{
    m_bytes += bytes;
    return *this;
}

// Always exactly n bytes: the text is cut to n or padded with zeros. With n 4, "ab" gives a b 0 0
// and "abcdef" gives abcd. std::min keeps the padding count from wrapping when the text is longer
// than n.
Bytes& Bytes::field(const std::string& text, size_t n)
{
    m_bytes += text.substr(0, n);
    return zeros(n - std::min(n, text.size()));
}

// The prefix counts the terminator, and field pads that extra byte with zero, so "ab" becomes 00
// 00 00 03 61 62 00.
Bytes& Bytes::text(const std::string& value)
{
    return text(value, int32_t(value.size() + 1));
}

// n is written as given, whatever the text's length, so a test can claim more or fewer bytes than
// follow. When n is zero or negative, only the prefix is written.
Bytes& Bytes::text(const std::string& value, int32_t n)
{
    i32(n);
    return n > 0 ? field(value, size_t(n)) : *this;
}

Bytes& Bytes::header(int major, int minor)
{
    // The signature takes exactly 30 bytes: "VIEW FILE 3.4\n" is 14 characters followed by 16
    // zeros. With two int32 values, seven floats and 16 closing zeros, the header comes to 82
    // bytes.
    field("VIEW FILE " + std::to_string(major) + "." + std::to_string(minor) + "\n", 30);
    i32(major).i32(minor);
    for (float value : {0.0f, 0.0f, 640.0f, 480.0f, 0.5f, 0.25f, 1.0f})
        f32(value);
    return zeros(16);
}

Bytes& Bytes::frame(int32_t code, const std::string& name, const std::string& id)
{
    // The code, then the name and the id as texts with length prefixes that count their
    // terminators.
    return i32(code).text(name).text(id);
}

Bytes& Bytes::lineBlock(float x1)
{
    // x1 followed by 56 zero bytes, 60 bytes in all.
    return f32(x1).zeros(56);
}

// Keeps the script's exit status and its whole output for messages, and splits that output into
// lines for comparison.
Layout checkLayout(const std::string& path)
{
    Layout layout;
    const std::string script = testpaths::sourceDir() + "/panora/tests/files/viewfile_layout.py";
    layout.output = testcmd::runPython(script, testcmd::quoted(path), layout.status);
    std::istringstream lines(layout.output);
    for (std::string line; std::getline(lines, line);)
        layout.lines.push_back(line);
    return layout;
}

// The revision line is always "3.4", whatever the header holds. The header values come first, then
// the elements section, then the data section.
std::vector<std::string> describe(ELEMENT_STRUCT* elements, DD_DATA_TYPE_STRUCT* first,
                                  const VIEW_HEADER_STRUCT& header)
{
    Lines out;
    out.add("revision", "3.4");
    out.add("x", header.x);
    out.add("y", header.y);
    out.add("width", header.width);
    out.add("height", header.height);
    out.add("r", header.r);
    out.add("g", header.g);
    out.add("b", header.b);
    out.add("section", "elements");
    for (const ELEMENT_STRUCT* e = elements; e; e = e->next)
        element(out, *e);
    out.add("section", "data");
    sources(out, first);
    return out.take();
}

std::vector<std::string> describe(const sampleview::Definition& d)
{
    return describe(d.elements, d.sources, d.header);
}

Files::Files() : m_dir("qarn_viewfile") {}

std::string Files::path(const std::string& name) const
{
    return (m_dir.path() / name).string();
}

// Both expectations are non-fatal, so the lines are returned even when saving or the script
// failed. Each failure message names the file.
std::vector<std::string> Files::save(const std::string& name, const sampleview::Definition& d)
{
    const std::string file = path(name);
    EXPECT_EQ(saveFile(file.c_str(), d.elements, d.sources, &d.header), 0) << name;
    const Layout layout = checkLayout(file);
    EXPECT_EQ(layout.status, 0) << name << ": " << layout.output;
    return layout.lines;
}

// Reads the whole file in binary mode; a file that cannot be opened gives an empty string.
std::string Files::bytesOf(const std::string& name) const
{
    std::ifstream in(path(name), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string Files::write(const std::string& name, const std::string& bytes) const
{
    return m_dir.write(name, bytes).string();
}

// Returns loadFile's status; the lists and the header are written into d.
int load(const std::string& path, sampleview::Definition& d)
{
    return loadFile(path.c_str(), &d.elements, &d.sources, &d.header);
}

// One rect element and one source give the list heads known values. Every header byte is set to
// 0x3c, so a load that writes any part of the header shows up in the memcmp; before keeps that
// copy.
Guarded::Guarded()
{
    element = elementCreate(ELEMENT_RECT);
    elementAppend(element, &d.elements);
    source = createDataType(2);
    appendDataType(&d.sources, source);
    std::memset(&d.header, 0x3c, sizeof d.header);
    before = d.header;
}

// Both list heads must be the same pointers with nothing appended after them, and the header must
// match byte for byte.
void Guarded::expectUntouched(const std::string& what) const
{
    EXPECT_EQ(d.elements, element) << what;
    EXPECT_EQ(element->next, nullptr) << what;
    EXPECT_EQ(d.sources, source) << what;
    EXPECT_EQ(source->next, nullptr) << what;
    EXPECT_EQ(std::memcmp(&before, &d.header, sizeof before), 0) << what;
}

// Counts group members recursively, so a group holding two members counts as 3.
int countElements(const ELEMENT_STRUCT* first)
{
    int count = 0;
    for (const ELEMENT_STRUCT* e = first; e; e = e->next)
        count += 1 + countElements(e->children);
    return count;
}

int countSources(const DD_DATA_TYPE_STRUCT* first)
{
    int count = 0;
    for (; first; first = first->next)
        ++count;
    return count;
}

// Walks the read and written sources in step and stops at the shorter list. The variables are
// walked the same way.
void takeBackSlotGrowth(DD_DATA_TYPE_STRUCT* read, const DD_DATA_TYPE_STRUCT* written)
{
    for (; read && written; read = read->next, written = written->next) {
        const VARIABLE_STRUCT* w = written->var;
        for (VARIABLE_STRUCT* v = read->var; v && w; v = v->next, w = w->next)
            for (int32_t k = 0; k < v->nPara; ++k) {
                // Each read slot must be 12 bytes larger than the written one. Its size is then
                // set back, so later comparisons do not trip over it: written 64, read 76, reset
                // to 64.
                EXPECT_EQ(v->para[k].size, w->para[k].size + 12) << v->name << " slot " << k;
                v->para[k].size = w->para[k].size;
            }
    }
}

// Reports the first unequal line with its index. When one list is a prefix of the other, it
// reports the two lengths; an empty result means the lists are equal.
std::string firstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t k = 0; k < n; ++k)
        if (a[k] != b[k])
            return "line " + std::to_string(k) + ": \"" + a[k] + "\" against \"" + b[k] + "\"";
    if (a.size() != b.size())
        return "lengths " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    return "";
}

} // namespace viewtest
