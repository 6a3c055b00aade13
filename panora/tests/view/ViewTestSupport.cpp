/*
 * Builds views for tests through the library's own create and append calls, and checks each call's
 * result with gtest so that a failing step is reported without stopping the case. makeView returns
 * a handle that frees the view through the library when it goes out of scope. filledRect, scissor
 * and group make elements that belong to no list until append or group adds them. Sources,
 * variables and actions hang off the view or element passed in, and bind comes last, once
 * everything is in place.
 */
#include "ViewTestSupport.h"

#include "ModelTestSupport.h"
#include "elements/rect.h"
#include "elements/scissor.h"
#include "sources/dataType.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace viewtest {

// Any nonzero result from pxViewFree counts as a test failure. std::unique_ptr calls its deleter
// only for a non-null pointer, so a failed create never reaches this.
void ViewDeleter::operator()(VIEW_STRUCT* view) const
{
    EXPECT_EQ(pxViewFree(view), 0);
}

ViewPtr makeView(float x, float y, float width, float height, Rgb background)
{
    VIEW_STRUCT* view = pxiViewCreate();
    EXPECT_NE(view, nullptr);
    // If creation fails, the failure is recorded and an empty ViewPtr comes back, so a later get()
    // yields null.
    if (view) {
        view->header.x = x;
        view->header.y = y;
        view->header.width = width;
        view->header.height = height;
        view->header.r = background.r;
        view->header.g = background.g;
        view->header.b = background.b;
    }
    return ViewPtr(view);
}

void bind(VIEW_STRUCT* view)
{
    EXPECT_EQ(pxiViewBind(view), 0);
}

ELEMENT_STRUCT* filledRect(float xmin, float ymin, float xmax, float ymax, Rgb fill, float alpha)
{
    ELEMENT_STRUCT* element = modeltest::makeRect(xmin, ymin, xmax, ymax);
    // typeRecord holds the type's own record, and this cast relies on makeRect having made a
    // rectangle.
    auto* rect = static_cast<RECT_STRUCT*>(element->typeRecord);
    rect->stroke = 0;
    rect->fill = 1;
    rect->antialias = 0;
    // fillColor takes four floats in RGBA order. rectSetAttr runs only after every record field is
    // written, so it sees the final stroke, fill, antialias and colour.
    const float colour[4] = {fill.r, fill.g, fill.b, alpha};
    std::memcpy(rect->fillColor, colour, sizeof colour);
    EXPECT_EQ(rectSetAttr(element), 0);
    return element;
}

ELEMENT_STRUCT* scissor(float xmin, float ymin, float xmax, float ymax)
{
    ELEMENT_STRUCT* element = elementCreate(ELEMENT_SCISSOR);
    EXPECT_NE(element, nullptr);
    auto* record = static_cast<SCISSOR_STRUCT*>(element->typeRecord);
    // The corners go in the order (xmin,ymin), (xmin,ymax), (xmax,ymax), (xmax,ymin); for example,
    // 0,0,10,5 gives x 0,0,10,10 and y 0,5,5,0.
    const float xs[4] = {xmin, xmin, xmax, xmax}, ys[4] = {ymin, ymax, ymax, ymin};
    std::memcpy(record->x, xs, sizeof xs);
    std::memcpy(record->y, ys, sizeof ys);
    // setPickSticky runs only after both corner arrays are filled.
    EXPECT_EQ(element->setPickSticky(element), 0);
    return element;
}

ELEMENT_STRUCT* group(const std::vector<ELEMENT_STRUCT*>& members)
{
    ELEMENT_STRUCT* element = elementCreate(ELEMENT_GROUP);
    EXPECT_NE(element, nullptr);
    for (ELEMENT_STRUCT* member : members) {
        // Members keep the vector's order, and each one gets both the list link and its parent
        // pointer.
        elementAppend(member, &element->children);
        member->parent = element;
    }
    // Runs once, after all members are in the child list.
    EXPECT_EQ(element->setPickSticky(element), 0);
    return element;
}

ELEMENT_STRUCT* named(ELEMENT_STRUCT* element, const char* name)
{
    // Passing the name as an argument to "%s", not as the format, copies any '%' literally.
    // snprintf cuts a long name to the field and always terminates it.
    std::snprintf(element->name, sizeof element->name, "%s", name);
    return element;
}

ELEMENT_STRUCT* append(VIEW_STRUCT* view, ELEMENT_STRUCT* element)
{
    // Top-level elements get no parent pointer, unlike group members.
    elementAppend(element, &view->elements);
    return element;
}

DD_DATA_TYPE_STRUCT* addSource(VIEW_STRUCT* view, int type)
{
    DD_DATA_TYPE_STRUCT* source = createDataType(10);
    EXPECT_NE(source, nullptr);
    // The type is set before the source joins the view's list.
    source->type = type;
    appendDataType(&view->dataSources, source);
    return source;
}

VARIABLE_STRUCT* addVariable(DD_DATA_TYPE_STRUCT* source, const std::string& name, int type,
                             const std::string& defaultText)
{
    VARIABLE_STRUCT* variable = createVariable(10);
    EXPECT_NE(variable, nullptr);
    variable->nPara = 1;
    variable->type = type;
    std::snprintf(variable->name, sizeof variable->name, "%s", name.c_str());
    // Both texts are cut to their field sizes; an empty defaultText leaves an empty default.
    std::snprintf(variable->defaultValue, sizeof variable->defaultValue, "%s", defaultText.c_str());
    appendVariable(&source->var, variable);
    return variable;
}

ACTION_STRUCT* addAction(ELEMENT_STRUCT* element, int kind, const std::string& varName)
{
    ACTION_STRUCT* action = createAction();
    EXPECT_NE(action, nullptr);
    action->type = kind;
    // varName is cut to its field size. The action goes at the end of the element's action list,
    // so actions come out in the order added.
    std::snprintf(action->varName, sizeof action->varName, "%s", varName.c_str());
    appendAction(&element->actions, action);
    return action;
}

} // namespace viewtest
