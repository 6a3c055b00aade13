#pragma once
// The program's process-wide state as a new process starts with it. CTest
// runs every case in a process of its own, but a developer who runs a test
// program directly runs all its cases in one: the window tests start from
// this state, so that no case sees what another left behind.
#include "CardContainer.h"
#include "CmdLine.h"
#include "DataHandler.h"
#include "Kernel.h"
#include "Profile.h"
#include "Project.h"
#include "Property.h"
#include "StartUp.h"
#include "StyleHandler.h"

#include <QApplication>
#include <QString>
#include <QTimer>

namespace programstate {

// Settings, options, paths (resolved again from HOME at their next use),
// profile, style sheets, project, card and the kernel's registry; the
// application's sheet and catalogues.
inline void reset()
{
    QARN::Property::instance() = QARN::Property();
    QARN::CmdLine::instance() = QARN::CmdLine();
    DataHandler::resetForTests();
    QARN::Profile::resetForTests();
    StyleHandler::resetForTests();
    QARN::Project::resetForTests();
    QARN::CardContainer::resetForTests();
    QARN::Kernel& kernel = QARN::Kernel::instance();
    kernel.mainWindow = nullptr;
    kernel.application = nullptr;
    kernel.progressSink = nullptr;
    if (qApp) {
        qApp->setStyleSheet(QString());
        // There are no English catalogues: loading them empties those that a
        // German case installed.
        QARN::StartUp::installTranslations("us");
    }
}

// A main window that closes asks the application to leave its loop, and
// from then on every modal dialog returns at once. A short run of the loop,
// as main() starts it, clears that request for the cases after a close.
inline void clearQuitRequest()
{
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    qApp->exec();
}

} // namespace programstate
