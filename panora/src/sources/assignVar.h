#pragma once
// Binding variables to the view: which variables the view writes, the value
// buffers and the actions' bindings made at each start, and the default
// values written through the drivers once the view has started.
#include "elements/element.h"
#include "sources/pxdDriver.h"

extern "C" {

// Marks read-write (readWrite 1) every variable, in every source, named by
// a mouse input action; all others become 0. Called at load. Returns 0.
int assignVariablesReadWrite(ELEMENT_STRUCT* elements, DD_DATA_TYPE_STRUCT* sources);

// At each start, after the drivers' StartView: every variable gets a fresh
// zero-filled value buffer (256 bytes for a text, else 8) and readWrite 0;
// every action is bound to the variables named varName and varName2 (the
// last match in list order wins), each with its own value type and a
// snapshot sized by it, marks them read-write when it is a mouse input
// action, and a graph's actions get rings of samples + 1 slots (none for
// a count outside 1 to 100,000, logged). An action
// whose first variable is missing is logged and reads 0. Returns 0.
int assignVariables(ELEMENT_STRUCT* elements, DD_DATA_TYPE_STRUCT* sources);

// For each mode 0 source whose driver has a Set: each variable with a
// default text gets it converted into its value (numbers in C form, integers
// in base 0), `changed` 1, and is handed to Set; `previous` then holds every
// variable's first 8 bytes. PostRun of every source is called once.
// Returns 0.
int writeDefault(DD_DATA_TYPE_STRUCT* sources);

} // extern "C"
