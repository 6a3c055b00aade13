#pragma once
// Queries for an editing host: the actions of an element, the data sources
// of a view and the variables of a source, as arrays of record pointers in
// list order, with getters and a few setters. They take no lock and work
// in any run state.
//
// Arrays (the GetAll functions) are malloc'ed, count entries, not
// NULL-terminated; an empty list gives a zero-length allocation and count 0.
// The caller frees them with pxFree; the records stay the view's.
#include "view/pxView.h"

extern "C" {

// Actions.
ACTION_STRUCT** pxActionGetAll(ELEMENT_STRUCT* element, int* count);
const char* pxActionVar(ACTION_STRUCT* action);
const char* pxActionVar2(ACTION_STRUCT* action);
// Kind 0 to 25; -1 for NULL.
int pxActionType(ACTION_STRUCT* action);
// enable 0 disables the action, any other value enables it. 0, -1.
int pxActionEnable(ACTION_STRUCT* action, int enable);
// Stores the range a0..a1 onto b0..b1 and its coefficients. 0, -1.
int pxActionSetScale(ACTION_STRUCT* action, float a0, float a1, float b0, float b1);
int pxActionSetScale2(ACTION_STRUCT* action, float a0, float a1, float b0, float b1);
int pxActionGetScale(ACTION_STRUCT* action, float* a0, float* a1, float* b0, float* b1);
int pxActionGetScale2(ACTION_STRUCT* action, float* a0, float* a1, float* b0, float* b1);
// The colour of the first colour threshold. 0; -1 for NULL or an action
// without colour thresholds.
int pxActionSetColor(ACTION_STRUCT* action, float r, float g, float b);
int pxActionGetColor(ACTION_STRUCT* action, float* r, float* g, float* b);
void pxActionFree(void* pointer);

// Data sources; NULL and count 0 for a bad view.
DD_DATA_TYPE_STRUCT** pxDataSourceGetAll(VIEW_STRUCT* view, int* count);
const char* pxDataSourceName(DD_DATA_TYPE_STRUCT* source);
// "libPxd<libName>.so" in a process-wide buffer that the next call
// overwrites; NULL for NULL.
const char* pxDataSourceLibName(DD_DATA_TYPE_STRUCT* source);
// Type id, -1 for NULL.
int pxDataSourceType(DD_DATA_TYPE_STRUCT* source);

// Variables; NULL and count 0 for a NULL source.
VARIABLE_STRUCT** pxVarGetAll(DD_DATA_TYPE_STRUCT* source, int* count);
const char* pxVarName(VARIABLE_STRUCT* variable);
// Value type 0 to 10, -1 for NULL.
int pxVarType(VARIABLE_STRUCT* variable);
// The first source (list order) with a variable of that name; -1 as a
// pointer when none has it or for a bad view or a NULL name.
DD_DATA_TYPE_STRUCT* pxVarSource(VIEW_STRUCT* view, const char* name);
// readWrite, -1 for NULL.
int pxVarReadWrite(VARIABLE_STRUCT* variable);
// Parameter slot `index`: its integer, and its text when one is given (cut
// to the slot). 0; -1 for NULL; -2 for an index outside 0..nPara-1.
int pxVarSetPara(VARIABLE_STRUCT* variable, int index, int value, const char* text);
// Copies the slot's integer and text out (text: a buffer of the slot's size).
int pxVarGetPara(VARIABLE_STRUCT* variable, int index, int* value, char* text);
void pxFree(void* pointer);

} // extern "C"
