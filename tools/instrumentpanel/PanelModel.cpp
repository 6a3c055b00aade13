/*
 * Builds the records of a display definition with the runtime's own create functions. Each record
 * comes from a create call and passes through need, is linked into its owner's list, and only then
 * gets its fields, so a later throw still leaves it owned. ModelBuilder keeps its own action and
 * point counters starting at 1, so numbering depends only on the order of calls on that builder.
 * Text fields go through setFixedText, which zero-fills them, so no leftover bytes reach the file.
 * The Panel destructor frees both lists, and savePanel hands the three parts to saveFile.
 */
#include "PanelModel.h"

#include "elements/coord.h"
#include "elements/poly.h"
#include "files/viewFile.h"
#include "sources/dataType.h"

#include <cstring>
#include <new>
#include <stdexcept>

namespace instrumentpanel {

namespace {

// The type id of the runtime's internal source.
constexpr int kInternalSourceType = 5;

// Turns a null record from a create function into std::bad_alloc so the failure unwinds through
// the builder; a non-null record passes through unchanged.
template <class T>
T* need(T* record)
{
    if (!record)
        throw std::bad_alloc();
    return record;
}

} // namespace

// Frees both lists the panel owns; because records are linked before they are filled, a panel left
// half-built by an exception is freed here too.
Panel::~Panel()
{
    elementDeleteAll(&elements);
    delDataTypeAll(&sources, 0);
}

void setFixedText(char* field, std::size_t size, const std::string& text)
{
    // Requires room for the terminating NUL, so a 32-byte field takes at most 31 characters; an
    // embedded NUL is rejected because the field would then read as a shorter text than the one
    // given.
    if (text.size() >= size || text.find('\0') != std::string::npos)
        throw std::length_error("text does not fit its field: " + text);
    // Zeroing the whole field first fixes every byte after the text, so the saved bytes do not
    // depend on what the record held before.
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), text.size());
}

void setColour(float (&colour)[4], Rgba value)
{
    colour[0] = value.r;
    colour[1] = value.g;
    colour[2] = value.b;
    colour[3] = value.a;
}

ELEMENT_STRUCT* ModelBuilder::element(ELEMENT_STRUCT** list, ELEMENT_STRUCT* parent, int type, const std::string& name)
{
    ELEMENT_STRUCT* element = need(elementCreate(type));
    // Appended before its fields are set, so a throw from setField (a name too long for its field)
    // still leaves the element in the list.
    elementAppend(element, list);
    element->parent = parent;
    setField(element->name, name);
    setField(element->id, name);
    return element;
}

ACTION_STRUCT* ModelBuilder::action(ELEMENT_STRUCT* element, int kind, const std::string& variable, float inputLow,
                                    float inputHigh, float outputLow, float outputHigh, bool limit)
{
    ACTION_STRUCT* action = need(createAction());
    appendAction(&element->actions, action);
    // Taken from this builder's counter rather than the runtime's, so two builders number their
    // actions alike.
    action->id = mNextAction++;
    action->type = kind;
    setField(action->varName, variable);
    action->scale = {inputLow, inputHigh, outputLow, outputHigh};
    action->limit = limit ? 1 : 0;
    // Stored beside the range; the runtime derives them again at start.
    getAB(&action->a, &action->b, inputLow, outputLow, inputHigh, outputHigh);
    getAB(&action->a2, &action->b2, action->scale2.a0, action->scale2.b0, action->scale2.a1, action->scale2.b1);
    return action;
}

// Maps 0..1 onto 0..1 with no clamp, which gives a = 0 and b = 1, so an input of 7.25 comes out as
// 7.25.
ACTION_STRUCT* ModelBuilder::action(ELEMENT_STRUCT* element, int kind, const std::string& variable)
{
    return action(element, kind, variable, 0.0f, 1.0f, 0.0f, 1.0f, false);
}

void ModelBuilder::colourBand(ACTION_STRUCT* action, float low, float high, Rgba colour)
{
    TH_STRUCT* band = need(createTh());
    // Bands keep call order, which matters because the band chosen for a value is the last whose
    // low lies below it; the colour's alpha is not stored on the band.
    appendTh(&action->thColor.list, band);
    band->low = low;
    band->high = high;
    band->r = colour.r;
    band->g = colour.g;
    band->b = colour.b;
}

void ModelBuilder::point(ELEMENT_STRUCT* polygon, float x, float y)
{
    // The element must be a polygon, since its typeRecord is read as a POLY_STRUCT without a
    // check.
    auto* record = static_cast<POLY_STRUCT*>(polygon->typeRecord);
    COORD_STRUCT* point = need(createCoord());
    appendCoord(&record->points, point);
    // Point ids come from this builder's counter, not the runtime's.
    point->id = mNextPoint++;
    point->x = x;
    point->y = y;
}

DD_DATA_TYPE_STRUCT* addInternalSource(Panel& panel)
{
    DD_DATA_TYPE_STRUCT* source = need(createDataType(0));
    // Linked before it is named, so a throw from setField still leaves the source in panel.sources
    // for the destructor.
    appendDataType(&panel.sources, source);
    setField(source->name, "Internal Data");
    source->type = kInternalSourceType;
    return source;
}

VARIABLE_STRUCT* addVariable(DD_DATA_TYPE_STRUCT* source, int valueType, const std::string& name,
                             const std::string& defaultValue)
{
    VARIABLE_STRUCT* variable = need(createVariable(0));
    // Linked before it is filled, for the same reason as the source.
    appendVariable(&source->var, variable);
    variable->type = valueType;
    setField(variable->name, name);
    setField(variable->defaultValue, defaultValue);
    return variable;
}

int savePanel(const Panel& panel, const std::string& path)
{
    // Returns saveFile's result unchanged; only 0 counts as written.
    return saveFile(path.c_str(), panel.elements, panel.sources, &panel.header);
}

} // namespace instrumentpanel
