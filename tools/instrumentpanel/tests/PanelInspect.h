#pragma once
// Reading a display model the way the runtime will run it: the element
// tree flattened, lookups by name, and the value an action produces under
// the runtime's rules (the range's coefficients, the clamp, the threshold
// band it selects).
#include "PanelModel.h"

#include "actions/action.h"
#include "elements/element.h"
#include "sources/pxdDriver.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace panelinspect {

// Where the panel comes from: the generator's builder in this process, or
// the file the build wrote beside the program.
enum class Origin { Built, Loaded };
std::string shippedPanelPath();
// Fills an empty panel from its origin; false (after a test failure) when
// the file cannot be loaded.
bool makePanel(Origin origin, instrumentpanel::Panel& panel);
// The bytes of a file ("" when it cannot be read).
std::string fileBytes(const std::string& path);
// "Built" or "Loaded", for test names and messages.
std::string originName(const testing::TestParamInfo<Origin>& info);
void PrintTo(Origin origin, std::ostream* out);

// Every element, each group followed by its members at any depth.
std::vector<ELEMENT_STRUCT*> allElements(ELEMENT_STRUCT* first);
// The element of that name at any depth, or NULL.
ELEMENT_STRUCT* find(ELEMENT_STRUCT* first, const std::string& name);
// The members of a group, in order.
std::vector<ELEMENT_STRUCT*> members(const ELEMENT_STRUCT* group);
// The element's actions in order.
std::vector<ACTION_STRUCT*> actionsOf(const ELEMENT_STRUCT* element);
// The first action of the kind, or NULL.
ACTION_STRUCT* actionOf(const ELEMENT_STRUCT* element, int kind);
// Every variable of every source by name (a second one of a name is kept
// under "#duplicate " + name).
std::map<std::string, const VARIABLE_STRUCT*> variables(const DD_DATA_TYPE_STRUCT* first);

// The action's output for the input x: a + b x with the coefficients the
// runtime derives from `scale` at start, clamped when `limit` is set.
double output(const ACTION_STRUCT& action, double x);
// The band a threshold group selects for y: the last whose `low` lies
// below y, else the first; NULL for an empty group.
const TH_STRUCT* selectedBand(const TH_GROUP& group, double y);

// Where a gauge shows on a page's picture: an arc's centre and radius in
// drawing units, its point at an angle, mapped through the page's fit into
// image pixels (rows top-down).
struct Arc {
    double cx = 0.0, cy = 0.0, radius = 0.0;
    bool found = false;
};
struct Point {
    double x = 0.0, y = 0.0;
};
struct Pixel {
    int x = 0, y = 0;
};
// The arc element of that name at any depth (not found: not an arc or absent).
Arc arc(ELEMENT_STRUCT* elements, const std::string& name);
// The angle a gauge sweeps to for a value: 135 to 405 degrees over min..max.
double sweepAngle(double value, double min, double max);
// The arc's point at `degrees` (the runtime's angles: clockwise from the right).
Point onArc(const Arc& arc, double degrees);
// The image pixel of a point drawn at (fitX, fitY) + point * scale on a
// surface `imageHeight` rows high whose rows count from the bottom.
Pixel imagePixel(double fitX, double fitY, double scale, int imageHeight, Point p);

} // namespace panelinspect
