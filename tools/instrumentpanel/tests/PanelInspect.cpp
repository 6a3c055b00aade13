/*
 * Helpers that give the tests a panel and read it the way the runtime would run it. makePanel
 * fills a Panel either by running buildPanel or by loading the file the build wrote, so the same
 * checks run on both. allElements flattens the tree depth-first, and the lookup helpers build on
 * it. output and selectedBand recompute an action's value and colour band from its stored range
 * and thresholds. arc, sweepAngle, onArc and imagePixel turn a gauge's geometry into the pixel
 * where a value should draw.
 */
#include "PanelInspect.h"

#include "InstrumentPanel.h"
#include "TestPaths.h"

#include "elements/circle.h"
#include "files/viewFile.h"
#include "view/pxView.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace panelinspect {

namespace {

void collect(ELEMENT_STRUCT* first, std::vector<ELEMENT_STRUCT*>& out)
{
    // Pre-order: each element is pushed before its children, and those come before its next
    // sibling, so a group always precedes its members.
    for (ELEMENT_STRUCT* e = first; e; e = e->next) {
        out.push_back(e);
        collect(e->children, out);
    }
}

} // namespace

std::string shippedPanelPath()
{
    return testpaths::binaryDir() + "/resources/views/instruments.v";
}

bool makePanel(Origin origin, instrumentpanel::Panel& panel)
{
    if (origin == Origin::Built) {
        instrumentpanel::buildPanel(panel);
        return true;
    }
    const std::string path = shippedPanelPath();
    // The fonts of the panel's texts are made by the reader: the font
    // library is set up as a view load sets it up.
    pxiSetUpFonts();
    // Loading fills the same three parts that savePanel writes; a nonzero result is recorded as a
    // test failure with a hint to build the generator's target.
    const int result = loadFile(path.c_str(), &panel.elements, &panel.sources, &panel.header);
    EXPECT_EQ(result, 0) << path << ": build the instrument_panel target";
    return result == 0;
}

std::string fileBytes(const std::string& path)
{
    // A stream that fails to open yields no characters, so a missing file reads as an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string originName(const testing::TestParamInfo<Origin>& info)
{
    return info.param == Origin::Built ? "Built" : "Loaded";
}

void PrintTo(Origin origin, std::ostream* out)
{
    *out << (origin == Origin::Built ? "built" : "loaded");
}

std::vector<ELEMENT_STRUCT*> allElements(ELEMENT_STRUCT* first)
{
    std::vector<ELEMENT_STRUCT*> out;
    collect(first, out);
    return out;
}

ELEMENT_STRUCT* find(ELEMENT_STRUCT* first, const std::string& name)
{
    // Searches the flattened pre-order list, so the first element with the name wins, at any
    // depth.
    for (ELEMENT_STRUCT* e : allElements(first))
        if (name == e->name)
            return e;
    return nullptr;
}

std::vector<ELEMENT_STRUCT*> members(const ELEMENT_STRUCT* group)
{
    std::vector<ELEMENT_STRUCT*> out;
    // Direct members only; the children list is not descended.
    for (ELEMENT_STRUCT* e = group->children; e; e = e->next)
        out.push_back(e);
    return out;
}

std::vector<ACTION_STRUCT*> actionsOf(const ELEMENT_STRUCT* element)
{
    std::vector<ACTION_STRUCT*> out;
    for (ACTION_STRUCT* a = element->actions; a; a = a->next)
        out.push_back(a);
    return out;
}

ACTION_STRUCT* actionOf(const ELEMENT_STRUCT* element, int kind)
{
    // The first matching action in the element's list order.
    for (ACTION_STRUCT* a : actionsOf(element))
        if (a->type == kind)
            return a;
    return nullptr;
}

std::map<std::string, const VARIABLE_STRUCT*> variables(const DD_DATA_TYPE_STRUCT* first)
{
    std::map<std::string, const VARIABLE_STRUCT*> out;
    for (const DD_DATA_TYPE_STRUCT* s = first; s; s = s->next)
        for (const VARIABLE_STRUCT* v = s->var; v; v = v->next)
            if (!out.emplace(v->name, v).second)
                out.emplace("#duplicate " + std::string(v->name), v);
    return out;
}

double output(const ACTION_STRUCT& action, double x)
{
    float a = 0.0f, b = 0.0f;
    // The coefficients are derived from scale again rather than read from action.a and action.b.
    // For example, input 0..6000 onto -135..135 gives b = 0.045 and a = -135, so x = 3000 yields
    // 0.
    getAB(&a, &b, action.scale.a0, action.scale.b0, action.scale.a1, action.scale.b1);
    double y = double(a) + double(b) * x;
    if (action.limit) {
        // With limit set, y is held between the two outputs whichever way round they run; on that
        // range, 9000 clamps to 135.
        const double low = std::min(action.scale.b0, action.scale.b1), high = std::max(action.scale.b0, action.scale.b1);
        y = std::clamp(y, low, high);
    }
    return y;
}

const TH_STRUCT* selectedBand(const TH_GROUP& group, double y)
{
    // Starts at the first band, so a value at or below every low still gets one. Each later band
    // whose low is strictly below y replaces it: with lows -0.5, 0.5 and 1.5, y = 1 picks the
    // second and y = 0.5 the first.
    const TH_STRUCT* selected = group.list;
    for (const TH_STRUCT* t = group.list; t; t = t->next)
        if (double(t->low) < y)
            selected = t;
    return selected;
}

Arc arc(ELEMENT_STRUCT* elements, const std::string& name)
{
    Arc a;
    const ELEMENT_STRUCT* e = find(elements, name);
    // A missing element, or one of another type, gives found = false with zero geometry.
    if (!e || e->type != ELEMENT_ARC)
        return a;
    const auto* c = static_cast<const CIRCLE_STRUCT*>(e->typeRecord);
    a.cx = c->cx;
    a.cy = c->cy;
    // The drawn radius is rx times the x scale in the element's matrix; rx 100 with matrix[0] 0.8
    // gives 80.
    a.radius = c->rx * c->matrix[0];
    a.found = true;
    return a;
}

double sweepAngle(double value, double min, double max)
{
    // The fraction is clamped to 0..1, so values stop at the ends. With min 0 and max 100, a value
    // of 50 gives 135 + 135 = 270 degrees.
    const double f = std::clamp((value - min) / (max - min), 0.0, 1.0);
    return 135.0 + 270.0 * f;
}

Point onArc(const Arc& arc, double degrees)
{
    const double t = degrees * M_PI / 180.0;
    // The sine is subtracted so angles grow clockwise with y rising upward; 270 degrees then lies
    // straight above the centre, in the middle of the 135..405 sweep.
    return {arc.cx + arc.radius * std::cos(t), arc.cy - arc.radius * std::sin(t)};
}

Pixel imagePixel(double fitX, double fitY, double scale, int imageHeight, Point p)
{
    // The row is flipped because the surface counts rows from the bottom; with a height of 480,
    // surface row 0 becomes image row 479.
    return {static_cast<int>(std::lround(fitX + p.x * scale)),
            imageHeight - 1 - static_cast<int>(std::lround(fitY + p.y * scale))};
}

} // namespace panelinspect
