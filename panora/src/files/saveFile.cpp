// The binary view file writer: the layout of revision 3.04, built in memory
// and written to the file at once.
#include "files/viewFile.h"

#include "FileSystem/ReplaceFile.h"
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
#include "files/byteSink.h"
#include "files/readerFamily.h"
#include "files/recordSizes.h"
#include "sources/dataType.h"
#include "util/boundary.h"
#include "util/log.h"
#include "view/rev.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

// Counts every element written, group members included; it is reset at the start of each
// saveFile_303 call.
int nr_elements = 0; // declared extern "C" in files/viewFile.h

namespace viewfile {

namespace {

constexpr size_t kHeaderTextBytes = 30;

// For example, release 304 gives major 3, minor 4 and the text "VIEW FILE 3.4\n" in a 30-byte
// field. The two numbers follow, making the 38 header bytes; then come the seven floats of the
// view rectangle and colour, and 16 reserved zero bytes.
void writeHeader(ByteSink& out, const VIEW_HEADER_STRUCT& header, int release)
{
    const int major = release / 100;
    const int minor = release % 100;
    char text[kHeaderTextBytes + 1];
    std::snprintf(text, sizeof text, "VIEW FILE %d.%d\n", major, minor);
    out.field(text, sizeof text, kHeaderTextBytes);
    out.i32(major);
    out.i32(minor);
    out.f32(header.x);
    out.f32(header.y);
    out.f32(header.width);
    out.f32(header.height);
    out.f32(header.r);
    out.f32(header.g);
    out.f32(header.b);
    out.zeros(kReservedConfigBytes);
}

// A text(n) field: n counts the NUL and is at most `field` (the element's
// own text is left as it is when it fills its field).
void writeText(ByteSink& out, const char* text, size_t field)
{
    // The length is capped at field - 1 so that n, which counts the NUL, never exceeds the field.
    // For example, a 70-character name in a 64-byte field gives length 63 and n = 64.
    const size_t length = strnlen(text, field - 1);
    out.i32(static_cast<int32_t>(length + 1));
    out.field(text, field, length + 1);
}

// All N bytes of the array are written whatever they hold, so a fixed field always has its full
// size in the file.
template <size_t N>
void writeFixed(ByteSink& out, const char (&text)[N])
{
    out.field(text, N, N);
}

void writeColor(ByteSink& out, const float (&color)[4])
{
    out.floats(color, 4);
}

void writeCorners(ByteSink& out, const float (&x)[4], const float (&y)[4])
{
    for (int i = 0; i < 4; ++i) {
        out.f32(x[i]);
        out.f32(y[i]);
    }
}

// Reserved int32 words, written as zeros.
void zeroWords(ByteSink& out, int words)
{
    out.zeros(4 * static_cast<size_t>(words));
}

// The order of these fields is the file layout: moving or dropping one shifts every field behind
// it. The block ends with four reserved words.
void writeGraph(ByteSink& out, const GRAPH_STRUCT& g)
{
    out.i32(g.type);
    const float range[] = {g.x, g.y, g.width, g.height, g.ymin, g.ymax, g.xmin, g.xmax, g.rate};
    out.floats(range, 9);
    out.i32(g.autoscale);
    out.f32(g.minspready);
    out.i32(g.autoscalex);
    out.f32(g.minspreadx);
    out.i32(g.samples);
    out.i32(g.bars);
    writeColor(out, g.outlineColor);
    writeColor(out, g.backgroundColor);
    out.f32(g.outlineWidth);
    out.i32(g.gridx);
    out.i32(g.gridy);
    out.i32(g.gridxAuto);
    out.i32(g.gridyAuto);
    const float grid[] = {g.gridxSpace, g.gridySpace, g.gridxRef, g.gridyRef};
    out.floats(grid, 4);
    out.i32(g.gridLineStyle);
    writeColor(out, g.gridColor);
    for (int32_t value : {g.labelx, g.labely, g.labelyr, g.tickx, g.ticky, g.tickyr, g.tickxAuto, g.tickyAuto})
        out.i32(value);
    const float ticks[] = {g.tickxSpace, g.tickySpace, g.tickxRef, g.tickyRef};
    out.floats(ticks, 4);
    out.i32(g.tickxSub);
    out.i32(g.tickySub);
    out.f32(g.tickWidth);
    // The constant goes out in place of any font number in the record; the font is carried by
    // family, style and size instead.
    out.i32(kGraphLegacyFont);
    writeFixed(out, g.fontFamily);
    out.i32(g.fontStyle);
    out.i32(g.fontSize);
    out.i32(g.labelFixx);
    out.i32(g.labelFixy);
    const float labels[] = {g.labelXmin, g.labelXmax, g.labelYmin, g.labelYmax};
    out.floats(labels, 4);
    zeroWords(out, 4);
}

// The stroke and fill words shared by rect, poly and circle, 13 words in all; as a template, it
// takes any record with these members.
template <class Record>
void writeShapeStyle(ByteSink& out, const Record& record)
{
    out.i32(record.stroke);
    out.f32(record.lineWidth);
    out.i32(record.lineStyle);
    writeColor(out, record.strokeColor);
    out.i32(record.fill);
    writeColor(out, record.fillColor);
    out.i32(record.antialias);
}

void writeRect(ByteSink& out, const RECT_STRUCT& rect)
{
    writeCorners(out, rect.x, rect.y);
    writeShapeStyle(out, rect);
    out.i32(rect.pattern);
    zeroWords(out, 3);
}

// A polyline writes pattern 0. The points are counted first because the count precedes them, and
// each point then takes 12 bytes: its id and two floats.
void writePoly(ByteSink& out, const POLY_STRUCT& poly, bool polygon)
{
    out.i32(poly.closed);
    writeShapeStyle(out, poly);
    out.i32(polygon ? poly.pattern : 0);
    zeroWords(out, 3);
    int32_t count = 0;
    for (const COORD_STRUCT* point = poly.points; point; point = point->next)
        ++count;
    out.i32(count);
    for (const COORD_STRUCT* point = poly.points; point; point = point->next) {
        out.i32(point->id);
        out.f32(point->x);
        out.f32(point->y);
    }
}

void writeCircle(ByteSink& out, const CIRCLE_STRUCT& circle)
{
    out.f32(circle.cx);
    out.f32(circle.cy);
    out.floats(circle.matrix, 4);
    out.f32(circle.start);
    out.f32(circle.end);
    writeShapeStyle(out, circle);
    out.i32(circle.pattern);
    zeroWords(out, 3);
}

void writeTextBlock(ByteSink& out, const TEXT_STRUCT& t)
{
    out.f32(t.x);
    out.f32(t.y);
    writeColor(out, t.strokeColor);
    out.i32(t.align);
    out.floats(t.matrix, 4);
    writeFixed(out, t.fontFamily);
    out.i32(t.fontStyle);
    out.i32(t.fontUnderline);
    out.i32(t.fontSize);
    out.i32(t.size);
    out.i32(t.pattern);
    zeroWords(out, 5);
    // Unlike writeText, the count excludes the NUL and is capped at 255 characters, while length +
    // 1 bytes follow. For example, "abc" writes 3, then four bytes.
    const size_t length = strnlen(t.text, kTextMaxLength);
    out.i32(static_cast<int32_t>(length));
    out.field(t.text, sizeof t.text, length + 1);
}

void writeLine(ByteSink& out, const LINE_STRUCT& line)
{
    const float ends[] = {line.x1, line.y1, line.x2, line.y2};
    out.floats(ends, 4);
    out.f32(line.lineWidth);
    out.i32(line.lineStyle);
    writeColor(out, line.color);
    out.i32(line.antialias);
    zeroWords(out, 4);
}

// The picture's own size goes with its pixels, whatever the record says.
void writeImage(ByteSink& out, const IMAGE_STRUCT& image)
{
    // The corners and colour come first, then the reserved word, the 128 dropped bytes and another
    // word, all zero. Without a usable texture the size is 0 x 0 and no pixels follow. Pixels take
    // 4 bytes each, so a 10 x 20 picture adds 800 bytes.
    writeCorners(out, image.cornerX, image.cornerY);
    writeColor(out, image.fillColor);
    zeroWords(out, 1);
    out.zeros(kImageReservedText);
    zeroWords(out, 1);
    const TEXTURE_STRUCT* picture = txRecord(image.texture);
    const bool pixels = picture && picture->pixels && picture->width > 0 && picture->height > 0;
    out.i32(pixels ? picture->width : 0);
    out.i32(pixels ? picture->height : 0);
    out.i32(image.pattern);
    zeroWords(out, 3);
    if (pixels)
        out.bytes(picture->pixels, 4 * static_cast<size_t>(picture->width) * static_cast<size_t>(picture->height));
}

void writeButton(ByteSink& out, const BUTTON_STRUCT& button)
{
    writeCorners(out, button.x, button.y);
    writeColor(out, button.faceColor);
    writeColor(out, button.lightColor);
    writeColor(out, button.darkColor);
    out.f32(button.bevel);
    out.i32(button.pressed);
    zeroWords(out, 4);
}

void writeSlider(ByteSink& out, const SLIDER_STRUCT& slider)
{
    const float box[] = {slider.x, slider.y, slider.width, slider.height};
    out.floats(box, 4);
    writeColor(out, slider.faceColor);
    writeColor(out, slider.darkColor);
    writeColor(out, slider.lightColor);
    out.f32(slider.bevel);
    out.f32(slider.knob);
    out.i32(slider.spareInt);
    out.f32(slider.spareFloat);
    zeroWords(out, 4);
}

void writeScissor(ByteSink& out, const SCISSOR_STRUCT& scissor)
{
    writeCorners(out, scissor.x, scissor.y);
    zeroWords(out, 4);
}

// An element without a type record, or of a type not listed, writes no block at all; groups never
// come here because writeElement writes their members instead.
void writeBlock(ByteSink& out, const ELEMENT_STRUCT& element)
{
    const void* record = element.typeRecord;
    if (!record)
        return;
    switch (element.type) {
    case ELEMENT_GRAPH:
        writeGraph(out, *static_cast<const GRAPH_STRUCT*>(record));
        break;
    case ELEMENT_RECT:
        writeRect(out, *static_cast<const RECT_STRUCT*>(record));
        break;
    case ELEMENT_POLYLINE:
    case ELEMENT_POLYGON:
        writePoly(out, *static_cast<const POLY_STRUCT*>(record), element.type == ELEMENT_POLYGON);
        break;
    case ELEMENT_CIRCLE:
    case ELEMENT_ARC:
        writeCircle(out, *static_cast<const CIRCLE_STRUCT*>(record));
        break;
    case ELEMENT_TEXT:
        writeTextBlock(out, *static_cast<const TEXT_STRUCT*>(record));
        break;
    case ELEMENT_LINE:
        writeLine(out, *static_cast<const LINE_STRUCT*>(record));
        break;
    case ELEMENT_IMAGE:
        writeImage(out, *static_cast<const IMAGE_STRUCT*>(record));
        break;
    case ELEMENT_BUTTON:
        writeButton(out, *static_cast<const BUTTON_STRUCT*>(record));
        break;
    case ELEMENT_SLIDER:
        writeSlider(out, *static_cast<const SLIDER_STRUCT*>(record));
        break;
    case ELEMENT_SCISSOR:
        writeScissor(out, *static_cast<const SCISSOR_STRUCT*>(record));
        break;
    default:
        break;
    }
}

void writeScale(ByteSink& out, const ACTION_SCALE& scale)
{
    const float values[] = {scale.a0, scale.a1, scale.b0, scale.b1};
    out.floats(values, 4);
}

// Writes min, max and the count, then 24 bytes per threshold. An empty list takes the 12 bytes of
// kThresholdBlockBytes.
void writeThresholds(ByteSink& out, const TH_GROUP& group)
{
    out.f32(group.min);
    out.f32(group.max);
    int32_t count = 0;
    for (const TH_STRUCT* threshold = group.list; threshold; threshold = threshold->next)
        ++count;
    out.i32(count);
    for (const TH_STRUCT* threshold = group.list; threshold; threshold = threshold->next) {
        out.f32(threshold->low);
        out.f32(threshold->high);
        out.i32(threshold->value);
        out.f32(threshold->r);
        out.f32(threshold->g);
        out.f32(threshold->b);
    }
}

// The fixed part comes first, with 32 reserved bytes before the thresholds. The five threshold
// groups then follow in kThresholdGroups order, the same table the layout sizes share.
void writeAction(ByteSink& out, const ACTION_STRUCT& action)
{
    out.i32(action.id);
    out.i32(action.type);
    writeFixed(out, action.varName);
    writeFixed(out, action.varName2);
    writeScale(out, action.scale);
    out.i32(action.limit);
    writeScale(out, action.scale2);
    const float coefficients[] = {action.a, action.b, action.a2, action.b2};
    out.floats(coefficients, 4);
    out.i32(action.pivot);
    writeFixed(out, action.format);
    out.i32(action.filter);
    out.f32(action.filterTime);
    out.i32(action.mouseButton);
    out.i32(action.mouseAction);
    out.i32(action.mouseMode);
    out.i32(action.mouseNoLoop);
    out.f32(action.mouseInc);
    out.f32(action.mouseMin);
    out.f32(action.mouseMax);
    out.i32(action.mouseHiddenActive);
    writeFixed(out, action.polyline);
    out.i32(action.noThreshold);
    out.i32(action.visibleValue);
    out.zeros(kReservedActionBytes);
    for (TH_GROUP ACTION_STRUCT::*group : kThresholdGroups)
        writeThresholds(out, action.*group);
}

void writeActions(ByteSink& out, const ACTION_STRUCT* actions)
{
    int32_t count = 0;
    for (const ACTION_STRUCT* action = actions; action; action = action->next)
        ++count;
    out.i32(count);
    for (const ACTION_STRUCT* action = actions; action; action = action->next)
        writeAction(out, *action);
}

// A group record carries a member count and the members, written recursively, where other records
// carry their type block. The action list follows in both cases. Only top-level elements are
// followed by the end marker, so nesting is known from the counts.
void writeElement(ByteSink& out, const ELEMENT_STRUCT& element)
{
    ++nr_elements;
    out.i32(element.type);
    writeText(out, element.name, kNameBytes);
    writeText(out, element.id, kIdBytes);
    if (element.type == ELEMENT_GROUP) {
        int32_t count = 0;
        for (const ELEMENT_STRUCT* member = element.children; member; member = member->next)
            ++count;
        out.i32(count);
        for (const ELEMENT_STRUCT* member = element.children; member; member = member->next)
            writeElement(out, *member);
    } else {
        writeBlock(out, element);
    }
    writeActions(out, element.actions);
}

// A slot beyond the array the record was made with is written empty, so the
// counts of the file always hold.
void writeSourceParameter(ByteSink& out, const DD_PARAMETER_STRUCT* para, int index)
{
    if (index < pxiParameterCount(para) && para[index].text) {
        out.i32(para[index].value);
        out.field(para[index].text, static_cast<size_t>(para[index].size > 0 ? para[index].size : 0),
                  kParameterTextBytes);
        return;
    }
    out.i32(0);
    out.zeros(kParameterTextBytes);
}

// A variable parameter stores its value, its size and that many text bytes, so its length varies.
// A slot beyond the array, without text, or with a size below 1 is written as value 0 and
// PX_PARAMETER_TEXT_BYTES zero bytes.
void writeVariableParameter(ByteSink& out, const DD_PARAMETER_STRUCT* para, int index)
{
    if (index < pxiParameterCount(para) && para[index].text && para[index].size > 0) {
        const size_t size = static_cast<size_t>(para[index].size);
        out.i32(para[index].value);
        out.i32(para[index].size);
        out.field(para[index].text, size, size);
        return;
    }
    out.i32(0);
    out.i32(static_cast<int32_t>(PX_PARAMETER_TEXT_BYTES));
    out.zeros(PX_PARAMETER_TEXT_BYTES);
}

// Negative p and q are written as 0, and the loops use the same clamped values, so each count
// written matches the records that follow it.
void writeData(ByteSink& out, const DD_DATA_TYPE_STRUCT* sources)
{
    int32_t count = 0;
    for (const DD_DATA_TYPE_STRUCT* source = sources; source; source = source->next)
        ++count;
    out.i32(count);
    for (const DD_DATA_TYPE_STRUCT* source = sources; source; source = source->next) {
        const int32_t p = source->nPara > 0 ? source->nPara : 0;
        const int32_t q = source->nVarPara > 0 ? source->nVarPara : 0;
        out.i32(source->type);
        out.i32(p);
        out.i32(q);
        for (int32_t k = 0; k < p; ++k)
            writeSourceParameter(out, source->para, k);
        int32_t variables = 0;
        for (const VARIABLE_STRUCT* variable = source->var; variable; variable = variable->next)
            ++variables;
        out.i32(variables);
        for (const VARIABLE_STRUCT* variable = source->var; variable; variable = variable->next) {
            out.i32(variable->type);
            writeFixed(out, variable->name);
            writeFixed(out, variable->defaultValue);
            for (int32_t k = 0; k < q; ++k)
                writeVariableParameter(out, variable->para, k);
        }
    }
}

// Writes the bytes and flushes the stream; false when either failed.
bool writeAll(FILE* stream, const std::vector<uint8_t>& bytes)
{
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
    // The flush runs even when fwrite came up short, so both results are known before returning.
    return std::fflush(stream) == 0 && written;
}

} // namespace

} // namespace viewfile

using namespace viewfile;
using ZOLT::FileSystem::FileReplace;
using ZOLT::FileSystem::replaceRegularFile;

extern "C" {

// The whole file is built in memory first, and only then handed to the file replacement. A null
// header writes a zeroed view rectangle and colour. The revision written is the current release
// number.
int saveFile_303(const char* path, ELEMENT_STRUCT* elements, DD_DATA_TYPE_STRUCT* sources,
                 const VIEW_HEADER_STRUCT* header)
{
    return pxiAtBoundary("saveFile", -1, [&] {
        const VIEW_HEADER_STRUCT none = {};
        ByteSink out;
        nr_elements = 0;
        // The release number gives the version text and the major and minor words of the header.
        writeHeader(out, header ? *header : none, PGet_releasenr());
        for (const ELEMENT_STRUCT* element = elements; element; element = element->next)
            writeElement(out, *element);
        // The end marker closes the top-level elements; the data block follows it.
        out.i32(kEndOfElements);
        writeData(out, sources);

        // Whole or not at all: an old file stays as it was when the new one
        // cannot be written, and a FIFO or device at the path is refused.
        const std::vector<uint8_t>& bytes = out.data();
        // A null path is treated like a file that could not be created: perror is called and -1 is
        // returned.
        const FileReplace result = path ? replaceRegularFile(path, bytes.data(), bytes.size()) : FileReplace::NotCreated;
        if (result == FileReplace::NotCreated) {
            std::perror("file open");
            return -1;
        }
        if (result == FileReplace::NotWritten) {
            logMsg(PX_LOG_ERROR, "saveFile: cannot write %s: %s\n", path, std::strerror(errno));
            return -1;
        }
        return 0;
    });
}

int saveFile(const char* path, ELEMENT_STRUCT* elements, DD_DATA_TYPE_STRUCT* sources,
             const VIEW_HEADER_STRUCT* header)
{
    // Only releases 303 and 304 are written; any other release logs an error and writes nothing.
    const int release = PGet_releasenr();
    if (release == 303 || release == 304)
        return saveFile_303(path, elements, sources, header);
    logMsg(PX_LOG_ERROR, "saveFile: rev %d not supported\n", release);
    return 0;
}

// Writes the data block alone to an already open stream, with no header, elements or end marker. A
// null stream gives -1 at once.
int dataSave_303(DD_DATA_TYPE_STRUCT* sources, FILE* stream)
{
    if (!stream)
        return -1;
    return pxiAtBoundary("dataSave_303", -1, [&] {
        ByteSink out;
        writeData(out, sources);
        return writeAll(stream, out.data()) ? 0 : -1;
    });
}

} // extern "C"
