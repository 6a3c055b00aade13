#pragma once
// Drivers and their plug-ins: the registry of the built-in drivers, the
// discovery of driver plug-ins, the binding of a view's sources to the
// drivers of their type ids, and opening, starting and closing the drivers
// of a running view. Calling order: at load pxiLoadStaticDataSources,
// pxiLoadDataSources, updateDataTypes, then the driver list is deleted
// (delDataType with its options); at each start openDataSources,
// callStartView; at each stop closeDataSources.
//
// Plug-ins are code: they are searched only in "bin" below PLEXA_HOME and in
// PLEXA_HOME itself, never in the working directory, and a path that would
// not fit is skipped rather than cut.
#include "sources/pxdDriver.h"

#include <stddef.h>

extern "C" {

// Registers the six built-in drivers at the end of the list. Returns 0.
int pxiLoadStaticDataSources(DD_DATA_TYPE_STRUCT** drivers);
// Registers every plug-in "libPxd<T>.so" found in the search directories
// (each one opened, described and closed again). Returns 0.
int pxiLoadDataSources(DD_DATA_TYPE_STRUCT** drivers);
// Registers one plug-in; a type id already in the list is skipped (the
// first driver of an id wins). Returns 0, or -1 when it cannot be opened.
int pxiAppendDDsource(DD_DATA_TYPE_STRUCT** drivers, const char* path, const char* typeName);
// Opens a plug-in into the record: services, version check, entry points.
// A built-in driver's record returns 0 at once. Returns 0, or -1 (logged).
int openDDsource(const char* path, const char* typeName, DD_DATA_TYPE_STRUCT* source);
// Unloads a record's plug-in: entry points (but StartViewAll) and the
// globals of its variables become NULL. Returns 0.
int closeDDsource(DD_DATA_TYPE_STRUCT* source);
// Binds each source of the view to the driver of its type id: description,
// option descriptors (without choices), services, entry points, mode and
// parameter counts; the source's and its variables' slots grow to what the
// driver declares. A source without driver keeps its variables, is named
// "unknown Data Source <id>" and is never opened. Returns 0.
int updateDataTypes(DD_DATA_TYPE_STRUCT* drivers, DD_DATA_TYPE_STRUCT** sources);
// Opens every bound source: plug-ins are loaded again, globals of mode 1
// variables resolved, Open called. Returns 0.
int openDataSources(DD_DATA_TYPE_STRUCT* first);
// Calls StartView of every source, then StartViewAll, so that a driver that
// looks at the whole view (the calculator) sees the variables as they stand
// once every source has started. Returns 0.
int callStartView(DD_DATA_TYPE_STRUCT* first);
// Calls Close of every source and unloads the plug-ins. Returns 0.
int closeDataSources(DD_DATA_TYPE_STRUCT* first);

// A mode 1 variable's global: the address of the data object of that name
// defined in the plug-in itself (not in a library it links), and its size.
// NULL when there is none.
void* pxiPluginGlobal(void* handle, const char* name, size_t* size);

} // extern "C"
