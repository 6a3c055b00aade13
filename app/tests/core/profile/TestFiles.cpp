/*
 * Whole-file helpers for tests: writeText truncates the file and reports whether every byte was
 * written; readText returns an empty string if the file cannot be opened.
 */
#include "TestFiles.h"

#include "CommaLocale.h"

#include <QFile>

namespace testfiles {

bool writeText(const QString& path, const std::string& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size());
}

std::string readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::string();
    return file.readAll().toStdString();
}

} // namespace testfiles
