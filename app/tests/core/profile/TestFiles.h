#pragma once
#include <QString>
#include <string>

namespace testfiles {

// Writes text to a file; true on success.
bool writeText(const QString& path, const std::string& text);
std::string readText(const QString& path);

} // namespace testfiles
