#pragma once
// Variables at byte offsets of a raw block: the shared-memory segment of an
// SHM source and the receive buffer of a UDP source. A variable's first
// parameter ("OFFSET") holds the decimal offset of its value from the
// block's start. Both directions stay inside the block: a variable whose
// offset text is no number, or whose value would reach past the block's
// end, is neither read nor written.
#include "sources/pxdDriver.h"

#include <stddef.h>
#include <stdint.h>

extern "C" {

// The variable's offset, or -1 when its OFFSET text is missing or no plain
// decimal number.
int64_t pxiVariableOffset(const VARIABLE_STRUCT* variable);

// Copies the variable's value out of / into the block by its type: 4 bytes
// for types 0, 6 and 7, 8 for 1, 8 and 9, 1 for 2 and 3, 2 for 4 and 5,
// each byte-swapped when `swap` is set; a text of at most 255 characters
// (on reading ended at the block's end and always terminated; on writing
// padded with NULs to offset + 255, or to the block's end when that comes
// first). Other types, a NULL block or value, or an offset outside the
// block change nothing. Return 0 when a value moved, else -1.
int pxiBlockGet(VARIABLE_STRUCT* variable, const uint8_t* block, size_t size, int swap);
int pxiBlockSet(const VARIABLE_STRUCT* variable, uint8_t* block, size_t size, int swap);

// The value type of a type code of a segment's variable table.
int pxiShmValueType(int32_t code);

// Rebuilds the source's variables from the table a segment carries: the
// entry count at byte 60, entries of 64 bytes from byte 64 (name up to
// byte 52, NUL-terminated or cut at 51 characters; type code at 52; value
// at 56). Only entries that lie wholly inside the block are read. Each
// becomes a variable with the OFFSET of its value. Returns the number of
// variables made, or -1 for a block too short to hold a table.
int pxiShmReadTable(DD_DATA_TYPE_STRUCT* source, const uint8_t* block, size_t size);

} // extern "C"
