#include "Kernel.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

namespace QARN {

Kernel& Kernel::instance()
{
    static Kernel kernel;
    return kernel;
}

void Kernel::setProgress(int percent)
{
    if (mainWindow && progressSink)
        progressSink(percent);
}

int Kernel::percent(std::int64_t done, std::int64_t total)
{
    if (total <= 0 || done <= 0)
        return 0;
    if (done >= total)
        return 100;
    // done < total here, and done * 100 cannot overflow for any count a
    // file can hold; the division keeps it below 100.
    return static_cast<int>(done * 100 / total);
}

void Kernel::restart()
{
    QStringList arguments = QCoreApplication::arguments();
    QCoreApplication::quit();
    if (arguments.isEmpty())
        return;
    const QString program = arguments.takeFirst();
    QProcess::startDetached(program, arguments);
}

} // namespace QARN
