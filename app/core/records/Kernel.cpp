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
