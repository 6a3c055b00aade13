// The status bar's progress bar, the splash screen and the help dialog.
#include "DialogHelp.h"
#include "DialogSplash.h"
#include "DialogStatusBar.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QProgressBar>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

using QARN::DialogSplash;
using QARN::DialogStatusBar;

namespace {

struct StatusWindow
{
    QMainWindow window;
    DialogStatusBar* bar = new DialogStatusBar(&window);
    StatusWindow()
    {
        window.setStatusBar(bar);
        window.show();
    }
    QProgressBar* progress() const { return bar->progressBar(); }
};

// Rows of the image holding the splash lines' colour.
QList<int> textRows(const QImage& image)
{
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Anti-aliased text blends into the background: look for clearly
            // cyan pixels only.
            if (pixel.red() < 60 && pixel.green() > 150 && pixel.blue() > 150 && qAbs(pixel.green() - pixel.blue()) < 30) {
                rows << y;
                break;
            }
        }
    }
    return rows;
}

// The splash is a singleton until finish(): each case deletes the one in
// place at its end, so that the next case starts with a new one.
class Splash : public ::testing::Test
{
protected:
    void TearDown() override { delete DialogSplash::instance(); }
};

} // namespace

TEST(StatusBar, ProgressBarIsHiddenUntilALoadReports)
{
    StatusWindow w;
    EXPECT_TRUE(w.progress()->isHidden());
    EXPECT_EQ(w.progress()->minimum(), 0);
    EXPECT_EQ(w.progress()->maximum(), 100);
    EXPECT_EQ(w.progress()->parentWidget(), w.bar);
}

TEST(StatusBar, ShowsPercentagesBelow100AndHidesASecondAfter100)
{
    StatusWindow w;
    w.bar->updateProgress(0);
    EXPECT_FALSE(w.progress()->isHidden());
    EXPECT_EQ(w.progress()->value(), 0);
    w.bar->updateProgress(99);
    EXPECT_FALSE(w.progress()->isHidden());
    EXPECT_EQ(w.progress()->value(), 99);

    w.bar->updateProgress(100);
    // Still shown with 100 % until the hide timer fires.
    EXPECT_FALSE(w.progress()->isHidden());
    EXPECT_EQ(w.progress()->value(), 100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.progress()->isHidden(); }, 5000));
    EXPECT_EQ(w.progress()->value(), 100);
}

TEST(StatusBar, ANewLoadWithinTheHideDelayKeepsItsBar)
{
    StatusWindow w;
    w.bar->updateProgress(100);
    ASSERT_TRUE(w.bar->hideTimer()->isActive());
    // A second load starts before the first one's bar went: its reports
    // cancel the pending hide, so its bar stays for the whole load.
    w.bar->updateProgress(0);
    EXPECT_FALSE(w.bar->hideTimer()->isActive());
    EXPECT_FALSE(w.progress()->isHidden());
    EXPECT_EQ(w.progress()->value(), 0);
    QTest::qWait(1200);  // past the first load's hide
    EXPECT_FALSE(w.progress()->isHidden());
    w.bar->updateProgress(30);
    EXPECT_FALSE(w.progress()->isHidden());
    // The second load's own 100 hides it a second later.
    w.bar->updateProgress(100);
    EXPECT_TRUE(w.bar->hideTimer()->isActive());
    EXPECT_FALSE(w.progress()->isHidden());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.progress()->isHidden(); }, 5000));
}

TEST(StatusBar, StatusTipsOfActionsAppearInIt)
{
    StatusWindow w;
    QStatusTipEvent tip("Open Data Folder");
    QApplication::sendEvent(&w.window, &tip);
    EXPECT_EQ(w.bar->currentMessage(), "Open Data Folder");
}

TEST_F(Splash, IsASingletonShownAtOnceWithTheSplashImage)
{
    DialogSplash* splash = DialogSplash::instance();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(DialogSplash::instance(), splash);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->pixmap().size(), QSize(536, 403));
    EXPECT_TRUE(splash->entries().isEmpty());
}

TEST_F(Splash, KeepsTheFifteenNewestEntries)
{
    DialogSplash* splash = DialogSplash::instance();
    QStringList added;
    for (int i = 1; i <= 16; ++i) {
        added << QString("entry %1").arg(i);
        splash->addEntry(added.last());
    }
    EXPECT_EQ(splash->entries(), added.mid(1));
    splash->addEntry("entry 17");
    EXPECT_EQ(splash->entries().first(), "entry 3");
    EXPECT_EQ(splash->entries().last(), "entry 17");
}

TEST_F(Splash, DrawsEachLineOnItsBaselineInCyan)
{
    DialogSplash* splash = DialogSplash::instance();
    const QImage bare = splash->grab().toImage();
    ASSERT_TRUE(textRows(bare).isEmpty()) << "the splash image itself must not look like text";

    splash->addEntry("HHHH");
    QList<int> rows = textRows(splash->grab().toImage());
    ASSERT_FALSE(rows.isEmpty());
    // Capital letters stand on the baseline at y 30.
    EXPECT_LE(rows.last(), 30);
    EXPECT_GE(rows.last(), 28);

    for (int i = 0; i < 15; ++i)
        splash->addEntry("HHHH");
    rows = textRows(splash->grab().toImage());
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_LE(rows.last(), 240);
    EXPECT_GE(rows.last(), 238);
}

TEST_F(Splash, AClickClosesItAndFinishOnlyStartsTheCloseTimer)
{
    DialogSplash* splash = DialogSplash::instance();
    QTest::mouseClick(splash, Qt::LeftButton);
    EXPECT_FALSE(splash->isVisible());

    splash->finish();
    EXPECT_FALSE(splash->isVisible());
    // After finish() the next instance() is a new splash screen.
    DialogSplash* next = DialogSplash::instance();
    EXPECT_NE(next, splash);
    EXPECT_TRUE(next->isVisible());
}

TEST_F(Splash, ClosesItselfAfterFinish)
{
    DialogSplash* splash = DialogSplash::instance();
    splash->addEntry("Creating Dialogs ...");
    splash->finish();
    EXPECT_TRUE(splash->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !splash->isVisible(); }, 10000));
}

TEST(HelpDialog, IsAnEmptyHiddenDialogOfItsParent)
{
    QWidget parent;
    DialogHelp help(&parent);
    EXPECT_EQ(help.parentWidget(), &parent);
    EXPECT_FALSE(help.isVisible());
    EXPECT_TRUE(help.windowFlags() & Qt::Dialog);
    EXPECT_TRUE(help.findChildren<QWidget*>().isEmpty());
}
