#pragma once
// Sample display definitions built in memory: small fixtures with a value
// of its own in every stored field (so a field read or written in the
// wrong place shows), and large generated definitions for the benchmarks.
// The tests, the fuzzing seeds and the benchmarks of the view files share
// them.
#include "elements/element.h"
#include "files/viewHeader.h"
#include "sources/pxdDriver.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sampleview {

// The lists and header of one definition, freed with it.
class Definition {
public:
    Definition() = default;
    ~Definition();
    Definition(const Definition&) = delete;
    Definition& operator=(const Definition&) = delete;
    // Frees the lists (the header stays).
    void clear();

    ELEMENT_STRUCT* elements = nullptr;
    DD_DATA_TYPE_STRUCT* sources = nullptr;
    VIEW_HEADER_STRUCT header{};
};

// Values that no earlier call gave: floats exact in single precision,
// ints counting up, texts numbered.
class Values {
public:
    explicit Values(int start = 1) : m_next(start) {}
    float f();
    int32_t i();
    std::string text(const char* stem);

private:
    int m_next;
};

// Appends an element of the code to the list (a group's members when
// `parent` is given) with a name, id and every stored field of its type
// block set from `v`; a polyline or polygon gets three points, an image a
// 2 x 3 picture. The element's handles are not built.
ELEMENT_STRUCT* addElement(ELEMENT_STRUCT** list, int code, Values& v, ELEMENT_STRUCT* parent = nullptr);
// Appends an action with every stored field set and `thresholds` thresholds
// in each of its five groups.
ACTION_STRUCT* addAction(ELEMENT_STRUCT* element, Values& v, int thresholds);
// Appends a source of type id `type` with p parameters and `variables`
// variables of q parameters each, every value and text set.
DD_DATA_TYPE_STRUCT* addSource(DD_DATA_TYPE_STRUCT** list, Values& v, int type, int p, int q, int variables);
void fillHeader(VIEW_HEADER_STRUCT& header, Values& v);

struct Fixture {
    const char* name;
    void (*build)(Definition& definition);
};
// One small definition per type block (each element with an action), one
// of nested groups, one of actions with thresholds, one of data sources.
const std::vector<Fixture>& fixtures();

// `count` elements cycling through every type, every tenth a group of
// three members, each with an action of two thresholds per group, and one
// data source of two variables per hundred elements.
void generate(Definition& definition, int count);

} // namespace sampleview
