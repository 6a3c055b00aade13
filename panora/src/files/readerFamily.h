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

namespace viewfile {

using ElementTail = pxlist::Tail<ELEMENT_STRUCT>;
using SourceTail = pxlist::Tail<DD_DATA_TYPE_STRUCT>;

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
    int32_t code = 0; // type code of the record being read (10 for an old vector text)
};

// The body sections up to the end of the input. False on a fault.
bool readBody(Load& load, ELEMENT_STRUCT** elements, DD_DATA_TYPE_STRUCT** sources);

// The revision families (files/revisions.cpp holds the dispatch table of
// every revision): 3.03 and 3.04 here, the older ones in files/oldRevisions.h.
extern const Family kFamily303;
// The type block of the element's code in the load's revision.
void readBlock(Load& load, ELEMENT_STRUCT* element);

// An action count and the actions in the layout of `revision`
// (files/actionRecords.cpp), and the same as a family's entry.
void readActions(Cursor& in, ACTION_STRUCT** head, int revision);
template <int Revision>
void actionsOf(Cursor& in, ACTION_STRUCT** head)
{
    readActions(in, head, Revision);
}

// Parts of the 3.03 layout that older families share.
// x, y, width, height and the background colour (7 float32).
void readViewRect(Cursor& in, VIEW_HEADER_STRUCT& header);
// text(n) name and id (element NULL: read past them).
void readNames(Cursor& in, ELEMENT_STRUCT* element);
// One variable's fields after its type and name, with q parameters.
using VariableFields = void (*)(Cursor& in, VARIABLE_STRUCT& variable, int32_t q);
// A data block of sources storing type id, p, q and p parameters, then
// their variables: type, name, and what `fields` reads; `smallestVariable`
// and `parameterBytes` are the least bytes of a variable before its
// parameters and of one parameter.
void readSources(Cursor& in, SourceTail& sources, VariableFields fields, size_t smallestVariable,
                 size_t parameterBytes);

// Every source and variable gets at least this many parameter slots:
// drivers (the automatic one reads four) may use slots beyond the stored
// count.
constexpr int32_t kMinimumSlots = 10;
// The slots to make for a record of `count` parameters before they arrive:
// at least kMinimumSlots, and over a stream without a known end no more
// than the cursor makes ahead.
int32_t slotsAhead(const Cursor& in, int32_t count);
// Slot `index` of a record of `count` parameters, the array grown towards
// max(count, kMinimumSlots) slots where it was made shorter; NULL after a
// Memory fault.
DD_PARAMETER_STRUCT* parameterSlot(Cursor& in, DD_PARAMETER_STRUCT*& para, int32_t index, int32_t count);

// The family that reads `revision`, or NULL when it has none (yet).
const Family* familyOf(int revision);
// The name of the reader of `revision` ("loadFile_204" for 300), whether
// built or not; NULL for a revision that never existed.
const char* readerName(int revision);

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
// file, the offset and the reason, and returns the fault's result code.
int reportFault(const char* function, const char* name, const Cursor& in);

// A family's per-revision entry points on a stream, logging under
// `function`: loadFile_ (the definition read as readDefinition does),
// loadConfigFile_ (the config block alone into the header), actionLoad_
// (an action count and the actions, appended) and dataLoad_ (one data
// block, its sources appended). Each reads its record from the stream as
// it comes, nothing ahead of it, and leaves the stream right behind it; on
// a fault, or memory running out, it adds nothing, leaves the header as it
// was, puts a stream that has a position back where it was (from a pipe
// what was read is gone) and returns a negative code. A stream without a
// known end may carry at most kStreamLimit bytes to one call.
int loadFamily(const char* function, const Family& family, FILE* stream, ELEMENT_STRUCT** elements,
               DD_DATA_TYPE_STRUCT** sources, VIEW_HEADER_STRUCT* header, int revision);
int loadFamilyConfig(const char* function, const Family& family, FILE* stream, VIEW_HEADER_STRUCT* header);
int loadFamilyActions(const char* function, const Family& family, FILE* stream, ACTION_STRUCT** actions);
int loadFamilyData(const char* function, const Family& family, FILE* stream, DD_DATA_TYPE_STRUCT** sources,
                   int revision);

} // namespace viewfile

// The entry points of an action list and a data block for the family of
// one revision (actionLoad_303, dataLoad_303, ...), defined where the
// family is.
#define PX_RECORD_READERS(rev)                                                                                 \
    int actionLoad_##rev(FILE* stream, ACTION_STRUCT** actions)                                                \
    {                                                                                                          \
        return viewfile::loadFamilyActions("actionLoad_" #rev, viewfile::kFamily##rev, stream, actions);       \
    }                                                                                                          \
    int dataLoad_##rev(FILE* stream, DD_DATA_TYPE_STRUCT** sources, int revision)                              \
    {                                                                                                          \
        return viewfile::loadFamilyData("dataLoad_" #rev, viewfile::kFamily##rev, stream, sources, revision);  \
    }
