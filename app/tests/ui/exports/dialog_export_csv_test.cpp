/*
 * Runs the CSV export wizard through getOptions, with a WizardDriver handler acting inside the
 * wizard's own modal loop. The handler reads and changes the path page and the options page, then
 * presses Finish or Cancel. Each test then checks what the pages showed, what getOptions wrote
 * into the caller's CsvExportOptions, and what a fresh read of the temporary settings file holds.
 * onModal has to be set up before getOptions, which returns only once the wizard has closed.
 */
#include "DialogExportCsv.h"
#include "DialogExportPath.h"
#include "Property.h"
#include "QwtComboBox.h"
#include "WizardDriver.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace QARN;
using namespace wizarddriver;

// The CSV wizard: its pages, the working copy and the stored settings.
namespace {

// Members are built in declaration order, so Home resets the program state and points the settings
// at its temporary file before the wizard is constructed.
class CsvWizard : public testing::Test {
protected:
    // getOptions gets this file name from the caller, and the first test expects the path page to
    // show it unchanged.
    void SetUp() override { options.exportFile = "ExportQarn.csv"; }

    Home home;
    DialogExportCsv wizard{nullptr};
    CsvExportOptions options;
};

} // namespace

TEST_F(CsvWizard, FirstRunShowsTheDefaultsAndStoresTheChoiceOnFinish)
{
    QString dirShown, fileShown, limiter, resolution, parameter;
    onModal<DialogExportCsv>([&](DialogExportCsv* w) {
        dirShown = w->pathPage()->pathEdit()->text();
        fileShown = w->pathPage()->fileEdit()->text();
        press(w, QWizard::NextButton);
        limiter = w->optionsPage()->limiterBox()->currentText();
        resolution = w->optionsPage()->resolutionBox()->currentText();
        parameter = w->optionsPage()->parameterBox()->currentText();
        // The user picks "Tabstop" (two down from the semicolon) and "10 ms".
        QTest::keyClick(w->optionsPage()->limiterBox(), Qt::Key_Down);
        QTest::keyClick(w->optionsPage()->limiterBox(), Qt::Key_Down);
        QTest::keyClick(w->optionsPage()->resolutionBox(), Qt::Key_Down);
        press(w, QWizard::FinishButton);
    });
    // getOptions runs the wizard modally and the handler above acts from within that loop; Finish
    // makes it return true.
    ASSERT_TRUE(wizard.getOptions(options));
    EXPECT_EQ(dirShown.toStdString(), ".");
    EXPECT_EQ(fileShown.toStdString(), "ExportQarn.csv");
    EXPECT_EQ(limiter.toStdString(), "Semikolon ;");
    EXPECT_EQ(resolution.toStdString(), "100 ms");
    EXPECT_EQ(parameter.toStdString(), "All Parameter");

    EXPECT_EQ(options.limiter, '\t');
    EXPECT_EQ(options.resolution, 10u);
    EXPECT_TRUE(options.allParameter);
    EXPECT_EQ(options.exportFile, "ExportQarn.csv");
    // The limiter is stored as its character code, so tab is stored as 9. The directory "." is
    // stored as well, although the user never touched it.
    EXPECT_EQ(home.stored("CsvLimiter"), "9");
    EXPECT_EQ(home.stored("CsvResolution"), "10");
    EXPECT_EQ(home.stored("CsvAllParameter"), "true");
    EXPECT_EQ(home.stored("CsvExportDir"), ".");
}

TEST_F(CsvWizard, CancelLeavesTheOptionsAndTheSettingsAsTheyWere)
{
    // The value is changed in memory only: after Cancel it is still 44, and a fresh read of the
    // file still finds no CsvLimiter key.
    Property::instance().setString("CsvLimiter", "44");
    options.exportDir = "/before";
    onModal<DialogExportCsv>([&](DialogExportCsv* w) {
        w->pathPage()->pathEdit()->setText(QStringLiteral("/changed"));
        press(w, QWizard::NextButton);
        QTest::keyClick(w->optionsPage()->parameterBox(), Qt::Key_Down);
        // From the stored comma (44), one Down already gives tab in the working copy, so the box
        // starts at the stored limiter rather than at the semicolon.
        QTest::keyClick(w->optionsPage()->limiterBox(), Qt::Key_Down);
        EXPECT_EQ(w->workingCopy().limiter, '\t');
        press(w, QWizard::CancelButton);
    });
    // Cancel makes getOptions return false and leaves the caller's fields as they were: the
    // directory, the semicolon and allParameter false.
    EXPECT_FALSE(wizard.getOptions(options));
    EXPECT_EQ(options.exportDir, "/before");
    EXPECT_EQ(options.limiter, ';');
    EXPECT_FALSE(options.allParameter);
    EXPECT_EQ(Property::instance().getString("CsvLimiter", ""), "44");
    EXPECT_EQ(Property::instance().getString("CsvExportDir", "<absent>"), "<absent>");
    EXPECT_EQ(home.stored("CsvLimiter"), "<absent>");
}

TEST_F(CsvWizard, StoredValuesTheBoxesDoNotOfferAreKept)
{
    // Neither box lists 50 or 124 (the pipe), so both boxes show no entry (index -1), and Finish
    // still hands the stored values on.
    Property::instance().setString("CsvResolution", "50");
    Property::instance().setString("CsvLimiter", "124");
    int resolutionIndex = 0, limiterIndex = 0;
    onModal<DialogExportCsv>([&](DialogExportCsv* w) {
        press(w, QWizard::NextButton);
        resolutionIndex = w->optionsPage()->resolutionBox()->currentIndex();
        limiterIndex = w->optionsPage()->limiterBox()->currentIndex();
        press(w, QWizard::FinishButton);
    });
    ASSERT_TRUE(wizard.getOptions(options));
    EXPECT_EQ(resolutionIndex, -1);
    EXPECT_EQ(limiterIndex, -1);
    EXPECT_EQ(options.resolution, 50u);
    EXPECT_EQ(options.limiter, '|');
}

TEST_F(CsvWizard, BackAndForwardShowsTheChoicesOfTheWorkingCopy)
{
    QString before, after;
    onModal<DialogExportCsv>([&](DialogExportCsv* w) {
        press(w, QWizard::NextButton);
        QTest::keyClick(w->optionsPage()->parameterBox(), Qt::Key_Down);
        before = w->optionsPage()->parameterBox()->currentText();
        press(w, QWizard::BackButton);
        // Set on the box alone, without a user's pick: entering the page
        // again sets it up from the working copy.
        w->optionsPage()->parameterBox()->setCurrentIndex(0);
        press(w, QWizard::NextButton);
        after = w->optionsPage()->parameterBox()->currentText();
        press(w, QWizard::FinishButton);
    });
    ASSERT_TRUE(wizard.getOptions(options));
    EXPECT_EQ(before.toStdString(), "Selected Parameter only");
    EXPECT_EQ(after.toStdString(), "Selected Parameter only");
    EXPECT_FALSE(options.allParameter);
}

TEST_F(CsvWizard, PathPageWritesTypedTextAndTheChosenDirectory)
{
    // Home's temporary directory exists, so the file dialog can select it.
    const QString chosen = home.path();
    QString shownAfterCancel, shownAfterPick;
    onModal<DialogExportCsv>([&](DialogExportCsv* w) {
        DialogExportPath* page = w->pathPage();
        page->fileEdit()->setText(QString::fromUtf8("flight \xC3\xA4.csv"));
        // The chooser cancelled: nothing changes.
        onModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
        page->selectButton()->click();
        shownAfterCancel = page->pathEdit()->text();
        // A directory picked.
        onModal<QFileDialog>([&](QFileDialog* d) {
            d->setDirectory(chosen);
            d->selectFile(chosen);
            static_cast<QDialog*>(d)->accept();
        });
        page->selectButton()->click();
        shownAfterPick = page->pathEdit()->text();
        press(w, QWizard::NextButton);
        press(w, QWizard::FinishButton);
    });
    ASSERT_TRUE(wizard.getOptions(options));
    EXPECT_EQ(shownAfterCancel.toStdString(), ".");
    EXPECT_EQ(shownAfterPick, chosen);
    EXPECT_EQ(options.exportDir, chosen.toStdString());
    // The typed non-ASCII name comes back byte for byte in the std::string.
    EXPECT_EQ(options.exportFile, "flight \xC3\xA4.csv");
    EXPECT_EQ(home.stored("CsvExportDir"), chosen.toStdString());
}

TEST_F(CsvWizard, AnEmptiedDirectoryIsKeptEmptyButNotWrittenToTheFile)
{
    // Clearing the directory field gives an empty exportDir, yet the settings file gets no
    // CsvExportDir key at all.
    onModal<DialogExportCsv>([&](DialogExportCsv* w) {
        w->pathPage()->pathEdit()->clear();
        press(w, QWizard::NextButton);
        press(w, QWizard::FinishButton);
    });
    ASSERT_TRUE(wizard.getOptions(options));
    EXPECT_EQ(options.exportDir, "");
    EXPECT_EQ(home.stored("CsvExportDir"), "<absent>");
}
