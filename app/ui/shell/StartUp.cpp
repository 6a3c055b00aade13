/*
 * Carries out the start-up steps on the program's singletons: the options go on the command-line
 * parser, the settings go on the property store under the data path, and the style sheet and main
 * window go on the kernel registry. The steps depend on each other's order. Options must be
 * registered before they are parsed, and parsed before startStyleSheet reads "-s".
 * prepareApplication runs before the application object is made. registerMainWindow comes before
 * runEventLoop and unregisterMainWindow after it.
 */
#include "StartUp.h"

#include "CmdLine.h"
#include "DataHandler.h"
#include "DialogMain.h"
#include "Kernel.h"
#include "Property.h"
#include "StyleHandler.h"
#include "UnreadableFile.h"
#include "XmlHandler.h"

#include <QApplication>
#include <QSurfaceFormat>
#include <QTranslator>

#include <cstdio>

namespace QARN {
namespace StartUp {

void registerOptions()
{
    CmdLine& cmd = CmdLine::instance();
    cmd.addSwitch("-h", "print this help");
    cmd.addSwitch("-emu", "DEZ display only");
    cmd.addSwitch("-connect", "connect after startup");
    cmd.addParameter("-s", "stylefile to load", "");
}

void parseOptions(int argc, char** argv)
{
    CmdLine& cmd = CmdLine::instance();
    if (!cmd.parse(argc, argv))
        cmd.printUsage();
    else if (cmd.getSwitch("-h"))
        cmd.printUsage();
    // Flushed so the printed usage is out before the windows start.
    std::fflush(stdout);
}

void prepareApplication()
{
    // The global share context is made with the default format when the
    // application starts, so the format has to be in place before it.
    QSurfaceFormat format;
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    QSurfaceFormat::setDefaultFormat(format);
    // Lets the GL surfaces of different windows share textures and buffers through the global
    // share context.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
}

void readSettings()
{
    DataHandler& paths = DataHandler::instance();
    Property& settings = Property::instance();
    // Without HOME there is no data directory: never fall back to "/QARN.ini".
    if (!paths.hasDataPath())
        return;
    const std::string path = paths.dataPath() + "/QARN.ini";
    settings.setConfigFile(path);
    XmlReadError error;
    settings.readXmlFile(path, error);
    // The main window writes the settings at once: a file that does not read
    // (edited by hand, cut short) goes aside first, or is not written at all.
    if (error.unreadable() && !UnreadableFile::setAside(nullptr, QString::fromUtf8(path.c_str()), error))
        settings.setConfigFile(std::string());
}

int installTranslations(const std::string& locale)
{
    // Static, because installTranslator keeps only the pointer and does not take ownership, so
    // each translator must outlive the application.
    static QTranslator qtTranslator;
    static QTranslator qarnTranslator;
    const QString name = QString::fromStdString(locale);
    int installed = 0;

    // For locale "de" this loads "qt_de" (the loader also tries "qt_de.qm") from the resource
    // folder ":/trl".
    const bool qtLoaded = qtTranslator.load(QStringLiteral("qt_") + name, QStringLiteral(":/trl"));
    std::printf("Translation QT <%s> %d\n", locale.c_str(), qtLoaded ? 1 : 0);
    // A catalogue counts only when it both loaded and installed, so the result is 0, 1 or 2.
    if (qtLoaded && QCoreApplication::installTranslator(&qtTranslator))
        ++installed;

    const bool qarnLoaded = qarnTranslator.load(QStringLiteral("qarn_") + name, QStringLiteral(":/trl"));
    std::printf("Translation DAV <%s> %d\n", locale.c_str(), qarnLoaded ? 1 : 0);
    if (qarnLoaded && QCoreApplication::installTranslator(&qarnTranslator))
        ++installed;
    std::fflush(stdout);
    return installed;
}

QString startStyleSheet()
{
    std::string styleFile;
    // "-s" is registered with an empty default, so an empty string here means no file was given.
    CmdLine::instance().getParameter("-s", styleFile);
    if (!styleFile.empty())
        return StyleHandler::instance().readStyle(QString::fromUtf8(styleFile.c_str()));
    return StyleHandler::instance().readStyle(QStringLiteral(":/styles/style.QARN.css"));
}

void applyStyle()
{
    Kernel& kernel = Kernel::instance();
    // Without an application in the registry, as when a step runs on its own, no sheet is set.
    if (kernel.application)
        kernel.application->setStyleSheet(startStyleSheet());
}

void registerMainWindow(QApplication* application, DialogMain* window)
{
    Kernel& kernel = Kernel::instance();
    kernel.mainWindow = window;
    // The lambda holds the raw window pointer, so unregisterMainWindow has to clear the sink
    // before the window is destroyed.
    kernel.progressSink = [window](int percent) { window->setProgress(percent); };
    application->installEventFilter(window);
}

void unregisterMainWindow(QApplication* application, DialogMain* window)
{
    Kernel& kernel = Kernel::instance();
    // Undone in the reverse order of registerMainWindow.
    application->removeEventFilter(window);
    kernel.progressSink = nullptr;
    kernel.mainWindow = nullptr;
}

int runEventLoop(QApplication* application, DialogMain* window)
{
    Kernel& kernel = Kernel::instance();
    for (;;) {
        const int result = application->exec();
        // If close() succeeds, the loop's result is returned whatever was requested. If the window
        // stays open and no restart is pending, the result is also returned. Only a refused close
        // with a pending restart cancels the restart and runs exec again.
        if (window->close() || !kernel.restartRequested())
            return result;
        kernel.cancelRestart();
    }
}

} // namespace StartUp
} // namespace QARN
