// The XML view file reader's geometry: elements (groups with their
// members, paths split into their sub-paths) and their actions.
#include "files/viewFileXml.h"

#include "elements/button.h"
#include "elements/circle.h"
#include "elements/coord.h"
#include "elements/graph.h"
#include "elements/image.h"
#include "elements/line.h"
#include "elements/poly.h"
#include "elements/rect.h"
#include "elements/scissor.h"
#include "elements/text.h"
#include "files/Path.h"
#include "files/xmlForms.h"
#include "files/xmlReaderState.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Converts the degrees of a circle's start and end to radians; for example, 90 becomes about
// 1.5708.
constexpr double kRadiansPerDegree = 0.017453292;

void copyColor(float (&field)[4], const Color& c)
{
    field[0] = c.r();
    field[1] = c.g();
    field[2] = c.b();
    field[3] = c.a();
}

// The colour into the field; the on flag is 0 for "none".
void readColor(const XmlElement& e, const char* name, float (&field)[4], int32_t* on = nullptr)
{
    // The field gets the colour's components even for "none"; only the on flag tells them apart.
    const Color c = e.getAttributeColor(name);
    copyColor(field, c);
    if (on)
        *on = c.none() ? 0 : 1;
}

// "matrix" into a 2 x 2 record matrix: x' = a x + c y, y' = b x + d y.
void readMatrix(const XmlElement& e, float (&m)[4])
{
    const Matrix2<double> matrix = e.getAttributeMatrix("matrix");
    m[0] = float(matrix.m[0][0]);
    m[1] = float(matrix.m[0][1]);
    m[2] = float(matrix.m[1][0]);
    m[3] = float(matrix.m[1][1]);
}

// Adds the offset accumulated by the enclosing groups, so stored positions are absolute. Sizes,
// radii and ranges are read without it.
double offsetX(const XmlElement& e, const char* name)
{
    return e.getAttributeDouble(name) + xmlReaderState().wx;
}

double offsetY(const XmlElement& e, const char* name)
{
    return e.getAttributeDouble(name) + xmlReaderState().wy;
}

// The stroke attributes of a record with the shapes' style fields.
template <class Record>
void readStrokeStyle(const XmlElement& e, Record* r)
{
    // The stroke-style id is resolved through calcStroke, so an id with no stroke definition gets
    // a default one.
    r->strokeStyleId = e.getAttributeInt("stroke-style");
    int factor = 0;
    unsigned short pattern = 0;
    int style = 0;
    calcStroke(r->strokeStyleId, &factor, &pattern, &style);
    r->stippleFactor = factor;
    r->stipplePattern = pattern;
    r->lineStyle = style;
    r->antialias = e.getAttributeBool("stroke-antialias") ? 1 : 0;
}

template <class Record>
void readFillStyle(const XmlElement& e, Record* r)
{
    // calcFill writes the 128 pattern bytes into the record's patternBits and replaces the preset
    // 100 only when a stock pattern matches.
    r->fillStyleId = e.getAttributeInt("fill-style");
    int number = 100;
    calcFill(r->fillStyleId, r->patternBits, &number);
    r->pattern = number;
}

// Stroke colour (with its on flag when the record has one), width, style.
template <class Record>
void readShapeStroke(const XmlElement& e, Record* r, bool withSwitch)
{
    // Records without an on flag, such as polylines, pass withSwitch false and get only the
    // colour.
    readColor(e, "stroke", r->strokeColor, withSwitch ? &r->stroke : nullptr);
    r->lineWidth = float(e.getAttributeDouble("stroke-width"));
    readStrokeStyle(e, r);
}

template <class Record>
void readShapeFill(const XmlElement& e, Record* r)
{
    readColor(e, "fill", r->fillColor, &r->fill);
    readFillStyle(e, r);
}

// The four corners of a "rect" or "button": the centre plus the matrix
// applied to the corners of a width x height box.
void readQuad(const XmlElement& e, float (&x)[4], float (&y)[4])
{
    // For example, an identity matrix with width 4, height 2 and centre (10, 5) gives the corners
    // (8, 4), (8, 6), (12, 6) and (12, 4). The matrix acts on the box before the centre, and the
    // group offset applies to the centre only.
    const Matrix2<double> m = e.getAttributeMatrix("matrix");
    const double cx = offsetX(e, "x"), cy = offsetY(e, "y");
    const double w = e.getAttributeDouble("width") / 2.0, h = e.getAttributeDouble("height") / 2.0;
    const double u[4] = {-w, -w, w, w}, v[4] = {-h, h, h, -h};
    for (int k = 0; k < 4; ++k) {
        const Vector2<double> p = m * Vector2<double>(u[k], v[k]);
        x[k] = float(cx + p.x);
        y[k] = float(cy + p.y);
    }
}

// Number pairs of "points" until the text ends or stops being numbers.
void readPoints(const std::string& text, COORD_STRUCT** points)
{
    const XmlReaderState& state = xmlReaderState();
    CoordTail tail(points);
    const char* p = text.c_str();
    const char* end = p + text.size();
    // Reads one number after whitespace and returns false when none starts there. A leading '+' is
    // skipped because from_chars does not accept it.
    const auto next = [&](double& value) {
        while (p < end && std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        if (p < end && *p == '+')
            ++p;
        const auto result = std::from_chars(p, end, value, std::chars_format::general);
        // Any other error still advances past the text from_chars consumed.
        if (result.ec == std::errc::invalid_argument)
            return false;
        p = result.ptr;
        return true;
    };
    // Numbers must be separated by whitespace, since a comma makes the next read fail. For
    // example, "0 0 10 5" gives the points (0, 0) and (10, 5), while "0 0 10" gives only the first
    // point and drops the odd number.
    for (int index = 0;; ++index) {
        double x = 0.0, y = 0.0;
        if (!next(x) || !next(y))
            return;
        COORD_STRUCT* point = createCoord();
        // A failed allocation ends the list with the points read so far.
        if (!point)
            return;
        point->id = index;
        point->x = float(x + state.wx);
        point->y = float(y + state.wy);
        tail.append(point);
    }
}

// Applies a font definition to exactly one record: text when it is not null, otherwise graph,
// which must then be non-null. An unknown font id leaves the record unchanged.
void applyFont(int fontId, TEXT_STRUCT* text, GRAPH_STRUCT* graph)
{
    const auto& fonts = xmlReaderState().fonts;
    const auto known = fonts.find(fontId);
    if (known == fonts.end())
        return;
    const XmlFontDefinition& font = known->second;
    // Bold adds 2 and italic adds 4, so a bold italic font gives 6.
    const int styleBits = (font.bold ? 2 : 0) | (font.italic ? 4 : 0);
    if (text) {
        std::snprintf(text->fontFamily, sizeof text->fontFamily, "%s", font.family.c_str());
        // A text's style is replaced by these bits, whereas a graph's style below gets them added
        // to its existing bits.
        text->fontStyle = styleBits;
        text->fontUnderline = font.underline ? 1 : 0;
        text->fontSize = font.size;
        text->size = 30;
        // The previous font is freed before a new one is created for the updated family, style and
        // size.
        if (text->font)
            ftFontFree(text->font);
        text->font = ftFontCreate(text->fontFamily, text->fontStyle, text->fontSize);
        // The scalable flag is stored only when a font was created and reports a non-negative
        // value; otherwise the record keeps its old flag.
        const int scalable = text->font ? ftFontScalable(text->font) : -1;
        if (scalable >= 0)
            text->fontScalable = scalable;
    } else {
        std::snprintf(graph->fontFamily, sizeof graph->fontFamily, "%s", font.family.c_str());
        graph->fontStyle |= styleBits;
        graph->fontSize = font.size;
        if (graph->font)
            ftFontFree(graph->font);
        graph->font = ftFontCreate(graph->fontFamily, graph->fontStyle, graph->fontSize);
    }
}

// Copies a graph element's attributes into its record. Only x and y take the group offset. The
// grid stroke is resolved like a shape's stroke, and the font is applied last so that it sees the
// graph's current style bits.
void readGraph(const XmlElement& e, GRAPH_STRUCT* g)
{
    g->type = e.getAttributeInt("type");
    g->x = float(offsetX(e, "x"));
    g->y = float(offsetY(e, "y"));
    g->width = float(e.getAttributeDouble("width"));
    g->height = float(e.getAttributeDouble("height"));
    g->ymin = float(e.getAttributeDouble("ymin"));
    g->ymax = float(e.getAttributeDouble("ymax"));
    g->xmin = float(e.getAttributeDouble("xmin"));
    g->xmax = float(e.getAttributeDouble("xmax"));
    g->rate = float(e.getAttributeDouble("rate"));
    g->autoscale = e.getAttributeBool("autoscale");
    g->autoscalex = e.getAttributeBool("autoscalex");
    g->minspreadx = float(e.getAttributeDouble("minspreadx"));
    g->minspready = float(e.getAttributeDouble("minspready"));
    g->samples = e.getAttributeInt("samples");
    g->bars = e.getAttributeBool("bars");
    readColor(e, "outline-color", g->outlineColor);
    readColor(e, "background-color", g->backgroundColor);
    g->outlineWidth = float(e.getAttributeDouble("outline-width"));
    g->gridx = e.getAttributeBool("gridx");
    g->gridy = e.getAttributeBool("gridy");
    g->gridxAuto = e.getAttributeBool("gridx-auto");
    g->gridyAuto = e.getAttributeBool("gridy-auto");
    g->gridxSpace = float(e.getAttributeDouble("gridx-space"));
    g->gridySpace = float(e.getAttributeDouble("gridy-space"));
    g->gridxRef = float(e.getAttributeDouble("gridx-ref"));
    g->gridyRef = float(e.getAttributeDouble("gridy-ref"));
    g->gridStyleId = e.getAttributeInt("grid-style");
    int factor = 0, style = 0;
    unsigned short pattern = 0;
    calcStroke(g->gridStyleId, &factor, &pattern, &style);
    g->gridStippleFactor = factor;
    g->gridStipplePattern = pattern;
    g->gridLineStyle = style;
    readColor(e, "grid-color", g->gridColor);
    g->labelx = e.getAttributeBool("labelx");
    g->labely = e.getAttributeBool("labely");
    g->labelyr = e.getAttributeBool("labelyr");
    g->labelFixx = e.getAttributeBool("label-fixx");
    g->labelFixy = e.getAttributeBool("label-fixy");
    g->labelXmin = float(e.getAttributeDouble("label-xmin"));
    g->labelXmax = float(e.getAttributeDouble("label-xmax"));
    g->labelYmin = float(e.getAttributeDouble("label-ymin"));
    g->labelYmax = float(e.getAttributeDouble("label-ymax"));
    g->tickx = e.getAttributeBool("tickx");
    g->ticky = e.getAttributeBool("ticky");
    g->tickyr = e.getAttributeBool("tickyr");
    g->tickxAuto = e.getAttributeBool("tickx-auto");
    g->tickyAuto = e.getAttributeBool("ticky-auto");
    g->tickxSpace = float(e.getAttributeDouble("tickx-space"));
    g->tickySpace = float(e.getAttributeDouble("ticky-space"));
    g->tickxRef = float(e.getAttributeDouble("tickx-ref"));
    g->tickyRef = float(e.getAttributeDouble("ticky-ref"));
    g->tickxSub = e.getAttributeInt("tickx-sub");
    g->tickySub = e.getAttributeInt("ticky-sub");
    g->tickWidth = float(e.getAttributeInt("tick-width"));
    g->fontId = e.getAttributeInt("font");
    applyFont(g->fontId, nullptr, g);
}

// Reads a text's position, alignment, matrix, stroke and fill. Its colours carry no on flag, and
// the font is applied last.
void readText(const XmlElement& e, TEXT_STRUCT* t)
{
    t->x = float(offsetX(e, "x"));
    t->y = float(offsetY(e, "y"));
    t->align = e.getAttributePosition("align");
    xmlTextToModel(e.getAttributeString("text"), t->text);
    readMatrix(e, t->matrix);
    readColor(e, "stroke", t->strokeColor);
    t->strokeWidth = float(e.getAttributeDouble("stroke-width"));
    readStrokeStyle(e, t);
    readColor(e, "fill", t->fillColor);
    readFillStyle(e, t);
    t->fontId = e.getAttributeInt("font");
    applyFont(t->fontId, t, nullptr);
}

// A "circle" element has one radius r used for both axes, while other elements give rx and ry.
void readCircle(const XmlElement& e, CIRCLE_STRUCT* c, bool single)
{
    c->cx = float(offsetX(e, "x"));
    c->cy = float(offsetY(e, "y"));
    c->rx = float(e.getAttributeDouble(single ? "r" : "rx"));
    c->ry = float(e.getAttributeDouble(single ? "r" : "ry"));
    c->start = float(e.getAttributeDouble("start") * kRadiansPerDegree);
    c->end = float(e.getAttributeDouble("end") * kRadiansPerDegree);
    readMatrix(e, c->matrix);
    readShapeStroke(e, c, true);
    readShapeFill(e, c);
}

// Reads an image's corners and fill, then loads its texture from the decoded bitmap with that id.
// A missing id, which includes a bitmap that failed to decode, prints a message and leaves the
// pixel size and texture unset.
void readPicture(const XmlElement& e, IMAGE_STRUCT* image)
{
    readQuad(e, image->cornerX, image->cornerY);
    readColor(e, "fill", image->fillColor);
    readFillStyle(e, image);
    image->bitmapId = e.getAttributeInt("bitmap");
    const auto& pictures = xmlReaderState().pictures;
    const auto known = pictures.find(image->bitmapId);
    if (known == pictures.end()) {
        std::printf("Load: could not find image id %d\n", image->bitmapId);
        return;
    }
    image->pixelWidth = known->second.width;
    image->pixelHeight = known->second.height;
    loadTextureFromData(known->second.rgba.data(), image);
}

// Fills the type record according to element->type, reading each record through the matching cast.
// A type not listed here, such as a group, reads nothing more.
void readType(const XmlElement& e, ELEMENT_STRUCT* element, bool singleRadius)
{
    void* record = element->typeRecord;
    switch (element->type) {
    case ELEMENT_GRAPH:
        readGraph(e, static_cast<GRAPH_STRUCT*>(record));
        break;
    case ELEMENT_LINE: {
        auto* l = static_cast<LINE_STRUCT*>(record);
        l->x1 = float(offsetX(e, "x1"));
        l->y1 = float(offsetY(e, "y1"));
        l->x2 = float(offsetX(e, "x2"));
        l->y2 = float(offsetY(e, "y2"));
        readColor(e, "stroke", l->color);
        l->lineWidth = float(e.getAttributeDouble("stroke-width"));
        readStrokeStyle(e, l);
        break;
    }
    case ELEMENT_POLYLINE:
    case ELEMENT_POLYGON: {
        auto* p = static_cast<POLY_STRUCT*>(record);
        readPoints(e.getAttributeString("points"), &p->points);
        // A polygon gets a stroke on flag and fill attributes, while a polyline gets only the
        // stroke colour, width and style.
        readShapeStroke(e, p, element->type == ELEMENT_POLYGON);
        if (element->type == ELEMENT_POLYGON)
            readShapeFill(e, p);
        break;
    }
    case ELEMENT_TEXT:
        readText(e, static_cast<TEXT_STRUCT*>(record));
        break;
    case ELEMENT_CIRCLE:
        readCircle(e, static_cast<CIRCLE_STRUCT*>(record), singleRadius);
        break;
    case ELEMENT_BUTTON: {
        auto* b = static_cast<BUTTON_STRUCT*>(record);
        readQuad(e, b->x, b->y);
        readColor(e, "color0", b->faceColor);
        readColor(e, "color1", b->lightColor);
        readColor(e, "color2", b->darkColor);
        // The bevel is taken from stroke-width, and the pressed state from state.
        b->bevel = float(e.getAttributeDouble("stroke-width"));
        b->pressed = e.getAttributeInt("state");
        break;
    }
    case ELEMENT_RECT: {
        auto* r = static_cast<RECT_STRUCT*>(record);
        readQuad(e, r->x, r->y);
        readShapeStroke(e, r, true);
        readShapeFill(e, r);
        break;
    }
    case ELEMENT_IMAGE:
        readPicture(e, static_cast<IMAGE_STRUCT*>(record));
        break;
    case ELEMENT_SCISSOR: {
        auto* s = static_cast<SCISSOR_STRUCT*>(record);
        readQuad(e, s->x, s->y);
        break;
    }
    default:
        break;
    }
}

// The model type of a document element; -1 for a name that has none.
int typeOf(const XmlElement& e, const std::string& name)
{
    // A "rect" becomes a scissor when mask is set, which wins over bitmap. Otherwise it becomes an
    // image when bitmap is non-zero, and a plain rect when it is not.
    if (name == "rect") {
        if (e.getAttributeBool("mask"))
            return ELEMENT_SCISSOR;
        return e.getAttributeInt("bitmap") != 0 ? ELEMENT_IMAGE : ELEMENT_RECT;
    }
    return xmlElementType(name);
}

// Runs the element's pick hook when it has one, then reads the element's actions.
void finish(ELEMENT_STRUCT* element, XmlElement& e)
{
    if (element->setPickSticky)
        element->setPickSticky(element);
    actionLoadXml(e, &element->actions);
}

ELEMENT_STRUCT* newElement(int type, const XmlElement& e, ELEMENT_STRUCT** list)
{
    ELEMENT_STRUCT* element = elementCreate(type);
    if (!element)
        return nullptr;
    // The element joins the list before its name is read, so the list owns it from here on.
    elementAppend(element, list);
    xmlTextToModel(e.getAttributeString("name"), element->name);
    return element;
}

// Reads a group and its members. At kMaxGroupDepth it sets tooDeep and returns null instead, which
// stops this loop and the loops in loadViewXml.
ELEMENT_STRUCT* readGroup(XmlElement& e, ELEMENT_STRUCT** list)
{
    XmlReaderState& state = xmlReaderState();
    if (state.groupDepth >= kMaxGroupDepth) {
        state.tooDeep = true;
        return nullptr;
    }
    ELEMENT_STRUCT* group = newElement(ELEMENT_GROUP, e, list);
    if (!group)
        return nullptr;
    const double x = e.getAttributeDouble("x"), y = e.getAttributeDouble("y");
    group->x = float(x);
    group->y = float(y);
    // The group's own x and y are stored unchanged but added to the offset for its members. For
    // example, a group at (10, 0) inside a group at (5, 5) places its members with the offset (15,
    // 5).
    state.wx += x;
    state.wy += y;
    ++state.groupDepth;
    for (XmlElement child = e.firstElement(); child.valid() && !state.tooDeep; child = child.nextElement())
        if (ELEMENT_STRUCT* member = elementLoadXml(child, &group->children))
            member->parent = group;
    // Depth and offset are restored before the next sibling is read, so siblings do not inherit
    // this group's offset.
    --state.groupDepth;
    state.wx -= x;
    state.wy -= y;
    finish(group, e);
    return group;
}

// Each non-empty sub-path becomes its own polygon or polyline element, and all of them share the
// path's name. Actions go only to the last element made, which is returned; null is returned when
// no element was made.
ELEMENT_STRUCT* readPath(XmlElement& e, ELEMENT_STRUCT** list)
{
    const XmlReaderState& state = xmlReaderState();
    Path path;
    ELEMENT_STRUCT* last = nullptr;
    for (const Path::Polyline& line : path.pointsFromString(e.getAttributeString("path"))) {
        if (line.empty())
            continue;
        // A sub-path is closed when its last point lies within 0.001 of its first; for example,
        // (0, 0), (1, 0), (1, 1), (0, 0) becomes a polygon.
        const bool closed = std::hypot(line.back().x - line.front().x, line.back().y - line.front().y) < 0.001;
        ELEMENT_STRUCT* element = newElement(closed ? ELEMENT_POLYGON : ELEMENT_POLYLINE, e, list);
        if (!element)
            continue;
        auto* p = static_cast<POLY_STRUCT*>(element->typeRecord);
        CoordTail tail(&p->points);
        int index = 0;
        for (const Path::Point& point : line) {
            COORD_STRUCT* coord = createCoord();
            if (!coord)
                break;
            coord->id = index++;
            coord->x = float(point.x + state.wx);
            coord->y = float(point.y + state.wy);
            tail.append(coord);
        }
        readShapeStroke(e, p, true);
        readColor(e, "fill", p->fillColor);
        // Fill is on only for a closed sub-path whose fill colour is not "none".
        p->fill = closed && !e.getAttributeColor("fill").none() ? 1 : 0;
        readFillStyle(e, p);
        // The pick hook runs for every element here, because only the last element goes through
        // actionLoadXml.
        if (element->setPickSticky)
            element->setPickSticky(element);
        last = element;
    }
    if (last)
        actionLoadXml(e, &last->actions);
    return last;
}

// Reads one threshold table into its group.
void readThreshold(const XmlElement& threshold, ACTION_STRUCT* action)
{
    // Reads one threshold table and ignores a type with no table. Bands are kept in document
    // order, and each band reaches up to the next band's x. For example, min 0, max 100 and bands
    // at 0, 30 and 70 give [0, 30], [30, 70] and [70, 100].
    const int table = xmlThresholdTable(threshold.getAttributeString("type"));
    if (table < 0)
        return;
    TH_GROUP* group = xmlThresholdGroup(action, static_cast<XmlThresholdTable>(table));
    group->min = float(threshold.getAttributeDouble("min"));
    group->max = float(threshold.getAttributeDouble("max"));
    TH_STRUCT* previous = nullptr;
    for (XmlElement band = threshold.firstElement(); band.valid(); band = band.nextElement()) {
        if (band.name() != "threshold-value")
            continue;
        TH_STRUCT* th = createTh();
        // A failed allocation ends the table with the bands read so far.
        if (!th)
            return;
        th->low = float(band.getAttributeDouble("x"));
        th->high = group->max;
        if (previous)
            previous->high = th->low;
        switch (table) {
        case XML_TH_COLOR: {
            const Color c = band.getAttributeColor("value");
            th->r = c.r();
            th->g = c.g();
            th->b = c.b();
            break;
        }
        case XML_TH_LINESTYLE: {
            th->strokeStyleId = band.getAttributeInt("value");
            int factor = 0, style = 0;
            unsigned short pattern = 0;
            calcStroke(th->strokeStyleId, &factor, &pattern, &style);
            th->stippleFactor = factor;
            th->stipplePattern = pattern;
            th->value = style;
            break;
        }
        case XML_TH_LINEWIDTH:
            th->value = band.getAttributeInt("value");
            break;
        case XML_TH_VISIBILITY:
            th->value = band.getAttributeBool("value") ? 1 : 0;
            break;
        case XML_TH_BLINK:
            th->value = xmlTruncate(band.getAttributeDouble("value"));
            break;
        }
        appendTh(&group->list, th);
        previous = th;
    }
}

void readBinding(const XmlElement& para, ACTION_STRUCT* action, bool first)
{
    // The first binding fills varName and scale, and any later one fills varName2 and scale2, so a
    // third binding overwrites the second. limit, filter and filterTime are shared, so the last
    // binding sets them.
    char (&name)[64] = first ? action->varName : action->varName2;
    ACTION_SCALE& scale = first ? action->scale : action->scale2;
    xmlTextToModel(para.getAttributeString("id"), name);
    scale.a0 = float(para.getAttributeDouble("a0"));
    scale.a1 = float(para.getAttributeDouble("a1"));
    scale.b0 = float(para.getAttributeDouble("b0"));
    scale.b1 = float(para.getAttributeDouble("b1"));
    action->limit = para.getAttributeBool("limit") ? 1 : 0;
    const int filter = xmlFilterCode(para.getAttributeString("filter"));
    // An unknown filter name keeps the action's current filter.
    if (filter >= 0)
        action->filter = filter;
    action->filterTime = float(para.getAttributeDouble("filter-time"));
}

void readMouseFields(const XmlElement& e, ACTION_STRUCT* action)
{
    const int button = xmlMouseButtonCode(e.getAttributeString("mouse-button"));
    const int mouseAction = xmlMouseActionCode(e.getAttributeString("mouse-action"));
    const int mode = xmlMouseModeCode(e.getAttributeString("mouse-mode"));
    // A name that maps to no code leaves that field as createAction set it.
    if (button >= 0)
        action->mouseButton = button;
    if (mouseAction >= 0)
        action->mouseAction = mouseAction;
    if (mode >= 0)
        action->mouseMode = mode;
    // The flag is stored inverted, so a missing mouse-loop means no loop.
    action->mouseNoLoop = e.getAttributeBool("mouse-loop") ? 0 : 1;
    action->mouseInc = float(e.getAttributeDouble("mouse-inc"));
    action->mouseMin = float(e.getAttributeDouble("mouse-min"));
    action->mouseMax = float(e.getAttributeDouble("mouse-max"));
    action->mouseHiddenActive = e.getAttributeBool("mouse-hidden-active") ? 1 : 0;
}

} // namespace

// Reads the action children of an element in document order and numbers them from 0. A failed
// allocation returns early with the actions already appended, and the result is always 0.
int actionLoadXml(XmlElement& element, ACTION_STRUCT** actions)
{
    int n = 0;
    for (XmlElement e = element.firstElement(); e.valid(); e = e.nextElement()) {
        if (e.name() != "action")
            continue;
        ACTION_STRUCT* action = createAction();
        if (!action)
            return 0;
        action->id = n++;
        action->type = xmlActionKind(e);
        xmlTextToModel(e.getAttributeString("format"), action->format);
        xmlTextToModel(e.getAttributeString("translate-poly"), action->polyline);
        action->pivot = e.getAttributePosition("cg");
        // Stored inverted from usethr, so a missing usethr means thresholds are off.
        action->noThreshold = e.getAttributeBool("usethr") ? 0 : 1;
        action->visibleValue = e.getAttributeInt("visible-value");
        readMouseFields(e, action);
        int bindings = 0;
        for (XmlElement child = e.firstElement(); child.valid(); child = child.nextElement())
            if (child.name() == "action-para")
                readBinding(child, action, bindings++ == 0);
        // Bindings are read before thresholds whatever their order in the document.
        for (XmlElement child = e.firstElement(); child.valid(); child = child.nextElement())
            if (child.name() == "threshold")
                readThreshold(child, action);
        appendAction(actions, action);
    }
    return 0;
}

// Reads one element and appends it to list. It returns null for an invalid element, a null list or
// a name with no model type. Groups and paths take their own readers, and an element without a
// type record gets only its name and actions.
ELEMENT_STRUCT* elementLoadXml(XmlElement& e, ELEMENT_STRUCT** list)
{
    if (!e.valid() || !list)
        return nullptr;
    const std::string name = e.name();
    if (name == "group")
        return readGroup(e, list);
    if (name == "path")
        return readPath(e, list);
    const int type = typeOf(e, name);
    if (type < 0)
        return nullptr;
    ELEMENT_STRUCT* element = newElement(type, e, list);
    if (!element)
        return nullptr;
    if (element->typeRecord)
        readType(e, element, name == "circle");
    finish(element, e);
    return element;
}
