/*
 * Drives the three-page KML export wizard (path, line and polygon options, placemarks) through
 * getOptions, acting on each page from inside the wizard's modal loop via onModal. The checks
 * cover what the pages show, what the user's changes write into the working copy and into the
 * caller's KmlExportOptions, and what a fresh read of the settings file holds. They also cover the
 * QColorDialog each colour button opens. One wizard object serves several runs within a test: a
 * later run shows what the settings hold, and Cancel discards that run's changes.
 */
#include "DialogExportKml.h"
#include "DialogExportPath.h"
#include "Property.h"
#include "WizardDriver.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

using namespace QARN;
using namespace wizarddriver;

// The KML wizard: what its pages show, what the user's changes write into
// the options and the settings, and the colour choosers.
namespace {

class KmlWizard : public testing::Test {
protected:
    // The caller's file name, which the path page is expected to show unchanged.
    void SetUp() override { options.exportFile = "DEZ_0001.kml"; }

    // A colour button shows its colour in its palette's Button role, so the tests read the shown
    // colour there rather than from the options.
    static QColor shown(QPushButton* button) { return button->palette().color(QPalette::Button); }

    Home home;
    DialogExportKml wizard{nullptr};
    KmlExportOptions options;
};

} // namespace

TEST_F(KmlWizard, FirstRunShowsTheDefaults)
{
    EXPECT_EQ(wizard.windowTitle().toStdString(), "Google Earth KML Export");
    EXPECT_EQ(wizard.windowModality(), Qt::WindowModal);
    struct Shown {
        QString dir, file;
        int timeStamp = 0, width = 0, interval = 0;
        QColor line, polygon, placemark, error;
        bool polygonOn = false, placemarkOn = false, errorOn = false, limit = false, warning = false;
        bool nextOnPath = false, finishOnOptions = true;
    } s;
    onModal<DialogExportKml>([&](DialogExportKml* w) {
        s.dir = w->pathPage()->pathEdit()->text();
        s.file = w->pathPage()->fileEdit()->text();
        // Next is expected to be visible on the path page.
        s.nextOnPath = w->button(QWizard::NextButton)->isVisible();
        press(w, QWizard::NextButton);
        DialogExportKmlOptions* o = w->optionsPage();
        s.timeStamp = o->timestampBox()->value();
        s.width = o->lineWidthBox()->value();
        s.line = shown(o->lineColorButton());
        s.polygonOn = o->polygonGroup()->isChecked();
        s.polygon = shown(o->polygonColorButton());
        // Finish is expected to be hidden on the options page, because the placemark page still
        // follows.
        s.finishOnOptions = w->button(QWizard::FinishButton)->isVisible();
        press(w, QWizard::NextButton);
        DialogExportKmlPlacemark* p = w->placemarkPage();
        s.placemarkOn = p->placemarkGroup()->isChecked();
        s.interval = p->placemarkStepBox()->value();
        s.placemark = shown(p->placemarkColorButton());
        s.errorOn = p->errorGroup()->isChecked();
        s.limit = p->limitBox()->isChecked();
        s.warning = p->warningBox()->isChecked();
        s.error = shown(p->errorColorButton());
        press(w, QWizard::FinishButton);
    });
    ASSERT_TRUE(wizard.getOptions(options));
    EXPECT_EQ(s.dir.toStdString(), ".");
    EXPECT_EQ(s.file.toStdString(), "DEZ_0001.kml");
    EXPECT_TRUE(s.nextOnPath);
    EXPECT_FALSE(s.finishOnOptions);
    EXPECT_EQ(s.timeStamp, 1);
    EXPECT_EQ(s.width, 1);
    EXPECT_EQ(s.line.rgb(), QColor(255, 0, 0).rgb());
    EXPECT_TRUE(s.polygonOn);
    EXPECT_EQ(s.polygon.rgb(), QColor(0, 0, 255).rgb());
    EXPECT_TRUE(s.placemarkOn);
    EXPECT_EQ(s.interval, 10);
    EXPECT_EQ(s.placemark.rgb(), QColor(0xff, 0xcc, 0x00).rgb());
    EXPECT_TRUE(s.errorOn && s.limit && s.warning);
    EXPECT_EQ(s.error.rgb(), QColor(255, 0, 0).rgb());
    // A finished first run writes the defaults to the file: colours as six lower-case hex digits
    // with no leading sign, and numbers as decimal text.
    EXPECT_EQ(home.stored("KmlPlaceMarkIntervall"), "10");
    EXPECT_EQ(home.stored("KmlLineColor"), "ff0000");
}

TEST_F(KmlWizard, ColourChoosersWriteColourAndAlphaOrLeaveThemOnCancel)
{
    QColor lineShown, placemarkShown, errorShown;
    bool alphaOffered = false, placemarkAlphaOffered = true;
    onModal<DialogExportKml>([&](DialogExportKml* w) {
        press(w, QWizard::NextButton);
        DialogExportKmlOptions* o = w->optionsPage();
        // Set up before the click, since the click blocks in the colour dialog's modal loop. The
        // dialog opens on the button's current colour, red.
        onModal<QColorDialog>([&](QColorDialog* d) {
            alphaOffered = d->testOption(QColorDialog::ShowAlphaChannel);
            EXPECT_EQ(d->windowTitle().toStdString(), "Select Line Color");
            EXPECT_EQ(d->currentColor().rgb(), QColor(255, 0, 0).rgb());
            d->setCurrentColor(QColor(0x12, 0x34, 0x56, 128));
            d->accept();
        });
        o->lineColorButton()->click();
        lineShown = shown(o->lineColorButton());
        press(w, QWizard::NextButton);
        DialogExportKmlPlacemark* p = w->placemarkPage();
        onModal<QColorDialog>([&](QColorDialog* d) {
            placemarkAlphaOffered = d->testOption(QColorDialog::ShowAlphaChannel);
            d->setCurrentColor(QColor(0x00, 0x80, 0x40));
            d->accept();
        });
        p->placemarkColorButton()->click();
        placemarkShown = shown(p->placemarkColorButton());
        onModal<QColorDialog>([&](QColorDialog* d) {
            d->setCurrentColor(QColor(0x01, 0x02, 0x03));
            // Rejected after a change: the error colour must stay red, both on the button and in
            // the options.
            d->reject();
        });
        p->errorColorButton()->click();
        errorShown = shown(p->errorColorButton());
        press(w, QWizard::FinishButton);
    });
    ASSERT_TRUE(wizard.getOptions(options));
    // Only the line colour offers an alpha channel. The 128 goes to lineAlpha separately, while
    // lineColor and the button keep only the rgb part, 123456.
    EXPECT_TRUE(alphaOffered);
    EXPECT_FALSE(placemarkAlphaOffered);
    EXPECT_EQ(options.lineColor, "123456");
    EXPECT_EQ(options.lineAlpha, 128);
    EXPECT_EQ(lineShown.rgb(), QColor(0x12, 0x34, 0x56).rgb());
    EXPECT_EQ(options.placeMarkColor, "008040");
    EXPECT_EQ(placemarkShown.rgb(), QColor(0x00, 0x80, 0x40).rgb());
    EXPECT_EQ(options.errorMarkColor, "ff0000");
    EXPECT_EQ(errorShown.rgb(), QColor(255, 0, 0).rgb());
    EXPECT_EQ(home.stored("KmlLineAlpha"), "128");
    EXPECT_EQ(home.stored("KmlLineColor"), "123456");
}

TEST_F(KmlWizard, IntervalArrowsStepByFiveFromWhereTheyStand)
{
    struct Case { const char* stored; std::vector<int> steps; };
    // Each step adds five to the shown value without snapping to a multiple of five, so 7 goes to
    // 12 and then 17. A value below five is raised to 5 first, so 3 steps to 10 and 15. 1000 is
    // held at the top bound, 600, on both steps.
    const Case cases[] = {
        {"5", {10, 15}},
        {"7", {12, 17}},
        {"3", {10, 15}},     // below the range: shown and used at 5
        {"1000", {600, 600}},
    };
    // The one wizard runs once per case, and each run reads the interval stored just before it.
    for (const Case& c : cases) {
        Property::instance().setString("KmlPlaceMarkIntervall", c.stored);
        std::vector<int> seen;
        int first = 0, usedFirst = 0;
        onModal<DialogExportKml>([&](DialogExportKml* w) {
            press(w, QWizard::NextButton);
            press(w, QWizard::NextButton);
            QSpinBox* box = w->placemarkPage()->placemarkStepBox();
            first = box->value();
            // The working copy must hold the value the box shows, so a raised 3 is used as 5, not
            // as 3.
            usedFirst = w->workingCopy().placeMarkIntervall;
            for (int i = 0; i < 2; ++i) {
                box->stepUp();
                seen.push_back(w->workingCopy().placeMarkIntervall);
            }
            press(w, QWizard::FinishButton);
        });
        ASSERT_TRUE(wizard.getOptions(options));
        EXPECT_EQ(first, usedFirst) << c.stored;
        EXPECT_EQ(seen, c.steps) << c.stored;
        EXPECT_EQ(options.placeMarkIntervall, c.steps.back()) << c.stored;
    }
}

TEST_F(KmlWizard, SwitchesOfGroupsAndCheckBoxesReachTheSettings)
{
    bool polygonButtonEnabled = true, stepEnabled = true;
    onModal<DialogExportKml>([&](DialogExportKml* w) {
        press(w, QWizard::NextButton);
        // Unchecking a group disables the controls inside it, such as the polygon colour button
        // here and the placemark step box below.
        w->optionsPage()->polygonGroup()->setChecked(false);
        polygonButtonEnabled = w->optionsPage()->polygonColorButton()->isEnabled();
        w->optionsPage()->timestampBox()->setValue(5);
        w->optionsPage()->lineWidthBox()->setValue(3);
        press(w, QWizard::NextButton);
        w->placemarkPage()->placemarkGroup()->setChecked(false);
        stepEnabled = w->placemarkPage()->placemarkStepBox()->isEnabled();
        // The click toggles the warning box from its default on to off; the limit box stays on.
        w->placemarkPage()->warningBox()->click();
        press(w, QWizard::FinishButton);
    });
    ASSERT_TRUE(wizard.getOptions(options));
    EXPECT_FALSE(polygonButtonEnabled);
    EXPECT_FALSE(stepEnabled);
    EXPECT_FALSE(options.polygonOn);
    EXPECT_FALSE(options.placeMarkOn);
    EXPECT_TRUE(options.showLimit);
    EXPECT_FALSE(options.showWarning);
    EXPECT_EQ(options.timeStamp, 5);
    EXPECT_EQ(options.lineWidth, 3);
    // The polygon colour is still passed on and stored while its group is off.
    EXPECT_EQ(options.polygonColor, "0000ff");
    EXPECT_EQ(home.stored("KmlPolygonOn"), "false");
    EXPECT_EQ(home.stored("KmlPolygonColor"), "0000ff");
    EXPECT_EQ(home.stored("KmlShowWarning"), "false");
    EXPECT_EQ(home.stored("KmlTimeStamp"), "5");

    // The next run shows what was stored.
    bool polygonShown = true;
    int timeShown = 0;
    // The same wizard runs again: its pages are set up from what the finished run stored, and
    // Cancel closes it without writing.
    onModal<DialogExportKml>([&](DialogExportKml* w) {
        press(w, QWizard::NextButton);
        polygonShown = w->optionsPage()->polygonGroup()->isChecked();
        timeShown = w->optionsPage()->timestampBox()->value();
        press(w, QWizard::CancelButton);
    });
    EXPECT_FALSE(wizard.getOptions(options));
    EXPECT_FALSE(polygonShown);
    EXPECT_EQ(timeShown, 5);
}

TEST_F(KmlWizard, StoredDirectoryIsShownAndUsedAndCancelDiscardsChanges)
{
    // A stored directory takes precedence over the caller's exportDir on the path page.
    Property::instance().setString("KmlExportDir", "/stored/dir");
    options.exportDir = "/caller";
    QString shownDir;
    onModal<DialogExportKml>([&](DialogExportKml* w) {
        shownDir = w->pathPage()->pathEdit()->text();
        press(w, QWizard::NextButton);
        w->optionsPage()->lineWidthBox()->setValue(6);
        press(w, QWizard::CancelButton);
    });
    // Cancel leaves the caller's directory and its line width of 1 in place, and nothing for
    // KmlLineWidth reaches the file.
    EXPECT_FALSE(wizard.getOptions(options));
    EXPECT_EQ(shownDir.toStdString(), "/stored/dir");
    EXPECT_EQ(options.exportDir, "/caller");
    EXPECT_EQ(options.lineWidth, 1);
    EXPECT_EQ(home.stored("KmlLineWidth"), "<absent>");

    onModal<DialogExportKml>([&](DialogExportKml* w) {
        press(w, QWizard::NextButton);
        press(w, QWizard::NextButton);
        press(w, QWizard::FinishButton);
    });
    // The run after the cancel takes the directory from the settings and gets width 1 back,
    // because the cancelled 6 never replaced it.
    ASSERT_TRUE(wizard.getOptions(options));
    EXPECT_EQ(options.exportDir, "/stored/dir");
    EXPECT_EQ(options.lineWidth, 1);
}

TEST_F(KmlWizard, OutOfRangeStoredNumbersAreUsedAtTheBoundShown)
{
    // Both values lie outside the boxes' ranges: the boxes raise 0 to 1 and cut 99 to 6, and those
    // bounds are what the options get.
    Property::instance().setString("KmlTimeStamp", "0");
    Property::instance().setString("KmlLineWidth", "99");
    onModal<DialogExportKml>([&](DialogExportKml* w) {
        press(w, QWizard::NextButton);
        press(w, QWizard::NextButton);
        press(w, QWizard::FinishButton);
    });
    ASSERT_TRUE(wizard.getOptions(options));
    EXPECT_EQ(options.timeStamp, 1);
    EXPECT_EQ(options.lineWidth, 6);
}
