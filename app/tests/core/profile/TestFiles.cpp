#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define LOCALE_LEAK_SCOPE __lsan::ScopedDisabler leakScope
#else
#define LOCALE_LEAK_SCOPE do {} while (0)
#endif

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

bool useCommaLocale(const QString& scratchDir)
{
    // glibc keeps the locale search path for good; that is not our leak.
    LOCALE_LEAK_SCOPE;
    const char* name = "de_DE.UTF-8";
    if (!std::setlocale(LC_ALL, name)) {
        const QString localeDir = scratchDir + QStringLiteral("/locale");
        if (!QDir().mkpath(localeDir))
            return false;
        const std::string command = "localedef -i de_DE -f UTF-8 '" + localeDir.toStdString()
            + "/de_DE.UTF-8' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            return false;
        setenv("LOCPATH", localeDir.toLocal8Bit().constData(), 1);
        if (!std::setlocale(LC_ALL, name))
            return false;
    }
    try {
        std::locale::global(std::locale(name));
    } catch (...) {
        return false;
    }
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.1f", 0.5);
    return std::string(buffer) == "0,5";
}

} // namespace testfiles
