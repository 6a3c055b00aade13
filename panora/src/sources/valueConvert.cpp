/*
 * Converts between the value types. Numbers are read from and written into raw value buffers of
 * each type's width. Texts are parsed and printed in the C locale whatever the process locale is.
 * Doubles are clamped into integer ranges instead of overflowing. Unsigned decimal and hex numbers
 * are parsed strictly over the whole text. The slot helpers touch a parameter descriptor only
 * after checking the index against pxiParameterCount and, for text, that it ends within its size.
 */
#include "sources/valueConvert.h"

#include "sources/dataType.h"

#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace {

// One C locale for the process, made on first use (thread-safe static).
locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

constexpr double kTwo31 = 2147483648.0;
constexpr double kTwo63 = 9223372036854775808.0;
constexpr double kTwo64 = 18446744073709551616.0;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

int digitValue(char c, int base)
{
    int digit = 99;
    if (c >= '0' && c <= '9')
        digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
        digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
        digit = c - 'A' + 10;
    // 99 stays for any other character and fails the digit < base test, as does 'a' in base 10.
    return digit < base ? digit : -1;
}

int parseUnsigned(const char* text, size_t capacity, uint64_t max, int base, uint64_t* out)
{
    if (!text || !out)
        return -1;
    const size_t length = strnlen(text, capacity);
    // A text with no NUL within capacity is refused rather than read further.
    if (length == capacity)
        return -1;
    size_t i = 0;
    while (i < length && isBlank(text[i]))
        ++i;
    // The prefix is skipped only when a character follows it, so " 0x1F " gives 31, while "0"
    // alone still parses as 0.
    if (base == 16 && i + 1 < length && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X'))
        i += 2;
    uint64_t number = 0;
    size_t digits = 0;
    for (int d; i < length && (d = digitValue(text[i], base)) >= 0; ++i, ++digits) {
        // Refuses before overflowing max. With max 65535 in base 10, number 6553 and digit 6 give
        // (65535 - 6) / 10 = 6552 < 6553, so 65536 fails, while digit 5 passes.
        if (number > (max - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base))
            return -1;
        number = number * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    }
    while (i < length && isBlank(text[i]))
        ++i;
    // Needs at least one digit and nothing but blanks after it, so "12ab" fails.
    if (digits == 0 || i != length)
        return -1;
    *out = number;
    return 0;
}

} // namespace

extern "C" {

void pxiStoreBits(void* value, int type, uint64_t bits)
{
    // Keeps the low bytes of bits: 0x1234 stored into a 1-byte type keeps 0x34.
    switch (pxValueWidth(type)) {
    case 1:
        pxiPut(value, static_cast<uint8_t>(bits));
        break;
    case 2:
        pxiPut(value, static_cast<uint16_t>(bits));
        break;
    case 4:
        pxiPut(value, static_cast<uint32_t>(bits));
        break;
    default:
        pxiPut(value, bits);
        break;
    }
}

double pxiTextToDouble(const char* text, char** end)
{
    return strtod_l(text, end, cLocale());
}

int pxiFormatC(char* out, size_t size, const char* format, ...)
{
    // uselocale switches only the calling thread's locale and restores it afterwards, so the
    // decimal point printed is always '.'.
    const locale_t previous = uselocale(cLocale());
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vsnprintf(out, size, format, arguments);
    va_end(arguments);
    uselocale(previous);
    return written;
}

int32_t pxiDoubleToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    // NaN gives 0, 3e9 gives INT32_MAX, and 2.9 truncates to 2.
    if (value >= kTwo31)
        return INT32_MAX;
    if (value <= -kTwo31 - 1.0)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

int64_t pxiDoubleToInt64(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= kTwo63)
        return INT64_MAX;
    if (value < -kTwo63)
        return INT64_MIN;
    return static_cast<int64_t>(value);
}

uint64_t pxiDoubleToUint64(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= kTwo64)
        return UINT64_MAX;
    // Values from 2^63 up are cast directly, since pxiDoubleToInt64 would clamp them to INT64_MAX.
    if (value >= kTwo63)
        return static_cast<uint64_t>(value);
    return static_cast<uint64_t>(pxiDoubleToInt64(value));
}

int pxiStoreDouble(void* value, int type, double r)
{
    if (!value)
        return -1;
    switch (type) {
    case PX_VALUE_FLOAT:
        pxiPut(value, static_cast<float>(r));
        return 0;
    case PX_VALUE_DOUBLE:
        pxiPut(value, r);
        return 0;
    case PX_VALUE_INT8:
    case PX_VALUE_UINT8:
    case PX_VALUE_INT16:
    case PX_VALUE_UINT16:
    case PX_VALUE_INT32:
        // Narrow types keep the low bytes of the int32 result: 300.0 into a 1-byte type stores 300
        // & 0xFF = 44.
        pxiStoreBits(value, type, static_cast<uint32_t>(pxiDoubleToInt32(r)));
        return 0;
    case PX_VALUE_UINT32:
    case PX_VALUE_INT64:
        // Going through int64 lets UINT32 hold 4000000000 exactly before the low 4 bytes are kept.
        pxiStoreBits(value, type, static_cast<uint64_t>(pxiDoubleToInt64(r)));
        return 0;
    case PX_VALUE_UINT64:
        pxiPut(value, pxiDoubleToUint64(r));
        return 0;
    case PX_VALUE_STRING:
        // %f prints six decimals, so 1.5 becomes 1.500000.
        pxiFormatC(static_cast<char*>(value), PX_VALUE_STRING_BYTES, "%f", r);
        return 0;
    default:
        return -1;
    }
}

double pxiValueToDouble(const void* value, int type)
{
    if (!value)
        return 0.0;
    switch (type) {
    case PX_VALUE_FLOAT:
        return pxiGet<float>(value);
    case PX_VALUE_DOUBLE:
        return pxiGet<double>(value);
    case PX_VALUE_INT8:
        return pxiGet<int8_t>(value);
    case PX_VALUE_UINT8:
        return pxiGet<uint8_t>(value);
    case PX_VALUE_INT16:
        return pxiGet<int16_t>(value);
    case PX_VALUE_UINT16:
        return pxiGet<uint16_t>(value);
    case PX_VALUE_INT32:
        return pxiGet<int32_t>(value);
    case PX_VALUE_UINT32:
        return pxiGet<uint32_t>(value);
    case PX_VALUE_INT64:
        return static_cast<double>(pxiGet<int64_t>(value));
    case PX_VALUE_UINT64:
        return static_cast<double>(pxiGet<uint64_t>(value));
    case PX_VALUE_STRING: {
        char text[PX_VALUE_STRING_BYTES];
        pxValueCopy(text, value, PX_VALUE_STRING);
        return pxiTextToDouble(text, nullptr);
    }
    default:
        return 0.0;
    }
}

int pxiTextToValue(void* value, int type, const char* text, size_t capacity, int base)
{
    if (!value || !text || pxValueWidth(type) == 0)
        return -1;
    char copy[PX_VALUE_STRING_BYTES];
    // Copies at most capacity characters and never more than the local buffer holds, so an
    // unterminated input is not read past capacity.
    const size_t length = strnlen(text, capacity < sizeof copy - 1 ? capacity : sizeof copy - 1);
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    switch (type) {
    case PX_VALUE_FLOAT:
        pxiPut(value, static_cast<float>(pxiTextToDouble(copy, nullptr)));
        break;
    case PX_VALUE_DOUBLE:
        pxiPut(value, pxiTextToDouble(copy, nullptr));
        break;
    case PX_VALUE_UINT64:
        // strtoull keeps values above INT64_MAX; the other integer types use strtoll and keep the
        // low bytes, and a text with no number stores 0.
        pxiPut(value, static_cast<uint64_t>(std::strtoull(copy, nullptr, base)));
        break;
    case PX_VALUE_STRING:
        pxValueCopy(value, copy, PX_VALUE_STRING);
        break;
    default:
        pxiStoreBits(value, type, static_cast<uint64_t>(std::strtoll(copy, nullptr, base)));
        break;
    }
    return 0;
}

int pxiParseDecimal(const char* text, size_t capacity, uint64_t max, uint64_t* out)
{
    return parseUnsigned(text, capacity, max, 10, out);
}

int pxiParseHex(const char* text, size_t capacity, uint64_t max, uint64_t* out)
{
    return parseUnsigned(text, capacity, max, 16, out);
}

const char* pxiSlotText(const DD_PARAMETER_STRUCT* para, int index)
{
    if (!para || index < 0 || index >= pxiParameterCount(para))
        return nullptr;
    const DD_PARAMETER_STRUCT& slot = para[index];
    // A text must end within its slot's size to be returned.
    if (!slot.text || slot.size <= 0 || strnlen(slot.text, static_cast<size_t>(slot.size)) == static_cast<size_t>(slot.size))
        return nullptr;
    return slot.text;
}

int32_t pxiSlotValue(const DD_PARAMETER_STRUCT* para, int index, int32_t fallback)
{
    return para && index >= 0 && index < pxiParameterCount(para) ? para[index].value : fallback;
}

int pxiSetSlotText(DD_PARAMETER_STRUCT* para, int index, const char* text)
{
    if (!para || index < 0 || index >= pxiParameterCount(para) || !para[index].text || para[index].size <= 0)
        return -1;
    // snprintf cuts the text to size - 1 characters, and a NULL text empties the slot.
    std::snprintf(para[index].text, static_cast<size_t>(para[index].size), "%s", text ? text : "");
    return 0;
}

} // extern "C"
