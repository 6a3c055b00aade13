#pragma once
// Conversions between texts, doubles and variable values that every driver
// and the exchange cycle share. Texts of view files (defaults, parameters,
// text values) are read in C form whatever the process's locale, and every
// double reaches an integer through the checked conversions here, so no
// value from a file or an expression can make a conversion undefined.
#include "sources/pxdDriver.h"

#include <stddef.h>
#include <stdint.h>

extern "C" {

// Stores the low bytes of `bits` in the width of the value type (the
// whole 8 bytes for the 64-bit types).
void pxiStoreBits(void* value, int type, uint64_t bits);

// strtod in the C locale.
double pxiTextToDouble(const char* text, char** end);
// vsnprintf in the C locale (a decimal point whatever the host's numeric
// locale), switched for the calling thread only. Returns vsnprintf's result.
int pxiFormatC(char* out, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Truncation toward zero; NaN gives 0, values beyond the type's range give
// its nearest end.
int32_t pxiDoubleToInt32(double value);
int64_t pxiDoubleToInt64(double value);
// Negative values wrap as their 64-bit two's complement (-1 gives all ones).
uint64_t pxiDoubleToUint64(double value);

// Stores r into a value buffer by the value type: float, double; types 2
// and 3 the low 8 bits of the 32-bit integer, 4 and 5 its low 16 bits, 6
// the 32-bit integer, 7 the low 32 bits of the 64-bit integer, 8 and 9 the
// 64-bit integers; a text with "%f" (C form, at most 255 characters).
// Returns 0, or -1 (nothing stored) for NULL or a code that is no value type.
int pxiStoreDouble(void* value, int type, double r);

// A value as double by its type; a text is read with strtod (C locale).
// 0 for NULL or a code that is no value type.
double pxiValueToDouble(const void* value, int type);

// Converts a text into a value buffer by the type: types 0 and 1 with
// strtod, integers with strtoll in `base` (0: decimal, "0x" hex or
// leading-zero octal; strtoull for type 9), stored in the type's width;
// a text copied with at most 255 characters. Reads at most `capacity`
// bytes of the text. Returns 0, or -1 (nothing stored) for NULL arguments
// or a code that is no value type.
int pxiTextToValue(void* value, int type, const char* text, size_t capacity, int base);

// Strict numbers of parameter texts that address memory or resources:
// blanks around, digits (decimal, or hexadecimal with or without "0x"), no
// sign, at most `max`. Return 0 with *out set, or -1 for anything else.
int pxiParseDecimal(const char* text, size_t capacity, uint64_t max, uint64_t* out);
int pxiParseHex(const char* text, size_t capacity, uint64_t max, uint64_t* out);

// The text of parameter slot `index` (of an array the runtime made), or
// NULL when there is no such slot or its text has no NUL within its size.
const char* pxiSlotText(const DD_PARAMETER_STRUCT* para, int index);
// The integer of slot `index`, or `fallback` when there is no such slot.
int32_t pxiSlotValue(const DD_PARAMETER_STRUCT* para, int index, int32_t fallback);
// Writes a text into slot `index` (cut to the slot's size). Returns 0, or
// -1 when there is no such slot.
int pxiSetSlotText(DD_PARAMETER_STRUCT* para, int index, const char* text);

} // extern "C"

#include <cstring>

// A number of type T in a value buffer, stored or read byte by byte (value
// buffers have no alignment to rely on).
template <class T>
void pxiPut(void* value, T number)
{
    std::memcpy(value, &number, sizeof number);
}

template <class T>
T pxiGet(const void* value)
{
    T number;
    std::memcpy(&number, value, sizeof number);
    return number;
}
