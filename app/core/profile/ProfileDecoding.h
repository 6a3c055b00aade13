#pragma once
// Building blocks of the value decoder, shared by loading (position checks)
// and decoding. Internal to the profile library.
#include <cstdint>
#include <limits>

namespace QARN {
namespace decoding {

// The stored bytes of a record that a parameter's start byte may address.
constexpr int kStoredBytes = 28;

// How the value of a CANaerospace type code is read.
enum class Rule { None, Float, Long, ULong, BLong, Short, UShort, BShort, Char, UChar };

constexpr Rule ruleOf(int code)
{
    switch (code) {
    case 2: return Rule::Float;
    case 3: return Rule::Long;
    case 4: return Rule::ULong;
    case 5: return Rule::BLong;
    case 6: case 12: return Rule::Short;
    case 7: case 13: return Rule::UShort;
    case 8: return Rule::BShort;
    case 9: case 15: case 18: case 26: return Rule::Char;
    case 10: case 16: case 19: case 27: return Rule::UChar;
    default: return Rule::None;
    }
}

// Bytes read for a rule; 0 for types without a rule.
constexpr int valueWidth(Rule rule)
{
    switch (rule) {
    case Rule::Float: case Rule::Long: case Rule::ULong: case Rule::BLong: return 4;
    case Rule::Short: case Rule::UShort: case Rule::BShort: return 2;
    case Rule::Char: case Rule::UChar: return 1;
    case Rule::None: break;
    }
    return 0;
}

constexpr bool insideRecord(int32_t startByte, int width)
{
    return startByte >= 0 && width >= 0 && startByte <= kStoredBytes - width;
}

// The raw value shifted right by the start bit, of which the low
// (end - start + 1) bits remain; a width of rawBits or more keeps them all.
// A start bit outside the raw value or a negative width give 0.
constexpr uint32_t bitField(uint32_t raw, int32_t startBit, int32_t endBit, int rawBits)
{
    if (startBit < 0 || startBit >= rawBits)
        return 0;
    const int64_t width = static_cast<int64_t>(endBit) - startBit + 1;
    if (width <= 0)
        return 0;
    const uint32_t shifted = raw >> startBit;
    if (width >= rawBits)
        return shifted;
    return shifted & ((uint32_t(1) << width) - 1u);
}

// A scaled value truncated toward zero and stored into a field of type T,
// wrapping as that field would. Not-a-number gives 0; values beyond the
// 64-bit range saturate there before wrapping.
template <typename T>
T narrow(double value)
{
    if (!(value == value))
        return 0;
    int64_t whole;
    if (value >= 9223372036854775807.0)
        whole = std::numeric_limits<int64_t>::max();
    else if (value <= -9223372036854775808.0)
        whole = std::numeric_limits<int64_t>::min();
    else
        whole = static_cast<int64_t>(value);
    return static_cast<T>(static_cast<uint64_t>(whole));
}

} // namespace decoding
} // namespace QARN
