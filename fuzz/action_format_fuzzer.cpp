// Text action formats: the value type (first byte), the value (next 8
// bytes) and a format (the rest). An accepted format has exactly one
// conversion of the type's kind and prints, with the one argument passed,
// a terminated text; a refused one prints the default instead.
#include "actions/actionFormat.h"
#include "sources/pxdDriver.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Conversions counted on their own: every "%" that does not start "%%".
int conversions(const std::string& format)
{
    int n = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        if (i + 1 < format.size() && format[i + 1] == '%')
            ++i;
        else
            ++n;
    }
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 9 || size > 4096)
        return 0;
    const int type = data[0] % 12;
    double value = 0;
    std::memcpy(&value, data + 1, sizeof value);
    // Not terminated: the check must find the end within the capacity.
    const std::string format(reinterpret_cast<const char*>(data + 9), size - 9);
    const int kind = pxiCheckFormat(format.data(), format.size(), type, nullptr);
    const std::string terminated = format.c_str();
    const int again = pxiCheckFormat(terminated.c_str(), terminated.size() + 1, type, nullptr);
    check(kind == PX_FORMAT_BAD || format.size() > terminated.size());
    if (again != PX_FORMAT_BAD) {
        check(conversions(terminated) == 1);
        check((again == PX_FORMAT_TEXT) == (type == PX_VALUE_STRING));
    }
    char text[PX_VALUE_STRING_BYTES + 4];
    std::memset(text, 'q', sizeof text);
    const char* shown = "text value";
    char out[512];
    std::memset(out, 'z', sizeof out);
    const int result = pxiFormatValue(out, sizeof out, terminated.c_str(), terminated.size() + 1, type, value,
                                      type == PX_VALUE_STRING ? (data[1] & 1 ? shown : text) : nullptr);
    if (type > PX_VALUE_STRING) {
        check(result == -1);
        return 0;
    }
    check(result == (again == PX_FORMAT_BAD ? 1 : 0));
    check(std::memchr(out, '\0', sizeof out) != nullptr);
    return 0;
}
