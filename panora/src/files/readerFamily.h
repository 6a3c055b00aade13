#pragma once
// What the readers of the binary view file revisions share. A revision
// family is a table of the parts of the layout that changed between
// revisions (config block, element frame, type blocks, actions, data
// block); the body loop, the element record with its group members, the
// dropping of records without a type, and the post-load pass are written
// once here and serve every family.
#include "Lettrix.h"
#include "elements/element.h"
#include "files/fileCursor.h"
#include "files/viewHeader.h"
#include "sources/pxdDriver.h"
#include "util/dlist.h"

#include <cstdio>
#include <functional>

namespace viewfile {

using ElementTail = pxlist::Tail<ELEMENT_STRUCT>;
using SourceTail = pxlist::Tail<DD_DATA_TYPE_STRUCT>;

// Groups nested deeper than this are refused.
constexpr int kMaxGroupDepth = 64;
// The end-of-elements marker of a body section.
constexpr int32_t kEndOfElements = 20;

struct Load;

struct Family {
    // The config block behind the 38 header bytes.
    void (*config)(Cursor& in, VIEW_HEADER_STRUCT& header);
    // Name and id after the type code (element NULL: read past them).
    void (*names)(Cursor& in, ELEMENT_STRUCT* element);
    // The type block of the element's code; not called for groups.
    void (*block)(Load& load, ELEMENT_STRUCT* element);
    // An action count and the actions, appended to the list.
    void (*actions)(Cursor& in, ACTION_STRUCT** head);
    // One data block, its sources appended.
    void (*data)(Cursor& in, SourceTail& sources, int revision);
    // Records of codes without a type carry name and id (else the action
    // list follows the code directly).
    bool unknownHasNames;
    // Bytes of the smallest element record, against which member counts
    // are checked.
    size_t smallestRecord;
};

// One load in progress.
struct Load {
    Cursor& in;
    const Family& family;
    int revision;
    const char* name; // the file, for warnings
    int depth = 0;    // groups open around the record being read
};

// The body sections up to the end of the input. False on a fault.
bool readBody(Load& load, ELEMENT_STRUCT** elements, DD_DATA_TYPE_STRUCT** sources);

// The revision families with a reader (files/revisions.cpp holds the
// dispatch table of every revision).
extern const Family kFamily303;
// The type blocks of revisions 3.02 to 3.04 by the element's code.
void readBlock302(Load& load, ELEMENT_STRUCT* element);

// The family that reads `revision`, or NULL when it has none (yet).
const Family* familyOf(int revision);
// The name of the reader of `revision` ("loadFile_204" for 300), whether
// built or not; NULL for a revision that never existed.
const char* readerName(int revision);

// Appends a whole list behind the last record of another.
template <class T>
void appendList(T** head, T* list)
{
    if (!list)
        return;
    pxlist::Tail<T> tail(head);
    if (tail.last) {
        tail.last->next = list;
        list->prev = tail.last;
    } else {
        *head = list;
        list->prev = nullptr;
    }
}

// The config block, elements and sources of one definition into the
// header and lists, which get them only when all was read; on a fault what
// was read is freed. False on a fault.
bool readDefinition(Load& load, ELEMENT_STRUCT** elements, DD_DATA_TYPE_STRUCT** sources,
                    VIEW_HEADER_STRUCT* header);

// A font handle for the record's font from the font library, which stands
// in the nearest face it has for a family, style or size it lacks; NULL
// after one warning naming the element when the size is below 1 or the
// library builds nothing (no GL context current).
FNT_FONT_STRUCT* blockFont(const ELEMENT_STRUCT* element, const char* family, int style, int size);

// Stipples, fill patterns and handles of every element at any depth, after
// a whole definition is read.
void postLoad(ELEMENT_STRUCT* first);

// Logs the cursor's fault as one level-1 line of `function` naming the
// file, the offset and the reason (`revision` for a Revision fault) and
// returns the fault's result code.
int reportFault(const char* function, const char* name, const Cursor& in, long long revision = 0);

// Runs `read` on a cursor over the rest of the stream (file offsets as the
// stream counts them) and leaves the stream behind what it consumed; on a
// fault the stream stays where it was. 0, or the negative code (logged
// under `function`).
int readStream(const char* function, FILE* stream, const std::function<void(Cursor&)>& read);

} // namespace viewfile
