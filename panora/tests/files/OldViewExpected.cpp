/*
 * Builds the records that reading an old view file is expected to produce, from fixture
 * descriptions of elements, actions and sources whose fields are keyed by name. Each element kind
 * has a table of setters keyed by field name. applyStored walks the layout of a block at a given
 * revision and sets every field that both the table and the fixture hold. Revision-dependent
 * conversions then adjust graph fonts, old texts, circle matrices, image pixels, polyline points
 * and group members. expectedElement recurses into groups and attaches actions built by
 * expectedAction, and expectedSource builds a data source with its variables.
 */
#include "OldViewExpected.h"

#include "actions/action.h"
#include "actions/th.h"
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
#include "sources/dataType.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace oldview {

namespace {

// A field of a record set from a fixture value; `width` is the byte size
// of the file's text field (the reader keeps width - 1 characters).
using Setter = void (*)(void* record, const Value& value, size_t width);
using Setters = std::map<std::string, Setter>;

// Copies at most N values: extra fixture values are dropped, and a shorter vector leaves the rest
// of the field as it was. std::get throws if the value does not hold a float vector.
template <size_t N>
void setFloats(float (&field)[N], const Value& value)
{
    const auto& v = std::get<std::vector<float>>(value);
    std::copy(v.begin(), v.begin() + std::min(N, v.size()), field);
}

// Zeroes the whole field first, so the kept text is always terminated and padded with zeros. For
// example, a 100-character text with width 64 keeps 63 characters. A width of 0 makes width - 1
// wrap to the largest size_t, so then only N - 1 and the text's length limit the copy.
template <size_t N>
void setText(char (&field)[N], const Value& value, size_t width)
{
    const std::string& text = std::get<std::string>(value);
    const size_t keep = std::min({text.size(), width - 1, N - 1});
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), keep);
}

// The fixture lists the corners as x0, y0, x1, y1 and so on, which is 8 floats; at() throws if
// there are fewer.
template <class Corners>
void setCorners(Corners& x, Corners& y, const Value& value)
{
    const auto& v = std::get<std::vector<float>>(value);
    for (size_t k = 0; k < 4; ++k) {
        x[k] = v.at(2 * k);
        y[k] = v.at(2 * k + 1);
    }
}

// Each macro gives one map entry keyed by the field's name as written. The lambda casts the record
// to R, and std::get needs the variant to hold exactly int32_t or float.
#define SET_I(R, f) {#f, [](void* r, const Value& v, size_t) { static_cast<R*>(r)->f = std::get<int32_t>(v); }}
#define SET_F(R, f) {#f, [](void* r, const Value& v, size_t) { static_cast<R*>(r)->f = std::get<float>(v); }}
#define SET_FS(R, f) {#f, [](void* r, const Value& v, size_t) { setFloats(static_cast<R*>(r)->f, v); }}
#define SET_C(R, f) {#f, [](void* r, const Value& v, size_t w) { setText(static_cast<R*>(r)->f, v, w); }}
// Splits the single fixture entry "corners" into the record's separate x and y arrays.
#define SET_CORNERS(R, x, y) \
    {"corners", [](void* r, const Value& v, size_t) { setCorners(static_cast<R*>(r)->x, static_cast<R*>(r)->y, v); }}
// The stroke and fill fields that the rectangle, polyline and circle records all share.
#define SHAPE_STYLE(R) SET_I(R, stroke), SET_F(R, lineWidth), SET_I(R, lineStyle), SET_FS(R, strokeColor), \
    SET_I(R, fill), SET_FS(R, fillColor), SET_I(R, antialias), SET_I(R, pattern)

const Setters kGraph = {
    SET_I(GRAPH_STRUCT, type),        SET_F(GRAPH_STRUCT, x),           SET_F(GRAPH_STRUCT, y),
    SET_F(GRAPH_STRUCT, width),       SET_F(GRAPH_STRUCT, height),      SET_F(GRAPH_STRUCT, ymin),
    SET_F(GRAPH_STRUCT, ymax),        SET_F(GRAPH_STRUCT, xmin),        SET_F(GRAPH_STRUCT, xmax),
    SET_F(GRAPH_STRUCT, rate),        SET_I(GRAPH_STRUCT, autoscale),   SET_F(GRAPH_STRUCT, minspready),
    SET_I(GRAPH_STRUCT, autoscalex),  SET_F(GRAPH_STRUCT, minspreadx),  SET_I(GRAPH_STRUCT, samples),
    SET_I(GRAPH_STRUCT, bars),        SET_FS(GRAPH_STRUCT, outlineColor), SET_FS(GRAPH_STRUCT, backgroundColor),
    SET_F(GRAPH_STRUCT, outlineWidth), SET_I(GRAPH_STRUCT, gridx),      SET_I(GRAPH_STRUCT, gridy),
    SET_I(GRAPH_STRUCT, gridxAuto),   SET_I(GRAPH_STRUCT, gridyAuto),   SET_F(GRAPH_STRUCT, gridxSpace),
    SET_F(GRAPH_STRUCT, gridySpace),  SET_F(GRAPH_STRUCT, gridxRef),    SET_F(GRAPH_STRUCT, gridyRef),
    SET_I(GRAPH_STRUCT, gridLineStyle), SET_FS(GRAPH_STRUCT, gridColor), SET_I(GRAPH_STRUCT, labelx),
    SET_I(GRAPH_STRUCT, labely),      SET_I(GRAPH_STRUCT, labelyr),     SET_I(GRAPH_STRUCT, tickx),
    SET_I(GRAPH_STRUCT, ticky),       SET_I(GRAPH_STRUCT, tickyr),      SET_I(GRAPH_STRUCT, tickxAuto),
    SET_I(GRAPH_STRUCT, tickyAuto),   SET_F(GRAPH_STRUCT, tickxSpace),  SET_F(GRAPH_STRUCT, tickySpace),
    SET_F(GRAPH_STRUCT, tickxRef),    SET_F(GRAPH_STRUCT, tickyRef),    SET_I(GRAPH_STRUCT, tickxSub),
    SET_I(GRAPH_STRUCT, tickySub),    SET_F(GRAPH_STRUCT, tickWidth),   SET_C(GRAPH_STRUCT, fontFamily),
    SET_I(GRAPH_STRUCT, fontStyle),   SET_I(GRAPH_STRUCT, fontSize),    SET_I(GRAPH_STRUCT, labelFixx),
    SET_I(GRAPH_STRUCT, labelFixy),   SET_F(GRAPH_STRUCT, labelXmin),   SET_F(GRAPH_STRUCT, labelXmax),
    SET_F(GRAPH_STRUCT, labelYmin),   SET_F(GRAPH_STRUCT, labelYmax),
};
// An image's pixels are not set here; addPixels fills them in after the stored fields.
const Setters kRect = {SET_CORNERS(RECT_STRUCT, x, y), SHAPE_STYLE(RECT_STRUCT)};
const Setters kPoly = {SET_I(POLY_STRUCT, closed), SHAPE_STYLE(POLY_STRUCT)};
const Setters kCircle = {SET_F(CIRCLE_STRUCT, cx),    SET_F(CIRCLE_STRUCT, cy),  SET_FS(CIRCLE_STRUCT, matrix),
                         SET_FS(CIRCLE_STRUCT, box),  SET_F(CIRCLE_STRUCT, start), SET_F(CIRCLE_STRUCT, end),
                         SHAPE_STYLE(CIRCLE_STRUCT)};
const Setters kText = {
    SET_F(TEXT_STRUCT, x),          SET_F(TEXT_STRUCT, y),         SET_FS(TEXT_STRUCT, strokeColor),
    SET_I(TEXT_STRUCT, align),      SET_FS(TEXT_STRUCT, matrix),   SET_C(TEXT_STRUCT, fontFamily),
    SET_I(TEXT_STRUCT, fontStyle),  SET_I(TEXT_STRUCT, fontUnderline), SET_I(TEXT_STRUCT, fontSize),
    SET_I(TEXT_STRUCT, size),       SET_I(TEXT_STRUCT, pattern),   SET_C(TEXT_STRUCT, text),
    SET_I(TEXT_STRUCT, fontType),   SET_I(TEXT_STRUCT, fontIndex), SET_F(TEXT_STRUCT, strokeWidth),
    SET_I(TEXT_STRUCT, lineStyle),  SET_I(TEXT_STRUCT, antialias),
};
const Setters kLine = {SET_F(LINE_STRUCT, x1),        SET_F(LINE_STRUCT, y1),        SET_F(LINE_STRUCT, x2),
                       SET_F(LINE_STRUCT, y2),        SET_F(LINE_STRUCT, lineWidth), SET_I(LINE_STRUCT, lineStyle),
                       SET_FS(LINE_STRUCT, color),    SET_I(LINE_STRUCT, antialias)};
const Setters kImage = {SET_CORNERS(IMAGE_STRUCT, cornerX, cornerY), SET_FS(IMAGE_STRUCT, fillColor),
                        SET_I(IMAGE_STRUCT, pattern)};
const Setters kButton = {SET_CORNERS(BUTTON_STRUCT, x, y), SET_FS(BUTTON_STRUCT, faceColor),
                         SET_FS(BUTTON_STRUCT, lightColor), SET_FS(BUTTON_STRUCT, darkColor),
                         SET_F(BUTTON_STRUCT, bevel), SET_I(BUTTON_STRUCT, pressed)};
const Setters kSlider = {SET_F(SLIDER_STRUCT, x),         SET_F(SLIDER_STRUCT, y),
                         SET_F(SLIDER_STRUCT, width),     SET_F(SLIDER_STRUCT, height),
                         SET_FS(SLIDER_STRUCT, faceColor), SET_FS(SLIDER_STRUCT, darkColor),
                         SET_FS(SLIDER_STRUCT, lightColor), SET_F(SLIDER_STRUCT, bevel),
                         SET_F(SLIDER_STRUCT, knob),      SET_I(SLIDER_STRUCT, spareInt),
                         SET_F(SLIDER_STRUCT, spareFloat)};
const Setters kScissor = {SET_CORNERS(SCISSOR_STRUCT, x, y)};

// Takes the first four floats in order; at() throws if the fixture gives fewer.
void setScale(ACTION_SCALE& s, const Value& value)
{
    const auto& v = std::get<std::vector<float>>(value);
    s = {v.at(0), v.at(1), v.at(2), v.at(3)};
}

// scale and scale2 are ACTION_SCALE structs, not single fields, so they need their own lambdas
// instead of the macros.
const Setters kAction = {
    SET_I(ACTION_STRUCT, id),          SET_I(ACTION_STRUCT, type),        SET_C(ACTION_STRUCT, varName),
    SET_C(ACTION_STRUCT, varName2),    SET_F(ACTION_STRUCT, a),           SET_F(ACTION_STRUCT, b),
    SET_F(ACTION_STRUCT, a2),          SET_F(ACTION_STRUCT, b2),          SET_I(ACTION_STRUCT, pivot),
    SET_C(ACTION_STRUCT, format),      SET_I(ACTION_STRUCT, filter),      SET_F(ACTION_STRUCT, filterTime),
    SET_I(ACTION_STRUCT, mouseButton), SET_I(ACTION_STRUCT, mouseAction), SET_I(ACTION_STRUCT, mouseMode),
    SET_I(ACTION_STRUCT, mouseNoLoop), SET_F(ACTION_STRUCT, mouseInc),    SET_F(ACTION_STRUCT, mouseMin),
    SET_F(ACTION_STRUCT, mouseMax),    SET_I(ACTION_STRUCT, mouseHiddenActive), SET_C(ACTION_STRUCT, polyline),
    {"scale", [](void* r, const Value& v, size_t) { setScale(static_cast<ACTION_STRUCT*>(r)->scale, v); }},
    {"scale2", [](void* r, const Value& v, size_t) { setScale(static_cast<ACTION_STRUCT*>(r)->scale2, v); }},
};

// Codes that share a record type share a table. Any other code returns nullptr, and then only the
// frame, the conversions and the actions are set.
const Setters* settersOf(int code)
{
    switch (code) {
    case ELEMENT_GRAPH:
        return &kGraph;
    case ELEMENT_RECT:
        return &kRect;
    case ELEMENT_POLYLINE:
    case ELEMENT_POLYGON:
        return &kPoly;
    case ELEMENT_CIRCLE:
    case ELEMENT_ARC:
        return &kCircle;
    case ELEMENT_TEXT:
    case ELEMENT_TEXT_OLD:
        return &kText;
    case ELEMENT_LINE:
        return &kLine;
    case ELEMENT_IMAGE:
        return &kImage;
    case ELEMENT_BUTTON:
        return &kButton;
    case ELEMENT_SLIDER:
        return &kSlider;
    case ELEMENT_SCISSOR:
        return &kScissor;
    default:
        return nullptr;
    }
}

// Gives the byte width of a text kind: "t" and "s" give 256, and "cN" gives N, so "c64" gives 64.
// "count" starts with 'c' but is not a text. Every other kind gives 0, and stoul throws if the
// part after 'c' is not a number.
size_t textWidth(const std::string& kind)
{
    if (kind == "t")
        return 256;
    if (kind == "s")
        return 256;
    return kind[0] == 'c' && kind != "count" ? std::stoul(kind.substr(1)) : 0;
}

// Every field the block's layout stores that the record has, by name.
void applyStored(void* record, const Setters& setters, const std::string& block, int revision, const Fields& fields)
{
    // A layout field that is missing from the fixture or from the record's table is skipped
    // without error.
    for (const auto& [kind, name] : layoutFields(block, revision)) {
        const auto setter = setters.find(name);
        const auto value = fields.find(name);
        if (setter != setters.end() && value != fields.end())
            setter->second(record, value->second, textWidth(kind));
    }
}

// The memset leaves every byte after the name zero. snprintf cuts a name longer than 63
// characters.
void setFamily(char (&family)[64], const char* name)
{
    std::memset(family, 0, sizeof family);
    std::snprintf(family, sizeof family, "%s", name);
}

// Up to 2.02 the font is fixed; 2.03 tests it loosely (falling back to
// size 10), later revisions as today (falling back to size 12).
void graphConversions(GRAPH_STRUCT& g, int revision)
{
    // Revisions up to 110 get a black background and no labels or ticks on the right-hand axis.
    if (revision <= 110) {
        const float black[4] = {0, 0, 0, 1};
        std::memcpy(g.backgroundColor, black, sizeof black);
        g.labelyr = g.tickyr = 0;
    }
    // Revisions up to 203 get labels that are not fixed and label ranges of 0 to 100.
    if (revision <= 203) {
        g.labelFixx = g.labelFixy = 0;
        g.labelXmin = g.labelYmin = 0;
        g.labelXmax = g.labelYmax = 100;
    }
    // At revision 203 the unsigned cast makes a negative size or style count as too large. A size
    // of 0 and an empty family pass at 203, but both fail at later revisions. For example,
    // fontSize 0 at revision 204 falls back to Courier 12.
    const bool loose = revision == 203;
    const bool fixed = revision <= 202;
    const bool outside = loose ? (unsigned(g.fontSize) > 40 || unsigned(g.fontStyle) > 4)
                               : (g.fontSize < 1 || g.fontSize > 40 || unsigned(g.fontStyle) > 4 || !g.fontFamily[0]);
    if (fixed || outside) {
        setFamily(g.fontFamily, "Courier [fixed]");
        g.fontStyle = 1;
        g.fontSize = revision <= 203 ? 10 : 12;
    }
}

// Old texts without a font handle: bitmap numbers become Courier in the
// number's style and size, vector texts Arial 30; the identity matrix
// where the converter makes one.
void textConversions(TEXT_STRUCT& t, int code, int revision, const Fields& fields)
{
    // Every converted text loses its underline, whatever the file stored.
    t.fontUnderline = 0;
    if (code == ELEMENT_TEXT) {
        // The low two bits of fontIndex choose the style and fontIndex / 4 chooses the size. For
        // example, 13 gives style styles[1] = 4 and size sizes[3] = 14. An index outside 0 to 39
        // keeps the stored style and size.
        static const int styles[4] = {1, 4, 2, 8};
        static const int sizes[10] = {11, 11, 14, 14, 17, 20, 20, 25, 25, 34};
        setFamily(t.fontFamily, "Courier [fixed]");
        if (t.fontIndex >= 0 && t.fontIndex < 40) {
            t.fontStyle = styles[t.fontIndex % 4];
            t.fontSize = sizes[t.fontIndex / 4];
        }
        // For a fixed-size family the drawn size equals the font size, and the identity matrix
        // replaces any stored one.
        t.size = t.fontSize;
        const float identity[4] = {1, 0, 0, 1};
        std::memcpy(t.matrix, identity, sizeof identity);
        return;
    }
    setFamily(t.fontFamily, "Arial");
    t.fontSize = t.size = 30;
    // Outside revisions 101 to 106 the anchor and matrix stay as the kText setters stored them.
    // Inside that range, corners (10,20), (50,20), (50,40), (10,40) span x 10 to 50 and y 20 to
    // 40, which gives the anchor (30, 30).
    if (revision >= 101 && revision <= 106) {
        // The anchor is the centre of the stored corners; no measured text, no matrix.
        const auto& c = std::get<std::vector<float>>(fields.at("corners"));
        float x0 = c[0], x1 = c[0], y0 = c[1], y1 = c[1];
        for (size_t k = 0; k < 4; ++k) {
            x0 = std::min(x0, c[2 * k]);
            x1 = std::max(x1, c[2 * k]);
            y0 = std::min(y0, c[2 * k + 1]);
            y1 = std::max(y1, c[2 * k + 1]);
        }
        t.x = (x0 + x1) / 2;
        t.y = (y0 + y1) / 2;
        const float identity[4] = {1, 0, 0, 1};
        std::memcpy(t.matrix, identity, sizeof identity);
    }
}

// Pairs ids[k] with the k-th x, y pair. at() throws if there are fewer coordinates than ids, and
// extra coordinates are ignored.
void addPoints(POLY_STRUCT& poly, const Fields& fields)
{
    const auto& ids = std::get<std::vector<int32_t>>(fields.at("pointIds"));
    const auto& xy = std::get<std::vector<float>>(fields.at("points"));
    for (size_t k = 0; k < ids.size(); ++k) {
        COORD_STRUCT* point = createCoord();
        point->id = ids[k];
        point->x = xy.at(2 * k);
        point->y = xy.at(2 * k + 1);
        appendCoord(&poly.points, point);
    }
}

// Pixels of 3 bytes get alpha 255.
void addPixels(IMAGE_STRUCT& image, const Fields& fields, int revision)
{
    // Revisions before 107 store no pixels, so this leaves the image without a texture.
    if (revision < 107)
        return;
    image.pixelWidth = std::get<int32_t>(fields.at("pixelWidth"));
    image.pixelHeight = std::get<int32_t>(fields.at("pixelHeight"));
    std::vector<uint8_t> rgba = std::get<std::vector<uint8_t>>(fields.at("pixels"));
    // Up to revision 203 the pixels are 3-byte RGB, and each triple gets alpha 255. For example, 6
    // bytes become 8, and 1 or 2 trailing bytes are dropped.
    if (revision <= 203) {
        std::vector<uint8_t> rgb = rgba;
        rgba.clear();
        for (size_t k = 0; k + 2 < rgb.size(); k += 3)
            rgba.insert(rgba.end(), {rgb[k], rgb[k + 1], rgb[k + 2], 0xFF});
    }
    // The loader reads the picture at pixelWidth by pixelHeight. Its result is not checked, so on
    // failure the texture is the -1 that the loader sets.
    loadTextureFromData(rgba.data(), &image);
}

// The name is stored from revision 101 with width 64, and the id from revision 202 with width 256.
void setFrame(ELEMENT_STRUCT* element, const Fields& fields, int revision)
{
    if (revision >= 101) {
        const Value& name = fields.at("name");
        setText(element->name, name, 64);
    }
    if (revision >= 202)
        setText(element->id, fields.at("id"), 256);
}

} // namespace

ACTION_STRUCT* expectedAction(const Action& a, int revision)
{
    ACTION_STRUCT* action = createAction();
    applyStored(action, kAction, "action", revision, a.fields);
    // Revision 100 stores no threshold groups. Its single colour and value become one threshold
    // from 0 to 120 in each of four groups, and a graph action gets a of 0 and scale 0, 1, 0, 1.
    if (revision == 100) {
        if (action->type == ACTION_GRAPH) {
            action->a = 0;
            action->scale = {0, 1, 0, 1};
        }
        const auto& rgb = std::get<std::vector<float>>(a.fields.at("colour"));
        // trunc rounds toward zero, so 2.7 gives 2 and -2.7 gives -2.
        const auto v = int32_t(std::trunc(std::get<float>(a.fields.at("v"))));
        for (TH_GROUP* group : {&action->thColor, &action->thLineWidth, &action->thLineStyle, &action->thVisible}) {
            TH_STRUCT* th = createTh();
            *th = TH_STRUCT{0, 120, v, rgb[0], rgb[1], rgb[2], 0, 0, 0, nullptr, nullptr};
            appendTh(&group->list, th);
        }
        return action;
    }
    TH_GROUP* groups[] = {&action->thColor, &action->thLineWidth, &action->thLineStyle, &action->thVisible,
                          &action->thBlink};
    // The blink group is only stored from revision 203, so earlier revisions fill four groups and
    // leave the fifth as createAction made it.
    const int count = revision >= 203 ? 5 : 4;
    for (int g = 0; g < count; ++g) {
        groups[g]->min = a.groups[size_t(g)].min;
        groups[g]->max = a.groups[size_t(g)].max;
        for (const Threshold& t : a.groups[size_t(g)].list) {
            TH_STRUCT* th = createTh();
            *th = TH_STRUCT{t.low, t.high, t.value, t.r, t.g, t.b, 0, 0, 0, nullptr, nullptr};
            // A stored blink value other than 0 becomes the action's rate.
            if (g == 4 && th->value != 0)
                th->value = std::get<int32_t>(a.fields.at("blinkRate"));
            appendTh(&groups[g]->list, th);
        }
    }
    return action;
}

ELEMENT_STRUCT* expectedElement(const Element& e, int revision)
{
    // Code 9 and codes outside 0 to 14 give no element. A group silently drops such members.
    if (e.code == 9 || e.code < 0 || e.code > 14)
        return nullptr;
    ELEMENT_STRUCT* element = elementCreate(e.code);
    setFrame(element, e.fields, revision);
    // Elements whose code has no table, groups for example, skip the stored fields.
    if (const Setters* setters = settersOf(e.code))
        applyStored(element->typeRecord, *setters, blockOf(e.code), revision, e.fields);
    void* r = element->typeRecord;
    switch (e.code) {
    case ELEMENT_GRAPH:
        graphConversions(*static_cast<GRAPH_STRUCT*>(r), revision);
        break;
    case ELEMENT_POLYLINE:
    case ELEMENT_POLYGON:
        addPoints(*static_cast<POLY_STRUCT*>(r), e.fields);
        break;
    case ELEMENT_CIRCLE:
    case ELEMENT_ARC:
        // For revisions up to 101 the radii divided by 100 form the diagonal of the matrix. For
        // example, box values 50 and -25 give 0.5 and 0.25.
        if (revision <= 101) {
            // The first two values of the old box are the radii.
            auto& c = *static_cast<CIRCLE_STRUCT*>(r);
            const float m[4] = {std::fabs(c.box[0]) / 100, 0, 0, std::fabs(c.box[1]) / 100};
            std::memcpy(c.matrix, m, sizeof m);
        }
        break;
    case ELEMENT_TEXT:
    case ELEMENT_TEXT_OLD:
        // Texts from revision 203 on are expected exactly as stored.
        if (revision <= 202)
            textConversions(*static_cast<TEXT_STRUCT*>(r), e.code, revision, e.fields);
        break;
    case ELEMENT_IMAGE:
        addPixels(*static_cast<IMAGE_STRUCT*>(r), e.fields, revision);
        break;
    case ELEMENT_GROUP:
        // Members are built at the same revision and keep their fixture order, each pointing back
        // to this group as its parent.
        for (const Element& member : e.members) {
            ELEMENT_STRUCT* m = expectedElement(member, revision);
            if (m) {
                m->parent = element;
                elementAppend(m, &element->children);
            }
        }
        break;
    default:
        break;
    }
    // Actions are attached after the conversions, in fixture order.
    for (const Action& a : e.actions)
        appendAction(&element->actions, expectedAction(a, revision));
    return element;
}

DD_DATA_TYPE_STRUCT* expectedSource(const Source& s, int revision)
{
    // The parameter table always has room for at least 10 entries; for example, 3 parameters get
    // 10 slots with nPara set to 3.
    DD_DATA_TYPE_STRUCT* source = createDataType(std::max(int(s.params.size()), 10));
    source->type = std::get<int32_t>(s.fields.at("type"));
    source->nPara = int32_t(s.params.size());
    source->nVarPara = std::get<int32_t>(s.fields.at("q"));
    for (size_t k = 0; k < s.params.size(); ++k) {
        source->para[k].value = s.params[k].value;
        // %.63s keeps at most 63 characters, leaving room for the terminator in the 64-byte text.
        std::snprintf(source->para[k].text, 64, "%.63s", s.params[k].text.c_str());
    }
    for (const Variable& v : s.variables) {
        VARIABLE_STRUCT* variable = createVariable(std::max(source->nVarPara, 10));
        // Every variable takes the source's q as its parameter count, not the length of its own
        // parameter list.
        variable->nPara = source->nVarPara;
        variable->type = std::get<int32_t>(v.fields.at("type"));
        setText(variable->name, v.fields.at("name"), 64);
        // Default values are stored only from revision 301; earlier ones keep what createVariable
        // set.
        if (revision >= 301)
            setText(variable->defaultValue, v.fields.at("defaultValue"), 64);
        for (size_t k = 0; k < v.params.size(); ++k) {
            variable->para[k].value = v.params[k].value;
            std::snprintf(variable->para[k].text, 64, "%.63s", v.params[k].text.c_str());
        }
        appendVariable(&source->var, variable);
    }
    return source;
}

} // namespace oldview
