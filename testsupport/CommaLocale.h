#pragma once
#include <string>

namespace testlocale {

// Switches the whole process (C and C++ locales) to German number formats,
// which print 0.5 as "0,5". The locale is compiled into `scratchDir` when the
// system has none installed. False when that is impossible.
bool useCommaLocale(const std::string& scratchDir);

} // namespace testlocale
