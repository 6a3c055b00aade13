#pragma once
#include <QString>
#include <string>

namespace testfiles {

// Writes text to a file; true on success.
bool writeText(const QString& path, const std::string& text);
std::string readText(const QString& path);

// Switches the whole process (C and C++ locales) to German number formats,
// which print 0.5 as "0,5". The locale is compiled into a temporary folder
// when the system has none installed. False when that is impossible.
bool useCommaLocale(const QString& scratchDir);

} // namespace testfiles
