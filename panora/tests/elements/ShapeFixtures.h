#pragma once
// Small fixtures of the circle, polygon, button, slider and group tests:
// elements made from a few numbers, freed through the model.
#include "elements/button.h"
#include "elements/circle.h"
#include "elements/group.h"
#include "elements/poly.h"
#include "elements/slider.h"

#include "GeometryPeers.h"
#include "TestPaths.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace shapes {

// An element and everything it owns, freed at the end of the scope.
struct Owned {
    ELEMENT_STRUCT* element = nullptr;
    explicit Owned(ELEMENT_STRUCT* e = nullptr) : element(e) {}
    ~Owned()
    {
        ELEMENT_STRUCT* head = element;
        elementDelete(element, &head);
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    ELEMENT_STRUCT* operator->() const { return element; }
    operator ELEMENT_STRUCT*() const { return element; }
    // Gives the element up (to a group that then owns it).
    ELEMENT_STRUCT* release()
    {
        ELEMENT_STRUCT* e = element;
        element = nullptr;
        return e;
    }
};

inline CIRCLE_STRUCT* circleOf(ELEMENT_STRUCT* e)
{
    return static_cast<CIRCLE_STRUCT*>(e->typeRecord);
}
inline POLY_STRUCT* polyOf(ELEMENT_STRUCT* e)
{
    return static_cast<POLY_STRUCT*>(e->typeRecord);
}
inline BUTTON_STRUCT* buttonOf(ELEMENT_STRUCT* e)
{
    return static_cast<BUTTON_STRUCT*>(e->typeRecord);
}
inline SLIDER_STRUCT* sliderOf(ELEMENT_STRUCT* e)
{
    return static_cast<SLIDER_STRUCT*>(e->typeRecord);
}

// A circle (or arc) at (cx, cy) of radii rx, ry with the matrix m00, m01,
// m10, m11 (identity by default), handles built.
inline ELEMENT_STRUCT* makeCircle(float cx, float cy, float rx, float ry, const std::vector<float>& matrix = {1, 0, 0, 1},
                                  int code = ELEMENT_CIRCLE)
{
    ELEMENT_STRUCT* e = elementCreate(code);
    CIRCLE_STRUCT* c = circleOf(e);
    c->cx = cx, c->cy = cy, c->rx = rx, c->ry = ry;
    for (std::size_t i = 0; i < 4 && i < matrix.size(); ++i)
        c->matrix[i] = matrix[i];
    e->setPickSticky(e);
    return e;
}

// A polyline or polygon through the points (x, y pairs), handles built.
// Point ids are given when `ids` is not empty.
inline ELEMENT_STRUCT* makePoly(int code, const std::vector<std::pair<float, float>>& points,
                                const std::vector<int>& ids = {})
{
    ELEMENT_STRUCT* e = elementCreate(code);
    POLY_STRUCT* p = polyOf(e);
    for (std::size_t i = 0; i < points.size(); ++i) {
        COORD_STRUCT* point = createCoord();
        point->x = points[i].first;
        point->y = points[i].second;
        if (i < ids.size())
            point->id = ids[i];
        appendCoord(&p->points, point);
    }
    e->setPickSticky(e);
    return e;
}

// A button with the axis-parallel corners (xmin, ymin) to (xmax, ymax) in
// the order bottom-left, top-left, top-right, bottom-right.
inline ELEMENT_STRUCT* makeButton(float xmin, float ymin, float xmax, float ymax)
{
    ELEMENT_STRUCT* e = elementCreate(ELEMENT_BUTTON);
    BUTTON_STRUCT* b = buttonOf(e);
    const float xs[4] = {xmin, xmin, xmax, xmax}, ys[4] = {ymin, ymax, ymax, ymin};
    for (int i = 0; i < 4; ++i)
        b->x[i] = xs[i], b->y[i] = ys[i];
    e->setPickSticky(e);
    return e;
}

inline ELEMENT_STRUCT* makeSlider(float x, float y, float width, float height)
{
    ELEMENT_STRUCT* e = elementCreate(ELEMENT_SLIDER);
    SLIDER_STRUCT* s = sliderOf(e);
    s->x = x, s->y = y, s->width = width, s->height = height;
    e->setPickSticky(e);
    return e;
}

// A group owning the members (in order), handles built.
inline ELEMENT_STRUCT* makeGroup(std::initializer_list<ELEMENT_STRUCT*> members)
{
    ELEMENT_STRUCT* g = elementCreate(ELEMENT_GROUP);
    for (ELEMENT_STRUCT* member : members) {
        elementAppend(member, &g->children);
        member->parent = g;
    }
    g->setPickSticky(g);
    return g;
}

inline EDIT_VALUE_STRUCT at(float x, float y)
{
    EDIT_VALUE_STRUCT value{};
    value.x = x;
    value.y = y;
    return value;
}

inline std::vector<int> handleIds(const STICKY_STRUCT* first)
{
    std::vector<int> ids;
    for (; first; first = first->next)
        ids.push_back(first->id);
    return ids;
}

// Answers of shape_peer.py (beside this file), one row per request line.
inline std::vector<geometrypeers::Row> shapePeer(const std::string& requests)
{
    const std::string peer = "/usr/bin/python3 '" + testpaths::sourceDir() + "/panora/tests/elements/shape_peer.py'";
    return geometrypeers::rows(geometrypeers::run(peer, requests));
}

} // namespace shapes
