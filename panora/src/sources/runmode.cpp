/*
 * Drives one exchange cycle. fillDP walks the source list and lets each driver Run. It then moves
 * each variable's value either through the driver's Set and Get or, for a mode-1 source, directly
 * between the value buffer and the plug-in global it points to, and finally calls PostRun. The
 * variable fields dirty, changed and previous carry state from one cycle to the next. fillActions
 * hands the element tree to the graph sampling.
 */
#include "sources/runmode.h"

#include "elements/graphCurve.h"
#include "sources/dataType.h"
#include "sources/elementWalk.h"

#include <cstring>

namespace {

constexpr size_t kTextCharacters = PX_VALUE_STRING_BYTES - 1;

size_t smaller(size_t a, size_t b)
{
    return a < b ? a : b;
}

// Value buffer -> plug-in global of `size` bytes: a number moves its width
// (cut to the global), a text at most 255 characters and a NUL, all inside.
void copyToGlobal(void* global, size_t size, const void* value, int type)
{
    if (type != PX_VALUE_STRING) {
        // An 8-byte value going into a 4-byte global copies only its first 4 bytes.
        std::memcpy(global, value, smaller(static_cast<size_t>(pxValueWidth(type)), size));
        return;
    }
    if (size >= PX_VALUE_STRING_BYTES) {
        pxValueCopy(global, value, PX_VALUE_STRING);
        return;
    }
    // size is at least 1 here because exchangeGlobal skips empty globals, so size - 1 cannot wrap.
    // A 20-character text going into a 10-byte global keeps 9 characters, with the NUL at index 9.
    const size_t length = strnlen(static_cast<const char*>(value), size - 1);
    std::memcpy(global, value, length);
    static_cast<char*>(global)[length] = '\0';
}

// Plug-in global of `size` bytes -> value buffer.
void copyFromGlobal(void* value, const void* global, size_t size, int type)
{
    if (type != PX_VALUE_STRING) {
        std::memcpy(value, global, smaller(static_cast<size_t>(pxValueWidth(type)), size));
        return;
    }
    auto* text = static_cast<char*>(value);
    // The limit keeps the read inside a global that holds no NUL: a 4-byte global holding abcd
    // yields abcd followed by a NUL.
    const size_t length = strnlen(static_cast<const char*>(global), smaller(kTextCharacters, size));
    std::memcpy(text, global, length);
    text[length] = '\0';
    text[kTextCharacters] = '\0';
}

void exchangeGlobal(VARIABLE_STRUCT* variable)
{
    // dirty is cleared before the checks below, so a write that they then skip is dropped rather
    // than retried next cycle.
    const bool write = variable->readWrite && variable->dirty;
    if (write)
        variable->dirty = 0;
    if (!variable->value || !variable->global || variable->globalSize == 0 || pxValueWidth(variable->type) == 0)
        return;
    if (write)
        copyToGlobal(variable->global, variable->globalSize, variable->value, variable->type);
    else
        copyFromGlobal(variable->value, variable->global, variable->globalSize, variable->type);
}

void exchange(DD_DATA_TYPE_STRUCT* source, VARIABLE_STRUCT* variable)
{
    if (!variable->value)
        return;
    if (!variable->readWrite) {
        if (source->Get)
            source->Get(variable, source);
        return;
    }
    if (source->Set) {
        // Set first so a driver can skip an unchanged value; the SHM and socket Set return at once
        // when changed is 0.
        variable->changed = std::memcmp(variable->value, &variable->previous, sizeof variable->previous) != 0;
        source->Set(variable, source, variable->value, variable->previous);
    }
    if (source->Get)
        source->Get(variable, source);
    // Taken after Get, so the next cycle compares against what the driver reported rather than
    // what the view wrote.
    std::memcpy(&variable->previous, variable->value, sizeof variable->previous);
}

void sampleGraphs(ELEMENT_STRUCT* elements, int halt, double t)
{
    pxiForEachElement(elements, [halt, t](ELEMENT_STRUCT* element) {
        if (element->type == ELEMENT_GRAPH && element->typeRecord)
            fillGraph(element, static_cast<GRAPH_STRUCT*>(element->typeRecord), halt, t);
    });
}

} // namespace

extern "C" {

int fillDP(DD_DATA_TYPE_STRUCT* sources)
{
    for (DD_DATA_TYPE_STRUCT* source = sources; source; source = source->next) {
        if (source->Run)
            source->Run(source);
        for (VARIABLE_STRUCT* variable = source->var; variable; variable = variable->next) {
            if (source->mode == 1)
                exchangeGlobal(variable);
            else
                exchange(source, variable);
        }
        if (source->PostRun)
            source->PostRun(source);
    }
    return 0;
}

int fillActions(ELEMENT_STRUCT* elements, int halt, double elapsed)
{
    if (!elements)
        return -1;
    sampleGraphs(elements, halt, elapsed);
    return 0;
}

} // extern "C"
