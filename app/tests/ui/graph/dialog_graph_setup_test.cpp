// The oscilloscope setup dialog edits the settings record in place and
// announces every change.
#include "DialogGraphSetup.h"
#include "QwtComboBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>

using QARN::DialogGraphSetup;
using QARN::GraphData;

namespace {

// Each test gets a fresh record and dialog. The record is declared before the dialog, so it is
// built first and still exists while the dialog is destroyed.
class SetupDialogTest : public ::testing::Test {
protected:
    // Matches the visible text exactly and returns the first match, or nullptr. The tests that use
    // it therefore assume the untranslated English texts.
    QCheckBox* check(const QString& text)
    {
        for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
            if (box->text() == text)
                return box;
        return nullptr;
    }
    // The four colour buttons in row order: background, grid, label, label background.
    QPushButton* colorButton(int row)
    {
        // Only buttons labelled "Select" are counted, in findChildren order. For row 2 the first
        // two are skipped and the third is returned; a row past the last one gives nullptr.
        int seen = 0;
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == QLatin1String("Select") && seen++ == row)
                return button;
        return nullptr;
    }
    // QList::value gives nullptr for an index out of range, so a missing edit shows up as a failed
    // assertion instead of an out-of-range access.
    QLineEdit* edit(int index) { return dialog.findChildren<QLineEdit*>().value(index); }

    // Answers the modal colour chooser that the next call opens.
    void answerColorDialog(const QColor& colour, bool accept)
    {
        // The zero timer fires inside the modal chooser's event loop, because the following click
        // blocks until the chooser closes. A failed ASSERT here leaves only the lambda.
        QTimer::singleShot(0, [colour, accept] {
            auto* chooser = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(chooser, nullptr);
            if (accept) {
                chooser->setCurrentColor(colour);
                chooser->accept();
            } else {
                chooser->reject();
            }
        });
    }

    GraphData data;
    DialogGraphSetup dialog{nullptr, data};
};

TEST_F(SetupDialogTest, ShowsTheRecordItEdits)
{
    EXPECT_EQ(dialog.windowTitle(), "Oscilloscope Setup");
    EXPECT_FALSE(dialog.windowIcon().isNull());
    for (const char* name : {"Grid On", "Cursor On", "Legend On", "Autoscale On"}) {
        ASSERT_NE(check(name), nullptr) << name;
        EXPECT_TRUE(check(name)->isChecked()) << name;
    }
    // The two line edits in child order are the lower and then the upper value limit.
    EXPECT_EQ(edit(0)->text(), "-100");
    EXPECT_EQ(edit(1)->text(), "100");
    // Each colour button carries its colour.
    const char* colours[] = {"#000000", "#ff6666", "#000000", "#bbbbbb"};
    for (int row = 0; row < 4; ++row) {
        ASSERT_NE(colorButton(row), nullptr);
        EXPECT_TRUE(colorButton(row)->autoFillBackground());
        EXPECT_EQ(colorButton(row)->palette().color(QPalette::Button), QColor(colours[row])) << row;
    }
    // The cursor mode is shown but cannot be chosen.
    auto* mode = dialog.findChild<QARN::QwtComboBox*>();
    ASSERT_NE(mode, nullptr);
    EXPECT_TRUE(mode->isHidden());
    EXPECT_EQ(mode->currentData().toInt(), 1);
    EXPECT_EQ(mode->count(), 3);
}

TEST_F(SetupDialogTest, EveryKeystrokeAppliesTheYLimit)
{
    // Every change counts: clearing, then the keys 1 and 2, gives three signals. The empty text is
    // applied as 0, and "12" is applied as 12.
    QSignalSpy changed(&dialog, &DialogGraphSetup::signalChanged);
    edit(0)->clear();
    EXPECT_EQ(data.yMin, 0.0);
    QTest::keyClick(edit(0), Qt::Key_1);
    EXPECT_EQ(data.yMin, 1.0);
    QTest::keyClick(edit(0), Qt::Key_2);
    EXPECT_EQ(data.yMin, 12.0);
    EXPECT_EQ(changed.count(), 3);

    // setText updates the record just like typing does, and "2.5e3" is read as a floating-point
    // number.
    edit(1)->setText("2.5e3");
    EXPECT_EQ(data.yMax, 2500.0);
    edit(1)->setText("abc");
    EXPECT_EQ(data.yMax, 0.0);  // not a number
}

TEST_F(SetupDialogTest, CheckBoxesWriteTheirFlags)
{
    // Pairs each box text with a pointer to its GraphData flag, so one loop checks all four flags.
    struct Case {
        const char* box;
        bool GraphData::*field;
    };
    for (const Case c : {Case{"Grid On", &GraphData::gridOn}, Case{"Cursor On", &GraphData::cursorOn},
                         Case{"Legend On", &GraphData::legendOn}, Case{"Autoscale On", &GraphData::autoscaleOn}}) {
        QSignalSpy changed(&dialog, &DialogGraphSetup::signalChanged);
        check(c.box)->click();
        // All four flags start true, so the first click clears the flag and the second sets it
        // again.
        EXPECT_FALSE(data.*c.field) << c.box;
        check(c.box)->click();
        EXPECT_TRUE(data.*c.field) << c.box;
        EXPECT_EQ(changed.count(), 2) << c.box;
    }
    // The record changed elsewhere shows after updateDialog.
    data.gridOn = false;
    data.yMax = 0.000123456789;
    // Copies the record back into the widgets. The value is shown with six significant digits, so
    // 0.000123456789 is displayed as 0.000123457.
    dialog.updateDialog();
    EXPECT_FALSE(check("Grid On")->isChecked());
    EXPECT_EQ(edit(1)->text(), "0.000123457");
}

TEST_F(SetupDialogTest, ColourChooserSetsTheNameOrKeepsItWhenCancelled)
{
    QSignalSpy changed(&dialog, &DialogGraphSetup::signalChanged);
    answerColorDialog(QColor(0x12, 0xab, 0xef), true);
    colorButton(1)->click();
    // The chosen colour is stored as a lowercase #rrggbb name, and the button's palette is
    // repainted to match.
    EXPECT_EQ(data.gridColor, "#12abef");
    EXPECT_EQ(colorButton(1)->palette().color(QPalette::Button), QColor("#12abef"));
    EXPECT_EQ(changed.count(), 1);

    answerColorDialog(QColor(Qt::red), false);
    colorButton(0)->click();
    // A rejected chooser leaves the stored name unchanged, but the change signal is still emitted.
    EXPECT_EQ(data.backColor, "#000000");
    EXPECT_EQ(changed.count(), 2);  // cancelled, still re-applied

    answerColorDialog(QColor(0, 0, 255), true);
    colorButton(3)->click();
    EXPECT_EQ(data.labelBackColor, "#0000ff");
    answerColorDialog(QColor(1, 2, 3), true);
    colorButton(2)->click();
    EXPECT_EQ(data.labelColor, "#010203");
}

TEST_F(SetupDialogTest, CloseHidesAndKeepsState)
{
    dialog.show();
    check("Legend On")->click();
    QPushButton* close = nullptr;
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text() == "Close")
            close = b;
    ASSERT_NE(close, nullptr);
    // Close is the default button and only hides the dialog. After it is shown again, both the box
    // and the record keep the cleared legend flag.
    EXPECT_TRUE(close->isDefault());
    close->click();
    EXPECT_FALSE(dialog.isVisible());
    dialog.show();
    EXPECT_FALSE(check("Legend On")->isChecked());
    EXPECT_FALSE(data.legendOn);
}

TEST(SetupDialogGerman, TitleAndTextsComeFromTheCatalogue)
{
    QTranslator german;
    ASSERT_TRUE(german.load("qarn_de", ":/trl"));
    // The translator is installed before the dialog is built, so the dialog's texts come from the
    // catalogue. It is removed at the end so that later tests see the English texts.
    QApplication::installTranslator(&german);
    GraphData data;
    DialogGraphSetup dialog(nullptr, data);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Oszilloskop Einstellungen");
    QStringList buttons;
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        buttons << button->text();
    // All four colour buttons carry the translated "Select" text, and the close button carries its
    // own translated text.
    EXPECT_EQ(buttons.count(QString::fromUtf8("Auswählen")), 4) << buttons.join(", ").toStdString();
    EXPECT_TRUE(buttons.contains(QString::fromUtf8("Schließen"))) << buttons.join(", ").toStdString();
    QApplication::removeTranslator(&german);
}

} // namespace
