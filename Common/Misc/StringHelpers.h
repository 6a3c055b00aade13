#pragma once
#include <string>

namespace ZOLT {
namespace Misc {

// A text is cut into parts at every character of the separator set; N hits
// give N + 1 parts. Indices count from 0, negative ones from the end.

// Number of separator hits in the text.
int StringCount(const std::string& text, const std::string& separators);

// Parts from..to joined with "." whatever the separators; to below from
// yields the single part from, from past the last part yields "".
std::string StringSection(const std::string& text, const std::string& separators, int from, int to);

} // namespace Misc
} // namespace ZOLT
