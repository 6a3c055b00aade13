#include "DialogMain.h"
#include "DialogSplash.h"
#include "Kernel.h"
#include "Property.h"
#include "Revision.h"
#include "StartUp.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char** argv)
{
    using namespace QARN;

    Revision::printHeader();
    StartUp::registerOptions();
    StartUp::parseOptions(argc, argv);

    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    StartUp::prepareApplication();
    auto* application = new QApplication(argc, argv);

    DialogSplash::instance()->addEntry(QStringLiteral("Starting up QARN..."));
    DialogSplash::instance()->addEntry(
        QStringLiteral("Version %1").arg(QString::fromStdString(Revision::getRevisionString())));
    Kernel::instance().application = application;

    StartUp::readSettings();
    StartUp::installTranslations(Property::instance().getString("Locale", "us"));
    StartUp::applyStyle();

    DialogSplash::instance()->addEntry(QStringLiteral("Creating Dialogs ..."));
    auto* window = new DialogMain();
    StartUp::registerMainWindow(application, window);
    DialogSplash::instance()->finish();

    // A restart closes the window first, which saves a changed project (or
    // is called off by the user); only then does the new instance start.
    const int result = StartUp::runEventLoop(application, window);

    // Tear the window down here so that its views end their threads before
    // static objects go.
    StartUp::unregisterMainWindow(application, window);
    delete window;
    Kernel& kernel = Kernel::instance();
    if (kernel.restartRequested() && !kernel.startRequestedRestart())
        return 1;
    return result;
}
