/*
 * The rig owns one source and one element list and deletes both when destroyed, so it cannot be
 * copied. Tests add variables, elements and actions by name, then call bind to resolve those
 * names. After that, they set and read the raw variable values through put, get and putText.
 * threshold, scale and addPoints fill the remaining records an action or element needs.
 */
#pragma once
// A view's model as the action tests need it: one source of variables and
// a list of elements, bound by the runtime's own binding step, with typed
// access to the variables' values.
#include "elements/element.h"
#include "elements/poly.h"
#include "sources/assignVar.h"
#include "sources/dataType.h"
#include "util/dlist.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

namespace actiontest {

class Rig
{
public:
    Rig() { source = createDataType(0); }
    ~Rig()
    {
        elementDeleteAll(&elements);
        // The source is passed both as the list head and as the record to delete.
        delDataType(&source, source, 0);
    }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    VARIABLE_STRUCT* variable(const std::string& name, int type)
    {
        VARIABLE_STRUCT* v = createVariable(0);
        // The name is bounded by sizeof v->name and always terminated.
        std::snprintf(v->name, sizeof v->name, "%s", name.c_str());
        v->type = type;
        appendVariable(&source->var, v);
        return v;
    }
    ELEMENT_STRUCT* element(int type, ELEMENT_STRUCT* group = nullptr)
    {
        ELEMENT_STRUCT* e = elementCreate(type);
        // A child goes into its group's own list and gets the group as parent; a top-level element
        // gets a null parent.
        elementAppend(e, group ? &group->children : &elements);
        e->parent = group;
        // Only types that have a handle builder get their handles built here.
        if (e->setPickSticky)
            e->setPickSticky(e);
        return e;
    }
    ACTION_STRUCT* action(ELEMENT_STRUCT* element, int kind, const std::string& varName,
                          const std::string& varName2 = "")
    {
        ACTION_STRUCT* a = createAction();
        a->type = kind;
        // Only the names are stored here; they are resolved to variables when bind runs.
        std::snprintf(a->varName, sizeof a->varName, "%s", varName.c_str());
        std::snprintf(a->varName2, sizeof a->varName2, "%s", varName2.c_str());
        appendAction(&element->actions, a);
        return a;
    }
    // The binding step of a view's start.
    void bind() { assignVariables(elements, source); }

    DD_DATA_TYPE_STRUCT* source = nullptr;
    ELEMENT_STRUCT* elements = nullptr;
};

template <class T>
void put(VARIABLE_STRUCT* variable, T value)
{
    // The bytes of T are stored as they are, so put<double>(v, 2.5) followed by get<double>(v)
    // returns 2.5.
    std::memcpy(variable->value, &value, sizeof value);
}

template <class T>
T get(const VARIABLE_STRUCT* variable)
{
    T value{};
    std::memcpy(&value, variable->value, sizeof value);
    return value;
}

inline void putText(VARIABLE_STRUCT* variable, const char* text)
{
    // At most 256 bytes are written into value, so a longer text is cut to 255 characters.
    std::snprintf(static_cast<char*>(variable->value), 256, "%s", text);
}

inline void scale(ACTION_STRUCT* action, float a0, float a1, float b0, float b1)
{
    action->scale = {a0, a1, b0, b1};
}

inline TH_STRUCT* threshold(TH_GROUP& group, float low, int value, float r = 0, float g = 0, float b = 0,
                            float high = 0)
{
    TH_STRUCT* t = createTh();
    t->low = low;
    t->high = high;
    t->value = value;
    t->r = r;
    t->g = g;
    t->b = b;
    // Each call appends one entry, so the group keeps its entries in call order.
    appendTh(&group.list, t);
    return t;
}

// Appends the points to a polyline's or polygon's record and builds its handles.
inline void addPoints(ELEMENT_STRUCT* element, std::initializer_list<std::pair<float, float>> points)
{
    auto* poly = static_cast<POLY_STRUCT*>(element->typeRecord);
    for (auto [x, y] : points) {
        COORD_STRUCT* point = createCoord();
        point->x = x;
        point->y = y;
        appendCoord(&poly->points, point);
    }
    // The handles are built once, after every point is in, so they cover the whole list.
    element->setPickSticky(element);
}

} // namespace actiontest
