// The element type blocks of every revision: the stored fields of each
// type record in file order, then the fonts of graphs and texts and the
// pixels of images. The blocks of 3.02 to 3.04 are the reference; earlier
// revisions store fewer fields (or reserved words in their place), and old
// texts, circles and graph fonts are converted to today's records.
#include "elements/button.h"
#include "elements/circle.h"
#include "elements/coord.h"
#include "elements/graph.h"
#include "elements/image.h"
#include "elements/line.h"
#include "elements/poly.h"
#include "elements/record.h"
#include "elements/rect.h"
#include "elements/scissor.h"
#include "elements/slider.h"
#include "elements/text.h"
#include "elements/texture.h"
#include "files/readerFamily.h"
#include "files/recordSizes.h"
#include "util/log.h"

#include <cmath>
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
// Graphs of revisions up to 2.03 fall back to (or have) this size.
constexpr int kGraphOldFontSize = 10;
// The label ranges graphs before 2.04 did not store.
constexpr float kOldLabelMax = 100.0f;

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

// What follows the style fields of a shape: nothing before 3.01, four
// reserved words in 3.01, the fill pattern and three reserved words from 3.02.
void readPatternTail(Cursor& in, int32_t& pattern, int revision)
{
    if (revision >= 302) {
        pattern = in.i32();
        skipWords(in, 3);
    } else if (revision == 301) {
        skipWords(in, 4);
    }
}

// Four reserved words end the blocks from 3.01 on.
void readReservedTail(Cursor& in, int revision)
{
    if (revision >= 301)
        skipWords(in, 4);
}

// The graph's font after its block: fixed before 2.03, loosely tested in
// 2.03 (size 0 and an empty family pass), tested as today from 2.04.
void checkGraphFont(GRAPH_STRUCT& g, int revision)
{
    bool fallBack;
    int size = kGraphFallbackSize;
    if (revision <= 202) {
        fallBack = true;
        size = kGraphOldFontSize;
    } else if (revision == 203) {
        fallBack = static_cast<unsigned>(g.fontSize) > kGraphLargestFont ||
                   static_cast<unsigned>(g.fontStyle) > kGraphLastStyle;
        size = kGraphOldFontSize;
    } else {
        fallBack = g.fontSize < 1 || g.fontSize > kGraphLargestFont ||
                   static_cast<unsigned>(g.fontStyle) > kGraphLastStyle || g.fontFamily[0] == '\0';
    }
    if (fallBack) {
        std::snprintf(g.fontFamily, sizeof g.fontFamily, "%s", kGraphFallbackFamily);
        g.fontStyle = FNT_STYLE_PLAIN;
        g.fontSize = size;
    }
}

// Fields graphs of early revisions did not store.
void setOldGraphFields(GRAPH_STRUCT& g, int revision)
{
    if (revision <= 110) {
        setColor(g.backgroundColor, 0.0f, 0.0f, 0.0f, 1.0f);
        g.labelyr = 0;
        g.tickyr = 0;
    }
    if (revision <= 203) {
        g.labelFixx = g.labelFixy = 0;
        g.labelXmin = g.labelYmin = 0.0f;
        g.labelXmax = g.labelYmax = kOldLabelMax;
    }
}

void readGraph(Cursor& in, ELEMENT_STRUCT* element, int revision)
{
    GRAPH_STRUCT& g = *static_cast<GRAPH_STRUCT*>(element->typeRecord);
    const bool from107 = revision >= 107, from111 = revision >= 111, from201 = revision >= 201;
    if (from201)
        g.type = in.i32();
    g.x = in.f32();
    g.y = in.f32();
    g.width = in.f32();
    g.height = in.f32();
    g.ymin = in.f32();
    g.ymax = in.f32();
    if (from201) {
        g.xmin = in.f32();
        g.xmax = in.f32();
    }
    g.rate = in.f32();
    g.autoscale = in.i32();
    if (from107)
        g.minspready = in.f32();
    if (from201) {
        g.autoscalex = in.i32();
        g.minspreadx = in.f32();
    }
    g.samples = in.i32();
    if (from107)
        g.bars = in.i32();
    readColor(in, g.outlineColor);
    if (from111)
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
    if (from111)
        g.labelyr = in.i32();
    g.tickx = in.i32();
    g.ticky = in.i32();
    if (from111)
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
    if (revision >= 203) {
        in.field(g.fontFamily, sizeof g.fontFamily);
        g.fontStyle = in.i32();
        g.fontSize = in.i32();
    }
    if (revision >= 204) {
        g.labelFixx = in.i32();
        g.labelFixy = in.i32();
        g.labelXmin = in.f32();
        g.labelXmax = in.f32();
        g.labelYmin = in.f32();
        g.labelYmax = in.f32();
    }
    readReservedTail(in, revision);
    if (!in.ok())
        return;
    setOldGraphFields(g, revision);
    checkGraphFont(g, revision);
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

void readRect(Cursor& in, RECT_STRUCT& rect, int revision)
{
    readCorners(in, rect.x, rect.y);
    readShapeStyle(in, rect);
    readPatternTail(in, rect.pattern, revision);
}

void readPoly(Cursor& in, POLY_STRUCT& poly, bool polygon, int revision)
{
    poly.closed = in.i32();
    readShapeStyle(in, poly);
    if (polygon)
        readPatternTail(in, poly.pattern, revision);
    else
        readReservedTail(in, revision);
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

void readCircle(Cursor& in, CIRCLE_STRUCT& circle, int revision)
{
    circle.cx = in.f32();
    circle.cy = in.f32();
    // 1.00 and 1.01 store a box, whose first two values are the radii, and
    // two radii of their own instead of the matrix; the matrix is made of the box.
    const bool boxed = revision <= 101;
    if (boxed) {
        in.floats(circle.box, 4);
        skipWords(in, 2);
    } else {
        in.floats(circle.matrix, 4);
    }
    circle.start = in.f32();
    circle.end = in.f32();
    circle.rx = circle.ry = kCircleRadius;
    readShapeStyle(in, circle);
    readPatternTail(in, circle.pattern, revision);
    if (boxed) {
        const float m[4] = {std::fabs(circle.box[0]) / kCircleRadius, 0.0f, 0.0f,
                            std::fabs(circle.box[1]) / kCircleRadius};
        std::memcpy(circle.matrix, m, sizeof m);
    }
}

// The text: a length n of 0 to 255 without its NUL, then n + 1 bytes.
void readTextString(Cursor& in, TEXT_STRUCT& t)
{
    const size_t at = in.offset();
    const int32_t length = in.i32();
    if (!in.ok())
        return;
    if (length < 0 || length > kTextMaxLength) {
        in.fail(Fault::TextLength, at);
        return;
    }
    in.field(t.text, static_cast<size_t>(length) + 1);
}

// Texts up to 2.02: an old font number instead of a family, an anchor at
// the aligned point, and for vector texts (code 10) the corners of the box
// (1.01 to 1.06) or a matrix (from 1.07); the converters make today's text.
void readOldText(Cursor& in, TEXT_STRUCT& t, int revision, int32_t code)
{
    t.fontType = in.i32();
    t.x = in.f32();
    t.y = in.f32();
    t.fontIndex = in.i32();
    t.strokeWidth = in.f32();
    t.lineStyle = in.i32();
    readColor(in, t.strokeColor);
    t.antialias = in.i32();
    if (revision >= 101)
        t.align = in.i32();
    const bool corners = revision >= 101 && revision <= 106;
    if (corners)
        readCorners(in, t.boxX, t.boxY);
    else if (revision >= 107)
        in.floats(t.matrix, 4);
    readTextString(in, t);
    if (!in.ok())
        return;
    if (code != ELEMENT_TEXT_OLD) {
        convertTextNewFormat(&t, t.fontIndex);
        return;
    }
    convertTextNewFormatVec(&t, t.fontIndex);
    if (corners)
        calcVecText(&t);
    else if (revision >= 107)
        calcVecTextNew(&t);
}

void readText(Cursor& in, ELEMENT_STRUCT* element, int revision, int32_t code)
{
    TEXT_STRUCT& t = *static_cast<TEXT_STRUCT*>(element->typeRecord);
    if (revision <= 202) {
        readOldText(in, t, revision, code);
        return;
    }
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
    if (revision >= 302) {
        t.pattern = in.i32();
        skipWords(in, 5);
    } else {
        skipWords(in, 6);
    }
    readTextString(in, t);
    if (!in.ok())
        return;
    t.font = blockFont(element, t.fontFamily, t.fontStyle, t.fontSize);
    if (t.font) {
        const int scalable = ftFontScalable(t.font);
        if (scalable >= 0)
            t.fontScalable = scalable;
    }
}

void readLine(Cursor& in, LINE_STRUCT& line, int revision)
{
    line.x1 = in.f32();
    line.y1 = in.f32();
    line.x2 = in.f32();
    line.y2 = in.f32();
    line.lineWidth = in.f32();
    line.lineStyle = in.i32();
    readColor(in, line.color);
    line.antialias = in.i32();
    readReservedTail(in, revision);
}

// Pixels of 3 bytes (to 2.03) widened with alpha 255, or of 4 bytes. A
// stream may end before the size it could carry: the cursor keeps that
// fault, and no texture is made. `at`: where the image's size starts.
void loadPixels(Cursor& in, IMAGE_STRUCT& image, size_t bytes, int bytesPerPixel, size_t at)
{
    const uint8_t* pixels = in.take(bytes);
    if (!pixels)
        return;
    const int made = bytesPerPixel == 4 ? loadTextureFromData(pixels, &image) : loadTextureFromRgb(pixels, &image);
    if (made != 0)
        in.fail(Fault::Memory, at);
}

void readImage(Cursor& in, IMAGE_STRUCT& image, int revision)
{
    readCorners(in, image.cornerX, image.cornerY);
    readColor(in, image.fillColor);
    if (revision >= 102) {
        skipWords(in, 1);
        in.skip(kImageReservedText);
        skipWords(in, 1);
    }
    // Images before 1.07 have no pixels.
    if (revision < 107)
        return;
    const size_t at = in.offset();
    image.pixelWidth = in.i32();
    image.pixelHeight = in.i32();
    readPatternTail(in, image.pattern, revision);
    if (!in.ok())
        return;
    if (image.pixelWidth < 0 || image.pixelHeight < 0) {
        in.fail(Fault::ImageSize, at);
        return;
    }
    if (image.pixelWidth == 0 || image.pixelHeight == 0)
        return;
    const int bytesPerPixel = revision <= 203 ? 3 : 4;
    size_t rgbaBytes = 0;
    if (!txPictureBytes(image.pixelWidth, image.pixelHeight, &rgbaBytes) ||
        rgbaBytes / 4 * bytesPerPixel > in.left()) {
        in.fail(Fault::ImageSize, at);
        return;
    }
    loadPixels(in, image, rgbaBytes / 4 * bytesPerPixel, bytesPerPixel, at);
}

void readButton(Cursor& in, BUTTON_STRUCT& button, int revision)
{
    readCorners(in, button.x, button.y);
    readColor(in, button.faceColor);
    readColor(in, button.lightColor);
    readColor(in, button.darkColor);
    button.bevel = in.f32();
    button.pressed = in.i32();
    readReservedTail(in, revision);
}

void readSlider(Cursor& in, SLIDER_STRUCT& slider, int revision)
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
    readReservedTail(in, revision);
}

void readScissor(Cursor& in, SCISSOR_STRUCT& scissor, int revision)
{
    readCorners(in, scissor.x, scissor.y);
    readReservedTail(in, revision);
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

void readBlock(Load& load, ELEMENT_STRUCT* element)
{
    Cursor& in = load.in;
    const int revision = load.revision;
    if (!element->typeRecord)
        return;
    switch (element->type) {
    case ELEMENT_GRAPH:
        readGraph(in, element, revision);
        break;
    case ELEMENT_RECT:
        readRect(in, recordOf<RECT_STRUCT>(element), revision);
        break;
    case ELEMENT_POLYLINE:
    case ELEMENT_POLYGON:
        readPoly(in, recordOf<POLY_STRUCT>(element), element->type == ELEMENT_POLYGON, revision);
        break;
    case ELEMENT_CIRCLE:
    case ELEMENT_ARC:
        readCircle(in, recordOf<CIRCLE_STRUCT>(element), revision);
        break;
    case ELEMENT_TEXT:
        readText(in, element, revision, load.code);
        break;
    case ELEMENT_LINE:
        readLine(in, recordOf<LINE_STRUCT>(element), revision);
        break;
    case ELEMENT_IMAGE:
        readImage(in, recordOf<IMAGE_STRUCT>(element), revision);
        break;
    case ELEMENT_BUTTON:
        readButton(in, recordOf<BUTTON_STRUCT>(element), revision);
        break;
    case ELEMENT_SLIDER:
        readSlider(in, recordOf<SLIDER_STRUCT>(element), revision);
        break;
    case ELEMENT_SCISSOR:
        readScissor(in, recordOf<SCISSOR_STRUCT>(element), revision);
        break;
    default:
        break;
    }
}

} // namespace viewfile
