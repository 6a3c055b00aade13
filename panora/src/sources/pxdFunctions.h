#pragma once
// The runtime's services to drivers, placed in every source record (the
// `init` ... `getAllVariablesS` fields): a driver describes itself with
// pxdInit and pxdOption, and manages its own variables with the others.
#include "sources/pxdDriver.h"

extern "C" {

// Copies at most 63 characters of the name, stores the type id, resets nPara
// to 0 and stores the mode clamped into 0..1. Returns 0 (-1 for NULL).
int pxdInit(DD_DATA_TYPE_STRUCT* source, const char* name, int type, int mode);

// Appends one parameter descriptor: to the source parameters when `which`
// is 0 (nPara grows, and so do the source's slots when it has fewer), else
// to the variable parameters (nVarPara grows). The name keeps 31
// characters. A choice takes texts up to a NULL pointer, a button one
// caption (31 characters each); other kinds take nothing. Returns 0, or -1
// when memory runs out (logged, nothing appended).
int pxdOption(DD_DATA_TYPE_STRUCT* source, int which, int kind, int flags, const char* name, ...);

// Appends a variable with nVarPara slots, the name (63 characters) and the
// value type; the further arguments fill the slots in descriptor order: a
// text parameter takes a text (63 characters; NULL leaves it empty), a
// choice an int; buttons and long texts take none. Returns 0, or -1.
int pxdAddVariable(DD_DATA_TYPE_STRUCT* source, const char* name, int valueType, ...);

// Deletes every variable of the source. Returns 0.
int pxdDeleteAllVariables(DD_DATA_TYPE_STRUCT* source);

// A NULL-ended array of copies of the variable names in list order, or of
// the variable records themselves. Both belong to the runtime and stay valid
// until the next call of the same function (one array per function for the
// process: not reentrant). NULL for a NULL source or when memory runs out.
char** pxdGetAllVariables(DD_DATA_TYPE_STRUCT* source);
VARIABLE_STRUCT** pxdGetAllVariablesS(DD_DATA_TYPE_STRUCT* source);

} // extern "C"
