// The reader families of revisions 1.00 to 3.02: config blocks, element
// frames and data blocks of the older layouts, the family tables, and the
// per-revision entry points for editing hosts.
#include "files/oldRevisions.h"

#include "files/recordSizes.h"
#include "files/viewFile.h"

namespace viewfile {

namespace {

constexpr size_t kLegacyTextBytes = 128;
constexpr size_t kOldNameBytes = 64;
constexpr size_t kParameterBytes = 4 + kParameterTextBytes;
// Up to 2.01 a record without a type is its code and an action count.
constexpr size_t kSmallestOldRecord = 4 + 4;

void config7(Cursor& in, VIEW_HEADER_STRUCT& header)
{
    readViewRect(in, header);
}

// 1.07 to 1.10 carry five texts the runtime keeps but does not use.
void config107(Cursor& in, VIEW_HEADER_STRUCT& header)
{
    readViewRect(in, header);
    for (char(&text)[kLegacyTextBytes] : header.legacyText)
        in.field(text, kLegacyTextBytes);
}

void config301(Cursor& in, VIEW_HEADER_STRUCT& header)
{
    readViewRect(in, header);
    in.skip(kReservedConfigBytes);
}

// 1.00 stores no name: the element keeps the default one.
void names100(Cursor&, ELEMENT_STRUCT*) {}

// 1.01 to 2.01: a fixed name and no id (the default id stays).
void names101(Cursor& in, ELEMENT_STRUCT* element)
{
    char name[kOldNameBytes];
    in.field(element ? element->name : name, kOldNameBytes);
}

// Variables of 1.11 to 3.00 and of 3.01 (with a default value): q
// parameters of a value and a fixed 64-byte text.
void parameters(Cursor& in, VARIABLE_STRUCT& variable, int32_t q)
{
    for (int32_t k = 0; k < q && in.ok(); ++k) {
        DD_PARAMETER_STRUCT* slot = parameterSlot(in, variable.para, k, q);
        if (!slot)
            return;
        slot->value = in.i32();
        in.field(slot->text, kParameterTextBytes);
    }
}

void variableFields111(Cursor& in, VARIABLE_STRUCT& variable, int32_t q)
{
    parameters(in, variable, q);
}

void variableFields301(Cursor& in, VARIABLE_STRUCT& variable, int32_t q)
{
    in.field(variable.defaultValue, sizeof variable.defaultValue);
    parameters(in, variable, q);
}

void data111(Cursor& in, SourceTail& sources, int)
{
    readSources(in, sources, variableFields111, 4 + kOldNameBytes, kParameterBytes);
}

void data301(Cursor& in, SourceTail& sources, int)
{
    readSources(in, sources, variableFields301, 4 + kOldNameBytes + kFixedTextBytes, kParameterBytes);
}

// 3.02 has today's data block.
void data302(Cursor& in, SourceTail& sources, int revision)
{
    kFamily303.data(in, sources, revision);
}

} // namespace

// config, names, type blocks, actions, data block, names of records
// without a type, smallest record.
extern const Family kFamily100 = {config7,        names100,     readBlock,         actionsOf<100>,
                                  dataOldKinds,   false,        kSmallestOldRecord};
extern const Family kFamily101 = {config7,        names101,     readBlock,         actionsOf<101>,
                                  dataOldKinds,   false,        kSmallestOldRecord};
extern const Family kFamily102 = {config7,        names101,     readBlock,         actionsOf<102>,
                                  dataOldKinds,   false,        kSmallestOldRecord};
extern const Family kFamily107 = {config107,      names101,     readBlock,         actionsOf<107>,
                                  dataOldKinds,   false,        kSmallestOldRecord};
extern const Family kFamily111 = {config7,        names101,     readBlock,         actionsOf<111>,
                                  data111,        false,        kSmallestOldRecord};
extern const Family kFamily113 = {config7,        names101,     readBlock,         actionsOf<113>,
                                  data111,        false,        kSmallestOldRecord};
extern const Family kFamily201 = {config7,        names101,     readBlock,         actionsOf<201>,
                                  data111,        false,        kSmallestOldRecord};
extern const Family kFamily202 = {config7,        readNames,    readBlock,         actionsOf<202>,
                                  data111,        true,         kSmallestRecord};
extern const Family kFamily203 = {config7,        readNames,    readBlock,         actionsOf<203>,
                                  data111,        true,         kSmallestRecord};
extern const Family kFamily204 = {config7,        readNames,    readBlock,         actionsOf<204>,
                                  data111,        true,         kSmallestRecord};
extern const Family kFamily301 = {config301,      readNames,    readBlock,         actionsOf<301>,
                                  data301,        true,         kSmallestRecord};
extern const Family kFamily302 = {config301,      readNames,    readBlock,         actionsOf<302>,
                                  data302,        true,         kSmallestRecord};

} // namespace viewfile

using namespace viewfile;

// Per revision family: loadFile_<rev> (the stream behind the 38 header
// bytes), loadConfigFile_<rev>, actionLoad_<rev> and dataLoad_<rev>.
#define PX_OLD_READER(rev)                                                                                     \
    int loadFile_##rev(FILE* stream, ELEMENT_STRUCT** elements, DD_DATA_TYPE_STRUCT** sources,                  \
                       VIEW_HEADER_STRUCT* header, int revision)                                               \
    {                                                                                                          \
        return loadFamily("loadFile_" #rev, kFamily##rev, stream, elements, sources, header, revision);        \
    }                                                                                                          \
    int loadConfigFile_##rev(FILE* stream, VIEW_HEADER_STRUCT* header)                                         \
    {                                                                                                          \
        return loadFamilyConfig("loadConfigFile_" #rev, kFamily##rev, stream, header);                         \
    }                                                                                                          \
    PX_RECORD_READERS(rev)

extern "C" {

// 1.00 and 1.01 are one revision each: their readers take none.
int loadFile_100(FILE* stream, ELEMENT_STRUCT** elements, DD_DATA_TYPE_STRUCT** sources, VIEW_HEADER_STRUCT* header)
{
    return loadFamily("loadFile_100", kFamily100, stream, elements, sources, header, 100);
}

int loadFile_101(FILE* stream, ELEMENT_STRUCT** elements, DD_DATA_TYPE_STRUCT** sources, VIEW_HEADER_STRUCT* header)
{
    return loadFamily("loadFile_101", kFamily101, stream, elements, sources, header, 101);
}

PX_RECORD_READERS(100)
PX_RECORD_READERS(101)

PX_OLD_READER(102)
PX_OLD_READER(107)
PX_OLD_READER(111)
PX_OLD_READER(113)
PX_OLD_READER(201)
PX_OLD_READER(202)
PX_OLD_READER(203)
PX_OLD_READER(204)
PX_OLD_READER(301)
PX_OLD_READER(302)

} // extern "C"
