#pragma once
// Building blocks of a display definition made with the runtime's own
// create functions. Everything that reaches the file is set explicitly
// (names, ids, action numbers, point ids), so the same build gives the
// same bytes: the runtime's process-wide counters never show.
//
// A create function that runs out of memory makes the builder throw
// std::bad_alloc; every record is linked into its owner's list before it
// is filled in, so whatever was built is freed with the panel.
#include "actions/action.h"
#include "elements/element.h"
#include "files/viewHeader.h"
#include "sources/pxdDriver.h"

#include <cstddef>
#include <string>

namespace instrumentpanel {

// A definition the generator owns: the element list, the data sources and
// the page (the view rectangle and its background colour).
struct Panel {
    ELEMENT_STRUCT* elements = nullptr;
    DD_DATA_TYPE_STRUCT* sources = nullptr;
    VIEW_HEADER_STRUCT header{};

    Panel() = default;
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;
    ~Panel();
};

struct Rgba {
    float r, g, b, a;
};

// Copies `text` into a fixed field of `size` bytes, zero-filling the rest;
// throws std::length_error when it does not fit with its NUL.
void setFixedText(char* field, std::size_t size, const std::string& text);

template <std::size_t N>
void setField(char (&field)[N], const std::string& text)
{
    setFixedText(field, N, text);
}

class ModelBuilder {
public:
    // A new element appended to `list` (a group's `children` or the
    // panel's list) under `parent`, named `name` with the same id.
    ELEMENT_STRUCT* element(ELEMENT_STRUCT** list, ELEMENT_STRUCT* parent, int type, const std::string& name);
    // A new action of `kind` on `variable`, mapping input..input onto
    // output..output (clamped when `limit`), appended to the element's
    // actions and numbered in build order from 1.
    ACTION_STRUCT* action(ELEMENT_STRUCT* element, int kind, const std::string& variable, float inputLow,
                          float inputHigh, float outputLow, float outputHigh, bool limit);
    // An action that takes its variable's value unchanged.
    ACTION_STRUCT* action(ELEMENT_STRUCT* element, int kind, const std::string& variable);
    // A colour threshold appended to the action's colour group: the band
    // above `low` up to `high`.
    void colourBand(ACTION_STRUCT* action, float low, float high, Rgba colour);
    // A point appended to a polygon, numbered in build order from 1.
    void point(ELEMENT_STRUCT* polygon, float x, float y);

private:
    int mNextAction = 1;
    int mNextPoint = 1;
};

// The internal source (type id 5, no parameters: the host writes every
// value), appended to the panel.
DD_DATA_TYPE_STRUCT* addInternalSource(Panel& panel);
// A variable of the value type with the default text, appended to the source.
VARIABLE_STRUCT* addVariable(DD_DATA_TYPE_STRUCT* source, int valueType, const std::string& name,
                             const std::string& defaultValue);

void setColour(float (&colour)[4], Rgba value);

// Writes the panel as a binary view file: 0, or saveFile's failure.
int savePanel(const Panel& panel, const std::string& path);

} // namespace instrumentpanel
