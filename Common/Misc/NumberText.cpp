#include "Misc/NumberText.h"

#include <charconv>
#include <clocale>
#include <cstdlib>

#include <locale.h>

namespace ZOLT {
namespace Misc {

std::string doubleText(double value, int significantDigits)
{
    // Wide enough for every precision this library asks for; a text that
    // does not fit comes back empty.
    char buffer[128];
    const std::to_chars_result r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, significantDigits);
    return r.ec == std::errc() ? std::string(buffer, r.ptr) : std::string();
}

double textDouble(const char* text)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtod_l(text, nullptr, cLocale);
}

} // namespace Misc
} // namespace ZOLT
