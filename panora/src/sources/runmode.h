#pragma once
// One data exchange with every source, and the sampling pass that hands
// every graph element of the tree to its sampling. Both run once per cycle
// under the view's lock and allocate nothing.
#include "elements/element.h"
#include "sources/pxdDriver.h"

extern "C" {

// For each source in list order: Run; per variable, mode 0: Get, or for a
// variable the view writes Set (every cycle, `changed` telling whether its
// first 8 bytes differ from `previous`), Get and the new `previous`; mode 1:
// the value copied from the plug-in global, or into it when the view wrote
// it (`dirty`), never more than the global's size; then PostRun. Returns 0.
int fillDP(DD_DATA_TYPE_STRUCT* sources);

// Hands every graph element of the tree, groups' members included, to its
// sampling: fillGraph (element, its GRAPH_STRUCT, halt, elapsed seconds).
// Returns 0, or -1 for an empty list.
int fillActions(ELEMENT_STRUCT* elements, int halt, double elapsed);

} // extern "C"
