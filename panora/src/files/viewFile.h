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
int loadFile(const char* path, ELEMENT_STRUCT** elements, DD_DATA_TYPE_STRUCT** sources, VIEW_HEADER_STRUCT* header);
// The same from the bytes of a file held in memory; `name` names it in messages.
int loadFileData(const unsigned char* data, size_t size, const char* name, ELEMENT_STRUCT** elements,
                 DD_DATA_TYPE_STRUCT** sources, VIEW_HEADER_STRUCT* header);
// Reads only the header and the config block. 0, -1 for no view file,
// minus the system error number when the file cannot be opened, or the
// negative codes above.
int loadConfigFile(const char* path, VIEW_HEADER_STRUCT* header);

// The reader of revisions 3.03 and 3.04 on a stream positioned behind the
// 38 header bytes (loadFile_303, loadConfigFile_303) or at an action count
// (actionLoad_303) or a data block (dataLoad_303). They read what they
// need of the rest of the stream and leave it behind what they read; on a
// fault they add nothing and return a negative code.
int loadFile_303(FILE* stream, ELEMENT_STRUCT** elements, DD_DATA_TYPE_STRUCT** sources, VIEW_HEADER_STRUCT* header,
                 int revision);
int loadConfigFile_303(FILE* stream, VIEW_HEADER_STRUCT* header);
int actionLoad_303(FILE* stream, ACTION_STRUCT** actions);
int dataLoad_303(FILE* stream, DD_DATA_TYPE_STRUCT** sources, int revision);

// The readers of the older revision families, on a stream positioned
// behind the 38 header bytes, as loadFile_303 and loadConfigFile_303 (1.00
// and 1.01 are one revision each; loadConfigFile_102 reads their config).
int loadFile_100(FILE* stream, ELEMENT_STRUCT** elements, DD_DATA_TYPE_STRUCT** sources, VIEW_HEADER_STRUCT* header);
int loadFile_101(FILE* stream, ELEMENT_STRUCT** elements, DD_DATA_TYPE_STRUCT** sources, VIEW_HEADER_STRUCT* header);
#define PX_OLD_READER_DECLARATIONS(rev)                                                                        \
    int loadFile_##rev(FILE* stream, ELEMENT_STRUCT** elements, DD_DATA_TYPE_STRUCT** sources,                  \
                       VIEW_HEADER_STRUCT* header, int revision);                                              \
    int loadConfigFile_##rev(FILE* stream, VIEW_HEADER_STRUCT* header);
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
#undef PX_OLD_READER_DECLARATIONS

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
