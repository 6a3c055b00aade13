// The data block of revisions 1.00 to 1.10: fixed source kinds with eight
// numbers and a text, turned into source records of today's drivers with
// their parameters and those of their variables.
#include "files/oldRevisions.h"

#include "sources/dataType.h"
#include "sources/valueConvert.h"
#include "util/log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace viewfile {

namespace {

// The text of an old kind record is a fixed 128-byte field; with the kind, the numbers and the
// variable count it sets the smallest record that dataOldKinds checks counts against.
constexpr size_t kKindText = 128;
constexpr size_t kVariableName = 64;

// The old kinds; 8 and above (and negative ones) name nothing.
enum Kind { SHARED_MEMORY, UDP, KIND_2, KIND_3, CONSTANT, AUTOMATIC, KIND_6, INTERNAL, NONE };

// Old automatic signal code to the index of today's TYPE choice.
constexpr int kAutoTypes[] = {0, 1, 4, 5, 6, 7, 10, 11, 2, 3, 8, 9};

// One old kind record as read. P is indexed from 1 so that P[k] holds old number k and P[0] stays
// unused. Revisions before 1.02 store seven numbers, so P[8] keeps the zero from the value
// initialisation in dataOldKinds.
struct Fields {
    int32_t kind;
    int32_t P[9]; // P[1] to P[8]
    char T[kKindText];
};

// Today's record of an old kind in a revision.
struct Shape {
    // type is today's source type id, p the count of source parameters and q the count of
    // parameters of each of its variables.
    int32_t type, p, q;
};

Shape shapeOf(int32_t kind, bool from107)
{
    switch (kind) {
    case SHARED_MEMORY:
        return {3, 4, 1};
    case UDP:
        return {4, 3, 1};
    case KIND_2:
        return {from107 ? 51 : 50, 5, from107 ? 2 : 1};
    case KIND_3:
        return {from107 ? 54 : 51, 3, from107 ? 2 : 1};
    case CONSTANT:
        return {2, 0, 1};
    case AUTOMATIC:
        return {1, 0, 2};
    case KIND_6:
        return {52, from107 ? 2 : 3, from107 ? 2 : 1};
    case INTERNAL:
        return {5, 0, 0};
    default:
        return {0, 0, 0};
    }
}

// Formats a 32-bit value in C form into a 32-byte buffer and stores it as the text of slot
// `index`; callers' int32 values are promoted to long long for the %lld and %llx formats.
void setText(DD_PARAMETER_STRUCT* para, int index, const char* format, long long value)
{
    char text[32];
    pxiFormatC(text, sizeof text, format, value);
    pxiSetSlotText(para, index, text);
}

// P3 is a big-endian flag; the drivers ask for little-endian data.
int32_t littleEndian(const Fields& f)
{
    return f.P[3] == 0 ? 1 : 0;
}

// Fills the source slots each driver reads from the old numbers. The highest slot written is 4,
// within the kMinimumSlots the record was made with. CONSTANT, AUTOMATIC, INTERNAL and NONE get no
// source parameters here.
void setSourceParameters(DD_PARAMETER_STRUCT* para, const Fields& f, bool from107)
{
    switch (f.kind) {
    case SHARED_MEMORY:
        // The cast keeps a negative stored word as its 32-bit pattern instead of sign-extending
        // it, so -1 is written as 0xffffffff rather than sixteen hex digits.
        setText(para, 0, "0x%llx", static_cast<uint32_t>(f.P[1]));
        para[1].value = littleEndian(f);
        para[2].value = from107 ? f.P[8] : 0;
        break;
    case UDP:
        setText(para, 0, "%lld", f.P[7]);
        setText(para, 1, "%lld", f.P[2]);
        para[2].value = littleEndian(f);
        break;
    case KIND_2:
        pxiSetSlotText(para, 0, f.T);
        para[1].value = f.P[4];
        para[2].value = f.P[5];
        para[3].value = f.P[6];
        para[4].value = littleEndian(f);
        break;
    case KIND_3:
        pxiSetSlotText(para, 0, f.T);
        para[1].value = f.P[4];
        para[2].value = littleEndian(f);
        break;
    case KIND_6:
        pxiSetSlotText(para, 0, f.T);
        // From 1.07 on this kind's shape has p = 2, so P4 is no longer carried over and the endian
        // flag moves to slot 1.
        if (from107) {
            para[1].value = littleEndian(f);
        } else {
            para[1].value = f.P[4];
            para[2].value = littleEndian(f);
        }
        break;
    default:
        break;
    }
}

// X is read in every revision; Y, Z and W exist only from 1.01 on and keep these zeros for 1.00.
struct OldVariable {
    int32_t X = 0;
    float Y = 0.0f;
    int32_t Z = 0, W = 0;
};

// Maps an old code through kAutoTypes; for example, code 8 gives index 2. A negative code or one
// of 12 or above logs a warning and yields index 0.
int32_t autoType(int32_t code, const VARIABLE_STRUCT& variable)
{
    if (code >= 0 && code < static_cast<int32_t>(std::size(kAutoTypes)))
        return kAutoTypes[code];
    logMsg(PX_LOG_WARNING, "loadFile: automatic signal %d of variable %s unknown, SIN taken\n", code, variable.name);
    return 0;
}

// Every slot is cleared first, so any slot the switch below does not set reads as value 0 with
// empty text.
void setVariableParameters(VARIABLE_STRUCT& variable, int32_t kind, const Shape& shape, const OldVariable& v,
                           int revision)
{
    DD_PARAMETER_STRUCT* para = variable.para;
    for (int k = 0; k < pxiParameterCount(para); ++k) {
        para[k].value = 0;
        para[k].text[0] = '\0';
    }
    switch (kind) {
    case SHARED_MEMORY:
    case UDP:
        setText(para, 0, "%lld", v.X);
        break;
    case KIND_2:
    case KIND_3:
    case KIND_6:
        setText(para, 0, "%lld", v.X);
        // Only the 1.07 shapes have a second variable parameter, and it is set to 1.
        if (shape.q == 2)
            para[1].value = 1;
        break;
    case CONSTANT: {
        // Read back by the constant source: C form, whatever the locale.
        char text[64];
        // Revision 1.00 stores no float, so its constants all start at 0.
        pxiFormatC(text, sizeof text, "%f", revision == 100 ? 0.0 : double(v.Y));
        pxiSetSlotText(para, 0, text);
        break;
    }
    case AUTOMATIC:
        // Revision 1.00 stores no signal code or frequency, so both slots stay cleared.
        if (revision == 100)
            break;
        para[0].value = autoType(v.Z, variable);
        // 1.02 to 1.07 counted the frequencies from 0.1 Hz.
        para[1].value = revision >= 102 && revision <= 107 ? v.W + 3 : v.W;
        break;
    default:
        break;
    }
}

// A variable record is a type, a 64-byte name and X: 72 bytes in 1.00 and 84 from 1.01, when three
// more words follow. The count is checked against that size before anything is made.
void readVariables(Cursor& in, DD_DATA_TYPE_STRUCT& source, int32_t kind, const Shape& shape, int revision)
{
    const size_t bytes = 4 + kVariableName + 4 + (revision >= 101 ? 12 : 0);
    const int32_t count = in.count(bytes);
    pxlist::Tail<VARIABLE_STRUCT> list(&source.var);
    for (int32_t i = 0; i < count && in.ok(); ++i) {
        // At least kMinimumSlots slots are made even when q is 0 or 1, because drivers may read
        // beyond the stored count.
        VARIABLE_STRUCT* variable = createVariable(std::max(shape.q, kMinimumSlots));
        if (!variable) {
            in.fail(Fault::Memory);
            return;
        }
        // The variable is appended before its fields are read, so it belongs to the source's list
        // even when the read fails partway.
        list.append(variable);
        variable->nPara = shape.q;
        variable->type = in.i32();
        in.field(variable->name, kVariableName);
        OldVariable v;
        v.X = in.i32();
        if (revision >= 101) {
            v.Y = in.f32();
            v.Z = in.i32();
            v.W = in.i32();
        }
        // Parameters are derived only from a variable whose fields were all read.
        if (in.ok())
            setVariableParameters(*variable, kind, shape, v, revision);
    }
}

} // namespace

// Eight numbers are stored from 1.02 on and seven before. That makes a smallest record of 4 + 32 +
// 128 + 4 = 168 bytes, or 164 for seven numbers.
void dataOldKinds(Cursor& in, SourceTail& sources, int revision)
{
    const int numbers = revision >= 102 ? 8 : 7;
    const size_t smallest = 4 + 4 * static_cast<size_t>(numbers) + kKindText + 4;
    const int32_t count = in.count(smallest);
    const bool from107 = revision >= 107;
    for (int32_t i = 0; i < count && in.ok(); ++i) {
        // The record's start offset is kept so that a memory fault is reported at the record
        // rather than after its fields.
        const size_t at = in.offset();
        Fields f{};
        f.kind = in.i32();
        for (int k = 1; k <= numbers; ++k)
            f.P[k] = in.i32();
        in.field(f.T, kKindText);
        if (!in.ok())
            return;
        // Any kind outside 0 to 7 becomes NONE, whose shape is all zeros.
        if (f.kind < SHARED_MEMORY || f.kind > INTERNAL)
            f.kind = NONE;
        const Shape shape = shapeOf(f.kind, from107);
        DD_DATA_TYPE_STRUCT* source = createDataType(kMinimumSlots);
        if (!source) {
            in.fail(Fault::Memory, at);
            return;
        }
        // The source joins the list before its parameters and variables are read, so anything read
        // after it is owned by the list.
        sources.append(source);
        source->type = shape.type;
        source->nPara = shape.p;
        source->nVarPara = shape.q;
        setSourceParameters(source->para, f, from107);
        readVariables(in, *source, f.kind, shape, revision);
    }
}

} // namespace viewfile
