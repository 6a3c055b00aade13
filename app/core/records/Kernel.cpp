#include "Kernel.h"

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>

namespace QARN {

Kernel::Kernel()
    : startDetached([](const QString& program, const QStringList& arguments) {
          return QProcess::startDetached(program, arguments);
      })
{
}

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
    if (restartHook) {
        restartHook();
        return;
    }
    mRestartRequested = true;
    QCoreApplication::quit();
}

bool Kernel::startRequestedRestart()
{
    if (!mRestartRequested)
        return false;
    mRestartRequested = false;
    // The executable itself, not the first argument: a program started
    // through a relative path or a link from another directory still finds
    // itself.
    const QString program = QCoreApplication::applicationFilePath();
    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    if (program.isEmpty() || !startDetached || !startDetached(program, arguments)) {
        std::printf("Kernel::restart could not start <%s>\n", program.toUtf8().constData());
        std::fflush(stdout);
        return false;
    }
    return true;
}

} // namespace QARN
