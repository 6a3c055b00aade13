#pragma once
// The printf formats of text actions. A format comes from a view file, so
// it is checked before use: exactly one conversion, of a numeric kind for a
// number (d i u o x X, f F e E g G) or "s" for a text, with flags, widths
// and precisions of at most three digits and "%%"; nothing else (no length
// modifiers, no "*", no positional arguments, no "n"). The value is then
// passed as the conversion takes it, so no format can read an argument that
// was not passed.
#include <stddef.h>

extern "C" {

// The longest format the runtime prints with, in characters: what an
// action's 64-byte format field holds. A longer one fails the check.
enum { PX_FORMAT_MAX_LENGTH = 63 };

// What the single conversion of a checked format takes.
enum {
    PX_FORMAT_BAD = -1,      // not a format the runtime prints with
    PX_FORMAT_SIGNED = 0,    // d, i: an int
    PX_FORMAT_UNSIGNED = 1,  // u, o, x, X: an unsigned int
    PX_FORMAT_FLOATING = 2,  // f, F, e, E, g, G: a double
    PX_FORMAT_TEXT = 3       // s: a text
};

// Checks the format (at most `capacity` bytes, NUL within them, at most
// PX_FORMAT_MAX_LENGTH characters) for a value of the type (PX_VALUE_*: text types take only "s", numbers only the
// numeric kinds). Returns the conversion's PX_FORMAT_* and, when
// `conversionAt` is given, the offset of its letter; PX_FORMAT_BAD for
// anything else, a type above the text's included.
int pxiCheckFormat(const char* format, size_t capacity, int valueType, size_t* conversionAt);

// Prints y (a number) or `text` (a text's value, at most 255 characters
// read) with the format into `out`, in the C locale. A format that fails
// the check is replaced by "%g" ("%s" for a text). The argument follows the
// conversion: an integer conversion gets y truncated toward zero through
// the checked conversions and reduced to the type's width (8- and 16-bit
// types), the 64-bit types and the unsigned 32-bit one as a 64-bit
// integer; a floating conversion gets y as double (rounded to float for the
// float and 32-bit integer types). Returns 0 when the format was used, 1
// when it was replaced, -1 (nothing written) for a type that prints
// nothing or a NULL or empty buffer.
int pxiFormatValue(char* out, size_t size, const char* format, size_t capacity, int valueType, double y,
                   const char* text);

} // extern "C"
