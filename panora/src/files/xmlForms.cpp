/*
 * Maps the model's codes to the names the XML view file writer and reader put in documents, and
 * converts texts between the model's single bytes and UTF-8. Every table is searched linearly.
 * Writing takes a code's first row and reading takes a name's first matching row, so the order of
 * rows decides which code a shared name reads back as.
 */
#include "files/xmlForms.h"

#include "elements/element.h"
#include "files/XmlHandler.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace {

// xmlActionKind reads this table from the top, and the first row whose type, second attribute and
// axis all match gives the kind. Rows that share a type differ in translate-type, fill-direction
// or axis. Kinds without a row have no document form.
const XmlActionForm kActionForms[] = {
    {ACTION_TEXT, "text", nullptr, nullptr, nullptr},
    {ACTION_TRANSLATE_X, "translate", "translate-type", "normal", "x"},
    {ACTION_TRANSLATE_Y, "translate", "translate-type", "normal", "y"},
    {ACTION_SCALE_X, "scale", nullptr, nullptr, "x"},
    {ACTION_SCALE_Y, "scale", nullptr, nullptr, "y"},
    {ACTION_ROTATE, "rotate", nullptr, nullptr, nullptr},
    {ACTION_GRAPH, "graph", nullptr, nullptr, nullptr},
    {ACTION_TRANSLATE_REL_X, "translate", "translate-type", "relative", "x"},
    {ACTION_TRANSLATE_REL_Y, "translate", "translate-type", "relative", "y"},
    {ACTION_TRANSLATE_ABS_X, "translate", "translate-type", "absolute", "x"},
    {ACTION_TRANSLATE_ABS_Y, "translate", "translate-type", "absolute", "y"},
    {ACTION_TRANSLATE_POLY, "translate", "translate-type", "polyline", nullptr},
    {ACTION_STROKE_COLOR, "stroke-color", nullptr, nullptr, nullptr},
    {ACTION_FILL_COLOR, "fill-color", nullptr, nullptr, nullptr},
    {ACTION_STROKE_WIDTH, "stroke-width", nullptr, nullptr, nullptr},
    {ACTION_STROKE_STYLE, "stroke-style", nullptr, nullptr, nullptr},
    {ACTION_SCALE_XY, "scale", nullptr, nullptr, "xy"},
    {ACTION_VISIBLE, "visible", nullptr, nullptr, nullptr},
    {ACTION_FILL_UP, "fill", "fill-direction", "up", nullptr},
    {ACTION_FILL_DOWN, "fill", "fill-direction", "down", nullptr},
    {ACTION_FILL_LEFT, "fill", "fill-direction", "left", nullptr},
    {ACTION_FILL_RIGHT, "fill", "fill-direction", "right", nullptr},
    {ACTION_MOUSE, "mouse", nullptr, nullptr, nullptr},
    {ACTION_ARC, "arc", nullptr, nullptr, nullptr},
    {ACTION_BLINK, "blink", nullptr, nullptr, nullptr},
};

// Element types and their document names. Writing takes a type's first row,
// reading a name's first row; "circle" is an older name read only. A "rect"
// is read by its attributes, and groups and paths have forms of their own.
const struct {
    int type;
    const char* name;
} kElementForms[] = {
    {ELEMENT_GRAPH, "graph"},     {ELEMENT_RECT, "rect"},         {ELEMENT_IMAGE, "rect"},
    {ELEMENT_SCISSOR, "rect"},    {ELEMENT_POLYLINE, "polyline"}, {ELEMENT_POLYGON, "polygon"},
    {ELEMENT_CIRCLE, "ellipse"},  {ELEMENT_ARC, "ellipse"},       {ELEMENT_TEXT, "text"},
    {ELEMENT_TEXT_OLD, "text"},   {ELEMENT_LINE, "line"},         {ELEMENT_BUTTON, "button"},
    {ELEMENT_CIRCLE, "circle"},
};

// Each array's index is the model's code, so kMouseActions[3] is "movey"; nameOf and codeOf turn a
// code into its name and back.
const char* const kMouseButtons[] = {"left", "center", "right"};
const char* const kMouseActions[] = {"press", "release", "movex", "movey", "movexabs", "moveyabs", "rotate", "move"};
const char* const kMouseModes[] = {"set", "inc", "dec"};
const char* const kFilters[] = {"none", "time", "pt1"};
const char* const kThresholds[] = {"color", "linewidth", "linestyle", "visibility", "blink"};

template <std::size_t N>
const char* nameOf(const char* const (&names)[N], int code)
{
    return code >= 0 && code < int(N) ? names[code] : nullptr;
}

// Exact, case-sensitive comparison; the first equal name wins.
template <std::size_t N>
int codeOf(const char* const (&names)[N], const std::string& name)
{
    for (std::size_t i = 0; i < N; ++i)
        if (name == names[i])
            return int(i);
    return -1;
}

// The Latin-1 letters the font library draws for the codes 1 to 7.
const unsigned char kCodeLetters[8] = {0, 0xF6, 0xD6, 0xE4, 0xC4, 0xFC, 0xDC, 0xDF};

// Writes one or two bytes, so only codes below 0x800 are encoded; the callers here pass at most
// 0xFF. For 0xE9, 0xC0 | 3 gives 0xC3 and 0x80 | 0x29 gives 0xA9.
void appendUtf8(std::string& out, unsigned code)
{
    if (code < 0x80) {
        out += char(code);
    } else {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    }
}

// The code point of the UTF-8 sequence at text[i] and its length; length 0
// for a byte that starts no valid sequence.
unsigned decodeUtf8(const std::string& text, std::size_t i, std::size_t& length)
{
    // text[i] is read without a check, so i must be below text.size().
    length = 0;
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
        length = 1;
        return c;
    }
    // Lead bytes 0xC0 and 0xC1 are left out because they could only encode values below 0x80, and
    // continuation bytes and leads above 0xF4 start nothing. A sequence whose last byte would lie
    // past the string's end is refused.
    const std::size_t more = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : 0;
    if (more == 0 || i + more >= text.size())
        return 0;
    // The lead keeps its low 6 - more bits. For C3 A9, 0xC3 & 0x1F is 3, then (3 << 6) | 0x29
    // gives 0xE9 with length 2.
    unsigned code = c & (0x3Fu >> more);
    for (std::size_t k = 1; k <= more; ++k) {
        const unsigned char n = static_cast<unsigned char>(text[i + k]);
        if ((n & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (n & 0x3F);
    }
    // Overlong forms and code points beyond Unicode.
    if ((more == 2 && code < 0x800) || (more == 3 && (code < 0x10000 || code > 0x10FFFF)))
        return 0;
    length = more + 1;
    return code;
}

} // namespace

const XmlActionForm* xmlActionForm(int kind)
{
    for (const XmlActionForm& form : kActionForms)
        if (form.kind == kind)
            return &form;
    return nullptr;
}

int xmlActionKind(const XmlElement& action)
{
    const std::string type = action.getAttributeString("type");
    const std::string axis = action.getAttributeString("axis");
    for (const XmlActionForm& form : kActionForms) {
        if (type != form.type)
            continue;
        if (form.attribute && action.getAttributeString(form.attribute) != form.attributeValue)
            continue;
        if (form.axis && axis != form.axis)
            continue;
        return form.kind;
    }
    return ACTION_TEXT;
}

const char* xmlMouseButtonName(int code) { return nameOf(kMouseButtons, code); }
const char* xmlMouseActionName(int code) { return nameOf(kMouseActions, code); }
const char* xmlMouseModeName(int code) { return nameOf(kMouseModes, code); }
const char* xmlFilterName(int code) { return nameOf(kFilters, code); }
int xmlMouseButtonCode(const std::string& name) { return codeOf(kMouseButtons, name); }
int xmlMouseActionCode(const std::string& name) { return codeOf(kMouseActions, name); }
int xmlMouseModeCode(const std::string& name) { return codeOf(kMouseModes, name); }
int xmlFilterCode(const std::string& name) { return codeOf(kFilters, name); }

// Returns the name in the type's first row: images and scissors are written as "rect", arcs as
// "ellipse", and ELEMENT_TEXT_OLD as "text".
const char* xmlElementName(int type)
{
    for (const auto& form : kElementForms)
        if (form.type == type)
            return form.name;
    return nullptr;
}

// The first row with the name wins, so "rect" reads as ELEMENT_RECT, "ellipse" and "circle" as
// ELEMENT_CIRCLE, and "text" as ELEMENT_TEXT.
int xmlElementType(const std::string& name)
{
    for (const auto& form : kElementForms)
        if (name == form.name)
            return form.type;
    return -1;
}

// The enum's values index kThresholds directly, so the two must stay in the same order.
const char* xmlThresholdName(XmlThresholdTable table)
{
    return kThresholds[table];
}

int xmlThresholdTable(const std::string& name)
{
    return codeOf(kThresholds, name);
}

// Hands back the group inside the action itself, so the caller reads or fills the action's table
// in place.
TH_GROUP* xmlThresholdGroup(ACTION_STRUCT* action, XmlThresholdTable table)
{
    switch (table) {
    case XML_TH_COLOR:
        return &action->thColor;
    case XML_TH_LINEWIDTH:
        return &action->thLineWidth;
    case XML_TH_LINESTYLE:
        return &action->thLineStyle;
    case XML_TH_VISIBILITY:
        return &action->thVisible;
    case XML_TH_BLINK:
        return &action->thBlink;
    }
    return nullptr;
}

// Stops at length bytes or the first NUL, whichever comes first. 0x7F and bytes from 0x80 up pass
// to appendUtf8 as their own code points, so byte 0xE9 becomes C3 A9. Byte 3 is first replaced by
// kCodeLetters[3].
std::string xmlTextFromModel(const char* text, std::size_t length)
{
    std::string out;
    for (std::size_t i = 0; i < length && text[i]; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 1 && c <= 7)
            appendUtf8(out, kCodeLetters[c]);
        else if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            out += '?';
        else
            appendUtf8(out, c);
    }
    return out;
}

// The condition n + 1 < size keeps one byte for the terminator, so with size 4 and "abcdef" the
// field holds "abc". The codes 1 to 7 are never produced: their letters come back as Latin-1
// bytes. A size of 0 leaves the field untouched.
void xmlTextToModel(const std::string& text, char* field, std::size_t size)
{
    if (size == 0)
        return;
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size() && n + 1 < size;) {
        std::size_t length = 0;
        const unsigned code = decodeUtf8(text, i, length);
        if (length == 0) {
            field[n++] = text[i++];
            continue;
        }
        field[n++] = code <= 0xFF ? char(code) : '?';
        i += length;
    }
    field[n] = '\0';
}

// value == value is false only for NaN. Infinities and values past either end are clamped, which
// keeps the cast within range; otherwise the cast drops the fraction, so -2.7 gives -2.
int xmlTruncate(double value)
{
    if (!(value == value))
        return 0;
    if (value >= double(INT_MAX))
        return INT_MAX;
    if (value <= double(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}
