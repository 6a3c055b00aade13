// The element type blocks of revisions 3.02 to 3.04: the stored fields of
// each type record in file order, then the fonts of graphs and texts and
// the pixels of images.
#include "elements/button.h"
#include "elements/circle.h"
#include "elements/coord.h"
#include "elements/graph.h"
#include "elements/image.h"
#include "elements/line.h"
#include "elements/poly.h"
#include "elements/rect.h"
#include "elements/scissor.h"
#include "elements/slider.h"
#include "elements/text.h"
#include "elements/texture.h"
#include "files/readerFamily.h"
#include "files/recordSizes.h"
#include "util/log.h"

#include <cstdio>
#include <cstring>

namespace viewfile {

namespace {

// Radii of a circle or arc read from a file: its matrix carries the size.
constexpr float kCircleRadius = 100.0f;
// A graph's font outside these bounds falls back to the default below.
constexpr int kGraphLargestFont = 40;
constexpr unsigned kGraphLastStyle = 4;
constexpr char kGraphFallbackFamily[] = "Courier [fixed]";
constexpr int kGraphFallbackSize = 12;

void readColor(Cursor& in, float (&color)[4])
{
    in.floats(color, 4);
}

// Corners 0 to 3 as (x, y) pairs.
void readCorners(Cursor& in, float (&x)[4], float (&y)[4])
{
    for (int i = 0; i < 4; ++i) {
        x[i] = in.f32();
        y[i] = in.f32();
    }
}

void skipWords(Cursor& in, int words)
{
    in.skip(4 * static_cast<size_t>(words));
}

void readGraph(Cursor& in, ELEMENT_STRUCT* element)
{
    GRAPH_STRUCT& g = *static_cast<GRAPH_STRUCT*>(element->typeRecord);
    g.type = in.i32();
    g.x = in.f32();
    g.y = in.f32();
    g.width = in.f32();
    g.height = in.f32();
    g.ymin = in.f32();
    g.ymax = in.f32();
    g.xmin = in.f32();
    g.xmax = in.f32();
    g.rate = in.f32();
    g.autoscale = in.i32();
    g.minspready = in.f32();
    g.autoscalex = in.i32();
    g.minspreadx = in.f32();
    g.samples = in.i32();
    g.bars = in.i32();
    readColor(in, g.outlineColor);
    readColor(in, g.backgroundColor);
    g.outlineWidth = in.f32();
    g.gridx = in.i32();
    g.gridy = in.i32();
    g.gridxAuto = in.i32();
    g.gridyAuto = in.i32();
    g.gridxSpace = in.f32();
    g.gridySpace = in.f32();
    g.gridxRef = in.f32();
    g.gridyRef = in.f32();
    g.gridLineStyle = in.i32();
    readColor(in, g.gridColor);
    g.labelx = in.i32();
    g.labely = in.i32();
    g.labelyr = in.i32();
    g.tickx = in.i32();
    g.ticky = in.i32();
    g.tickyr = in.i32();
    g.tickxAuto = in.i32();
    g.tickyAuto = in.i32();
    g.tickxSpace = in.f32();
    g.tickySpace = in.f32();
    g.tickxRef = in.f32();
    g.tickyRef = in.f32();
    g.tickxSub = in.i32();
    g.tickySub = in.i32();
    g.tickWidth = in.f32();
    skipWords(in, 1); // the legacy font number
    in.field(g.fontFamily, sizeof g.fontFamily);
    g.fontStyle = in.i32();
    g.fontSize = in.i32();
    g.labelFixx = in.i32();
    g.labelFixy = in.i32();
    g.labelXmin = in.f32();
    g.labelXmax = in.f32();
    g.labelYmin = in.f32();
    g.labelYmax = in.f32();
    skipWords(in, 4);
    if (!in.ok())
        return;
    if (g.fontSize < 1 || g.fontSize > kGraphLargestFont || static_cast<unsigned>(g.fontStyle) > kGraphLastStyle ||
        g.fontFamily[0] == '\0') {
        std::snprintf(g.fontFamily, sizeof g.fontFamily, "%s", kGraphFallbackFamily);
        g.fontStyle = FNT_STYLE_PLAIN;
        g.fontSize = kGraphFallbackSize;
    }
    // The graph was made with a handle for its default font.
    if (g.font)
        ftFontFree(g.font);
    g.font = blockFont(element, g.fontFamily, g.fontStyle, g.fontSize);
}

// The style fields that rectangles, polylines, polygons, circles and arcs
// share from `stroke` to `antialias`.
template <class Record>
void readShapeStyle(Cursor& in, Record& record)
{
    record.stroke = in.i32();
    record.lineWidth = in.f32();
    record.lineStyle = in.i32();
    readColor(in, record.strokeColor);
    record.fill = in.i32();
    readColor(in, record.fillColor);
    record.antialias = in.i32();
}

void readRect(Cursor& in, RECT_STRUCT& rect)
{
    readCorners(in, rect.x, rect.y);
    readShapeStyle(in, rect);
    rect.pattern = in.i32();
    skipWords(in, 3);
}

void readPoly(Cursor& in, POLY_STRUCT& poly, bool polygon)
{
    poly.closed = in.i32();
    readShapeStyle(in, poly);
    if (polygon) {
        poly.pattern = in.i32();
        skipWords(in, 3);
    } else {
        skipWords(in, 4);
    }
    const int32_t count = in.count(kPointBytes);
    pxlist::Tail<COORD_STRUCT> points(&poly.points);
    for (int32_t i = 0; i < count && in.ok(); ++i) {
        COORD_STRUCT* point = createCoord();
        if (!point) {
            in.fail(Fault::Memory);
            return;
        }
        points.append(point);
        point->id = in.i32();
        point->x = in.f32();
        point->y = in.f32();
    }
}

void readCircle(Cursor& in, CIRCLE_STRUCT& circle)
{
    circle.cx = in.f32();
    circle.cy = in.f32();
    in.floats(circle.matrix, 4);
    circle.start = in.f32();
    circle.end = in.f32();
    circle.rx = circle.ry = kCircleRadius;
    readShapeStyle(in, circle);
    circle.pattern = in.i32();
    skipWords(in, 3);
}

void readText(Cursor& in, ELEMENT_STRUCT* element)
{
    TEXT_STRUCT& t = *static_cast<TEXT_STRUCT*>(element->typeRecord);
    t.x = in.f32();
    t.y = in.f32();
    readColor(in, t.strokeColor);
    t.align = in.i32();
    in.floats(t.matrix, 4);
    in.field(t.fontFamily, sizeof t.fontFamily);
    t.fontStyle = in.i32();
    t.fontUnderline = in.i32();
    t.fontSize = in.i32();
    t.size = in.i32();
    t.pattern = in.i32();
    skipWords(in, 5);
    const size_t at = in.offset();
    const int32_t length = in.i32();
    if (!in.ok())
        return;
    if (length < 0 || length > kTextMaxLength) {
        in.fail(Fault::TextLength, at);
        return;
    }
    in.field(t.text, static_cast<size_t>(length) + 1);
    if (!in.ok())
        return;
    t.font = blockFont(element, t.fontFamily, t.fontStyle, t.fontSize);
    if (t.font) {
        const int scalable = ftFontScalable(t.font);
        if (scalable >= 0)
            t.fontScalable = scalable;
    }
}

void readLine(Cursor& in, LINE_STRUCT& line)
{
    line.x1 = in.f32();
    line.y1 = in.f32();
    line.x2 = in.f32();
    line.y2 = in.f32();
    line.lineWidth = in.f32();
    line.lineStyle = in.i32();
    readColor(in, line.color);
    line.antialias = in.i32();
    skipWords(in, 4);
}

void readImage(Cursor& in, IMAGE_STRUCT& image)
{
    readCorners(in, image.cornerX, image.cornerY);
    readColor(in, image.fillColor);
    skipWords(in, 1);
    in.skip(kImageReservedText);
    skipWords(in, 1);
    const size_t at = in.offset();
    image.pixelWidth = in.i32();
    image.pixelHeight = in.i32();
    image.pattern = in.i32();
    skipWords(in, 3);
    if (!in.ok())
        return;
    if (image.pixelWidth < 0 || image.pixelHeight < 0) {
        in.fail(Fault::ImageSize, at);
        return;
    }
    if (image.pixelWidth == 0 || image.pixelHeight == 0)
        return;
    size_t bytes = 0;
    if (!txPictureBytes(image.pixelWidth, image.pixelHeight, &bytes) || bytes > in.left()) {
        in.fail(Fault::ImageSize, at);
        return;
    }
    if (loadTextureFromData(in.take(bytes), &image) != 0)
        in.fail(Fault::Memory, at);
}

void readButton(Cursor& in, BUTTON_STRUCT& button)
{
    readCorners(in, button.x, button.y);
    readColor(in, button.faceColor);
    readColor(in, button.lightColor);
    readColor(in, button.darkColor);
    button.bevel = in.f32();
    button.pressed = in.i32();
    skipWords(in, 4);
}

void readSlider(Cursor& in, SLIDER_STRUCT& slider)
{
    slider.x = in.f32();
    slider.y = in.f32();
    slider.width = in.f32();
    slider.height = in.f32();
    readColor(in, slider.faceColor);
    readColor(in, slider.darkColor);
    readColor(in, slider.lightColor);
    slider.bevel = in.f32();
    slider.knob = in.f32();
    slider.spareInt = in.i32();
    slider.spareFloat = in.f32();
    skipWords(in, 4);
}

void readScissor(Cursor& in, SCISSOR_STRUCT& scissor)
{
    readCorners(in, scissor.x, scissor.y);
    skipWords(in, 4);
}

template <class Record>
Record& recordOf(ELEMENT_STRUCT* element)
{
    return *static_cast<Record*>(element->typeRecord);
}

} // namespace

FNT_FONT_STRUCT* blockFont(const ELEMENT_STRUCT* element, const char* family, int style, int size)
{
    // A size below 1 shows nothing (the element makes no font for it either).
    FNT_FONT_STRUCT* font = size >= 1 ? ftFontCreate(family, style, size) : nullptr;
    if (!font)
        logMsg(PX_LOG_WARNING, "loadFile: font \"%s\" style %d size %d of %s is not available\n", family, style,
               size, element->name);
    return font;
}

void readBlock302(Load& load, ELEMENT_STRUCT* element)
{
    Cursor& in = load.in;
    if (!element->typeRecord)
        return;
    switch (element->type) {
    case ELEMENT_GRAPH:
        readGraph(in, element);
        break;
    case ELEMENT_RECT:
        readRect(in, recordOf<RECT_STRUCT>(element));
        break;
    case ELEMENT_POLYLINE:
    case ELEMENT_POLYGON:
        readPoly(in, recordOf<POLY_STRUCT>(element), element->type == ELEMENT_POLYGON);
        break;
    case ELEMENT_CIRCLE:
    case ELEMENT_ARC:
        readCircle(in, recordOf<CIRCLE_STRUCT>(element));
        break;
    case ELEMENT_TEXT:
        readText(in, element);
        break;
    case ELEMENT_LINE:
        readLine(in, recordOf<LINE_STRUCT>(element));
        break;
    case ELEMENT_IMAGE:
        readImage(in, recordOf<IMAGE_STRUCT>(element));
        break;
    case ELEMENT_BUTTON:
        readButton(in, recordOf<BUTTON_STRUCT>(element));
        break;
    case ELEMENT_SLIDER:
        readSlider(in, recordOf<SLIDER_STRUCT>(element));
        break;
    case ELEMENT_SCISSOR:
        readScissor(in, recordOf<SCISSOR_STRUCT>(element));
        break;
    default:
        break;
    }
}

} // namespace viewfile
