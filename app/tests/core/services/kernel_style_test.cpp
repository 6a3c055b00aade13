/*
 * Checks how the kernel styles the running QApplication. loadStyleFile has StyleHandler read the
 * file, then applies the sheet StyleHandler keeps, with a QWidget font-size rule taken from the
 * FontSize setting added at the end. applyFontSize reuses the last sheet read and also stores the
 * size. Each case relies on the Kernel, Property and StyleHandler singletons, so SetUp resets all
 * three and points the kernel at qApp.
 */
#include "Kernel.h"
#include "Property.h"
#include "StyleHandler.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each case starts with no sheet read or applied and no settings, as a new
// process does.
class KernelStyleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without this reset, a sheet read by an earlier case would be reapplied when a later read
        // fails.
        StyleHandler::resetForTests();
        QARN::Property::instance() = QARN::Property();
        qApp->setStyleSheet(QString());
        // Cases that need no application set this to null themselves, and TearDown clears it so
        // the pointer never outlives a case.
        QARN::Kernel::instance().application = qobject_cast<QApplication*>(qApp);
    }
    void TearDown() override { QARN::Kernel::instance().application = nullptr; }

    QString write(const QString& name, const QByteArray& text)
    {
        // A failed open is reported, but the path is still returned, so the load under test then
        // meets an unreadable file.
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    QTemporaryDir dir_;
};

} // namespace

TEST_F(KernelStyleTest, AppliesTheSheetWithTheDefaultFontSize)
{
    QARN::Kernel::instance().loadStyleFile(write("a.css", "QLabel {color: red;}"));
    // With no FontSize setting the rule uses 12px, joined to the sheet by one newline.
    EXPECT_EQ(qApp->styleSheet(), "QLabel {color: red;}\nQWidget {font-size: 12px;}");
}

TEST_F(KernelStyleTest, TakesTheFontSizeSettingAndThePreparedSheet)
{
    QARN::Property::instance().setString("FontSize", "16");
    QARN::Kernel::instance().loadStyleFile(
        write("b.css", "Variables { accent: #FFC743; }\n/* note */QLabel { color: $(accent); width: 50%2; }"));
    // The comment is dropped and $(accent) is replaced by the value from the Variables block,
    // which itself stays in the sheet; 50%2 passes through unchanged.
    EXPECT_EQ(qApp->styleSheet(), "Variables { accent: #FFC743; }\nQLabel { color: #FFC743; width: 50%2; }\n"
                                  "QWidget {font-size: 16px;}");
}

TEST_F(KernelStyleTest, AnUnreadableFileReappliesTheLastSheet)
{
    QARN::Kernel::instance().loadStyleFile(write("c.css", "QFrame {margin: 1px;}"));
    QARN::Property::instance().setString("FontSize", "9");
    // The size changed between the two loads, so 9px shows the last sheet is joined again with the
    // current setting.
    QARN::Kernel::instance().loadStyleFile(dir_.filePath("gone.css"));
    EXPECT_EQ(qApp->styleSheet(), "QFrame {margin: 1px;}\nQWidget {font-size: 9px;}");
}

TEST_F(KernelStyleTest, WithoutAnApplicationNothingIsApplied)
{
    QARN::Kernel::instance().application = nullptr;
    testing::internal::CaptureStdout();
    // The file is still read into StyleHandler; only the apply step is skipped and reported on
    // stdout.
    QARN::Kernel::instance().loadStyleFile(write("d.css", "QLabel {color: red;}"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Kernel::loadStyleFile no application to style\n");
    EXPECT_EQ(StyleHandler::instance().styleSheet(), "QLabel {color: red;}") << "the sheet is still read";
    EXPECT_EQ(qApp->styleSheet(), "");
}

// A chosen font size: the sheet read last with the size rule, and the size
// written to the settings file at once, with an application to style or not.
TEST_F(KernelStyleTest, AChosenFontSizeIsAppliedToTheLastSheetAndStored)
{
    const std::string settings = dir_.filePath("QARN.ini").toStdString();
    // A temporary settings file lets the second Property object below read back what applyFontSize
    // stored.
    QARN::Property::instance().setConfigFile(settings);
    StyleHandler::instance().readStyle(write("e.css", "QLabel {color: red;}"));
    QARN::Kernel::instance().applyFontSize(13);
    EXPECT_EQ(qApp->styleSheet(), "QLabel {color: red;}\nQWidget {font-size: 13px;}");
    QARN::Property file;
    file.setConfigFile(settings);
    file.readXmlFile();
    EXPECT_EQ(file.getInt("FontSize", 0), 13);

    // Storing does not depend on applying: the sheet keeps 13px while the file gets 15.
    QARN::Kernel::instance().application = nullptr;
    testing::internal::CaptureStdout();
    QARN::Kernel::instance().applyFontSize(15);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Kernel::applyFontSize no application to style\n");
    EXPECT_EQ(qApp->styleSheet(), "QLabel {color: red;}\nQWidget {font-size: 13px;}");
    // The choice is kept all the same, for the next start.
    file.readXmlFile();
    EXPECT_EQ(file.getInt("FontSize", 0), 15);
}
