/*
 * Manages parameter slot arrays whose length sits in a hidden header before the first slot. It
 * also creates, deletes and places data sources in lists, and gives the width and copy of typed
 * values. Callers only see the slot pointer. pxiParameterCount, pxiGrowParameters and
 * pxiFreeParameters step back from it to the header, so they must receive a pointer these
 * functions returned. Each slot owns its text buffer. Growing moves the text pointers into the new
 * array rather than copying the texts.
 */
#include "sources/dataType.h"

#include "util/alloc.h"
#include "util/dlist.h"
#include "util/log.h"

#include <cstdlib>
#include <cstring>

namespace {

// The slot array sits behind a header that remembers its length.
struct ParameterBlock {
    int64_t count;
    DD_PARAMETER_STRUCT slots[1];
};

ParameterBlock* blockOf(DD_PARAMETER_STRUCT* para)
{
    // This undoes the offset of slots inside the header. It is valid only for slot 0 of a block
    // made here.
    return reinterpret_cast<ParameterBlock*>(reinterpret_cast<char*>(para) - offsetof(ParameterBlock, slots));
}

size_t blockBytes(int n)
{
    // The size is counted from the slots' offset, so the one-element array in the struct adds
    // nothing beyond the n slots.
    return offsetof(ParameterBlock, slots) + sizeof(DD_PARAMETER_STRUCT) * static_cast<size_t>(n);
}

bool makeTexts(DD_PARAMETER_STRUCT* slots, int from, int to)
{
    for (int i = from; i < to; ++i) {
        slots[i].value = 0;
        slots[i].text = static_cast<char*>(pxiAlloc(PX_PARAMETER_TEXT_BYTES));
        slots[i].size = PX_PARAMETER_TEXT_BYTES;
        if (!slots[i].text) {
            // When an allocation fails, the texts made in this call are freed, leaving only the
            // block for the caller to free.
            for (int k = from; k < i; ++k) {
                std::free(slots[k].text);
                slots[k].text = nullptr;
            }
            return false;
        }
    }
    return true;
}

void freeOptions(DD_OPTION_STRUCT* options, int count, bool choices)
{
    if (options && choices)
        for (int i = 0; i < count; ++i)
            std::free(options[i].choice);
    std::free(options);
}

} // namespace

extern "C" {

DD_PARAMETER_STRUCT* pxiCreateParameters(int n)
{
    // Zero or negative counts give no array, and pxiParameterCount reports 0 for that null
    // pointer.
    if (n <= 0)
        return nullptr;
    auto* block = static_cast<ParameterBlock*>(pxiAlloc(blockBytes(n)));
    if (!block)
        return nullptr;
    if (!makeTexts(block->slots, 0, n)) {
        std::free(block);
        return nullptr;
    }
    block->count = n;
    return block->slots;
}

int pxiParameterCount(const DD_PARAMETER_STRUCT* para)
{
    return para ? static_cast<int>(blockOf(const_cast<DD_PARAMETER_STRUCT*>(para))->count) : 0;
}

DD_PARAMETER_STRUCT* pxiGrowParameters(DD_PARAMETER_STRUCT* para, int n)
{
    if (!para)
        return pxiCreateParameters(n);
    const int old = pxiParameterCount(para);
    // The array never shrinks: an equal or smaller n returns it unchanged.
    if (n <= old)
        return para;
    auto* block = static_cast<ParameterBlock*>(pxiAlloc(blockBytes(n)));
    if (!block)
        return nullptr;
    if (!makeTexts(block->slots, old, n)) {
        std::free(block);
        return nullptr;
    }
    // Slot structs are copied with their text pointers, so the old texts now belong to the new
    // slots. Only the old header block is freed, not the texts.
    std::memcpy(block->slots, para, sizeof(DD_PARAMETER_STRUCT) * static_cast<size_t>(old));
    block->count = n;
    std::free(blockOf(para));
    return block->slots;
}

void pxiFreeParameters(DD_PARAMETER_STRUCT* para)
{
    if (!para)
        return;
    const int count = pxiParameterCount(para);
    for (int i = 0; i < count; ++i)
        std::free(para[i].text);
    std::free(blockOf(para));
}

DD_DATA_TYPE_STRUCT* createDataType(int n)
{
    auto* source = static_cast<DD_DATA_TYPE_STRUCT*>(pxiAlloc(sizeof(DD_DATA_TYPE_STRUCT)));
    // An n of 0 or less makes a source without parameters.
    if (source && n > 0) {
        source->para = pxiCreateParameters(n);
        // When the parameters fail, the source is freed too, so the caller gets either null or a
        // complete source.
        if (!source->para) {
            std::free(source);
            source = nullptr;
        }
    }
    if (!source)
        logMsg(PX_LOG_ERROR, "createDataType: out of memory\n");
    return source;
}

int delDataType(DD_DATA_TYPE_STRUCT** head, DD_DATA_TYPE_STRUCT* source, int freeChoices)
{
    if (!source)
        return 0;
    // The source is unlinked first. Its variables, parameters and both option arrays are then
    // released.
    pxlist::cut(source, head);
    pxlist::removeAll(&source->var, delVariable);
    pxiFreeParameters(source->para);
    freeOptions(source->paraOption, source->nPara, freeChoices != 0);
    freeOptions(source->varParaOption, source->nVarPara, freeChoices != 0);
    std::free(source);
    return 0;
}

void delDataTypeAll(DD_DATA_TYPE_STRUCT** head, int freeOptions)
{
    // Each call cuts the current head, so the loop ends when the list is empty. A null head does
    // nothing.
    while (head && *head)
        delDataType(head, *head, freeOptions);
}

int checkDataType(DD_DATA_TYPE_STRUCT* first, int type)
{
    for (DD_DATA_TYPE_STRUCT* source = first; source; source = source->next)
        if (source->type == type)
            return 1;
    return 0;
}

int appendDataType(DD_DATA_TYPE_STRUCT** head, DD_DATA_TYPE_STRUCT* source)
{
    return pxlist::append(head, source);
}

int PDataInsertBefore(DD_DATA_TYPE_STRUCT* source, DD_DATA_TYPE_STRUCT* reference, DD_DATA_TYPE_STRUCT** head)
{
    return pxlist::insertBefore(source, reference, head);
}

int PDataInsertAfter(DD_DATA_TYPE_STRUCT* source, DD_DATA_TYPE_STRUCT* reference, DD_DATA_TYPE_STRUCT** head)
{
    return pxlist::insertAfter(source, reference, head);
}

int pxValueWidth(int type)
{
    switch (type) {
    case PX_VALUE_INT8:
    case PX_VALUE_UINT8:
        return 1;
    case PX_VALUE_INT16:
    case PX_VALUE_UINT16:
        return 2;
    case PX_VALUE_FLOAT:
    case PX_VALUE_INT32:
    case PX_VALUE_UINT32:
        return 4;
    case PX_VALUE_DOUBLE:
    case PX_VALUE_INT64:
    case PX_VALUE_UINT64:
        return 8;
    case PX_VALUE_STRING:
        // A text's width is its whole buffer size. Unknown types give 0, which makes pxValueCopy
        // refuse them.
        return PX_VALUE_STRING_BYTES;
    default:
        return 0;
    }
}

int pxValueCopy(void* destination, const void* source, int type)
{
    const int width = pxValueWidth(type);
    if (!destination || !source || width == 0)
        return -1;
    if (type != PX_VALUE_STRING) {
        std::memcpy(destination, source, static_cast<size_t>(width));
        return 0;
    }
    auto* text = static_cast<char*>(destination);
    const size_t length = strnlen(static_cast<const char*>(source), PX_VALUE_STRING_BYTES - 1);
    // memmove allows source and destination to overlap. At most 255 characters are copied, then
    // the text is terminated and the buffer's last byte cleared.
    std::memmove(text, source, length);
    text[length] = '\0';
    text[PX_VALUE_STRING_BYTES - 1] = '\0';
    return 0;
}

} // extern "C"
