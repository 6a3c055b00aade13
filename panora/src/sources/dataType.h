#pragma once
// Data sources and variables of a view (and the runtime's driver records):
// creation, deletion and the list functions, the parameter slot arrays, and
// the copy rule of values. The records themselves are the plug-in ABI in
// sources/pxdDriver.h.
//
// Ownership: a source owns its parameter slots (with their texts), its two
// option descriptor arrays and its variables; the choice texts inside the
// descriptors are freed only when delDataType is asked to (the driver
// records own them; a view's sources hold copies without choices). A
// variable owns its slots and its value buffer. Services, entry points,
// `handle` and `global` are borrowed; `data` belongs to the driver.
#include "sources/pxdDriver.h"

extern "C" {

// A zero-filled source; with n > 0 also n parameter slots, each with value
// 0 and a zero-filled 64-byte text. nPara stays 0 for the caller to set.
// NULL (after logging "createDataType: out of memory") when any part
// cannot be allocated; nothing is left behind.
DD_DATA_TYPE_STRUCT* createDataType(int n);
// Unlinks the source from the list whose head is given and frees it: its
// variables, every parameter slot it was made with (whatever nPara says),
// both option descriptor arrays, and with freeOptions != 0 the choice texts
// of the first nPara / nVarPara descriptors. NULL source: nothing. Returns 0.
int delDataType(DD_DATA_TYPE_STRUCT** head, DD_DATA_TYPE_STRUCT* source, int freeOptions);
// Deletes every source of the list as delDataType does; the head ends NULL.
// NULL head address: nothing.
void delDataTypeAll(DD_DATA_TYPE_STRUCT** head, int freeOptions);
// 1 when a source of the list (from `first` on) has the type id, else 0.
int checkDataType(DD_DATA_TYPE_STRUCT* first, int type);
int appendDataType(DD_DATA_TYPE_STRUCT** head, DD_DATA_TYPE_STRUCT* source);
// Inserts in front of / behind `reference` (the head when NULL).
int PDataInsertBefore(DD_DATA_TYPE_STRUCT* source, DD_DATA_TYPE_STRUCT* reference, DD_DATA_TYPE_STRUCT** head);
int PDataInsertAfter(DD_DATA_TYPE_STRUCT* source, DD_DATA_TYPE_STRUCT* reference, DD_DATA_TYPE_STRUCT** head);

// A zero-filled variable with n parameter slots (as createDataType) and
// nPara = n; NULL after logging "createVariable: out of memory".
VARIABLE_STRUCT* createVariable(int n);
// Unlinks and frees the variable with its slots and value buffer; `data`
// is the driver's and stays. NULL variable: nothing. Returns 0.
int delVariable(VARIABLE_STRUCT** head, VARIABLE_STRUCT* variable);
int appendVariable(VARIABLE_STRUCT** head, VARIABLE_STRUCT* variable);
int variableInsertBefore(VARIABLE_STRUCT* variable, VARIABLE_STRUCT* reference, VARIABLE_STRUCT** head);
int variableInsertAfter(VARIABLE_STRUCT* variable, VARIABLE_STRUCT* reference, VARIABLE_STRUCT** head);

// Parameter slot arrays. The array remembers how many slots it was made
// with, so every slot's text is freed even when a caller stores a smaller
// nPara. Only arrays made here may be handed to the other functions.
// n slots (n <= 0: NULL) with 64-byte zero texts, or NULL when memory runs out.
DD_PARAMETER_STRUCT* pxiCreateParameters(int n);
// Slots of an array made by pxiCreateParameters; 0 for NULL.
int pxiParameterCount(const DD_PARAMETER_STRUCT* para);
// The array grown to n slots (new slots as created; a smaller n keeps it
// as it is). On failure NULL, and the old array stays valid.
DD_PARAMETER_STRUCT* pxiGrowParameters(DD_PARAMETER_STRUCT* para, int n);
// Frees every slot's text and the array.
void pxiFreeParameters(DD_PARAMETER_STRUCT* para);

// The width a copy of a value moves: 4 (float, 32-bit), 8 (double, 64-bit),
// 1, 2, 256 (text); 0 for codes that are not value types.
int pxValueWidth(int type);
// Copies a value of the type between buffers: numbers move exactly their
// width; a text moves at most 255 characters and the 256th byte becomes
// NUL. Returns 0, or -1 (nothing copied) for a NULL buffer or a code that
// is not a value type.
int pxValueCopy(void* destination, const void* source, int type);

} // extern "C"
