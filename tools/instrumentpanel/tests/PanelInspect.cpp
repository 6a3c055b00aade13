#include "PanelInspect.h"

#include <algorithm>

namespace panelinspect {

namespace {

void collect(ELEMENT_STRUCT* first, std::vector<ELEMENT_STRUCT*>& out)
{
    for (ELEMENT_STRUCT* e = first; e; e = e->next) {
        out.push_back(e);
        collect(e->children, out);
    }
}

} // namespace

std::vector<ELEMENT_STRUCT*> allElements(ELEMENT_STRUCT* first)
{
    std::vector<ELEMENT_STRUCT*> out;
    collect(first, out);
    return out;
}

ELEMENT_STRUCT* find(ELEMENT_STRUCT* first, const std::string& name)
{
    for (ELEMENT_STRUCT* e : allElements(first))
        if (name == e->name)
            return e;
    return nullptr;
}

std::vector<ELEMENT_STRUCT*> members(const ELEMENT_STRUCT* group)
{
    std::vector<ELEMENT_STRUCT*> out;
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
    getAB(&a, &b, action.scale.a0, action.scale.b0, action.scale.a1, action.scale.b1);
    double y = double(a) + double(b) * x;
    if (action.limit) {
        const double low = std::min(action.scale.b0, action.scale.b1), high = std::max(action.scale.b0, action.scale.b1);
        y = std::clamp(y, low, high);
    }
    return y;
}

const TH_STRUCT* selectedBand(const TH_GROUP& group, double y)
{
    const TH_STRUCT* selected = group.list;
    for (const TH_STRUCT* t = group.list; t; t = t->next)
        if (double(t->low) < y)
            selected = t;
    return selected;
}

} // namespace panelinspect
