#pragma once
// Walks an element tree as the exchange cycle and the binding step do: in
// list order, a group's members (at any depth) before the group itself.
#include "elements/element.h"

template <class Visit>
void pxiForEachElement(ELEMENT_STRUCT* first, Visit&& visit)
{
    for (ELEMENT_STRUCT* element = first; element; element = element->next) {
        if (element->type == ELEMENT_GROUP)
            pxiForEachElement(element->children, visit);
        visit(element);
    }
}
