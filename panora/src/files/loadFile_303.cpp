// The reader family of revisions 3.03 and 3.04: config block with reserved
// words, text(n) name and id, the type blocks of 3.02, today's action
// record, and the data block with default values and length-prefixed
// variable parameters; and the parts of it that older families share.
#include "files/viewFile.h"

#include "actions/action.h"
#include "files/readerFamily.h"
#include "files/recordSizes.h"
#include "sources/dataType.h"
#include "util/alloc.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace viewfile {

namespace {

void config303(Cursor& in, VIEW_HEADER_STRUCT& header)
{
    readViewRect(in, header);
    in.skip(kReservedConfigBytes);
}

// Room a variable parameter's buffer gets beyond the stored length.
constexpr int32_t kParameterSlack = 12;

// A variable parameter: value, length L and L bytes. A slot of L bytes or
// fewer is enlarged to L + 12, so the writer's whole-buffer copy comes back
// 12 bytes larger each time round. The text is taken before the slot grows:
// over a stream L is only a claim until its bytes have arrived.
void readVariableParameter(Cursor& in, DD_PARAMETER_STRUCT& slot)
{
    slot.value = in.i32();
    const size_t at = in.offset();
    const int32_t length = in.i32();
    if (!in.ok())
        return;
    if (length < 1 || static_cast<size_t>(length) > in.left() || length > INT32_MAX - kParameterSlack) {
        in.fail(Fault::TextLength, at);
        return;
    }
    const uint8_t* text = in.take(static_cast<size_t>(length));
    if (!text)
        return;
    if (slot.size <= length) {
        auto* grown = static_cast<char*>(pxiAlloc(static_cast<size_t>(length + kParameterSlack)));
        if (!grown) {
            in.fail(Fault::Memory, at);
            return;
        }
        std::free(slot.text);
        slot.text = grown;
        slot.size = length + kParameterSlack;
    }
    std::memcpy(slot.text, text, static_cast<size_t>(length));
    slot.text[length - 1] = '\0';
}

void variableFields303(Cursor& in, VARIABLE_STRUCT& variable, int32_t q)
{
    in.field(variable.defaultValue, sizeof variable.defaultValue);
    for (int32_t k = 0; k < q && in.ok(); ++k) {
        DD_PARAMETER_STRUCT* slot = parameterSlot(in, variable.para, k, q);
        if (!slot)
            return;
        readVariableParameter(in, *slot);
    }
}

void data303(Cursor& in, SourceTail& sources, int)
{
    readSources(in, sources, variableFields303, kSmallestVariable, kSmallestVariableParameter);
}

void readVariables(Cursor& in, DD_DATA_TYPE_STRUCT& source, int32_t q, VariableFields fields,
                   size_t smallestVariable, size_t parameterBytes)
{
    const int32_t count = in.count(smallestVariable + parameterBytes * static_cast<size_t>(q));
    pxlist::Tail<VARIABLE_STRUCT> list(&source.var);
    for (int32_t i = 0; i < count && in.ok(); ++i) {
        VARIABLE_STRUCT* variable = createVariable(slotsAhead(in, q));
        if (!variable) {
            in.fail(Fault::Memory);
            return;
        }
        list.append(variable);
        variable->nPara = q;
        variable->type = in.i32();
        in.field(variable->name, sizeof variable->name);
        fields(in, *variable, q);
    }
}

} // namespace

void readViewRect(Cursor& in, VIEW_HEADER_STRUCT& header)
{
    header.x = in.f32();
    header.y = in.f32();
    header.width = in.f32();
    header.height = in.f32();
    header.r = in.f32();
    header.g = in.f32();
    header.b = in.f32();
}

void readNames(Cursor& in, ELEMENT_STRUCT* element)
{
    char name[kNameBytes];
    char id[kIdBytes];
    in.text(element ? element->name : name, kNameBytes);
    in.text(element ? element->id : id, kIdBytes);
}

void readSources(Cursor& in, SourceTail& sources, VariableFields fields, size_t smallestVariable,
                 size_t parameterBytes)
{
    const int32_t count = in.count(kSmallestSource);
    for (int32_t i = 0; i < count && in.ok(); ++i) {
        const size_t at = in.offset();
        const int32_t type = in.i32();
        const int32_t p = in.count(kSourceParameterBytes);
        const int32_t q = std::max(in.i32(), 0);
        if (!in.ok())
            return;
        DD_DATA_TYPE_STRUCT* source = createDataType(slotsAhead(in, p));
        if (!source) {
            in.fail(Fault::Memory, at);
            return;
        }
        sources.append(source);
        source->type = type;
        source->nPara = p;
        source->nVarPara = q;
        for (int32_t k = 0; k < p && in.ok(); ++k) {
            DD_PARAMETER_STRUCT* slot = parameterSlot(in, source->para, k, p);
            if (!slot)
                return;
            slot->value = in.i32();
            in.field(slot->text, kParameterTextBytes);
        }
        readVariables(in, *source, q, fields, smallestVariable, parameterBytes);
    }
}

int32_t slotsAhead(const Cursor& in, int32_t count)
{
    return in.ahead(std::max(count, kMinimumSlots));
}

DD_PARAMETER_STRUCT* parameterSlot(Cursor& in, DD_PARAMETER_STRUCT*& para, int32_t index, int32_t count)
{
    const int32_t made = pxiParameterCount(para);
    if (index < made)
        return &para[index];
    // Doubled as parameters arrive, up to the record's own number of slots,
    // so the array ends as large as one made at once.
    const int32_t slots = std::max(count, kMinimumSlots);
    DD_PARAMETER_STRUCT* grown = pxiGrowParameters(para, std::min(slots, std::max(index + 1, 2 * made)));
    if (!grown) {
        in.fail(Fault::Memory);
        return nullptr;
    }
    para = grown;
    return &para[index];
}

extern const Family kFamily303 = {config303, readNames, readBlock, actionsOf<303>, data303, true, kSmallestRecord};

} // namespace viewfile

using namespace viewfile;

extern "C" {

int loadFile_303(FILE* stream, ELEMENT_STRUCT** elements, DD_DATA_TYPE_STRUCT** sources, VIEW_HEADER_STRUCT* header,
                 int revision)
{
    return loadFamily("loadFile_303", kFamily303, stream, elements, sources, header, revision);
}

int loadConfigFile_303(FILE* stream, VIEW_HEADER_STRUCT* header)
{
    return loadFamilyConfig("loadConfigFile_303", kFamily303, stream, header);
}

PX_RECORD_READERS(303)

} // extern "C"
