#pragma once
// The six drivers built into the runtime, registered before any plug-in so
// that their type ids stay theirs:
//   1 "Auto Data"        test signals, dates and times on the runtime's clock
//   2 "Constant Data"    each variable's VALUE text
//   3 "SHM DATA"         values at offsets of a System V shared-memory segment
//   4 "UDP Socket Data"  values at offsets of the newest UDP datagram
//   5 "Internal Data"    holds what the host, input actions and calculators write
//   6 "Calculator"       expressions over every variable of the view
// Entry points named pxd<Driver><EntryPoint>; see sources/pxdDriver.h for
// what each one does. Entry points a driver lacks are not declared here.
#include "sources/pxdDriver.h"
#include "sources/stack.h"

#include <stddef.h>
#include <stdint.h>

extern "C" {

// Auto Data: variable parameters TYPE (choice of 12 signals), FREQUENCY
// (choice of 10), MIN and MAX (texts).
int pxdAutoVarInfo(DD_DATA_TYPE_STRUCT* source);
int pxdAutoVarOpen(DD_DATA_TYPE_STRUCT* source);
int pxdAutoVarClose(DD_DATA_TYPE_STRUCT* source);
int pxdAutoVarStartView(DD_DATA_TYPE_STRUCT* source);
int pxdAutoVarRun(DD_DATA_TYPE_STRUCT* source);
int pxdAutoVarGet(VARIABLE_STRUCT* variable, DD_DATA_TYPE_STRUCT* source);
int pxdAutoVarNewVariable(VARIABLE_STRUCT* variable);
int pxdAutoVarCallbackVar(int index, int value, void* unused, VARIABLE_STRUCT* variable);

// Constant Data: variable parameter VALUE (text).
int pxdConstVarInfo(DD_DATA_TYPE_STRUCT* source);
int pxdConstVarGet(VARIABLE_STRUCT* variable, DD_DATA_TYPE_STRUCT* source);

// Internal Data: no parameters; every entry point but Info is a stub.
int pxdIntVarInfo(DD_DATA_TYPE_STRUCT* source);

// SHM DATA: source parameters "SHM KEY (Hex)", ENDIAN, AUTO-LOAD and the
// LOAD PSHM button; variable parameter OFFSET.
int pxdShmVarInfo(DD_DATA_TYPE_STRUCT* source);
int pxdShmVarOpen(DD_DATA_TYPE_STRUCT* source);
int pxdShmVarClose(DD_DATA_TYPE_STRUCT* source);
int pxdShmVarStartView(DD_DATA_TYPE_STRUCT* source);
int pxdShmVarGet(VARIABLE_STRUCT* variable, DD_DATA_TYPE_STRUCT* source);
int pxdShmVarSet(VARIABLE_STRUCT* variable, DD_DATA_TYPE_STRUCT* source, void* value, uint64_t previous);
int pxdShmVarNewData(DD_DATA_TYPE_STRUCT* source);
int pxdShmVarNewVariable(VARIABLE_STRUCT* variable);
int pxdShmVarCallbackData(int index, int value, void* unused, DD_DATA_TYPE_STRUCT* source);

// The SHM source's `data` while it is open (private to the driver).
typedef struct SHM_VAR_STATE {
    uint8_t* address; // the attached segment; NULL when not attached
    int32_t id;       // the segment's id
    size_t size;      // the segment's size in bytes
    int32_t hostOrder; // 1: little-endian
    int32_t endian;    // the ENDIAN choice: 0 big, 1 little
} SHM_VAR_STATE;

// UDP Socket Data: source parameters PORT, SIZE (decimal texts) and ENDIAN;
// variable parameter OFFSET.
int pxdSocketVarInfo(DD_DATA_TYPE_STRUCT* source);
int pxdSocketVarOpen(DD_DATA_TYPE_STRUCT* source);
int pxdSocketVarClose(DD_DATA_TYPE_STRUCT* source);
int pxdSocketVarRun(DD_DATA_TYPE_STRUCT* source);
int pxdSocketVarGet(VARIABLE_STRUCT* variable, DD_DATA_TYPE_STRUCT* source);
int pxdSocketVarSet(VARIABLE_STRUCT* variable, DD_DATA_TYPE_STRUCT* source, void* value, uint64_t previous);
int pxdSocketVarNewData(DD_DATA_TYPE_STRUCT* source);
int pxdSocketVarNewVariable(VARIABLE_STRUCT* variable);

// Datagrams one Run reads at most: a flood cannot hold the view's lock.
#define PX_SOCKET_DATAGRAMS_PER_RUN 64

// The UDP source's `data` while it is open (private to the driver).
typedef struct SOCKET_VAR_STATE {
    uint8_t* buffer;   // SIZE bytes: the newest datagram over older ones
    int32_t socket;    // -1 when opening failed
    size_t size;       // SIZE
    int32_t hostOrder; // 1: little-endian
    int32_t endian;    // the ENDIAN choice: 0 big, 1 little
} SOCKET_VAR_STATE;

// Calculator: variable parameters "  Y =" (the expression, long text) and
// OUTPUT (a further variable that receives the result).
int pxdParserVarInfo(DD_DATA_TYPE_STRUCT* source);
int pxdParserVarOpen(DD_DATA_TYPE_STRUCT* source);
int pxdParserVarClose(DD_DATA_TYPE_STRUCT* source);
int pxdParserVarGet(VARIABLE_STRUCT* variable, DD_DATA_TYPE_STRUCT* source);
// Fills the calculator's name table with every variable of the view, as the
// variables stand once every source has started.
int pxdParserVarStartViewAll(DD_DATA_TYPE_STRUCT* firstSource, DD_DATA_TYPE_STRUCT* source);
// The parsers' variable callback (userData: the calculator's source): the
// named variable's value as double, 0 when no variable has the name.
double pxdParserVarRead(void* source, TOKEN_STRUCT* token, const char* name);

// Entry points that exist and do nothing (return 0).
int pxdStubSource(DD_DATA_TYPE_STRUCT* source);
int pxdStubGet(VARIABLE_STRUCT* variable, DD_DATA_TYPE_STRUCT* source);
int pxdStubSet(VARIABLE_STRUCT* variable, DD_DATA_TYPE_STRUCT* source, void* value, uint64_t previous);
int pxdStubNewVariable(VARIABLE_STRUCT* variable);
int pxdStubCallbackData(int index, int value, void* unused, DD_DATA_TYPE_STRUCT* source);
int pxdStubCallbackVar(int index, int value, void* unused, VARIABLE_STRUCT* variable);

} // extern "C"
