/*
 * Moves values between a raw byte block and the variables' own buffers, at the byte offset held in
 * each variable's first parameter, and rebuilds a source's variables from a table at the block's
 * start. Every access first goes through placeOf, which refuses a variable whose value would not
 * fit between its offset and the block's end. Numbers are copied byte by byte, reversed when the
 * caller asks for swapping. Texts are bounded both by the string size and by the block's end.
 * pxiShmReadTable writes each offset as decimal text so that pxiVariableOffset reads it back.
 */
#include "sources/blockValues.h"

#include "sources/dataType.h"
#include "sources/pxdFunctions.h"
#include "sources/valueConvert.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kTextWindow = PX_VALUE_STRING_BYTES; // 255 characters and a NUL

// The table: count at 60, entries of 64 bytes from 64.
constexpr size_t kCountAt = 60;
constexpr size_t kEntriesAt = 64;
constexpr size_t kEntryBytes = 64;
constexpr size_t kNameBytes = 52;
constexpr size_t kCodeAt = 52;
constexpr size_t kValueAt = 56;

// Bytes a number of the type takes in the block; 0 for texts and others.
size_t numberWidth(int type)
{
    // Texts get 0 here so the number path refuses them; types pxValueWidth does not know also give
    // 0 and are refused.
    return type == PX_VALUE_STRING ? 0 : static_cast<size_t>(pxValueWidth(type));
}

void copySwapped(uint8_t* to, const uint8_t* from, size_t width, bool swap)
{
    for (size_t i = 0; i < width; ++i)
        to[i] = from[swap ? width - 1 - i : i];
}

// The offset when `width` bytes from it lie inside the block, else -1.
int64_t placeOf(const VARIABLE_STRUCT* variable, size_t width, size_t size)
{
    const int64_t offset = pxiVariableOffset(variable);
    // The test is written as width > size - offset so that offset + width cannot overflow.
    // Example: with size 100 and offset 96, width 8 is refused (8 > 4), while width 4 fits
    // exactly.
    if (offset < 0 || static_cast<uint64_t>(offset) >= size || width > size - static_cast<size_t>(offset))
        return -1;
    return offset;
}

} // namespace

extern "C" {

int64_t pxiVariableOffset(const VARIABLE_STRUCT* variable)
{
    uint64_t offset = 0;
    // Slot 0 must parse as a decimal no larger than INT64_MAX, so the cast below cannot turn
    // negative.
    if (!variable || pxiParseDecimal(pxiSlotText(variable->para, 0), PX_VALUE_STRING_BYTES, INT64_MAX, &offset) != 0)
        return -1;
    return static_cast<int64_t>(offset);
}

int pxiBlockGet(VARIABLE_STRUCT* variable, const uint8_t* block, size_t size, int swap)
{
    if (!variable || !variable->value || !block)
        return -1;
    auto* value = static_cast<uint8_t*>(variable->value);
    if (variable->type == PX_VALUE_STRING) {
        // A width of 1 is passed because a text needs only its first byte inside the block.
        const int64_t offset = placeOf(variable, 1, size);
        if (offset < 0)
            return -1;
        const size_t room = size - static_cast<size_t>(offset);
        // At most 255 bytes are read, and never past the block. With 10 bytes left, a text without
        // a NUL is cut at 10 characters.
        const size_t length = strnlen(reinterpret_cast<const char*>(block + offset), room < kTextWindow - 1 ? room : kTextWindow - 1);
        std::memcpy(value, block + offset, length);
        value[length] = '\0';
        // The buffer's last byte is cleared as well, whatever length was copied.
        value[kTextWindow - 1] = '\0';
        return 0;
    }
    const size_t width = numberWidth(variable->type);
    const int64_t offset = width ? placeOf(variable, width, size) : -1;
    if (offset < 0)
        return -1;
    copySwapped(value, block + offset, width, swap != 0);
    return 0;
}

int pxiBlockSet(const VARIABLE_STRUCT* variable, uint8_t* block, size_t size, int swap)
{
    if (!variable || !variable->value || !block)
        return -1;
    const auto* value = static_cast<const uint8_t*>(variable->value);
    if (variable->type == PX_VALUE_STRING) {
        const int64_t offset = placeOf(variable, 1, size);
        if (offset < 0)
            return -1;
        const size_t room = size - static_cast<size_t>(offset);
        // The window is 256 bytes or whatever remains. With 10 bytes left, up to 9 characters and
        // at least one NUL are written.
        const size_t window = room < kTextWindow ? room : kTextWindow;
        const size_t length = strnlen(reinterpret_cast<const char*>(value), window - 1);
        std::memcpy(block + offset, value, length);
        // Padding clears the rest of the window, so an older, longer text leaves no tail behind in
        // the block.
        std::memset(block + offset + length, 0, window - length);
        return 0;
    }
    const size_t width = numberWidth(variable->type);
    const int64_t offset = width ? placeOf(variable, width, size) : -1;
    if (offset < 0)
        return -1;
    copySwapped(block + offset, value, width, swap != 0);
    return 0;
}

int pxiShmValueType(int32_t code)
{
    static const int kTypes[] = {
        PX_VALUE_INT32, PX_VALUE_INT32, PX_VALUE_FLOAT, PX_VALUE_INT64, PX_VALUE_UINT64, PX_VALUE_INT64,
        PX_VALUE_INT16, PX_VALUE_UINT16, PX_VALUE_INT16, PX_VALUE_INT8,  PX_VALUE_UINT8,  PX_VALUE_INT8,
        PX_VALUE_INT16, PX_VALUE_UINT16, PX_VALUE_INT16, PX_VALUE_INT8,  PX_VALUE_UINT8,  PX_VALUE_INT8,
        PX_VALUE_INT8,  PX_VALUE_UINT8,  PX_VALUE_INT8,  PX_VALUE_INT32, PX_VALUE_INT32, PX_VALUE_INT8,
        PX_VALUE_INT8,  PX_VALUE_INT8};
    if (code < 0 || code >= static_cast<int32_t>(sizeof kTypes / sizeof kTypes[0]))
        return PX_VALUE_FLOAT;
    return kTypes[code];
}

int pxiShmReadTable(DD_DATA_TYPE_STRUCT* source, const uint8_t* block, size_t size)
{
    // A block too short for the header is refused before anything is deleted.
    if (!source || !block || size < kEntriesAt)
        return -1;
    // The existing variables are dropped even when the table turns out empty.
    pxdDeleteAllVariables(source);
    int32_t count = 0;
    std::memcpy(&count, block + kCountAt, sizeof count);
    // Entries that would reach past the block are not there.
    const size_t fits = (size - kEntriesAt) / kEntryBytes;
    // The count is capped by what fits. Size 200 gives (200 - 64) / 64 = 2, so a count of 5 reads
    // 2 entries; a zero or negative count reads none.
    const size_t entries = count > 0 ? (static_cast<size_t>(count) < fits ? static_cast<size_t>(count) : fits) : 0;
    int made = 0;
    for (size_t k = 0; k < entries; ++k) {
        const uint8_t* entry = block + kEntriesAt + kEntryBytes * k;
        char name[kNameBytes];
        // At most 51 characters are taken, so a name filling all 52 bytes without a NUL still ends
        // in one.
        const size_t length = strnlen(reinterpret_cast<const char*>(entry), kNameBytes - 1);
        std::memcpy(name, entry, length);
        name[length] = '\0';
        int32_t code = 0;
        std::memcpy(&code, entry + kCodeAt, sizeof code);
        char offset[24];
        // The value's absolute offset: entry 1 gives 64 + 64 + 56 = 184.
        std::snprintf(offset, sizeof offset, "%zu", kEntriesAt + kEntryBytes * k + kValueAt);
        // Entries whose addition fails are skipped and not counted.
        if (pxdAddVariable(source, name, pxiShmValueType(code), offset) == 0)
            ++made;
    }
    return made;
}

} // extern "C"
