#pragma once
// Views built in memory for the view tests: a handle made as a load makes
// it, filled with elements and data sources through the model's create
// functions, and bound to its drivers as a load binds it.
#include "view/pxView.h"

#include <memory>
#include <string>
#include <vector>

namespace viewtest {

struct Rgb {
    float r, g, b;
};

struct ViewDeleter {
    void operator()(VIEW_STRUCT* view) const;
};
using ViewPtr = std::unique_ptr<VIEW_STRUCT, ViewDeleter>;

// A stopped view over the rectangle (x, y, width, height) with that
// background and no elements or sources yet.
ViewPtr makeView(float x, float y, float width, float height, Rgb background = {0, 0, 0});
// Drivers found and bound, written variables marked: the end of a load.
void bind(VIEW_STRUCT* view);

// Elements with their handles built, in no list yet.
// A filled rectangle without outline or smoothing.
ELEMENT_STRUCT* filledRect(float xmin, float ymin, float xmax, float ymax, Rgb fill, float alpha = 1.0f);
// A scissor over the rectangle.
ELEMENT_STRUCT* scissor(float xmin, float ymin, float xmax, float ymax);
// A group of the members in order (their positions made relative to it).
ELEMENT_STRUCT* group(const std::vector<ELEMENT_STRUCT*>& members);
// Names the element.
ELEMENT_STRUCT* named(ELEMENT_STRUCT* element, const char* name);
// Appends at the top level of the view.
ELEMENT_STRUCT* append(VIEW_STRUCT* view, ELEMENT_STRUCT* element);

DD_DATA_TYPE_STRUCT* addSource(VIEW_STRUCT* view, int type);
VARIABLE_STRUCT* addVariable(DD_DATA_TYPE_STRUCT* source, const std::string& name, int type,
                             const std::string& defaultText = "");
// An action of the element on the variable.
ACTION_STRUCT* addAction(ELEMENT_STRUCT* element, int kind, const std::string& varName);

// Data source type ids of the built-in drivers the tests use.
enum { AUTO_DATA = 1, CONSTANT_DATA = 2, INTERNAL_DATA = 5 };

} // namespace viewtest
