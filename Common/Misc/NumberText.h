#pragma once
#include <string>

namespace ZOLT {
namespace Misc {

// Numbers as text independently of the process locale. The C library's
// conversions follow LC_NUMERIC, which a GUI program takes from the user's
// environment: in a comma-decimal locale they would write "0,5" and read
// "0.5" as 0.

// The text printf's "%.*g" gives in the C locale ("inf", "nan" included).
std::string doubleText(double value, int significantDigits);

// strtod in the C locale: leading blanks skipped, conversion up to the first
// unfit character, 0.0 when there is no number.
double textDouble(const char* text);

} // namespace Misc
} // namespace ZOLT
