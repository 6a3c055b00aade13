#pragma once
// Binary view files: reading every listed revision through its reader
// family, and writing the newest layout (revision 3.4).
//
// A load either succeeds completely or changes nothing: the file is read
// into lists of its own, and only a file read to its end without a fault
// is appended to the caller's lists (and its view rectangle and colour put
// into the header). A failed load logs one level-1 line with the file, the
// offset of the fault and the reason, and returns a negative code.
//
// Fonts and textures of the elements read are made in the GL context
// current during the load.
#include "elements/element.h"
#include "files/convert.h"
#include "files/viewHeader.h"
#include "sources/pxdDriver.h"

#include <stddef.h>
#include <stdio.h>

extern "C" {

// Results of the readers and writers.
enum {
    PX_FILE_OK = 0,
    PX_FILE_ERR_OPEN = -1,     // cannot open, read or write the file, or no view file
    PX_FILE_ERR_REVISION = -2, // a revision without a reader
    PX_FILE_ERR_DAMAGED = -3,  // ends early, or a length, count or size the file cannot hold
    PX_FILE_ERR_MEMORY = -4    // a record could not be allocated
};

// Reads a view file: appends its elements and data sources to the lists,
// fills the header, then runs the post-load pass (stipples, patterns and
// handles) over every element of the list, those already in it included.
// A path that names no regular file (a FIFO, a device, a directory) is
// refused as a file that cannot be opened; memory running out fails with
// -4. A revision without a reader logs "loadFile: rev %d not supported".
int loadFile(const char* path, ELEMENT_STRUCT** elements, DD_DATA_TYPE_STRUCT** sources, VIEW_HEADER_STRUCT* header);
// The same from the bytes of a file held in memory; `name` names it in messages.
int loadFileData(const unsigned char* data, size_t size, const char* name, ELEMENT_STRUCT** elements,
                 DD_DATA_TYPE_STRUCT** sources, VIEW_HEADER_STRUCT* header);
// Reads only the header and the config block. 0, -1 for no view file,
// minus the system error number when the file cannot be opened (EISDIR or
// EINVAL when it is no regular file), or the negative codes above.
int loadConfigFile(const char* path, VIEW_HEADER_STRUCT* header);

// The readers of each revision family (named after the first revision it
// reads, files/revisions.cpp) on a stream positioned behind the 38 header
// bytes (loadFile_, loadConfigFile_) or at an action count (actionLoad_)
// or a data block (dataLoad_). They read their record from the stream as
// it comes, nothing ahead of it, and leave the stream right behind it, so
// on a pipe the bytes behind the record stay for the caller; a loadFile_
// reads body sections up to the stream's end. A stream without a known end
// (a pipe, a device) may carry at most 64 MiB to one call. On a fault they
// add nothing, put a stream that has a position back where it was (from a
// pipe what was read is gone) and return a negative code. 1.00 and 1.01
// are one revision each: their loadFile_ takes none, and
// loadConfigFile_102 reads their config block.
int loadFile_100(FILE* stream, ELEMENT_STRUCT** elements, DD_DATA_TYPE_STRUCT** sources, VIEW_HEADER_STRUCT* header);
int loadFile_101(FILE* stream, ELEMENT_STRUCT** elements, DD_DATA_TYPE_STRUCT** sources, VIEW_HEADER_STRUCT* header);
#define PX_RECORD_READER_DECLARATIONS(rev)                                                                     \
    int actionLoad_##rev(FILE* stream, ACTION_STRUCT** actions);                                               \
    int dataLoad_##rev(FILE* stream, DD_DATA_TYPE_STRUCT** sources, int revision);
#define PX_OLD_READER_DECLARATIONS(rev)                                                                        \
    int loadFile_##rev(FILE* stream, ELEMENT_STRUCT** elements, DD_DATA_TYPE_STRUCT** sources,                  \
                       VIEW_HEADER_STRUCT* header, int revision);                                              \
    int loadConfigFile_##rev(FILE* stream, VIEW_HEADER_STRUCT* header);                                        \
    PX_RECORD_READER_DECLARATIONS(rev)
PX_RECORD_READER_DECLARATIONS(100)
PX_RECORD_READER_DECLARATIONS(101)
PX_OLD_READER_DECLARATIONS(102)
PX_OLD_READER_DECLARATIONS(107)
PX_OLD_READER_DECLARATIONS(111)
PX_OLD_READER_DECLARATIONS(113)
PX_OLD_READER_DECLARATIONS(201)
PX_OLD_READER_DECLARATIONS(202)
PX_OLD_READER_DECLARATIONS(203)
PX_OLD_READER_DECLARATIONS(204)
PX_OLD_READER_DECLARATIONS(301)
PX_OLD_READER_DECLARATIONS(302)
PX_OLD_READER_DECLARATIONS(303)
#undef PX_OLD_READER_DECLARATIONS
#undef PX_RECORD_READER_DECLARATIONS

// Writes the definition in the layout of the runtime's release (304: "VIEW
// FILE 3.4"). 0, or -1 when the file cannot be created, written or closed;
// another release logs "saveFile: rev %d not supported" and writes nothing.
// The model is not changed: over-long names and texts are cut in the file.
int saveFile(const char* path, ELEMENT_STRUCT* elements, DD_DATA_TYPE_STRUCT* sources,
             const VIEW_HEADER_STRUCT* header);
int saveFile_303(const char* path, ELEMENT_STRUCT* elements, DD_DATA_TYPE_STRUCT* sources,
                 const VIEW_HEADER_STRUCT* header);
// Writes one data block on the stream: 0, or -1 when the stream took less.
int dataSave_303(DD_DATA_TYPE_STRUCT* sources, FILE* stream);
// Element records written by the last saveFile, group members included.
extern int nr_elements;

} // extern "C"
