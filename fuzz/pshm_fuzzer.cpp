// Shared-memory segments over raw bytes: the variable table a segment
// carries and the offset reads and writes of its variables. Every variable
// the table makes lies inside the segment; no access reaches past its end
// (the sanitizers watch the heap copy the segment is read from); an offset
// read back after writing gives what was written.
#include "sources/blockValues.h"
#include "sources/builtinDrivers.h"
#include "sources/dataType.h"
#include "sources/pxdFunctions.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kMaxInput = 1 << 16;

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Reads, writes and reads again in both byte orders.
void exercise(VARIABLE_STRUCT* variable, std::vector<std::uint8_t>& block)
{
    const int width = pxValueWidth(variable->type);
    std::vector<std::uint8_t> value(width > 8 ? 256 : 8, 0x5A);
    variable->value = value.data();
    for (int swap = 0; swap < 2; ++swap) {
        const bool read = pxiBlockGet(variable, block.data(), block.size(), swap) == 0;
        const std::int64_t offset = pxiVariableOffset(variable);
        check(!read || (offset >= 0 && static_cast<std::size_t>(offset) < block.size()));
        if (read && variable->type == PX_VALUE_STRING)
            check(std::memchr(value.data(), 0, 256) != nullptr);
        const std::vector<std::uint8_t> written = value;
        if (pxiBlockSet(variable, block.data(), block.size(), swap) == 0 && variable->type != PX_VALUE_STRING) {
            check(read);
            std::fill(value.begin(), value.end(), 0);
            check(pxiBlockGet(variable, block.data(), block.size(), swap) == 0);
            check(std::memcmp(value.data(), written.data(), static_cast<std::size_t>(width)) == 0);
        }
    }
    variable->value = nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > kMaxInput)
        return 0;
    // An exact-size heap copy, so that a read past the end is caught.
    std::vector<std::uint8_t> block(data, data + size);
    DD_DATA_TYPE_STRUCT* source = createDataType(10);
    pxdShmVarInfo(source);
    const int made = pxiShmReadTable(source, block.data(), block.size());
    check(made >= -1);
    int count = 0;
    for (VARIABLE_STRUCT* variable = source->var; variable; variable = variable->next, ++count) {
        check(std::strlen(variable->name) <= 51);
        const std::int64_t offset = pxiVariableOffset(variable);
        check(offset >= 120 && static_cast<std::size_t>(offset) + 8 <= block.size());
    }
    check(made < 0 || count == made);

    // Variables of every type at offsets near the end and taken from the input.
    for (int type = 0; type <= 11; ++type) {
        const std::size_t offsets[] = {size, size > 0 ? size - 1 : 0, size > 4 ? size - 4 : 0, size / 2,
                                       size > 0 ? data[0] * 257u % (size + 16) : 0};
        for (const std::size_t offset : offsets) {
            char text[24];
            std::snprintf(text, sizeof text, "%zu", offset);
            pxdAddVariable(source, "probe", type, text);
        }
    }
    for (VARIABLE_STRUCT* variable = source->var; variable; variable = variable->next)
        exercise(variable, block);
    delDataType(nullptr, source, 1);
    return 0;
}
