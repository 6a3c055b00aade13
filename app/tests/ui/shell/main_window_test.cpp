// The main window built in-process on the offscreen platform: actions,
// menus, tool bar, selectors, title, "-emu", the Ctrl+Z filter, the
// start-up timers' effects and the style-file polling.
#include "ShellTestSupport.h"
#include "../ModalAnswers.h"

#include "CardContainer.h"
#include "DialogAbout.h"
#include "DialogHelp.h"
#include "DialogMain.h"
#include "DialogPreferences.h"
#include "DialogProfileInfo.h"
#include "DialogStatusBar.h"
#include "Kernel.h"
#include "Project.h"
#include "Property.h"
#include "QwtComboBox.h"
#include "StartUp.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QSignalSpy>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <cerrno>

#include <unistd.h>

using QARN::DialogMain;

namespace {

// Each row lists what the window must give one command: its id, texts, shortcut and icon edge. The
// first test compares every row against window.action(id).
struct ActionRow
{
    // The id is also the integer that each action holds in data(), and entriesOf prints that
    // integer.
    DialogMain::ActionType id;
    const char* text;
    // An empty string means no shortcut, because QKeySequence of an empty string is empty.
    const char* shortcut;
    const char* statusTip;
    const char* iconText;  // what the action shows as icon text
    // This is the edge of a square size that the icon must offer: 24 is checked as QSize(24, 24).
    int iconSize;
};

// English texts as the window shows them without a catalogue.
const ActionRow kActions[] = {
    {DialogMain::ActionNewProject, "&New Project", "Ctrl+N", "Create new Project", "New Project", 24},
    {DialogMain::ActionOpenProject, "&Open Project", "Ctrl+O", "Open Project", "Open Project File", 24},
    {DialogMain::ActionSaveProject, "&Save Project", "Ctrl+S", "Save Project", "Save Project File", 24},
    {DialogMain::ActionSaveProjectAs, "&Save Project as", "", "Save Project as", "Save Project File as", 22},
    {DialogMain::ActionOpenData, "&Open Data Folder", "Ctrl+C", "Open Data Folder", "Open Data Folder", 32},
    {DialogMain::ActionPreferences, "Preferences", "", "Open Preferences Dialog", "Preferences", 32},
    {DialogMain::ActionExportKml, "Export Google KML File", "", "Export Google Earth KML File",
     "Export Google KML File", 32},
    {DialogMain::ActionExportCsv, "Export CSV File", "", "Export CSV File", "Export CSV File", 32},
    {DialogMain::ActionQuit, "&Quit", "Ctrl+Q", "Quit Application", "Quit", 32},
    {DialogMain::ActionAbout, "About", "", "Show License Information", "About", 32},
    {DialogMain::ActionProfile, "Profile", "", "Show Profile Information", "Profile", 32},
    {DialogMain::ActionHelp, "Help", "F1", "Help Window", "Help", 16},
};

// Makes a menu or tool bar comparable as text. A separator becomes "|", a widget action becomes
// its widget's object name, and any other action becomes the integer in its data. So "2 | 6" reads
// as the action with data 2, a separator, then data 6.
QStringList entriesOf(const QList<QAction*>& actions)
{
    QStringList entries;
    for (QAction* action : actions) {
        if (action->isSeparator())
            entries << "|";
        else if (auto* widgetAction = qobject_cast<QWidgetAction*>(action))
            entries << widgetAction->defaultWidget()->objectName();
        else
            entries << QString::number(action->data().toInt());
    }
    return entries;
}

// The menu bar's top-level titles are joined with commas, with the mnemonic ampersands kept.
QString menuTitles(DialogMain& window)
{
    QStringList titles;
    for (QAction* action : window.menuBar()->actions())
        titles << action->text();
    return titles.join(",");
}

// The index counts the menu bar's actions in order and must lie within them.
QMenu* menu(DialogMain& window, int index)
{
    return window.menuBar()->actions().at(index)->menu();
}

} // namespace

TEST(MainWindow, EveryCommandIsAnActionWithItsTextsShortcutAndId)
{
    // Home resets the program state and points HOME at a fresh temporary directory. The options
    // are then parsed with no arguments, so the window starts from an empty data directory.
    shelltest::Home home;
    shelltest::parseArguments({});
    DialogMain window;

    for (const ActionRow& row : kActions) {
        SCOPED_TRACE(row.text);
        QAction* action = window.action(row.id);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->data().toInt(), static_cast<int>(row.id));
        EXPECT_EQ(action->text(), QString(row.text));
        EXPECT_EQ(action->shortcut(), QKeySequence(QString(row.shortcut)));
        EXPECT_EQ(action->statusTip(), QString(row.statusTip));
        EXPECT_EQ(action->iconText(), QString(row.iconText));
        EXPECT_TRUE(action->icon().availableSizes().contains(QSize(row.iconSize, row.iconSize)))
            << action->icon().availableSizes().value(0).width();
        // The group must not be exclusive, so triggering one command never unchecks another.
        ASSERT_NE(action->actionGroup(), nullptr);
        EXPECT_FALSE(action->actionGroup()->isExclusive());
        EXPECT_TRUE(action->isEnabled());
    }
    EXPECT_TRUE(window.windowIcon().availableSizes().contains(QSize(150, 74)));
    // One group holds them all, and no other ids exist.
    EXPECT_EQ(window.action(DialogMain::ActionNewProject)->actionGroup()->actions().size(),
              static_cast<int>(std::size(kActions)));
    // These integers match no row of kActions, and each must yield a null action.
    for (int missing : {3, 7, 11, 12, 13, 14, 16})
        EXPECT_EQ(window.action(static_cast<DialogMain::ActionType>(missing)), nullptr) << missing;
}

TEST(MainWindow, MenusAndToolBarHoldTheReachableCommandsInOrder)
{
    shelltest::Home home;
    shelltest::parseArguments({});
    DialogMain window;

    EXPECT_EQ(menuTitles(window), "&File,&Extras,&Help");
    // The expected strings are data ids as entriesOf prints them, with "|" for a separator.
    EXPECT_EQ(entriesOf(menu(window, 0)->actions()).join(" "), "2 | 6");
    EXPECT_EQ(entriesOf(menu(window, 1)->actions()).join(" "), "15 17 18");
    EXPECT_EQ(entriesOf(menu(window, 2)->actions()).join(" "), "8 9");

    auto* toolBar = window.findChild<QToolBar*>("MainToolbar");
    ASSERT_NE(toolBar, nullptr);
    EXPECT_EQ(toolBar->windowTitle(), "Main Toolbar");
    EXPECT_EQ(toolBar->iconSize(), QSize(32, 32));
    // The two selectors sit in the tool bar as widget actions, so they appear by object name.
    EXPECT_EQ(entriesOf(toolBar->actions()).join(" "), "2 | 17 18 | VariantSelector | UnitSelector");

    // The project and help commands sit in no widget, so their shortcuts
    // cannot fire.
    for (auto id : {DialogMain::ActionNewProject, DialogMain::ActionOpenProject, DialogMain::ActionSaveProject,
                    DialogMain::ActionSaveProjectAs, DialogMain::ActionHelp})
        EXPECT_TRUE(window.action(id)->associatedWidgets().isEmpty()) << id;
}

TEST(MainWindow, UnitSelectorOffersBothSystemsAndShowsTheStoredOne)
{
    shelltest::Home home;
    // The settings file is written before the options are parsed and the settings are read, in the
    // order these tests use throughout. The stored Unit of 1 must then select index 1.
    home.writeSettings({{"Unit", "1"}});
    shelltest::parseArguments({});
    QARN::StartUp::readSettings();
    DialogMain window;

    auto* units = window.findChild<QARN::QwtComboBox*>("UnitSelector");
    ASSERT_NE(units, nullptr);
    ASSERT_EQ(units->count(), 2);
    EXPECT_EQ(units->itemText(0), "Metric");
    // The item data are the strings "0" and "1", the same form the settings file stores.
    EXPECT_EQ(units->itemData(0).toString(), "0");
    EXPECT_EQ(units->itemText(1), "Imperial");
    EXPECT_EQ(units->itemData(1).toString(), "1");
    EXPECT_EQ(units->currentIndex(), 1);
    EXPECT_GE(units->minimumWidth(), 200);

    auto* variants = window.findChild<QARN::QwtComboBox*>("VariantSelector");
    ASSERT_NE(variants, nullptr);
    EXPECT_GE(variants->minimumWidth(), 200);
}

TEST(MainWindow, TitleShowsTheLastTwoSectionsOfTheLastCardDirectory)
{
    shelltest::Home home;
    shelltest::parseArguments({});
    DialogMain window;
    // With no LastPath, the title is the program name followed by a single space.
    EXPECT_EQ(window.windowTitle(), "QARN ");

    // The title shows the last two '/'-separated sections of LastPath. "/media/card/DEZ/" ends in
    // an empty section, giving "DEZ/". A path of one section gives just that section, and
    // non-ASCII names pass through whole.
    const struct
    {
        const char* lastPath;
        const char* title;
    } rows[] = {
        {"/media/card/DEZ", "QARN card/DEZ"},
        {"DEZ", "QARN DEZ"},
        {"/media/card/DEZ/", "QARN DEZ/"},
        {"/media/Kärtchen/Flug 1", "QARN Kärtchen/Flug 1"},
    };
    for (const auto& row : rows) {
        // updateTitle reads LastPath from the store on each call, so each row takes effect without
        // a new window.
        QARN::Property::instance().setString("LastPath", row.lastPath);
        window.updateTitle();
        EXPECT_EQ(window.windowTitle(), QString::fromUtf8(row.title)) << row.lastPath;
    }
}

TEST(MainWindow, StartStoresTheCurrentProjectPathInTheSettingsFile)
{
    shelltest::Home home;
    shelltest::parseArguments({});
    QARN::StartUp::readSettings();
    DialogMain window;

    // Read back the file as written, not the store in memory.
    QARN::Property written;
    // A separate Property object parses the file from disk, so the check covers what was written
    // and not the singleton.
    written.readXmlFile((home.dataPath() + "QARN.ini").toStdString());
    // Because dataPath() ends in '/', the expected value holds two slashes before
    // CurrentProject.xml.
    EXPECT_EQ(written.getString("LastProjectPath", ""), (home.dataPath() + "/CurrentProject.xml").toStdString());
}

// Settings and project files kept elsewhere and linked into the data
// directory (as dotfile managers keep them) stay links through a start that
// writes both: the files behind the links hold what the start wrote.
TEST(MainWindow, SettingsAndProjectBehindLinksStayLinks)
{
    shelltest::Home home;
    const QString kept = home.path() + "/dotfiles/";
    const QByteArray project = "<QarnProject><Parameters/><CanProperties/></QarnProject>";
    ASSERT_TRUE(shelltest::writeBytes(kept + "qarn.ini", "<QARN><Property id=\"FontSize\" value=\"14\"/></QARN>"));
    ASSERT_TRUE(shelltest::writeBytes(kept + "project.xml", project));
    ASSERT_TRUE(QDir().mkpath(home.dataPath()));
    // The settings link has a relative target, resolved from the link's directory:
    // HOME/QARN/data/../../dotfiles/qarn.ini. The project link uses an absolute target, so both
    // kinds of link are exercised.
    ASSERT_EQ(::symlink("../../dotfiles/qarn.ini", QFile::encodeName(home.dataPath() + "QARN.ini").constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(kept + "project.xml").constData(),
                        QFile::encodeName(home.dataPath() + "CurrentProject.xml").constData()),
              0);
    // These names are taken before the start and compared at the end. Any file added or replaced
    // in the data directory would change the list.
    const QStringList names = QDir(home.dataPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    shelltest::parseArguments({});
    QARN::StartUp::readSettings();
    DialogMain window;
    // Calling slotTimeout directly does the start timer's work without waiting for the timer.
    window.slotTimeout();  // the start timer's work: it reads and saves the project

    for (const char* name : {"QARN.ini", "CurrentProject.xml"})
        EXPECT_TRUE(QFileInfo(home.dataPath() + name).isSymLink()) << name;
    QARN::Property written;
    written.readXmlFile((kept + "qarn.ini").toStdString());
    // The FontSize that was already in the file survives, so the start merged its values into the
    // file behind the link.
    EXPECT_EQ(written.getString("FontSize", ""), "14");
    EXPECT_EQ(written.getString("LastProjectPath", ""), (home.dataPath() + "/CurrentProject.xml").toStdString());
    const QByteArray saved = shelltest::readBytes(kept + "project.xml");
    // The content differs from the minimal project written above, which shows that a save went
    // through the link.
    EXPECT_NE(saved, project) << "the start saved the project behind the link";
    EXPECT_TRUE(QARN::Project::isProjectFile((kept + "project.xml").toStdString())) << saved.toStdString();
    EXPECT_EQ(QDir(home.dataPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), names);
    // The directory behind the links still holds exactly the two files.
    EXPECT_EQ(QDir(kept).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"project.xml", "qarn.ini"}));
}

TEST(MainWindow, EmuShowsOnlyTheDataWindowAndTheStatusBar)
{
    shelltest::Home home;
    shelltest::parseArguments({"-emu"});
    DialogMain window;

    EXPECT_TRUE(window.menuBar()->actions().isEmpty());
    auto* toolBar = window.findChild<QToolBar*>("MainToolbar");
    ASSERT_NE(toolBar, nullptr);
    EXPECT_FALSE(toolBar->isVisible());
    auto* splitter = qobject_cast<QSplitter*>(window.centralWidget());
    ASSERT_NE(splitter, nullptr);
    ASSERT_EQ(splitter->count(), 2);
    // With -emu, every direct child of the left pane is hidden while the right pane stays visible.
    for (QWidget* child : splitter->widget(0)->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        EXPECT_FALSE(child->isVisible()) << child->metaObject()->className();
    EXPECT_TRUE(splitter->widget(1)->isVisible());
    EXPECT_TRUE(window.statusBar()->isVisible());

    // A command whose only place is the hidden tool bar cannot be given.
    QSignalSpy spy(window.action(DialogMain::ActionOpenData)->actionGroup(), SIGNAL(triggered(QAction*)));
    QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(spy.count(), 0);
}

TEST(MainWindow, WithoutEmuThePanelsAndToolBarAreShown)
{
    shelltest::Home home;
    shelltest::parseArguments({});
    DialogMain window;

    auto* toolBar = window.findChild<QToolBar*>("MainToolbar");
    ASSERT_NE(toolBar, nullptr);
    EXPECT_TRUE(toolBar->isVisible());
    auto* splitter = qobject_cast<QSplitter*>(window.centralWidget());
    ASSERT_NE(splitter, nullptr);
    const auto panels = splitter->widget(0)->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    EXPECT_EQ(panels.size(), 2);
    for (QWidget* child : panels)
        EXPECT_TRUE(child->isVisible()) << child->metaObject()->className();
    // The window is visible right after construction without a call to show(), and its size is
    // 1300 by 800.
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.size(), QSize(1300, 800));
}

TEST(MainWindow, StartupTimerGivesTheLeftPaneItsWidth)
{
    shelltest::Home home;
    shelltest::parseArguments({});
    // The clock starts before the window is built, so its elapsed time stands for the age of the
    // window's one-second start timer.
    QElapsedTimer sinceBuilt;
    sinceBuilt.start();
    DialogMain window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* splitter = qobject_cast<QSplitter*>(window.centralWidget());
    ASSERT_NE(splitter, nullptr);
    // The panes as the layout leaves them, when the window came up before
    // the timer (a slow machine may show it later).
    const QList<int> before = splitter->sizes();
    // 900 ms leaves a margin under the timer's one second. If the window came up later, before may
    // already show the timer's effect, and the comparison at the end is skipped.
    const bool beforeTheTimer = sinceBuilt.elapsed() < 900;
    ASSERT_EQ(before.size(), 2);

    // The one-second timer starts with the window: once it has run, the
    // panes stand as a request of 200 pixels for the left pane leaves them
    // (the splitter keeps its panes' minimums).
    ASSERT_TRUE(QTest::qWaitFor([&] { return sinceBuilt.elapsed() > 1500; }, 5000));
    QCoreApplication::processEvents();
    const QList<int> after = splitter->sizes();
    // The 200-pixel request is repeated by hand. If the timer already made it, the splitter's
    // sizes do not change.
    splitter->setSizes({200, 1});
    EXPECT_EQ(after, splitter->sizes());
    if (beforeTheTimer) {
        EXPECT_NE(after, before) << "the layout alone does not give the left pane its width";
    }
}

TEST(MainWindow, CtrlZIsSwallowedUnlessAutoRepeated)
{
    shelltest::Home home;
    shelltest::parseArguments({});
    DialogMain window;
    // The window is installed as an application-wide event filter, so it sees keys sent to any
    // widget. It is removed at the end so that the filter does not outlive this test.
    qApp->installEventFilter(&window);

    QLineEdit edit;
    edit.show();
    QTest::keyClicks(&edit, "abc");
    ASSERT_EQ(edit.text(), "abc");

    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), "abc");
    // Ctrl+Shift+Z is swallowed as well, so neither undo nor redo reaches the edit.
    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(edit.text(), "abc");
    // Other keys pass.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), "ab");

    // A held-down Ctrl+Z repeats and the repeats go through: the edit undoes.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier, QString(), true);
    QApplication::sendEvent(&edit, &repeat);
    EXPECT_EQ(edit.text(), "abc");
    qApp->removeEventFilter(&window);
}

TEST(MainWindow, GermanCatalogueTranslatesMenusAndActions)
{
    shelltest::Home home;
    shelltest::parseArguments({});
    // The catalogues are installed before the window is built. The call must report 2.
    ASSERT_EQ(QARN::StartUp::installTranslations("de"), 2);
    DialogMain window;

    EXPECT_EQ(menuTitles(window), QString::fromUtf8("&Datei,&Extras,&Hilfe"));
    const struct
    {
        DialogMain::ActionType id;
        const char* text;
        const char* statusTip;
    } rows[] = {
        {DialogMain::ActionNewProject, "&Neues Projekt", "Erstelle neues Projekt"},
        {DialogMain::ActionOpenProject, "&Oeffne Projekt", "Öffne Projekt"},
        {DialogMain::ActionSaveProject, "&Speichern", "Speichere Projekt"},
        {DialogMain::ActionSaveProjectAs, "&Speichere Projekt als", "Speichere Projekt als"},
        {DialogMain::ActionOpenData, "&Oeffne Daten Verzeichnis", "Öffne Daten Verzeichnis"},
        {DialogMain::ActionPreferences, "Einstellungen", "Einstellungsdialog Öffnen"},
        {DialogMain::ActionExportKml, "Export Google KML File", "Export Google Earth KML File"},
        {DialogMain::ActionQuit, "&Beenden", "QARN beenden"},
        {DialogMain::ActionAbout, "Über", "Lizenz Informationen"},
        {DialogMain::ActionProfile, "Profil", "Zeige Profil Informationen"},
        {DialogMain::ActionHelp, "Hilfe", "Hilfe Fenster"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(window.action(row.id)->text(), QString::fromUtf8(row.text));
        EXPECT_EQ(window.action(row.id)->statusTip(), QString::fromUtf8(row.statusTip));
    }
    EXPECT_EQ(window.action(DialogMain::ActionOpenProject)->iconText(), QString::fromUtf8("Öffne Projekt Datei"));
    EXPECT_EQ(window.action(DialogMain::ActionSaveProject)->iconText(), QString::fromUtf8("Speichere Projekt als"));
    // Translation leaves the Quit shortcut as Ctrl+Q.
    EXPECT_EQ(window.action(DialogMain::ActionQuit)->shortcut(), QKeySequence("Ctrl+Q"));
    // The unit system's names stay English.
    auto* units = window.findChild<QARN::QwtComboBox*>("UnitSelector");
    ASSERT_NE(units, nullptr);
    EXPECT_EQ(units->itemText(1), "Imperial");
}

// The about, profile-information, help and preferences windows are built
// hidden with the main window and shown, not modal, by their commands; a
// command on an open one leaves it as it is.
TEST(MainWindow, CommandsShowTheirWindows)
{
    shelltest::Home home;
    shelltest::parseArguments({});
    DialogMain window;
    const struct {
        DialogMain::ActionType id;
        QDialog* dialog;
    } rows[] = {{DialogMain::ActionAbout, window.dialogAbout()},
                {DialogMain::ActionProfile, window.dialogProfileInfo()},
                {DialogMain::ActionHelp, window.dialogHelp()},
                {DialogMain::ActionPreferences, window.dialogPreferences()}};
    for (const auto& row : rows) {
        ASSERT_NE(row.dialog, nullptr) << row.id;
        EXPECT_FALSE(row.dialog->isVisible()) << row.id;
        // Each window's parent must be the main window itself.
        EXPECT_EQ(row.dialog->parent(), &window) << row.id;
    }
    for (const auto& row : rows) {
        window.slotMenu(window.action(row.id));
        EXPECT_TRUE(row.dialog->isVisible()) << row.id;
        EXPECT_FALSE(row.dialog->isModal()) << row.id;
        // The geometry after the second command must equal this one, so a command on an open
        // window neither moves nor resizes it.
        const QRect where = row.dialog->geometry();
        window.slotMenu(window.action(row.id));
        EXPECT_TRUE(row.dialog->isVisible()) << row.id;
        EXPECT_EQ(row.dialog->geometry(), where) << row.id;
    }
    // Closing with the About page's second tab selected and reopening through the command must
    // keep that tab.
    window.dialogAbout()->tabs()->setCurrentIndex(1);
    window.dialogAbout()->closeButton()->click();
    EXPECT_FALSE(window.dialogAbout()->isVisible());
    window.slotMenu(window.action(DialogMain::ActionAbout));
    EXPECT_EQ(window.dialogAbout()->tabs()->currentIndex(), 1);
}

TEST(MainWindow, LoadersProgressReachesTheStatusBarThroughTheKernel)
{
    shelltest::Home home;
    shelltest::parseArguments({});
    DialogMain window;
    // Registration links the Kernel's progress to the status bar. After unregistering,
    // setProgress(70) must leave the bar at 40.
    QARN::StartUp::registerMainWindow(qApp, &window);

    QProgressBar* bar = window.dialogStatusBar()->progressBar();
    QARN::Kernel::instance().setProgress(40);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->value(), 40);

    QARN::StartUp::unregisterMainWindow(qApp, &window);
    QARN::Kernel::instance().setProgress(70);
    EXPECT_EQ(bar->value(), 40);
}

TEST(MainWindow, StyleFileIsAppliedWithTheFontSizeAndAgainWhenItChanges)
{
    shelltest::Home home;
    const QString style = home.path() + "/look.css";
    {
        QFile file(style);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("QLabel {color: red;}\n");
    }
    shelltest::parseArguments({"-s", style.toStdString()});
    QARN::Kernel::instance().application = qApp;
    DialogMain window;

    (void)QTest::qWaitFor([] { return qApp->styleSheet() == QString("QLabel {color: red;}\n\nQWidget {font-size: 12px;}"); }, 5000);
    // The applied sheet is the file's text, a blank line, then a QWidget font-size rule built from
    // the FontSize setting, here 12px.
    ASSERT_EQ(qApp->styleSheet(), QString("QLabel {color: red;}\n\nQWidget {font-size: 12px;}"));

    // FontSize changes before the file is rewritten. The reapplied sheet must carry 15px, so the
    // size is read again each time the sheet is applied.
    QARN::Property::instance().setInt("FontSize", 15);
    {
        QFile file(style);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("QLabel {color: blue;}\n");
        // The modification time is moved 5 s ahead, so the rewrite counts as a change even when
        // both writes fall within the same timestamp.
        file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    }
    (void)QTest::qWaitFor([] { return qApp->styleSheet() == QString("QLabel {color: blue;}\n\nQWidget {font-size: 15px;}"); }, 5000);
    ASSERT_EQ(qApp->styleSheet(), QString("QLabel {color: blue;}\n\nQWidget {font-size: 15px;}"));
}

TEST(MainWindow, MissingStyleFileIsNotApplied)
{
    shelltest::Home home;
    shelltest::parseArguments({"-s", (home.path() + "/absent.css").toStdString()});
    QARN::Kernel::instance().application = qApp;
    DialogMain window;
    // The preferences applied the stored font size as they were built; the
    // polling of the missing file applies nothing after that.
    EXPECT_TRUE(qApp->styleSheet().endsWith("\nQWidget {font-size: 12px;}")) << qApp->styleSheet().toStdString();
    qApp->setStyleSheet("QLabel {color: green;}");
    // The test waits 1.2 s; any reapplication during that time would replace the sheet set by
    // hand.
    QTest::qWait(1200);
    EXPECT_EQ(qApp->styleSheet(), "QLabel {color: green;}");
}

TEST(MainWindow, FirstStartReadsNoCardDirectory)
{
    shelltest::Home home;
    // A working directory that holds a record file: it must not be taken
    // for a card just because nothing was opened before.
    QTemporaryDir working;
    QFile record(working.path() + "/DEZ_0001.CAN");
    ASSERT_TRUE(record.open(QIODevice::WriteOnly));
    // The test writes 156 zero bytes under a record file's name.
    record.write(QByteArray(156, '\0'));
    record.close();
    const QString before = QDir::currentPath();
    // The working directory is changed to the one holding the record file and restored at the end
    // of the test.
    ASSERT_TRUE(QDir::setCurrent(working.path()));

    shelltest::parseArguments({});
    DialogMain window;
    window.slotTimeout();
    // On a first start there is no LastPath, and the card directory stays empty rather than
    // falling back to the working directory.
    EXPECT_TRUE(QARN::CardContainer::instance().path.isEmpty()) << QARN::CardContainer::instance().path.toStdString();
    EXPECT_TRUE(QARN::CardContainer::instance().files.empty());
    EXPECT_EQ(window.windowTitle(), "QARN ");
    QDir::setCurrent(before);
}

TEST(MainWindow, StartReadsTheLastCardDirectory)
{
    shelltest::Home home;
    QTemporaryDir card;
    home.writeSettings({{"LastPath", card.path().toStdString()}});
    shelltest::parseArguments({});
    QARN::StartUp::readSettings();
    DialogMain window;
    window.slotTimeout();
    EXPECT_EQ(QARN::CardContainer::instance().path, card.path());
    // The expected title uses the last two '/'-separated sections of the temporary card path.
    EXPECT_EQ(window.windowTitle(), "QARN " + card.path().section('/', -2, -1));
}

// A project file cut short in a crash, two parameters still whole: its
// bytes go aside before the start's save writes a fresh project where it
// stood. When it cannot be moved (every name for a copy is taken), the
// project has no file in this run and nothing is written over it.
TEST(MainWindow, UnreadableProjectIsKeptBeforeTheStartSaves)
{
    const QByteArray whole = "<QarnProject>\n"
                             "    <Parameters>\n"
                             "        <Parameter name=\"Lane A/N1\"/>\n"
                             "        <Parameter name=\"Lane A/Oil Temperature\"/>\n"
                             "        <Parameter name=\"Lane B/N1\"/>\n"
                             "    </Parameters>\n"
                             "    <CanProperties/>\n"
                             "</QarnProject>\n";
    const QByteArray cut = whole.left(150);
    for (const bool movable : {true, false}) {
        SCOPED_TRACE(movable ? "set aside" : "every copy name taken");
        shelltest::Home home;
        const QString file = home.dataPath() + "CurrentProject.xml";
        ASSERT_TRUE(shelltest::writeBytes(file, cut));
        if (!movable)
            shelltest::takeEveryAsideName(file);
        shelltest::parseArguments({});
        // answerBox answers the expected box with "Ok" and records its title and text. The title
        // stays empty until a box has been shown.
        const auto box = modalanswers::answerBox("Ok", {}, modalanswers::Probe::None);
        DialogMain window;
        // The start timer's work, box and save, as the program runs it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !box->title.isEmpty(); }, 10000));
        const QString copy = QDir::cleanPath(file + ".unreadable");
        EXPECT_EQ(box->title, "QARN Warning");
        // The box names the damaged file on a line of its own, and the place where the parser ran
        // out of text.
        EXPECT_TRUE(box->text.contains("\n" + QDir::cleanPath(file) + "\n")) << box->text.toStdString();
        EXPECT_TRUE(box->text.contains(shelltest::endOf(cut))) << box->text.toStdString();
        if (movable) {
            EXPECT_TRUE(box->text.contains("\n" + copy + "\n")) << box->text.toStdString();
            EXPECT_EQ(shelltest::readBytes(copy), cut);
            EXPECT_EQ(QDir::cleanPath(window.projectPath()), QDir::cleanPath(file));
            EXPECT_TRUE(QARN::Project::isProjectFile(file.toStdString()));
        } else {
            // The box must carry the system message for EEXIST as qt_error_string renders it.
            EXPECT_TRUE(box->text.contains(qt_error_string(EEXIST))) << box->text.toStdString();
            EXPECT_EQ(shelltest::readBytes(file), cut);
            // The first copy still holds its marker, so nothing was written over it.
            EXPECT_EQ(shelltest::readBytes(copy), "copy 1");
            EXPECT_TRUE(window.projectPath().isEmpty());
        }
    }
}

// Without HOME there is no data directory: the main window must neither
// name a project in the root directory nor write one there.
TEST(MainWindow, WithoutHomeNoProjectIsWrittenToTheRoot)
{
    // The test records whether the root directory already held the file, so it compares the state
    // before and after instead of assuming the file is absent.
    const bool rootHadOne = QFile::exists("/CurrentProject.xml");
    programstate::reset();
    // The state is reset and HOME removed, with no Home object created, so no data directory can
    // be derived.
    unsetenv("HOME");
    shelltest::parseArguments({});
    DialogMain window;
    window.slotTimeout();  // the start timer's work: it saves the project when it can
    EXPECT_EQ(QFile::exists("/CurrentProject.xml"), rootHadOne);
    // LastProjectPath stays unset, so the "none" default comes back.
    EXPECT_EQ(QARN::Property::instance().getString("LastProjectPath", "none"), "none");
}
