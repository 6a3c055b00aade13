/*
 * Builds one view model that holds every element kind and every action kind, and checks that a
 * model read back after a write matches the one written, allowing for what a trip changes: colours
 * kept to eight bits, switches turned into 0 or 1, codes out of range replaced by defaults, and
 * stipples and patterns matched to numbered table entries. buildRichModel fills a Model's element
 * and source lists, and Model's destructor frees both. expectSameAsWritten and expectSameSources
 * walk the written and read lists in step. The file-wide compareIds flag decides whether the style
 * ids and graph font are compared; expectSameAsWritten sets it for one walk and puts it back to
 * true afterwards.
 */
#include "XmlModelFixture.h"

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
#include "elements/text.h"
#include "elements/texture.h"
#include "elements/utility.h"
#include "sources/dataType.h"
#include "util/stipple.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace xmltest {

namespace {

// Whether the comparison running now looks at the writer's definition ids.
bool compareIds = true;

// No check is made that Record matches e->type; the caller must pick the record struct that
// belongs to the element's type.
template <class Record>
Record* recordOf(ELEMENT_STRUCT* e)
{
    return static_cast<Record*>(e->typeRecord);
}

// The name is cut to fit e->name and always ends with a zero byte. The element goes to the end of
// *list, so list order is creation order, which is the order expectElements compares.
ELEMENT_STRUCT* add(ELEMENT_STRUCT** list, int type, const char* name)
{
    ELEMENT_STRUCT* e = elementCreate(type);
    EXPECT_NE(e, nullptr);
    std::snprintf(e->name, sizeof e->name, "%s", name);
    elementAppend(e, list);
    return e;
}

// Called once a record's fields are set, so the hook sees the final record. Types without a hook
// are left as they are.
void build(ELEMENT_STRUCT* e)
{
    if (e->setPickSticky)
        e->setPickSticky(e);
}

// Example: x0 = 0, y0 = 0, u = (20, 0) and v = (0, 10) give x = {0, 0, 20, 20} and y = {0, 10, 10,
// 0}. Corner 2 is then exactly corner 1 + corner 3 - corner 0, which expectQuad relies on.
void setQuad(float (&x)[4], float (&y)[4], float x0, float y0, float ux, float uy, float vx, float vy)
{
    // A parallelogram from corner 0 along u (corner 3) and v (corner 1).
    const float xs[4] = {x0, x0 + vx, x0 + vx + ux, x0 + ux};
    const float ys[4] = {y0, y0 + vy, y0 + vy + uy, y0 + uy};
    std::memcpy(x, xs, sizeof xs);
    std::memcpy(y, ys, sizeof ys);
}

void addPoints(POLY_STRUCT* p, std::initializer_list<float> xy)
{
    const float* v = xy.begin();
    // Values are taken in pairs and an odd last value is dropped. The eight values passed for
    // "track" give four points.
    for (std::size_t i = 0; i + 1 < xy.size(); i += 2) {
        COORD_STRUCT* c = createCoord();
        c->x = v[i];
        c->y = v[i + 1];
        appendCoord(&p->points, c);
    }
}

// The new threshold runs from low up to the group's max, and the entry that was last until now has
// its high cut down to low, so the ranges join end to end. Example: thColor with min -5 and max 5
// gets [-5, 5] from the first call; a second call with 0 turns it into [-5, 0] and adds [0, 5].
// The loop must run before appendTh, while the new entry is not yet last.
TH_STRUCT* addTh(TH_GROUP& group, float low, int value, float r = 0.0f, float g = 0.0f, float b = 0.0f)
{
    TH_STRUCT* th = createTh();
    th->low = low;
    th->high = group.max;
    for (TH_STRUCT* last = group.list; last; last = last->next)
        if (!last->next)
            last->high = low;
    th->value = value;
    th->r = r;
    th->g = g;
    th->b = b;
    appendTh(&group.list, th);
    return th;
}

// The fields vary with kind so that neighbouring actions differ. limit alternates 0 and 1. filter
// cycles 0 to 3, and kinds 3, 7, 11 and so on get 3, which expectAction expects back as the
// created default. filterTime is 0.25 times (kind + 1), so kind 3 gets 1.0.
ACTION_STRUCT* addAction(ELEMENT_STRUCT* e, int kind, const char* variable)
{
    ACTION_STRUCT* a = createAction();
    a->type = kind;
    std::snprintf(a->varName, sizeof a->varName, "%s", variable);
    a->scale = {0.0f, 100.0f, -1.5f, 2.5f};
    a->limit = kind % 2;
    a->filter = kind % 4; // 3 has no name
    a->filterTime = 0.25f * float(kind + 1);
    appendAction(&e->actions, a);
    return a;
}

// One action of every kind, each with its own fields set.
void addEveryAction(ELEMENT_STRUCT* e)
{
    // Covers kinds 0 to 26, 27 actions in all. expectAction counts 0 to 25 other than
    // ACTION_LINE_STYLE as known, so kind 26 and ACTION_LINE_STYLE are expected to read back as
    // type 0. Only kind 0 gets a plain ASCII name.
    for (int kind = 0; kind <= 26; ++kind) {
        ACTION_STRUCT* a = addAction(e, kind, kind == 0 ? "Speed" : "VAR_ÄÖ");
        switch (kind) {
        case ACTION_TEXT:
            std::snprintf(a->format, sizeof a->format, "%s", "%6.1f km/h <&>");
            break;
        case ACTION_ROTATE:
            a->pivot = PIVOT_RIGHT_LOWER;
            break;
        case ACTION_GRAPH:
            std::snprintf(a->varName2, sizeof a->varName2, "%s", "Time");
            a->scale2 = {-10.0f, 10.0f, 0.0f, 500.0f};
            a->thColor.min = -5.0f;
            a->thColor.max = 5.0f;
            addTh(a->thColor, -5.0f, 1, 1.0f, 0.0f, 0.0f);
            addTh(a->thColor, 0.0f, 1, 0.0f, 1.0f, 0.5f);
            a->thLineWidth.max = 50.0f;
            addTh(a->thLineWidth, 3.0f, 4);
            break;
        case ACTION_TRANSLATE_POLY:
            std::snprintf(a->polyline, sizeof a->polyline, "%s", "track");
            break;
        case ACTION_STROKE_COLOR:
        case ACTION_FILL_COLOR:
            a->noThreshold = 1; // written "true" all the same
            addTh(a->thColor, 10.0f, 1, 0.2f, 0.4f, 0.6f);
            addTh(a->thColor, 20.0f, 1, 1.0f, 1.0f, 0.0f);
            addTh(a->thColor, 30.0f, 1, 0.0f, 0.0f, 1.0f);
            break;
        case ACTION_STROKE_WIDTH:
            addTh(a->thLineWidth, 1.0f, 7);
            break;
        case ACTION_STROKE_STYLE: {
            // Style 2 takes its factor and pattern from the stipple table, so it reads back as
            // style 2. The second entry is style 100 with its own factor and pattern, which go
            // through strokeAfterTrip.
            TH_STRUCT* dotted = addTh(a->thLineStyle, 0.0f, 2);
            getLineStipple(2, &dotted->stippleFactor, &dotted->stipplePattern);
            TH_STRUCT* own = addTh(a->thLineStyle, 50.0f, 100);
            own->stippleFactor = 3;
            own->stipplePattern = 0x0F0F;
            break;
        }
        case ACTION_VISIBLE:
            // With noThreshold 0 the visibility thresholds are written and compared. The value 2
            // in the second entry is expected to read back as 1, since table 3 in expectThresholds
            // keeps only zero or not zero.
            a->noThreshold = 0;
            addTh(a->thVisible, 1.0f, 1);
            addTh(a->thVisible, 2.0f, 0);
            break;
        case ACTION_MOUSE:
            a->mouseButton = MOUSE_BUTTON_RIGHT;
            a->mouseAction = MOUSE_MOVE_Y_ABS;
            a->mouseMode = MOUSE_MODE_DEC;
            a->mouseNoLoop = 0;
            a->mouseInc = 0.5f;
            a->mouseMin = -3.0f;
            a->mouseMax = 300.0f;
            a->mouseHiddenActive = 0;
            break;
        case ACTION_BLINK:
            a->thBlink.max = 8.0f;
            addTh(a->thBlink, 0.5f, 3);
            break;
        default:
            break;
        }
    }
    // A visibility action comparing with a value, and a mouse action
    // without names for its codes.
    ACTION_STRUCT* byValue = addAction(e, ACTION_VISIBLE, "Gear");
    byValue->noThreshold = 1;
    byValue->visibleValue = 3;
    ACTION_STRUCT* odd = addAction(e, ACTION_MOUSE, "Knob");
    // Button 5, action 9 and mode 4 are all past the ranges expectAction accepts (0 to 2, 0 to 7,
    // 0 to 2), so each is expected to read back as 0.
    odd->mouseButton = 5;
    odd->mouseAction = 9;
    odd->mouseMode = 4;
}

// The text is bounded by the slot's own size field, so a longer text is cut to size - 1
// characters.
void fillSlot(DD_PARAMETER_STRUCT& slot, int value, const char* text)
{
    slot.value = value;
    std::snprintf(slot.text, static_cast<std::size_t>(slot.size), "%s", text);
}

// Both colours agree to the eight bits a document keeps; a colour whose
// switch is off is written "none" and reads back opaque white.
void expectColor(const float* w, const float* r, int components, const std::string& what, bool off = false)
{
    // Each written component is scaled to 0..255 and floored; below zero, or NaN, gives 0.
    // Example: 0.5 gives 127.5, floored to 127, so the read value must be 127/255, about 0.498. A
    // value of 1.2 is capped at 255 and reads back as 1.0. With off set, every component must read
    // 1.0.
    for (int i = 0; i < components; ++i) {
        // The writer holds components to 0..1 (NaN gives 0).
        const double scaled = double(w[i]) * 255.0;
        const double byte = scaled > 0.0 ? std::floor(std::min(scaled, 255.0)) : 0.0;
        EXPECT_NEAR(r[i], off ? 1.0 : byte / 255.0, 1e-6) << what << " component " << i;
    }
}

// A relative tolerance of 2e-5 of the larger magnitude, which becomes an absolute 2e-5 for values
// below 1. Example: x2 = 300.125 accepts any read value within 0.0060025.
bool near(double a, double b)
{
    return std::fabs(a - b) <= 2e-5 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

// The written expression's text goes into the failure message, so a failure names the field.
#define EXPECT_NUM(w, r) EXPECT_PRED2(near, (w), (r)) << #w

// Factor, pattern and line style a reader gives for what the writer wrote.
struct Stroke {
    int factor;
    uint16_t pattern;
    int style;
};

// A numbered style 9 or below first has its factor and pattern replaced by the table's pair. The
// factor is then cut to 16 bits and read as signed, so 0xFFFF becomes -1. The style read back is
// the first table number whose pair equals the result, or 100 when none does. Example: "dashed" is
// style 3 with its own 5 and 0x1234, which are replaced by table 3's pair, so it reads back as
// style 3.
Stroke strokeAfterTrip(int style, int factor, uint16_t pattern)
{
    if (style <= 9)
        getLineStipple(style, &factor, &pattern);
    Stroke s{int(int16_t(uint16_t(factor & 0xFFFF))), pattern, 100};
    for (int i = 0; i <= 9; ++i) {
        int f = 1;
        uint16_t p = 0xFFFF;
        getLineStipple(i, &f, &p);
        if (f == s.factor && p == s.pattern) {
            s.style = i;
            break;
        }
    }
    return s;
}

// The stroke style id is compared only while compareIds is set.
template <class Record>
void expectStrokeStyle(const Record* w, const Record* r)
{
    const Stroke s = strokeAfterTrip(w->lineStyle, w->stippleFactor, w->stipplePattern);
    EXPECT_EQ(r->stippleFactor, s.factor);
    EXPECT_EQ(r->stipplePattern, s.pattern);
    EXPECT_EQ(r->lineStyle, s.style);
    if (compareIds) {
            EXPECT_EQ(r->strokeStyleId, w->strokeStyleId);
        }
}

// A pattern number of 64 or less stands for its table bytes; a larger one, such as 100, for the
// record's own patternBits. The read pattern number is the first table index whose bytes match, or
// 100. Example: "own pattern" is number 100 with table 7's bits, so it is expected back as number
// 7.
template <class Record>
void expectFillStyle(const Record* w, const Record* r)
{
    const unsigned char* bytes = w->pattern <= 64 ? getPattern(static_cast<unsigned>(w->pattern)) : w->patternBits;
    EXPECT_EQ(std::memcmp(r->patternBits, bytes, PX_PATTERN_BYTES), 0);
    int number = 100;
    for (int i = 0; i < PX_PATTERN_COUNT; ++i)
        if (std::memcmp(getPattern(unsigned(i)), bytes, PX_PATTERN_BYTES) == 0) {
            number = i;
            break;
        }
    EXPECT_EQ(r->pattern, number);
    if (compareIds) {
            EXPECT_EQ(r->fillStyleId, w->fillStyleId);
        }
}

// Outline and fill of a rectangle or circle: switches, width, colours
// ("none" when switched off), smoothing, stipple and pattern.
template <class Record>
void expectShapeStyle(const Record* w, const Record* r)
{
    // Switches read back as 0 or 1. Stroke and fill colours whose switch is off are expected as
    // opaque white.
    EXPECT_EQ(r->stroke, w->stroke != 0);
    EXPECT_EQ(r->fill, w->fill != 0);
    EXPECT_NUM(w->lineWidth, r->lineWidth);
    expectColor(w->strokeColor, r->strokeColor, 4, "stroke", w->stroke == 0);
    expectColor(w->fillColor, r->fillColor, 4, "fill", w->fill == 0);
    EXPECT_EQ(r->antialias, w->antialias != 0);
    expectStrokeStyle(w, r);
    expectFillStyle(w, r);
}

// The parallelogram a document gives for four corners: P1, P2, P3 and
// P1 + P3 - P2.
void expectQuad(const float* wx, const float* wy, const float* rx, const float* ry)
{
    // Six digits of the centre and sizes, six decimals of the unit sides.
    double largest = 1.0;
    // The tolerance grows with the largest coordinate of corners 1 to 3, and is never less than
    // 4e-5.
    for (int k = 1; k < 4; ++k)
        largest = std::max({largest, std::fabs(double(wx[k])), std::fabs(double(wy[k]))});
    const double tolerance = 4e-5 * largest;
    // Corner 0 is expected to be P1 + P3 - P2, whatever was written there. Example: rectB has x =
    // {100, 92, 122, 130} and y = {50, 56, 96, 90}. That gives 92 + 130 - 122 = 100 and 56 + 90 -
    // 96 = 50, with a tolerance of 130 x 4e-5 = 0.0052.
    const double px0 = double(wx[1]) + wx[3] - wx[2], py0 = double(wy[1]) + wy[3] - wy[2];
    EXPECT_NEAR(rx[0], px0, tolerance);
    EXPECT_NEAR(ry[0], py0, tolerance);
    for (int k = 1; k < 4; ++k) {
        EXPECT_NEAR(rx[k], wx[k], tolerance) << "corner " << k;
        EXPECT_NEAR(ry[k], wy[k], tolerance) << "corner " << k;
    }
}

// Bytes 1 to 7 are replaced by the table byte at that index, and every other byte is kept. Both
// sides of a comparison go through this, so a name holding such a control byte equals one holding
// the table byte in its place.
std::string latinText(const char* text)
{
    static const unsigned char letters[8] = {0, 0xF6, 0xD6, 0xE4, 0xC4, 0xFC, 0xDC, 0xDF};
    std::string s(text);
    for (char& c : s)
        if (c >= 1 && c <= 7)
            c = char(letters[int(c)]);
    return s;
}

// table picks how values compare: 0 colours, 2 stroke styles, 3 visibility kept as 0 or 1, and any
// other number exact values. Each read high is expected to be the next written low, or the group's
// max for the last entry, so the written highs are never read directly. The final check catches
// lists of different lengths.
void expectThresholds(const TH_GROUP& w, const TH_GROUP& r, int table)
{
    EXPECT_NUM(w.min, r.min);
    EXPECT_NUM(w.max, r.max);
    const TH_STRUCT* a = w.list;
    const TH_STRUCT* b = r.list;
    for (; a && b; a = a->next, b = b->next) {
        EXPECT_NUM(a->low, b->low);
        EXPECT_NUM(a->next ? a->next->low : w.max, b->high);
        switch (table) {
        case 0: {
            const float wc[3] = {a->r, a->g, a->b}, rc[3] = {b->r, b->g, b->b};
            expectColor(wc, rc, 3, "threshold colour");
            break;
        }
        case 2: {
            const Stroke s = strokeAfterTrip(a->value, a->stippleFactor, a->stipplePattern);
            EXPECT_EQ(b->value, s.style);
            EXPECT_EQ(b->stippleFactor, s.factor);
            EXPECT_EQ(b->stipplePattern, s.pattern);
            if (compareIds) {
            EXPECT_EQ(b->strokeStyleId, a->strokeStyleId);
        }
            break;
        }
        case 3:
            EXPECT_EQ(b->value, a->value != 0 ? 1 : 0);
            break;
        default:
            EXPECT_EQ(b->value, a->value);
            break;
        }
    }
    EXPECT_EQ(a == nullptr, b == nullptr) << "threshold count";
}

// A group the action kind does not use reads back with no list, and with min and max as a newly
// created action has them.
void expectEmptyGroup(const TH_GROUP& r, const TH_GROUP& fresh)
{
    EXPECT_EQ(r.list, nullptr);
    EXPECT_EQ(r.min, fresh.min);
    EXPECT_EQ(r.max, fresh.max);
}

void expectAction(const ACTION_STRUCT* w, const ACTION_STRUCT* r, int index)
{
    SCOPED_TRACE("action " + std::to_string(index) + " of kind " + std::to_string(w->type));
    // A newly created action gives the defaults expected for fields this kind does not keep. It is
    // freed at the end of the function.
    ACTION_STRUCT* fresh = createAction();
    const int kind = w->type;
    const bool known = kind >= 0 && kind <= 25 && kind != ACTION_LINE_STYLE;
    EXPECT_EQ(r->type, known ? kind : 0);
    // Read actions are numbered by their position in the element's list, starting at 0.
    EXPECT_EQ(r->id, index);
    EXPECT_STREQ(r->varName, w->varName);
    EXPECT_NUM(w->scale.a0, r->scale.a0);
    EXPECT_NUM(w->scale.a1, r->scale.a1);
    EXPECT_NUM(w->scale.b0, r->scale.b0);
    EXPECT_NUM(w->scale.b1, r->scale.b1);
    EXPECT_EQ(r->limit, w->limit != 0);
    // Filters 0 to 2 are kept; any other value reads back as the default filter.
    EXPECT_EQ(r->filter, w->filter >= 0 && w->filter <= 2 ? w->filter : fresh->filter);
    EXPECT_NUM(w->filterTime, r->filterTime);
    if (kind == ACTION_GRAPH) {
        EXPECT_STREQ(r->varName2, w->varName2);
        EXPECT_NUM(w->scale2.a0, r->scale2.a0);
        EXPECT_NUM(w->scale2.b1, r->scale2.b1);
    } else {
        EXPECT_STREQ(r->varName2, fresh->varName2);
        EXPECT_EQ(r->scale2.a1, fresh->scale2.a1);
    }
    EXPECT_STREQ(r->format, kind == ACTION_TEXT ? w->format : "");
    EXPECT_STREQ(r->polyline, kind == ACTION_TRANSLATE_POLY ? w->polyline : "");
    EXPECT_EQ(r->pivot, kind == ACTION_ROTATE ? w->pivot : PIVOT_CENTER);

    // Colour, width and blink actions are expected with noThreshold 0, whatever was written. A
    // visibility action keeps a written 0 or 1, and keeps visibleValue only with 1. Example:
    // "Gear" with noThreshold 1 and value 3 is expected as 1 and 3. Every other case expects 1 and
    // 0.
    int noThreshold = 1, visibleValue = 0;
    if (kind == ACTION_STROKE_COLOR || kind == ACTION_FILL_COLOR || kind == ACTION_STROKE_WIDTH ||
        kind == ACTION_BLINK)
        noThreshold = 0;
    if (kind == ACTION_VISIBLE && (w->noThreshold == 0 || w->noThreshold == 1)) {
        noThreshold = w->noThreshold;
        visibleValue = w->noThreshold == 1 ? w->visibleValue : 0;
    }
    EXPECT_EQ(r->noThreshold, noThreshold);
    EXPECT_EQ(r->visibleValue, visibleValue);

    // Codes outside their ranges read back as 0, and mouseNoLoop becomes 0 or 1. Actions of other
    // kinds must hold the fixed values checked in the else branch.
    if (kind == ACTION_MOUSE) {
        EXPECT_EQ(r->mouseButton, w->mouseButton >= 0 && w->mouseButton <= 2 ? w->mouseButton : 0);
        EXPECT_EQ(r->mouseAction, w->mouseAction >= 0 && w->mouseAction <= 7 ? w->mouseAction : 0);
        EXPECT_EQ(r->mouseMode, w->mouseMode >= 0 && w->mouseMode <= 2 ? w->mouseMode : 0);
        EXPECT_EQ(r->mouseNoLoop, w->mouseNoLoop == 0 ? 0 : 1);
        EXPECT_NUM(w->mouseInc, r->mouseInc);
        EXPECT_NUM(w->mouseMin, r->mouseMin);
        EXPECT_NUM(w->mouseMax, r->mouseMax);
        EXPECT_EQ(r->mouseHiddenActive, w->mouseHiddenActive != 0);
    } else {
        EXPECT_EQ(r->mouseButton, 0);
        EXPECT_EQ(r->mouseNoLoop, 1);
        EXPECT_EQ(r->mouseInc, 0.0f);
        EXPECT_EQ(r->mouseMax, 0.0f);
        EXPECT_EQ(r->mouseHiddenActive, 0);
    }

    // Threshold groups each kind keeps. A visibility action keeps its thresholds only when written
    // with noThreshold 0.
    const bool color = kind == ACTION_GRAPH || kind == ACTION_STROKE_COLOR || kind == ACTION_FILL_COLOR;
    const bool width = kind == ACTION_GRAPH || kind == ACTION_STROKE_WIDTH;
    const bool style = kind == ACTION_STROKE_STYLE;
    const bool visible = kind == ACTION_VISIBLE && w->noThreshold == 0;
    const bool blink = kind == ACTION_BLINK;
    color ? expectThresholds(w->thColor, r->thColor, 0) : expectEmptyGroup(r->thColor, fresh->thColor);
    width ? expectThresholds(w->thLineWidth, r->thLineWidth, 1) : expectEmptyGroup(r->thLineWidth, fresh->thLineWidth);
    style ? expectThresholds(w->thLineStyle, r->thLineStyle, 2) : expectEmptyGroup(r->thLineStyle, fresh->thLineStyle);
    visible ? expectThresholds(w->thVisible, r->thVisible, 3) : expectEmptyGroup(r->thVisible, fresh->thVisible);
    blink ? expectThresholds(w->thBlink, r->thBlink, 4) : expectEmptyGroup(r->thBlink, fresh->thBlink);
    // delAction takes a list head, so the lone action acts as a list of one.
    ACTION_STRUCT* head = fresh;
    delAction(&head, fresh);
}

// Compares the type records by the written type; types not listed here, groups among them, check
// nothing.
void expectRecord(const ELEMENT_STRUCT* we, const ELEMENT_STRUCT* re)
{
    const void* wr = we->typeRecord;
    const void* rr = re->typeRecord;
    switch (we->type) {
    case ELEMENT_RECT: {
        auto* w = static_cast<const RECT_STRUCT*>(wr);
        auto* r = static_cast<const RECT_STRUCT*>(rr);
        expectQuad(w->x, w->y, r->x, r->y);
        expectShapeStyle(w, r);
        break;
    }
    case ELEMENT_LINE: {
        auto* w = static_cast<const LINE_STRUCT*>(wr);
        auto* r = static_cast<const LINE_STRUCT*>(rr);
        EXPECT_NUM(w->x1, r->x1);
        EXPECT_NUM(w->y1, r->y1);
        EXPECT_NUM(w->x2, r->x2);
        EXPECT_NUM(w->y2, r->y2);
        EXPECT_NUM(w->lineWidth, r->lineWidth);
        expectColor(w->color, r->color, 4, "colour");
        EXPECT_EQ(r->antialias, w->antialias != 0);
        expectStrokeStyle(w, r);
        break;
    }
    case ELEMENT_POLYLINE:
    case ELEMENT_POLYGON: {
        auto* w = static_cast<const POLY_STRUCT*>(wr);
        auto* r = static_cast<const POLY_STRUCT*>(rr);
        const COORD_STRUCT* a = w->points;
        const COORD_STRUCT* b = r->points;
        // Read points are expected numbered from 0 in list order.
        for (int i = 0; a && b; a = a->next, b = b->next, ++i) {
            EXPECT_NUM(a->x, b->x);
            EXPECT_NUM(a->y, b->y);
            EXPECT_EQ(b->id, i);
        }
        EXPECT_EQ(a == nullptr, b == nullptr) << "point count";
        const bool polygon = we->type == ELEMENT_POLYGON;
        // A polyline's switches are not compared with the written ones but with a newly created
        // polyline's, which is then freed with free.
        POLY_STRUCT* fresh = polygon ? createCPoly(nullptr) : createPoly(nullptr);
        EXPECT_EQ(r->stroke, polygon ? int(w->stroke != 0) : fresh->stroke);
        EXPECT_EQ(r->fill, polygon ? int(w->fill != 0) : fresh->fill);
        std::free(fresh);
        EXPECT_NUM(w->lineWidth, r->lineWidth);
        // A polyline's stroke colour is never treated as switched off.
        expectColor(w->strokeColor, r->strokeColor, 4, "stroke", polygon && w->stroke == 0);
        if (polygon) {
            expectColor(w->fillColor, r->fillColor, 4, "fill", w->fill == 0);
            expectFillStyle(w, r);
        }
        EXPECT_EQ(r->antialias, w->antialias != 0);
        expectStrokeStyle(w, r);
        break;
    }
    case ELEMENT_CIRCLE:
    case ELEMENT_ARC: {
        auto* w = static_cast<const CIRCLE_STRUCT*>(wr);
        auto* r = static_cast<const CIRCLE_STRUCT*>(rr);
        EXPECT_NUM(w->cx, r->cx);
        EXPECT_NUM(w->cy, r->cy);
        EXPECT_NUM(w->rx, r->rx);
        EXPECT_NUM(w->ry, r->ry);
        EXPECT_NUM(w->start, r->start);
        EXPECT_NUM(w->end, r->end);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(r->matrix[i], w->matrix[i], 1e-6);
        expectShapeStyle(w, r);
        break;
    }
    case ELEMENT_TEXT:
    case ELEMENT_TEXT_OLD: {
        auto* w = static_cast<const TEXT_STRUCT*>(wr);
        auto* r = static_cast<const TEXT_STRUCT*>(rr);
        EXPECT_NUM(w->x, r->x);
        EXPECT_NUM(w->y, r->y);
        // An alignment outside 1..8 reads back as 9.
        EXPECT_EQ(r->align, w->align >= 1 && w->align <= 8 ? w->align : 9);
        EXPECT_EQ(latinText(r->text), latinText(w->text));
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(r->matrix[i], w->matrix[i], 1e-6);
        expectColor(w->strokeColor, r->strokeColor, 4, "stroke");
        expectColor(w->fillColor, r->fillColor, 4, "fill");
        EXPECT_NUM(w->strokeWidth, r->strokeWidth);
        EXPECT_EQ(r->antialias, w->antialias != 0);
        expectStrokeStyle(w, r);
        expectFillStyle(w, r);
        EXPECT_STREQ(r->fontFamily, w->fontFamily);
        // Of the font style only the bits in 6 are kept.
        EXPECT_EQ(r->fontStyle, w->fontStyle & 6);
        EXPECT_EQ(r->fontSize, w->fontSize);
        EXPECT_EQ(r->fontUnderline, w->fontUnderline != 0);
        EXPECT_EQ(r->size, 30);
        if (compareIds) {
            EXPECT_EQ(r->fontId, w->fontId);
        }
        break;
    }
    case ELEMENT_IMAGE: {
        auto* w = static_cast<const IMAGE_STRUCT*>(wr);
        auto* r = static_cast<const IMAGE_STRUCT*>(rr);
        expectQuad(w->cornerX, w->cornerY, r->cornerX, r->cornerY);
        expectColor(w->fillColor, r->fillColor, 4, "fill");
        expectFillStyle(w, r);
        EXPECT_EQ(r->pixelWidth, w->pixelWidth);
        EXPECT_EQ(r->pixelHeight, w->pixelHeight);
        const TEXTURE_STRUCT* a = txRecord(w->texture);
        const TEXTURE_STRUCT* b = txRecord(r->texture);
        // An ASSERT leaves this function only; the checks of later elements still run.
        ASSERT_EQ(a == nullptr, b == nullptr);
        if (a && b) {
            ASSERT_EQ(a->width, b->width);
            ASSERT_EQ(a->height, b->height);
            // Four bytes per pixel are compared.
            EXPECT_EQ(std::memcmp(a->pixels, b->pixels, std::size_t(a->width) * std::size_t(a->height) * 4), 0);
        }
        break;
    }
    case ELEMENT_BUTTON: {
        auto* w = static_cast<const BUTTON_STRUCT*>(wr);
        auto* r = static_cast<const BUTTON_STRUCT*>(rr);
        expectQuad(w->x, w->y, r->x, r->y);
        expectColor(w->faceColor, r->faceColor, 4, "face");
        expectColor(w->lightColor, r->lightColor, 4, "light");
        expectColor(w->darkColor, r->darkColor, 4, "dark");
        EXPECT_NUM(w->bevel, r->bevel);
        EXPECT_EQ(r->pressed, w->pressed);
        break;
    }
    case ELEMENT_SCISSOR: {
        auto* w = static_cast<const SCISSOR_STRUCT*>(wr);
        auto* r = static_cast<const SCISSOR_STRUCT*>(rr);
        expectQuad(w->x, w->y, r->x, r->y);
        break;
    }
    case ELEMENT_GRAPH: {
        auto* w = static_cast<const GRAPH_STRUCT*>(wr);
        auto* r = static_cast<const GRAPH_STRUCT*>(rr);
        EXPECT_EQ(r->type, w->type);
        EXPECT_NUM(w->x, r->x);
        EXPECT_NUM(w->y, r->y);
        EXPECT_NUM(w->width, r->width);
        EXPECT_NUM(w->height, r->height);
        EXPECT_NUM(w->ymin, r->ymin);
        EXPECT_NUM(w->ymax, r->ymax);
        EXPECT_NUM(w->xmin, r->xmin);
        EXPECT_NUM(w->xmax, r->xmax);
        EXPECT_NUM(w->rate, r->rate);
        EXPECT_EQ(r->autoscale, w->autoscale != 0);
        EXPECT_EQ(r->autoscalex, w->autoscalex != 0);
        EXPECT_NUM(w->minspreadx, r->minspreadx);
        EXPECT_NUM(w->minspready, r->minspready);
        EXPECT_EQ(r->samples, w->samples);
        EXPECT_EQ(r->bars, w->bars != 0);
        expectColor(w->outlineColor, r->outlineColor, 4, "outline");
        expectColor(w->backgroundColor, r->backgroundColor, 4, "background");
        expectColor(w->gridColor, r->gridColor, 4, "grid");
        EXPECT_NUM(w->outlineWidth, r->outlineWidth);
        EXPECT_EQ(r->gridx, w->gridx != 0);
        EXPECT_EQ(r->gridyAuto, w->gridyAuto != 0);
        EXPECT_NUM(w->gridxSpace, r->gridxSpace);
        EXPECT_NUM(w->gridyRef, r->gridyRef);
        const Stroke s = strokeAfterTrip(w->gridLineStyle, w->gridStippleFactor, w->gridStipplePattern);
        EXPECT_EQ(r->gridStippleFactor, s.factor);
        EXPECT_EQ(r->gridStipplePattern, s.pattern);
        EXPECT_EQ(r->gridLineStyle, s.style);
        EXPECT_EQ(r->labelyr, w->labelyr != 0);
        EXPECT_EQ(r->labelFixy, w->labelFixy != 0);
        EXPECT_NUM(w->labelYmax, r->labelYmax);
        EXPECT_EQ(r->tickyr, w->tickyr != 0);
        EXPECT_EQ(r->tickxAuto, w->tickxAuto != 0);
        EXPECT_NUM(w->tickySpace, r->tickySpace);
        EXPECT_NUM(w->tickxRef, r->tickxRef);
        EXPECT_EQ(r->tickxSub, w->tickxSub);
        EXPECT_EQ(r->tickySub, w->tickySub);
        // tickWidth is expected truncated: 2.75 reads back as 2.
        EXPECT_EQ(r->tickWidth, std::trunc(w->tickWidth));
        // A graph's font reads back as its created style with the bold and
        // italic bits added (3, 5, 7), which binary files do not keep: the
        // font is compared where the model comes straight from XML.
        if (compareIds) {
            EXPECT_STREQ(r->fontFamily, w->fontFamily);
            EXPECT_EQ(r->fontStyle, 1 | (w->fontStyle & 6));
            EXPECT_EQ(r->fontSize, w->fontSize);
        }
        break;
    }
    default:
        break;
    }
}

// Written elements of the skipped types are expected to be missing from the read list, so r is not
// moved on for them. Arcs read back as circles and old texts as texts. Read parents must point at
// the read group whose members they are, or be null at the top. An ASSERT on a missing element
// leaves the current level only.
void expectElements(const ELEMENT_STRUCT* w, const ELEMENT_STRUCT* r, const ELEMENT_STRUCT* parent)
{
    for (; w; w = w->next) {
        if (w->type == ELEMENT_SLIDER || w->type == ELEMENT_UNUSED || w->type > ELEMENT_SCISSOR || w->type < 0)
            continue;
        ASSERT_NE(r, nullptr) << "missing " << w->name;
        SCOPED_TRACE(std::string("element ") + w->name);
        const int type = w->type == ELEMENT_ARC ? ELEMENT_CIRCLE : w->type == ELEMENT_TEXT_OLD ? ELEMENT_TEXT : w->type;
        EXPECT_EQ(r->type, type);
        EXPECT_EQ(latinText(r->name), latinText(w->name));
        EXPECT_EQ(r->parent, parent);
        if (w->type == ELEMENT_GROUP) {
            // The group's position is its members' box centre, which the
            // members' records (compared below) decide.
            expectElements(w->children, r->children, r);
        } else {
            expectRecord(w, r);
        }
        int index = 0;
        const ACTION_STRUCT* a = w->actions;
        const ACTION_STRUCT* b = r->actions;
        for (; a && b; a = a->next, b = b->next)
            expectAction(a, b, index++);
        EXPECT_EQ(a == nullptr, b == nullptr) << "action count";
        r = r->next;
    }
    EXPECT_EQ(r, nullptr) << "elements too many";
}

} // namespace

// Frees the element list and the source list that the model owns.
Model::~Model()
{
    elementDeleteAll(&elements);
    delDataTypeAll(&sources, 0);
}

// 3 x 2 pixels of four bytes, 24 bytes in all, with byte i = (i * 37 + 5) kept to eight bits, so
// each byte differs from its neighbours. Example: i = 7 gives 264, stored as 8.
std::vector<unsigned char> picturePixels()
{
    std::vector<unsigned char> pixels(3 * 2 * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>(i * 37 + 5);
    return pixels;
}

// Elements are appended in the order written here, and that order is the one the read list is
// compared in.
void buildRichModel(Model& model)
{
    ELEMENT_STRUCT** list = &model.elements;

    ELEMENT_STRUCT* rectA = add(list, ELEMENT_RECT, "rectA");
    setQuad(recordOf<RECT_STRUCT>(rectA)->x, recordOf<RECT_STRUCT>(rectA)->y, 0, 0, 20, 0, 0, 10);
    build(rectA);
    addEveryAction(rectA);

    ELEMENT_STRUCT* rectB = add(list, ELEMENT_RECT, "rectB turned");
    auto* b = recordOf<RECT_STRUCT>(rectB);
    setQuad(b->x, b->y, 100, 50, 30, 40, -8, 6);
    // With its stroke off, rectB's stroke colour, alpha 0.5 included, is expected back as opaque
    // white.
    b->stroke = 0;
    b->strokeColor[3] = 0.5f;
    b->lineWidth = 3.5f;
    build(rectB);

    ELEMENT_STRUCT* rectOwn = add(list, ELEMENT_RECT, "own pattern");
    auto* own = recordOf<RECT_STRUCT>(rectOwn);
    setQuad(own->x, own->y, -50, -50, 10, 0, 0, 10);
    own->pattern = 100;
    std::memcpy(own->patternBits, getPattern(7), PX_PATTERN_BYTES);
    build(rectOwn);
    // Pattern 7 given by number, beside the own pattern that holds the same bits, so both are
    // expected back as 7.
    ELEMENT_STRUCT* rectSeven = add(list, ELEMENT_RECT, "pattern seven");
    auto* seven = recordOf<RECT_STRUCT>(rectSeven);
    setQuad(seven->x, seven->y, -70, -50, 10, 0, 0, 10);
    seven->pattern = 7;
    std::memcpy(seven->patternBits, getPattern(7), PX_PATTERN_BYTES);
    build(rectSeven);

    ELEMENT_STRUCT* dashed = add(list, ELEMENT_LINE, "dashed");
    auto* d = recordOf<LINE_STRUCT>(dashed);
    *d = LINE_STRUCT{};
    d->x1 = 1.5f, d->y1 = -2.25f, d->x2 = 300.125f, d->y2 = 0.001f;
    d->lineWidth = 2.0f;
    d->lineStyle = 3;
    d->stippleFactor = 5;
    d->stipplePattern = 0x1234;
    setColor(d->color, 0.1f, 0.2f, 0.3f, 0.4f);
    build(dashed);
    // Fields not set here keep the values elementCreate gave them.
    ELEMENT_STRUCT* ownLine = add(list, ELEMENT_LINE, "own stipple");
    auto* o = recordOf<LINE_STRUCT>(ownLine);
    o->x2 = o->y2 = 10.0f;
    o->lineStyle = 100;
    o->stippleFactor = 2;
    o->stipplePattern = 0x00FF;
    o->antialias = 1;
    build(ownLine);

    // Nested groups: a line in the outer one, a text and a circle in the inner.
    ELEMENT_STRUCT* outer = add(list, ELEMENT_GROUP, "outer");
    ELEMENT_STRUCT* memberLine = add(&outer->children, ELEMENT_LINE, "member line");
    auto* ml = recordOf<LINE_STRUCT>(memberLine);
    ml->x1 = 15, ml->y1 = 25, ml->x2 = 30, ml->y2 = 40;
    // Members get their parent pointers here; expectElements checks the read ones against the read
    // groups.
    memberLine->parent = outer;
    build(memberLine);
    ELEMENT_STRUCT* inner = add(&outer->children, ELEMENT_GROUP, "inner");
    inner->parent = outer;
    ELEMENT_STRUCT* label = add(&inner->children, ELEMENT_TEXT, "label");
    auto* t = recordOf<TEXT_STRUCT>(label);
    t->x = 17.0f, t->y = 23.0f;
    std::snprintf(t->text, sizeof t->text, "%s", "\x02l & \"\xDF\" <1>");
    t->align = 3;
    t->fontStyle = 6;
    t->fontSize = 14;
    t->fontUnderline = 1;
    t->matrix[1] = 0.5f;
    t->pattern = 12;
    label->parent = inner;
    build(label);
    ELEMENT_STRUCT* dot = add(&inner->children, ELEMENT_CIRCLE, "dot");
    auto* c = recordOf<CIRCLE_STRUCT>(dot);
    c->cx = 20, c->cy = 30, c->rx = 3, c->ry = 4;
    dot->parent = inner;
    build(dot);
    // The groups are built after their members, inner before outer.
    build(inner);
    build(outer);
    // A group's actions are compared like those of any other element.
    addAction(inner, ACTION_VISIBLE, "Inner")->noThreshold = 1;

    ELEMENT_STRUCT* track = add(list, ELEMENT_POLYLINE, "track");
    auto* pl = recordOf<POLY_STRUCT>(track);
    addPoints(pl, {0, 0, 10.5f, 0, 10.5f, 7.25f, -3, 1e-4f});
    pl->stroke = 0;
    build(track);
    ELEMENT_STRUCT* shape = add(list, ELEMENT_POLYGON, "shape");
    auto* pg = recordOf<POLY_STRUCT>(shape);
    addPoints(pg, {100, 100, 150, 100, 125, 140});
    pg->stroke = 0;
    pg->fill = 1;
    pg->pattern = 33;
    build(shape);
    // A polyline with no points, for an empty point list.
    ELEMENT_STRUCT* empty = add(list, ELEMENT_POLYLINE, "no points");
    build(empty);

    ELEMENT_STRUCT* ring = add(list, ELEMENT_CIRCLE, "ring");
    auto* rc = recordOf<CIRCLE_STRUCT>(ring);
    rc->cx = -40, rc->cy = 60, rc->rx = 12, rc->ry = 8;
    rc->start = 0.0f;
    rc->end = 6.2831855f;
    // Off-diagonal matrix entries make the ring's matrix differ from the created one.
    rc->matrix[1] = 0.25f;
    rc->matrix[2] = -0.125f;
    rc->fill = 0;
    build(ring);
    ELEMENT_STRUCT* arc = add(list, ELEMENT_ARC, "arc");
    auto* ra = recordOf<CIRCLE_STRUCT>(arc);
    ra->cx = 40, ra->cy = -60, ra->rx = 25, ra->ry = 25;
    ra->start = 0.5f;
    ra->end = 2.5f;
    build(arc);
    addAction(arc, ACTION_ARC, "Angle");

    ELEMENT_STRUCT* picture = add(list, ELEMENT_IMAGE, "picture");
    auto* img = recordOf<IMAGE_STRUCT>(picture);
    setQuad(img->cornerX, img->cornerY, 200, 200, 30, 0, 0, 20);
    img->pixelWidth = 3;
    img->pixelHeight = 2;
    const std::vector<unsigned char> pixels = picturePixels();
    loadTextureFromData(pixels.data(), img);
    setColor(img->fillColor, 1.0f, 0.5f, 0.25f, 1.0f);
    build(picture);

    ELEMENT_STRUCT* left = add(list, ELEMENT_RECT, "before slider");
    setQuad(recordOf<RECT_STRUCT>(left)->x, recordOf<RECT_STRUCT>(left)->y, 0, 300, 5, 0, 0, 5);
    build(left);
    // The slider, and the action on it, are expected to be missing from the read list, so the read
    // "button" must follow "before slider".
    ELEMENT_STRUCT* slider = add(list, ELEMENT_SLIDER, "slider");
    build(slider);
    addAction(slider, ACTION_MOUSE, "Slide");

    ELEMENT_STRUCT* button = add(list, ELEMENT_BUTTON, "button");
    auto* bt = recordOf<BUTTON_STRUCT>(button);
    setQuad(bt->x, bt->y, 400, 10, 60, 0, 0, 25);
    bt->pressed = 1;
    bt->bevel = 3.0f;
    build(button);

    ELEMENT_STRUCT* clip = add(list, ELEMENT_SCISSOR, "clip");
    auto* sc = recordOf<SCISSOR_STRUCT>(clip);
    setQuad(sc->x, sc->y, -5, -5, 50, 0, 0, 40);
    build(clip);

    ELEMENT_STRUCT* graph = add(list, ELEMENT_GRAPH, "graph");
    auto* g = recordOf<GRAPH_STRUCT>(graph);
    // Reads back as 2, since tickWidth is compared truncated.
    g->tickWidth = 2.75f;
    // Style 3 is expected back as 1 | (3 & 6) = 3, and only while compareIds is set.
    g->fontStyle = 3;
    g->gridLineStyle = 100;
    g->gridStippleFactor = 2;
    g->gridStipplePattern = 0xAAAA;
    g->labelyr = 1;
    build(graph);
    ACTION_STRUCT* curve = addAction(graph, ACTION_GRAPH, "Rpm");
    std::snprintf(curve->varName2, sizeof curve->varName2, "%s", "Time");

    // Sources: one with parameters of both kinds, one without.
    DD_DATA_TYPE_STRUCT* udp = createDataType(10);
    udp->type = 5;
    udp->nPara = 2;
    udp->nVarPara = 3;
    // The second text holds characters with a special meaning in XML.
    fillSlot(udp->para[0], 4711, "127.0.0.1");
    fillSlot(udp->para[1], -1, "port <&>");
    for (int v = 0; v < 2; ++v) {
        VARIABLE_STRUCT* var = createVariable(10);
        var->type = v == 0 ? 1 : 10;
        std::snprintf(var->name, sizeof var->name, "%s", v == 0 ? "Rpm" : "Message");
        std::snprintf(var->defaultValue, sizeof var->defaultValue, "%s", v == 0 ? "0.5" : "n/a");
        // "Rpm" gets slot values 0, 1 and 2 and "Message" 10, 11 and 12; only the middle slot has
        // text.
        for (int j = 0; j < 3; ++j)
            fillSlot(var->para[j], v * 10 + j, j == 1 ? "offset" : "");
        appendVariable(&udp->var, var);
    }
    appendDataType(&model.sources, udp);
    // A second source with no parameters and one variable.
    DD_DATA_TYPE_STRUCT* automatic = createDataType(0);
    automatic->type = 1;
    VARIABLE_STRUCT* wave = createVariable(0);
    std::snprintf(wave->name, sizeof wave->name, "%s", "Wave");
    appendVariable(&automatic->var, wave);
    appendDataType(&model.sources, automatic);
}

// compareIds is put back to true after the walk even when a check fails, since an ASSERT inside
// the walk leaves only the helper it is in.
void expectSameAsWritten(const ELEMENT_STRUCT* written, const ELEMENT_STRUCT* read, bool ids)
{
    compareIds = ids;
    expectElements(written, read, nullptr);
    compareIds = true;
}

// Sources and their variables are walked in step. Each read variable must have as many parameters
// as its written source's nVarPara, and the final checks catch lists of different lengths.
void expectSameSources(const DD_DATA_TYPE_STRUCT* w, const DD_DATA_TYPE_STRUCT* r)
{
    for (; w && r; w = w->next, r = r->next) {
        EXPECT_EQ(r->type, w->type);
        EXPECT_EQ(r->nPara, w->nPara);
        EXPECT_EQ(r->nVarPara, w->nVarPara);
        for (int i = 0; i < w->nPara; ++i) {
            EXPECT_EQ(r->para[i].value, w->para[i].value);
            EXPECT_STREQ(r->para[i].text, w->para[i].text);
        }
        const VARIABLE_STRUCT* a = w->var;
        const VARIABLE_STRUCT* b = r->var;
        for (; a && b; a = a->next, b = b->next) {
            EXPECT_EQ(b->type, a->type);
            EXPECT_STREQ(b->name, a->name);
            EXPECT_STREQ(b->defaultValue, a->defaultValue);
            EXPECT_EQ(b->nPara, w->nVarPara);
            for (int j = 0; j < w->nVarPara; ++j) {
                EXPECT_EQ(b->para[j].value, a->para[j].value);
                EXPECT_STREQ(b->para[j].text, a->para[j].text);
            }
        }
        EXPECT_EQ(a == nullptr, b == nullptr) << "variable count";
    }
    EXPECT_EQ(w == nullptr, r == nullptr) << "source count";
}

// Each element is followed by its members, depth first. Example: rectA and outer give rectA,
// outer, member line, inner, label and dot.
std::vector<const ELEMENT_STRUCT*> flatten(const ELEMENT_STRUCT* first)
{
    std::vector<const ELEMENT_STRUCT*> all;
    for (const ELEMENT_STRUCT* e = first; e; e = e->next) {
        all.push_back(e);
        const std::vector<const ELEMENT_STRUCT*> members = flatten(e->children);
        all.insert(all.end(), members.begin(), members.end());
    }
    return all;
}

// The whole file is read in binary mode, so no line endings are changed.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace xmltest
