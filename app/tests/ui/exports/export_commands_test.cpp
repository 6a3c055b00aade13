/*
 * Drives the main window's export commands through their modal wizards and message boxes and
 * checks what each call returns and leaves on disk. Before each exportKml or exportCsv call, the
 * test queues an onModal handler that fills, finishes or cancels the wizard, or that records the
 * failure box. The call's result (Cancelled, Written or Failed) and the files in the Home
 * directory are then compared with the expected ones. Each handler is queued before the call that
 * opens its dialog, so it is in place when that modal shows.
 */
#include "DialogExportCsv.h"
#include "DialogExportKml.h"
#include "DialogExportPath.h"
#include "ExportCommands.h"
#include "WizardDriver.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace QARN;
using namespace wizarddriver;

// The main window's export commands: the proposed file, the wizard run,
// the write and the failure boxes.
namespace {

// Every test gets its own Home directory, an empty RecordData and an ExportCommands without a
// parent widget.
class Commands : public testing::Test {
protected:
    // Runs the wizard of type W to its end with the directory (and file) set.
    template <typename W>
    void finishWith(const QString& directory, const QString& file = QString())
    {
        // The lambda captures by value because it runs later, when the export call opens the
        // wizard, after finishWith has returned and its reference parameters are gone.
        onModal<W>([=](W* w) {
            w->pathPage()->pathEdit()->setText(directory);
            if (!file.isEmpty())
                w->pathPage()->fileEdit()->setText(file);
            // Pressing Next while the button is visible reaches the last page for a wizard of any
            // length, so one helper serves both the KML and the CSV wizard.
            while (w->button(QWizard::NextButton)->isVisible())
                press(w, QWizard::NextButton);
            press(w, QWizard::FinishButton);
        });
    }

    // Holds what expectBox read from the box, so the test can compare it after the export call has
    // returned.
    struct Box {
        QString title, text;
        QStringList buttons;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
    };
    // Records the next message box and closes it with its only button.
    void expectBox(Box& box)
    {
        // The box is captured by reference, so the caller's Box must live until the export call
        // that shows the message box has returned.
        onModal<QMessageBox>([&box](QMessageBox* m) {
            box.title = m->windowTitle();
            box.text = m->text();
            box.icon = m->icon();
            for (QAbstractButton* b : m->buttons())
                box.buttons << b->text();
            // Clicking the first button closes the box so the export call can go on; the tests
            // expect exactly one button, "Ok".
            if (!m->buttons().isEmpty())
                m->buttons().first()->click();
        });
    }

    Home home;
    RecordData data;
    ExportCommands commands{nullptr};
};

} // namespace

// The proposed name is the raw file's base name cut at its first dot, with ".kml" added.
// "/card.d/REC.00002.jnb" gives "REC.kml", because the dot in the directory is ignored. A name
// without a dot is kept whole, and an empty path leaves only ".kml".
TEST(ExportCommandNames, KmlFileFromTheLastRawFile)
{
    struct Case { const char* raw; const char* kml; };
    const Case cases[] = {
        {"/card/DEZ_0001.CAN", "DEZ_0001.kml"},
        {"DEZ_0001.CAN", "DEZ_0001.kml"},
        {"", ".kml"},
        {"/card.d/REC.00002.jnb", "REC.kml"},
        {"/card/noextension", "noextension.kml"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExportCommands::kmlFileName(QString::fromUtf8(c.raw)).toStdString(), c.kml) << c.raw;
}

TEST_F(Commands, KmlExportWritesTheProposedFileOrNothingOnCancel)
{
    QString proposed;
    // The first run only reads the proposed file name and cancels, so nothing may be written.
    onModal<DialogExportKml>([&](DialogExportKml* w) {
        proposed = w->pathPage()->fileEdit()->text();
        press(w, QWizard::CancelButton);
    });
    EXPECT_EQ(commands.exportKml(data, QStringLiteral("/card/DEZ_0001.CAN")), ExportCommands::Cancelled);
    EXPECT_EQ(proposed.toStdString(), "DEZ_0001.kml");
    EXPECT_TRUE(QDir(home.path()).entryList(QStringList{"*.kml"}).isEmpty());

    // The second run keeps the proposed name and sets only the directory, so the file is
    // DEZ_0001.kml in home.
    finishWith<DialogExportKml>(home.path());
    EXPECT_EQ(commands.exportKml(data, QStringLiteral("/card/DEZ_0001.CAN")), ExportCommands::Written);
    EXPECT_TRUE(QFile::exists(home.dir.filePath(QStringLiteral("DEZ_0001.kml"))));
    // A busy cursor set for the write must have been restored once the call returns.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(Commands, FailedWritesAreReportedInTheirBoxes)
{
    // A directory that does not exist makes both writes fail after the wizard has finished
    // normally.
    const QString missing = home.dir.filePath(QStringLiteral("no/such/dir"));
    Box kml, csv;
    finishWith<DialogExportKml>(missing);
    expectBox(kml);
    // An empty raw-file path is allowed here; the proposed name is then ".kml".
    EXPECT_EQ(commands.exportKml(data, QString()), ExportCommands::Failed);
    EXPECT_EQ(kml.title.toStdString(), "QARN Warning");
    EXPECT_EQ(kml.text.toStdString(), "Exporting KML file failed !");
    EXPECT_EQ(kml.icon, QMessageBox::Critical);
    EXPECT_EQ(kml.buttons, QStringList{"Ok"});

    finishWith<DialogExportCsv>(missing);
    expectBox(csv);
    EXPECT_EQ(commands.exportCsv(data), ExportCommands::Failed);
    // The two boxes differ: KML uses "QARN Warning" and CSV "QARN Viewer Warning". The icon is
    // checked only for the KML box.
    EXPECT_EQ(csv.title.toStdString(), "QARN Viewer Warning");
    EXPECT_EQ(csv.text.toStdString(), "Exporting CSV file failed !");
    EXPECT_EQ(csv.buttons, QStringList{"Ok"});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(Commands, EveryCsvExportStartsFromTheDefaultNameInTheStoredDirectory)
{
    // The first export writes under a name chosen by the user.
    finishWith<DialogExportCsv>(home.path(), QStringLiteral("other.csv"));
    EXPECT_EQ(commands.exportCsv(data), ExportCommands::Written);
    EXPECT_TRUE(QFile::exists(home.dir.filePath(QStringLiteral("other.csv"))));

    QString dirShown, fileShown;
    onModal<DialogExportCsv>([&](DialogExportCsv* w) {
        dirShown = w->pathPage()->pathEdit()->text();
        fileShown = w->pathPage()->fileEdit()->text();
        press(w, QWizard::CancelButton);
    });
    // The next wizard shows the directory used before but the default name again, not "other.csv".
    EXPECT_EQ(commands.exportCsv(data), ExportCommands::Cancelled);
    EXPECT_EQ(dirShown, home.path());
    EXPECT_EQ(fileShown.toStdString(), "ExportQarn.csv");
}
