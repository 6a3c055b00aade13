#include "InstrumentPanel.h"

#include "PanelTable.h"

#include "elements/circle.h"
#include "elements/poly.h"
#include "elements/rect.h"
#include "elements/text.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

// Traps of the runtime that the panel keeps clear of:
// - createCircle and createArc give radii 0 and a zero matrix, an invisible
//   shape, and the file keeps no radii (a reader sets 100): every circle
//   and arc has radii 100 and its size in the matrix.
// - Measuring a text rewrites Latin-1 umlauts into the codes 1 to 7, and
//   fixed-size (bitmap) families ignore the page's scaling: every text is
//   ASCII in the scalable "Arial", every name shorter than 64 characters.
// - Threshold selection takes the last band whose low lies below the value:
//   the state bands ascend (-1, 0.5, 1.5 for the states 0, 1, 2).

namespace instrumentpanel {

namespace {

using samplecard::SampleParameter;

constexpr float kPi = 3.14159265358979f;
// Dials run clockwise over 270 degrees from lower left to lower right; in
// the runtime's angles (clockwise from the right) from 135 to 405 degrees.
// A needle at rest points up and turns -135 to 135 degrees.
constexpr float kScaleStart = 135.0f;
constexpr float kScaleSweep = 270.0f;
constexpr float kRecordRadius = 100.0f;

constexpr float kDialRadius = 85.0f;
constexpr float kScaleRadius = 68.0f;
constexpr float kNeedleLength = 70.0f;
constexpr float kNeedleHalfWidth = 5.0f;
constexpr float kHubRadius = 8.0f;
constexpr float kSweepWidth = 8.0f; // pixels
constexpr float kThinWidth = 2.0f;
constexpr float kDialCentreHeight = 125.0f; // above the cell's bottom

constexpr int kValueTextSize = 26;
constexpr int kUnitTextSize = 15;
constexpr int kLabelTextSize = 17;
// Text alignment code: centred on the anchor.
constexpr int kAlignCentre = 9;

constexpr Rgba kPageColour{0.10f, 0.11f, 0.13f, 1.0f};
constexpr Rgba kDialFace{0.16f, 0.17f, 0.20f, 1.0f};
constexpr Rgba kDialRim{0.45f, 0.47f, 0.50f, 1.0f};
constexpr Rgba kScaleColour{0.30f, 0.32f, 0.35f, 1.0f};
constexpr Rgba kValueColour{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Rgba kLabelColour{0.80f, 0.82f, 0.86f, 1.0f};
// OK, WARNING and LIMIT in the colours of the sample profile's thresholds.
constexpr Rgba kStateColours[3] = {
    {0.0f, 192.0f / 255.0f, 0.0f, 1.0f}, {1.0f, 208.0f / 255.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f}};

enum UnitSystem { kMetric = 0, kImperial = 1, kAnyUnit = -1 };

float radians(float degrees)
{
    return degrees * kPi / 180.0f;
}

struct Cell {
    float cx, cy;   // the dial's centre
    float bottom;   // the cell's lower edge
};

// The range of a gauge in the imperial unit, from the sample table's conversions.
bool imperialRange(const SampleParameter& p, double min, double max, double& imperialMin, double& imperialMax)
{
    for (const samplecard::SampleUnitConversion& c : samplecard::kSampleUnitConversions)
        if (std::strcmp(c.unitMetric, p.unitMetric) == 0 && std::strcmp(c.unitImperial, p.unitImperial) == 0) {
            imperialMin = min * c.factor + c.offset;
            imperialMax = max * c.factor + c.offset;
            return true;
        }
    return false;
}

class PanelBuilder {
public:
    explicit PanelBuilder(Panel& panel) : mPanel(panel) {}

    void background()
    {
        ELEMENT_STRUCT* e = mModel.element(&mPanel.elements, nullptr, ELEMENT_RECT, "BACKGROUND");
        auto* r = static_cast<RECT_STRUCT*>(e->typeRecord);
        const float x[4] = {0.0f, kViewWidth, kViewWidth, 0.0f}, y[4] = {0.0f, 0.0f, kViewHeight, kViewHeight};
        std::memcpy(r->x, x, sizeof x);
        std::memcpy(r->y, y, sizeof y);
        r->stroke = 0;
        r->fill = 1;
        setColour(r->fillColor, kPageColour);
    }

    void gauge(const PanelGauge& g, Cell cell)
    {
        const SampleParameter& p = *g.parameter;
        const std::string id = p.viewId;
        ELEMENT_STRUCT* group = mModel.element(&mPanel.elements, nullptr, ELEMENT_GROUP, id + "_GAUGE");

        circle(group, id + "_DIAL", ELEMENT_CIRCLE, cell, kDialRadius, 0.0f, 360.0f, kDialRim, kThinWidth, &kDialFace);
        const bool compass = g.style == GaugeStyle::Compass;
        circle(group, id + "_SCALE", ELEMENT_ARC, cell, kScaleRadius, compass ? 0.0f : kScaleStart,
               compass ? 360.0f : kScaleStart + kScaleSweep, kScaleColour,
               g.style == GaugeStyle::Arc ? kSweepWidth : kThinWidth, nullptr);

        // Values arrive in the unit system the user picked: a gauge whose
        // units differ has a moving part per system, shown by "UNIT".
        if (std::strcmp(p.unitMetric, p.unitImperial) == 0) {
            sweep(group, g, cell, g.min, g.max, "", kAnyUnit);
        } else {
            double imperialMin = 0.0, imperialMax = 0.0;
            if (!imperialRange(p, g.min, g.max, imperialMin, imperialMax))
                throw std::invalid_argument("no unit conversion for " + id);
            sweep(group, g, cell, g.min, g.max, "_METRIC", kMetric);
            sweep(group, g, cell, imperialMin, imperialMax, "_IMPERIAL", kImperial);
        }
        if (g.style != GaugeStyle::Arc)
            circle(group, id + "_HUB", ELEMENT_CIRCLE, cell, kHubRadius, 0.0f, 360.0f, kDialRim, 0.0f, &kDialRim);

        const std::string format = "%." + std::to_string(p.precision) + "f";
        char zero[64];
        std::snprintf(zero, sizeof zero, format.c_str(), 0.0);
        ELEMENT_STRUCT* value =
            text(group, id + "_VALUE", cell.cx, cell.cy - 45.0f, kValueTextSize, kValueColour, zero);
        setField(mModel.action(value, ACTION_TEXT, id)->format, format);

        const float unitY = cell.cy - 68.0f;
        if (std::strcmp(p.unitMetric, p.unitImperial) == 0) {
            text(group, id + "_UNIT", cell.cx, unitY, kUnitTextSize, kLabelColour, panelText(p.unitMetric));
        } else {
            showIn(text(group, id + "_UNIT_METRIC", cell.cx, unitY, kUnitTextSize, kLabelColour,
                        panelText(p.unitMetric)),
                   kMetric);
            showIn(text(group, id + "_UNIT_IMPERIAL", cell.cx, unitY, kUnitTextSize, kLabelColour,
                        panelText(p.unitImperial)),
                   kImperial);
        }
        text(group, id + "_LABEL", cell.cx, cell.bottom + 20.0f, kLabelTextSize, kLabelColour, g.label);
    }

    void variant(Cell cell)
    {
        ELEMENT_STRUCT* group = mModel.element(&mPanel.elements, nullptr, ELEMENT_GROUP, "VARIANT_DISPLAY");
        text(group, "VARIANT_LABEL", cell.cx, cell.cy + 20.0f, kLabelTextSize, kLabelColour, "VARIANT");
        ELEMENT_STRUCT* value =
            text(group, "VARIANT_VALUE", cell.cx, cell.cy - 20.0f, kValueTextSize, kValueColour, "0");
        setField(mModel.action(value, ACTION_TEXT, kVariantVariable)->format, "%d");
    }

private:
    // The arc swept or the needle turned by the value over min..max, coloured
    // by the state; shown only in `units` unless that is kAnyUnit.
    void sweep(ELEMENT_STRUCT* group, const PanelGauge& g, Cell cell, double min, double max, const char* suffix,
               int units)
    {
        const std::string id = g.parameter->viewId;
        ELEMENT_STRUCT* e = nullptr;
        if (g.style == GaugeStyle::Arc) {
            e = circle(group, id + "_ARC" + suffix, ELEMENT_ARC, cell, kScaleRadius, kScaleStart,
                       kScaleStart + kScaleSweep, kStateColours[0], kSweepWidth, nullptr);
            mModel.action(e, ACTION_ARC, id, float(min), float(max), kScaleStart, kScaleStart + kScaleSweep, true);
            stateColour(e, ACTION_STROKE_COLOR, id);
        } else {
            e = needle(group, id + "_NEEDLE" + suffix, cell);
            const bool compass = g.style == GaugeStyle::Compass;
            const float from = compass ? 0.0f : -kScaleSweep / 2.0f, to = compass ? 360.0f : kScaleSweep / 2.0f;
            // Turned about the lower middle of its box: the dial's centre.
            mModel.action(e, ACTION_ROTATE, id, float(min), float(max), from, to, true)->pivot = PIVOT_CENTER_LOWER;
            stateColour(e, ACTION_FILL_COLOR, id);
        }
        if (units != kAnyUnit)
            showIn(e, units);
    }

    void stateColour(ELEMENT_STRUCT* e, int kind, const std::string& id)
    {
        ACTION_STRUCT* a = mModel.action(e, kind, stateVariable(id.c_str()));
        a->thColor.min = 0.0f;
        a->thColor.max = 2.0f;
        mModel.colourBand(a, -1.0f, 0.5f, kStateColours[0]);
        mModel.colourBand(a, 0.5f, 1.5f, kStateColours[1]);
        mModel.colourBand(a, 1.5f, 2.5f, kStateColours[2]);
    }

    // Visible while "UNIT" equals the unit system.
    void showIn(ELEMENT_STRUCT* e, int units)
    {
        ACTION_STRUCT* a = mModel.action(e, ACTION_VISIBLE, kUnitVariable);
        a->noThreshold = 1;
        a->visibleValue = units;
    }

    ELEMENT_STRUCT* circle(ELEMENT_STRUCT* group, const std::string& name, int type, Cell cell, float radius,
                           float startDegrees, float endDegrees, Rgba stroke, float width, const Rgba* fill)
    {
        ELEMENT_STRUCT* e = mModel.element(&group->children, group, type, name);
        auto* c = static_cast<CIRCLE_STRUCT*>(e->typeRecord);
        c->cx = cell.cx;
        c->cy = cell.cy;
        c->rx = c->ry = kRecordRadius;
        const float k = radius / kRecordRadius;
        const float matrix[4] = {k, 0.0f, 0.0f, k};
        std::memcpy(c->matrix, matrix, sizeof matrix);
        c->start = radians(startDegrees);
        c->end = radians(endDegrees);
        c->stroke = width > 0.0f ? 1 : 0;
        c->lineWidth = width > 0.0f ? width : 1.0f;
        setColour(c->strokeColor, stroke);
        c->fill = fill ? 1 : 0;
        if (fill)
            setColour(c->fillColor, *fill);
        c->antialias = 1;
        return e;
    }

    // A slim triangle pointing up from the dial's centre.
    ELEMENT_STRUCT* needle(ELEMENT_STRUCT* group, const std::string& name, Cell cell)
    {
        ELEMENT_STRUCT* e = mModel.element(&group->children, group, ELEMENT_POLYGON, name);
        auto* poly = static_cast<POLY_STRUCT*>(e->typeRecord);
        poly->closed = 1;
        poly->stroke = 0;
        poly->fill = 1;
        setColour(poly->fillColor, kStateColours[0]);
        mModel.point(e, cell.cx - kNeedleHalfWidth, cell.cy);
        mModel.point(e, cell.cx + kNeedleHalfWidth, cell.cy);
        mModel.point(e, cell.cx, cell.cy + kNeedleLength);
        return e;
    }

    ELEMENT_STRUCT* text(ELEMENT_STRUCT* group, const std::string& name, float x, float y, int size, Rgba colour,
                         const std::string& content)
    {
        ELEMENT_STRUCT* e = mModel.element(&group->children, group, ELEMENT_TEXT, name);
        auto* t = static_cast<TEXT_STRUCT*>(e->typeRecord);
        t->x = x;
        t->y = y;
        setField(t->text, content);
        setField(t->fontFamily, "Arial");
        t->fontSize = t->size = size;
        t->align = kAlignCentre;
        setColour(t->strokeColor, colour);
        return e;
    }

    Panel& mPanel;
    ModelBuilder mModel;
};

} // namespace

std::string stateVariable(const char* viewId)
{
    return std::string(viewId) + "_STATE";
}

std::string panelText(const char* utf8)
{
    static const char kDegree[] = "\xC2\xB0";
    std::string out;
    for (const char* c = utf8; *c;) {
        if (std::strncmp(c, kDegree, 2) == 0) {
            out += "deg ";
            c += 2;
        } else if (static_cast<unsigned char>(*c) < 0x80) {
            out += *c++;
        } else {
            throw std::invalid_argument(std::string("not shown in ASCII: ") + utf8);
        }
    }
    return out;
}

void buildPanel(Panel& panel)
{
    panel.header = VIEW_HEADER_STRUCT{};
    panel.header.width = kViewWidth;
    panel.header.height = kViewHeight;
    panel.header.r = kPageColour.r;
    panel.header.g = kPageColour.g;
    panel.header.b = kPageColour.b;

    DD_DATA_TYPE_STRUCT* source = addInternalSource(panel);
    for (const SampleParameter& p : samplecard::kSampleParameters) {
        addVariable(source, PX_VALUE_DOUBLE, p.viewId, "0");
        addVariable(source, PX_VALUE_INT32, stateVariable(p.viewId), "0");
    }
    addVariable(source, PX_VALUE_INT32, kVariantVariable, "0");
    addVariable(source, PX_VALUE_INT32, kUnitVariable, "0");

    PanelBuilder builder(panel);
    builder.background();
    int row = -1, column = 0;
    for (const PanelGauge& g : kPanelGauges) {
        if (g.newRow || row < 0) {
            ++row;
            column = 0;
        }
        const float left = float(column++) * kCellWidth, bottom = kViewHeight - float(row + 1) * kCellHeight;
        builder.gauge(g, {left + kCellWidth / 2.0f, bottom + kDialCentreHeight, bottom});
    }
    // In the last cell of the last row.
    const float left = kViewWidth - kCellWidth, bottom = kViewHeight - float(row + 1) * kCellHeight;
    builder.variant({left + kCellWidth / 2.0f, bottom + kCellHeight / 2.0f, bottom});
}

} // namespace instrumentpanel
