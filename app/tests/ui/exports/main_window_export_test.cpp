// The main window's export actions run the wizards and write the files.
#include "../shell/ShellTestSupport.h"

#include "DialogExportCsv.h"
#include "DialogExportKml.h"
#include "DialogExportPath.h"
#include "DialogMain.h"
#include "Property.h"
#include "WizardDriver.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <gtest/gtest.h>

using QARN::DialogMain;
using namespace wizarddriver;

// Triggers both export actions of a real DialogMain, as a menu click would, with handlers queued
// for the wizards that open.
TEST(MainWindowExports, BothActionsWriteTheirFilesThroughTheWizards)
{
    shelltest::Home home;
    shelltest::parseArguments({});
    // Points the settings at a file inside the test's home directory before the window is built.
    QARN::Property::instance().setConfigFile((home.dataPath() + "QARN.ini").toStdString());
    DialogMain window;

    QString proposedKml;
    onModal<QARN::DialogExportKml>([&](QARN::DialogExportKml* w) {
        proposedKml = w->pathPage()->fileEdit()->text();
        w->pathPage()->pathEdit()->setText(home.path());
        w->pathPage()->fileEdit()->setText(QStringLiteral("flight.kml"));
        // The KML wizard is passed with two Next presses before Finish. The CSV wizard at the next
        // step needs one.
        press(w, QWizard::NextButton);
        press(w, QWizard::NextButton);
        press(w, QWizard::FinishButton);
    });
    window.action(DialogMain::ActionExportKml)->trigger();
    // Before any raw-file load the proposed name is the suffix alone.
    EXPECT_EQ(proposedKml.toStdString(), ".kml");
    EXPECT_TRUE(QFile::exists(home.path() + "/flight.kml"));

    onModal<QARN::DialogExportCsv>([&](QARN::DialogExportCsv* w) {
        w->pathPage()->pathEdit()->setText(home.path());
        press(w, QWizard::NextButton);
        press(w, QWizard::FinishButton);
    });
    // The CSV keeps its default name, ExportQarn.csv, and its header row begins with the "Time"
    // column.
    window.action(DialogMain::ActionExportCsv)->trigger();
    QFile csv(home.path() + "/ExportQarn.csv");
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_TRUE(csv.readAll().startsWith("Time"));
}
