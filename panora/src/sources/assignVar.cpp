/*
 * Prepares variables and actions for a view run. assignVariablesReadWrite only recomputes each
 * variable's readWrite flag from the mouse actions. assignVariables first replaces every
 * variable's value buffer. It then binds each action of each element to the variables matching its
 * two names, refreshing its scale coefficients and snapshots and, for graphs, its two sample
 * rings. Actions keep raw pointers into the variables' value buffers, so a rebind is needed
 * whenever those buffers are replaced, as assignVariables does at its start. writeDefault pushes
 * default texts through each mode 0 source's Set.
 */
#include "sources/assignVar.h"

#include "elements/graph.h"
#include "sources/dataType.h"
#include "sources/elementWalk.h"
#include "sources/valueConvert.h"
#include "util/alloc.h"
#include "util/log.h"

#include <cstdlib>
#include <cstring>

namespace {

// Bytes of a value buffer or snapshot of the type.
size_t bufferBytes(int type)
{
    // Any type other than PX_VALUE_STRING gets the number size, including a type that pxValueWidth
    // does not know.
    return type == PX_VALUE_STRING ? PX_VALUE_STRING_BYTES : PX_VALUE_NUMBER_BYTES;
}

// Sources are visited in list order, and each source's variables in their order. When names
// repeat, this order decides which match bindAction keeps.
template <class Visit>
void forEachVariable(DD_DATA_TYPE_STRUCT* sources, Visit visit)
{
    for (DD_DATA_TYPE_STRUCT* source = sources; source; source = source->next)
        for (VARIABLE_STRUCT* variable = source->var; variable; variable = variable->next)
            visit(variable);
}

bool sameName(const char (&a)[64], const char (&b)[64])
{
    // At most 64 bytes are compared, so names that fill the whole array without a NUL still
    // compare correctly.
    return std::strncmp(a, b, sizeof a) == 0;
}

void freeRing(GRAPH_RING& ring)
{
    std::free(ring.y);
    std::free(ring.x);
    // Clearing the pointers and the size makes a second call harmless. After a failed makeRing,
    // the ring is left empty rather than holding freed pointers.
    ring.y = ring.x = nullptr;
    ring.size = 0;
}

// Sample counts a graph may ask for: more would only cost memory and time.
constexpr int32_t kMaxSamples = 100000;

void makeRing(GRAPH_RING& ring, int32_t samples)
{
    // A count of 0 or 100001 is logged and leaves the ring empty, since bindAction freed it
    // beforehand.
    if (samples < 1 || samples > kMaxSamples) {
        logMsg(PX_LOG_ERROR, "assignVariables: graph of %d samples (1 to %d) samples nothing\n", samples, kMaxSamples);
        return;
    }
    // There is one slot beyond the sample count: 100 samples give 101 floats for y and 101 for x.
    const int32_t size = samples + 1;
    ring.y = static_cast<float*>(pxiAlloc(sizeof(float) * static_cast<size_t>(size)));
    ring.x = static_cast<float*>(pxiAlloc(sizeof(float) * static_cast<size_t>(size)));
    if (!ring.y || !ring.x) {
        logMsg(PX_LOG_ERROR, "assignVariables: out of memory\n");
        // This releases whichever of the two allocations succeeded, so a ring is either complete
        // or empty.
        freeRing(ring);
        return;
    }
    ring.size = size;
}

// One side of an action's binding: its value buffer, type and snapshot.
void bindSide(VARIABLE_STRUCT* variable, void*& value, int32_t& valueType, void*& snapshot)
{
    value = variable->value;
    valueType = variable->type;
    // A name listed twice binds again. Freeing the previous snapshot first keeps the earlier
    // match's buffer from leaking, and the last match wins.
    std::free(snapshot);
    snapshot = pxiAlloc(bufferBytes(variable->type));
    if (!snapshot)
        logMsg(PX_LOG_ERROR, "assignVariables: out of memory\n");
}

void bindAction(ELEMENT_STRUCT* element, ACTION_STRUCT* action, DD_DATA_TYPE_STRUCT* sources)
{
    // Everything derived from an earlier binding is reset first. An action whose names no longer
    // match ends unbound rather than still pointing at a replaced buffer.
    action->value = action->value2 = nullptr;
    action->variable = nullptr;
    action->filterValue = action->filterValue2 = 0.0f;
    // The coefficients are recomputed from the two point pairs of each scale at every start.
    getAB(&action->a, &action->b, action->scale.a0, action->scale.b0, action->scale.a1, action->scale.b1);
    getAB(&action->a2, &action->b2, action->scale2.a0, action->scale2.b0, action->scale2.a1, action->scale2.b1);
    freeRing(action->ring);
    freeRing(action->ring2);
    std::free(action->snapshot);
    std::free(action->snapshot2);
    action->snapshot = action->snapshot2 = nullptr;

    const bool input = action->type == ACTION_MOUSE;
    forEachVariable(sources, [&](VARIABLE_STRUCT* variable) {
        // Both names are tested against the same variable, so one variable can serve both sides of
        // an action.
        if (sameName(variable->name, action->varName)) {
            bindSide(variable, action->value, action->valueType, action->snapshot);
            action->variable = variable;
            // This only ever sets the flag. assignVariables cleared it for every variable before
            // binding.
            variable->readWrite |= input ? 1 : 0;
        }
        if (sameName(variable->name, action->varName2)) {
            bindSide(variable, action->value2, action->valueType2, action->snapshot2);
            variable->readWrite |= input ? 1 : 0;
        }
    });
    // Rings are made after matching, even when no variable matched.
    if (element->type == ELEMENT_GRAPH && element->typeRecord) {
        const int32_t samples = static_cast<const GRAPH_STRUCT*>(element->typeRecord)->samples;
        makeRing(action->ring, samples);
        makeRing(action->ring2, samples);
    }
    if (!action->value)
        logMsg(PX_LOG_ERROR, "error: var <%.64s> not found\n", action->varName);
}

} // namespace

extern "C" {

int assignVariablesReadWrite(ELEMENT_STRUCT* elements, DD_DATA_TYPE_STRUCT* sources)
{
    // Clearing first makes the result depend only on the current actions. A variable ends at 1 if
    // any mouse action names it.
    forEachVariable(sources, [](VARIABLE_STRUCT* variable) { variable->readWrite = 0; });
    pxiForEachElement(elements, [sources](ELEMENT_STRUCT* element) {
        for (ACTION_STRUCT* action = element->actions; action; action = action->next)
            if (action->type == ACTION_MOUSE)
                forEachVariable(sources, [action](VARIABLE_STRUCT* variable) {
                    // Only the first name counts in this pass, whereas bindAction also marks the
                    // second.
                    if (sameName(variable->name, action->varName))
                        variable->readWrite = 1;
                });
    });
    return 0;
}

int assignVariables(ELEMENT_STRUCT* elements, DD_DATA_TYPE_STRUCT* sources)
{
    forEachVariable(sources, [](VARIABLE_STRUCT* variable) {
        // The old buffer is freed before the new one is made. Actions still pointing at it are
        // rebound in the loop below.
        std::free(variable->value);
        variable->value = pxiAlloc(bufferBytes(variable->type));
        if (!variable->value)
            logMsg(PX_LOG_ERROR, "assignVariables: out of memory\n");
        variable->readWrite = 0;
    });
    pxiForEachElement(elements, [sources](ELEMENT_STRUCT* element) {
        for (ACTION_STRUCT* action = element->actions; action; action = action->next)
            bindAction(element, action, sources);
    });
    return 0;
}

int writeDefault(DD_DATA_TYPE_STRUCT* sources)
{
    for (DD_DATA_TYPE_STRUCT* source = sources; source; source = source->next) {
        if (source->mode == 0) {
            for (VARIABLE_STRUCT* variable = source->var; variable; variable = variable->next) {
                // Skipped here: sources without Set, variables whose buffer failed to allocate,
                // and empty default texts.
                if (!source->Set || !variable->value || variable->defaultValue[0] == '\0')
                    continue;
                variable->changed = 1;
                // The default is converted in place, so Set receives the new value while previous
                // still holds the value from before.
                pxiTextToValue(variable->value, variable->type, variable->defaultValue, sizeof variable->defaultValue, 0);
                source->Set(variable, source, variable->value, variable->previous);
            }
            // This runs after every Set of the source, so previous records the values as they now
            // stand, including those of variables without a default.
            for (VARIABLE_STRUCT* variable = source->var; variable; variable = variable->next)
                if (variable->value)
                    std::memcpy(&variable->previous, variable->value, sizeof variable->previous);
        }
        // PostRun is called for sources of every mode, not only mode 0.
        if (source->PostRun)
            source->PostRun(source);
    }
    return 0;
}

} // extern "C"
