/*
 * Checks a printf format taken from a view file against a value type, then prints a number or a
 * text through it. pxiCheckFormat scans for the single conversion, allowing flags and a width and
 * precision of up to three digits. It returns the conversion's kind and the offset of its letter.
 * pxiFormatValue calls the check and falls back to "%g" or "%s" when it fails. It copies the
 * format into a local buffer and passes an argument whose C type matches the conversion, inserting
 * "ll" before the letter for the wide value types.
 */
#include "actions/actionFormat.h"

#include "sources/pxdDriver.h"
#include "sources/valueConvert.h"

#include <cstdint>
#include <cstring>

namespace {

// Widths and precisions beyond this print nothing a 255-character text can show.
constexpr int kMaxDigits = 3;

bool isFlag(char c)
{
    return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Any letter not listed is PX_FORMAT_BAD, so a length modifier such as 'l', a '*', an 'n' or a 'p'
// reached after the flags and digits fails the check here.
int conversionKind(char c)
{
    switch (c) {
    case 'd':
    case 'i':
        return PX_FORMAT_SIGNED;
    case 'u':
    case 'o':
    case 'x':
    case 'X':
        return PX_FORMAT_UNSIGNED;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
        return PX_FORMAT_FLOATING;
    case 's':
        return PX_FORMAT_TEXT;
    default:
        return PX_FORMAT_BAD;
    }
}

// Skips a run of at most kMaxDigits digits; false for a longer one.
bool skipDigits(const char* format, size_t length, size_t& i)
{
    // Leaves i at the first non-digit; "%1234d" fails once the fourth digit is counted.
    int digits = 0;
    while (i < length && isDigit(format[i])) {
        if (++digits > kMaxDigits)
            return false;
        ++i;
    }
    return true;
}

// The integer an integer conversion prints, by the value type.
int64_t integerOf(int type, double y)
{
    // Truncates through pxiDoubleToInt32, then cuts to the type's width: 300 becomes 44 for
    // PX_VALUE_UINT8, and 200 becomes -56 for PX_VALUE_INT8.
    const int32_t truncated = pxiDoubleToInt32(y);
    switch (type) {
    case PX_VALUE_INT8:
        return static_cast<int8_t>(truncated);
    case PX_VALUE_UINT8:
        return static_cast<uint8_t>(truncated);
    case PX_VALUE_INT16:
        return static_cast<int16_t>(truncated);
    case PX_VALUE_UINT16:
        return static_cast<uint16_t>(truncated);
    default:
        return truncated;
    }
}

// These types can hold values outside int and unsigned int, so their integer conversions get a
// 64-bit argument.
bool isWide(int type)
{
    return type == PX_VALUE_UINT32 || type == PX_VALUE_INT64 || type == PX_VALUE_UINT64;
}

} // namespace

extern "C" {

int pxiCheckFormat(const char* format, size_t capacity, int valueType, size_t* conversionAt)
{
    if (!format || valueType < PX_VALUE_FLOAT || valueType > PX_VALUE_STRING)
        return PX_FORMAT_BAD;
    // A length equal to capacity means no NUL within the field, which is rejected like an overlong
    // format.
    const size_t length = strnlen(format, capacity);
    if (length == capacity || length > PX_FORMAT_MAX_LENGTH)
        return PX_FORMAT_BAD;
    int kind = PX_FORMAT_BAD;
    size_t at = 0;
    int conversions = 0;
    for (size_t i = 0; i < length; ++i) {
        if (format[i] != '%')
            continue;
        // Steps past the '%'; for "%%" the loop's own increment then steps past the second '%', so
        // a literal percent counts as no conversion.
        ++i;
        if (i < length && format[i] == '%')
            continue;
        while (i < length && isFlag(format[i]))
            ++i;
        if (!skipDigits(format, length, i))
            return PX_FORMAT_BAD;
        if (i < length && format[i] == '.') {
            ++i;
            if (!skipDigits(format, length, i))
                return PX_FORMAT_BAD;
        }
        // A '%' with nothing after its flags and digits, or a second conversion, fails;
        // conversions is only counted when a letter is present.
        if (i >= length || ++conversions > 1)
            return PX_FORMAT_BAD;
        kind = conversionKind(format[i]);
        at = i;
        if (kind == PX_FORMAT_BAD)
            return PX_FORMAT_BAD;
    }
    // A format with no conversion fails, and "s" must pair with a text type: "%s" for a float
    // fails, as does "%d" for a text.
    if (conversions != 1 || (kind == PX_FORMAT_TEXT) != (valueType == PX_VALUE_STRING))
        return PX_FORMAT_BAD;
    if (conversionAt)
        *conversionAt = at;
    return kind;
}

int pxiFormatValue(char* out, size_t size, const char* format, size_t capacity, int valueType, double y,
                   const char* text)
{
    if (!out || size == 0 || valueType < PX_VALUE_FLOAT || valueType > PX_VALUE_STRING)
        return -1;
    size_t at = 0;
    int kind = pxiCheckFormat(format, capacity, valueType, &at);
    // Room for a checked format, an inserted "ll" and the NUL.
    char used[PX_FORMAT_MAX_LENGTH + 3];
    // The length is only taken once the check passed, so a NUL is known to lie within capacity and
    // at most 63 characters before it.
    const size_t length = kind == PX_FORMAT_BAD ? 0 : strnlen(format, capacity);
    const bool replaced = kind == PX_FORMAT_BAD;
    if (replaced) {
        const bool isText = valueType == PX_VALUE_STRING;
        std::strcpy(used, isText ? "%s" : "%g");
        kind = isText ? PX_FORMAT_TEXT : PX_FORMAT_FLOATING;
    } else {
        // Copies the terminating NUL too.
        std::memcpy(used, format, length + 1);
    }

    switch (kind) {
    case PX_FORMAT_TEXT: {
        // Zero-filled and copied with one byte to spare, so the value stays terminated; a NULL
        // text prints as an empty string.
        char value[PX_VALUE_STRING_BYTES] = {};
        if (text)
            std::memcpy(value, text, strnlen(text, sizeof value - 1));
        pxiFormatC(out, size, used, value);
        break;
    }
    case PX_FORMAT_FLOATING: {
        const bool single = valueType == PX_VALUE_FLOAT || valueType == PX_VALUE_INT32;
        pxiFormatC(out, size, used, single ? static_cast<double>(static_cast<float>(y)) : y);
        break;
    }
    default:
        // Only a passed check reaches this branch, since the fallbacks are text or floating, so at
        // is the offset of a real conversion letter.
        if (isWide(valueType)) {
            // The conversion gets the 64-bit argument it then takes.
            std::memmove(used + at + 2, used + at, std::strlen(used + at) + 1);
            used[at] = used[at + 1] = 'l';
            const uint64_t bits = valueType == PX_VALUE_UINT64 ? pxiDoubleToUint64(y)
                                                               : static_cast<uint64_t>(pxiDoubleToInt64(y));
            if (kind == PX_FORMAT_SIGNED)
                pxiFormatC(out, size, used, static_cast<long long>(bits));
            else
                pxiFormatC(out, size, used, static_cast<unsigned long long>(bits));
        } else {
            // Narrow types fit in int, so d and i get an int and the others an unsigned int,
            // matching the unmodified conversions.
            const int64_t value = integerOf(valueType, y);
            if (kind == PX_FORMAT_SIGNED)
                pxiFormatC(out, size, used, static_cast<int>(value));
            else
                pxiFormatC(out, size, used, static_cast<unsigned int>(value));
        }
        break;
    }
    return replaced ? 1 : 0;
}

} // extern "C"
