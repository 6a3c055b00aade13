/*
 * Builds and drives the main window. The card view and profile panel sit on the left of a splitter
 * and the data view on the right, with a menu, a toolbar holding variant and unit selectors, and
 * hidden side dialogs. All commands go through one action group to slotMenu, which dispatches on
 * the id stored in each action. The profile, settings and project are singletons shared with the
 * child views. Every selection or variant change ends in slotProfileChanged, which refreshes the
 * data view, marks the project modified and tries to save it. Start-up loading runs from
 * single-shot timers once the event loop runs, and quitting or closing passes through cleanup.
 */
#include "DialogMain.h"

#include "CardContainer.h"
#include "CmdLine.h"
#include "DataHandler.h"
#include "DialogAbout.h"
#include "DialogCard.h"
#include "DialogData.h"
#include "DialogHelp.h"
#include "DialogPreferences.h"
#include "DialogProfile.h"
#include "DialogProfileInfo.h"
#include "DialogStatusBar.h"
#include "ExportCommands.h"
#include "Kernel.h"
#include "Profile.h"
#include "ProfileSelection.h"
#include "Project.h"
#include "Property.h"
#include "QwtComboBox.h"
#include "ShellImages.h"
#include "UnreadableFile.h"
#include "XmlHandler.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <cerrno>
#include <cstdio>
#include <set>

namespace QARN {

namespace {

QString fromUtf8(const std::string& text)
{
    // The explicit length keeps any bytes after an embedded zero and spares a strlen.
    return QString::fromUtf8(text.c_str(), static_cast<int>(text.size()));
}

// A message box that must be answered with one of its buttons: Escape and
// the window's close button do nothing.
class AnswerBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Escape is swallowed, so the box can only be left through one of its buttons;
        // askSaveProject depends on clickedButton being one of them.
        if (event->matches(QKeySequence::Cancel))
            return;
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

} // namespace

DialogMain::DialogMain(QWidget* parent) : QMainWindow(parent)
{
    const bool emu = CmdLine::instance().getSwitch("-emu");

    // With "-s", the style file is polled every 500 ms by slotCheckStyle; the timer has no parent
    // and is deleted in the destructor.
    CmdLine::instance().getParameter("-s", mStyleFile);
    if (!mStyleFile.empty()) {
        mStyleTimer = new QTimer();
        connect(mStyleTimer, SIGNAL(timeout()), this, SLOT(slotCheckStyle()));
        mStyleTimer->start(500);
    }

    mSplitter = new QSplitter(this);
    setCentralWidget(mSplitter);
    mLeftPane = new QWidget();
    auto* leftLayout = new QVBoxLayout(mLeftPane);

    mCard = new DialogCard(this);
    // String-based connections: the signatures must match the declarations exactly, or the
    // connection fails at run time with only a warning.
    connect(mCard, SIGNAL(signalLoadRecord(const std::list<QString>&)),
            this, SLOT(slotLoadRecord(const std::list<QString>&)));
    connect(mCard, SIGNAL(signalLoadCycle(unsigned int, int)),
            this, SLOT(slotLoadCycle(unsigned int, int)));
    leftLayout->addWidget(mCard);

    // The KML and CSV export wizards are created here, hidden.
    mExports = new ExportCommands(this);

    mProfile = new DialogProfile(this, Profile::instance());
    connect(mProfile, SIGNAL(signalChanged()), this, SLOT(slotProfileChanged()));
    leftLayout->addWidget(mProfile);

    mData = new DialogData(this);
    mSplitter->addWidget(mLeftPane);
    mSplitter->addWidget(mData);
    // Stretch 1 to 2: extra width goes one part to the left pane and two parts to the data view.
    mSplitter->setStretchFactor(0, 1);
    mSplitter->setStretchFactor(1, 2);

    // Must come before createMenu and createToolbar, which take their actions from mActions.
    createActions();
    // In emulation mode no menu bar is built, and the card view, profile panel and toolbar are
    // hidden further down.
    if (!emu)
        createMenu();
    createToolbar();

    mStatusBar = new DialogStatusBar(this);
    setStatusBar(mStatusBar);

    // Hidden until their commands show them. The preferences apply the
    // stored font size while they are built.
    mAbout = new DialogAbout(this);
    mAbout->hide();
    mProfileInfo = new DialogProfileInfo(this);
    connect(mProfileInfo, SIGNAL(signalProfileChanged()), this, SLOT(slotProfileFileChanged()));
    mProfileInfo->hide();
    mHelp = new DialogHelp(this);
    mHelp->hide();
    mPreferences = new DialogPreferences(this);
    mPreferences->hide();

    setWindowIcon(QIcon(ShellImages::applicationIcon()));

    mStartTimer = new QTimer();
    mStartTimer->setSingleShot(true);
    // Twenty milliseconds is enough to defer slotTimeout until the event loop runs, so the window
    // is shown before records and the project are read. Connecting after start is fine, because no
    // timeout is delivered before the loop runs.
    mStartTimer->start(20);
    connect(mStartTimer, SIGNAL(timeout()), this, SLOT(slotTimeout()));
    mStartupTimer = new QTimer();
    mStartupTimer->setSingleShot(true);
    // After one second slotTimeoutStartup resets the splitter sizes, once the layout has been
    // sized.
    mStartupTimer->start(1000);
    connect(mStartupTimer, SIGNAL(timeout()), this, SLOT(slotTimeoutStartup()));

    resize(1000, 800);

    if (emu) {
        mCard->hide();
        mProfile->hide();
        mToolBar->hide();
    }

    // Runs only after mData, mProfile and mVariantBox exist, since loadProfile updates all three.
    loadProfile();
    fillProfiles();
    updateTitle();
    show();

    Property& settings = Property::instance();
    // Without a data directory (no HOME) there is no default project: never
    // fall back to "/CurrentProject.xml" in the root directory.
    if (DataHandler::instance().hasDataPath()) {
        // With a data path "/d", the project becomes "/d/CurrentProject.xml". Writing it to
        // LastProjectPath here means that the start-up read in slotTimeout opens this file.
        mProjectPath = fromUtf8(DataHandler::instance().dataPath()) + "/CurrentProject.xml";
        settings.setString("LastProjectPath", mProjectPath.toUtf8().toStdString());
        settings.writeXmlFile();
    }

    updateUnit();

    // Replaces the earlier 1000 by 800 size now that the window is shown and filled.
    resize(1300, 800);
}

DialogMain::~DialogMain()
{
    // The timers have no parent, so they are deleted here; mStyleTimer is null without "-s", and
    // deleting null does nothing.
    mStartTimer->stop();
    delete mStartTimer;
    delete mStartupTimer;
    delete mStyleTimer;
}

void DialogMain::createActions()
{
    mCommands = new QActionGroup(this);
    // Not exclusive: the group serves only to route every action's triggered signal to slotMenu.
    mCommands->setExclusive(false);
    connect(mCommands, SIGNAL(triggered(QAction*)), this, SLOT(slotMenu(QAction*)));

    struct Entry
    {
        ActionType id;
        QString text;
        QString shortcut;
        QString statusTip;
        QString iconText;
    };
    // Texts stay inside tr() here so that the catalogue finds them.
    const Entry entries[] = {
        {ActionNewProject, tr("&New Project"), tr("Ctrl+N"), tr("Create new Project"), QString()},
        {ActionOpenProject, tr("&Open Project"), tr("Ctrl+O"), tr("Open Project"), tr("Open Project File")},
        {ActionSaveProject, tr("&Save Project"), tr("Ctrl+S"), tr("Save Project"), tr("Save Project File")},
        {ActionSaveProjectAs, tr("&Save Project as"), QString(), tr("Save Project as"), tr("Save Project File as")},
        {ActionOpenData, tr("&Open Data Folder"), tr("Ctrl+C"), tr("Open Data Folder"), tr("Open Data Folder")},
        {ActionPreferences, tr("Preferences"), QString(), tr("Open Preferences Dialog"), QString()},
        {ActionExportKml, tr("Export Google KML File"), QString(), tr("Export Google Earth KML File"), QString()},
        {ActionExportCsv, tr("Export CSV File"), QString(), tr("Export CSV File"), QString()},
        {ActionQuit, tr("&Quit"), tr("Ctrl+Q"), tr("Quit Application"), QString()},
        {ActionAbout, tr("About"), QString(), tr("Show License Information"), QString()},
        {ActionProfile, tr("Profile"), QString(), tr("Show Profile Information"), QString()},
        {ActionHelp, tr("Help"), tr("F1"), tr("Help Window"), QString()},
    };

    for (const Entry& entry : entries) {
        auto* action = new QAction(ShellImages::actionIcon(entry.id), entry.text, this);
        if (!entry.shortcut.isEmpty())
            action->setShortcut(QKeySequence(entry.shortcut));
        action->setStatusTip(entry.statusTip);
        if (!entry.iconText.isEmpty())
            action->setIconText(entry.iconText);
        // slotMenu reads this id back to pick the command.
        action->setData(static_cast<int>(entry.id));
        mCommands->addAction(action);
        mActions[entry.id] = action;
    }
}

void DialogMain::createMenu()
{
    mFileMenu = menuBar()->addMenu(tr("&File"));
    mFileMenu->addAction(mActions[ActionOpenData]);
    mFileMenu->addSeparator();
    mFileMenu->addAction(mActions[ActionQuit]);

    mExtrasMenu = menuBar()->addMenu(tr("&Extras"));
    mExtrasMenu->addAction(mActions[ActionPreferences]);
    mExtrasMenu->addAction(mActions[ActionExportKml]);
    mExtrasMenu->addAction(mActions[ActionExportCsv]);
    // Preferences is enabled explicitly here, so it is only enabled when the menu is built.
    mActions[ActionPreferences]->setEnabled(true);

    mHelpMenu = menuBar()->addMenu(tr("&Help"));
    mHelpMenu->addAction(mActions[ActionAbout]);
    mHelpMenu->addAction(mActions[ActionProfile]);
}

void DialogMain::createToolbar()
{
    mToolBar = addToolBar(tr("Main Toolbar"));
    mToolBar->setObjectName(QStringLiteral("MainToolbar"));
    mToolBar->setIconSize(QSize(32, 32));
    mToolBar->addAction(mActions[ActionOpenData]);
    mToolBar->addSeparator();
    mToolBar->addAction(mActions[ActionExportKml]);
    mToolBar->addAction(mActions[ActionExportCsv]);
    mToolBar->addSeparator();

    // Its signalActivated(QString) reaches the slotProfileChanged overload that takes the variant
    // id.
    mVariantBox = new QwtComboBox(this, 0);
    mVariantBox->setObjectName(QStringLiteral("VariantSelector"));
    mVariantBox->setMinimumWidth(200);
    mVariantBox->setIconSize(QSize(32, 32));
    connect(mVariantBox, SIGNAL(signalActivated(const QString&)),
            this, SLOT(slotProfileChanged(const QString&)));
    mToolBar->addWidget(mVariantBox);
    mToolBar->addSeparator();

    mUnitBox = new QwtComboBox(this, 0);
    mUnitBox->setObjectName(QStringLiteral("UnitSelector"));
    mUnitBox->setMinimumWidth(200);
    mUnitBox->setIconSize(QSize(32, 32));
    // The data values "0" and "1" match the text that updateUnit builds from the stored integer
    // unit.
    mUnitBox->addDataItem(ShellImages::unitMetric(), QStringLiteral("Metric"), QStringLiteral("0"));
    mUnitBox->addDataItem(ShellImages::unitImperial(), QStringLiteral("Imperial"), QStringLiteral("1"));
    connect(mUnitBox, SIGNAL(signalActivated(int)), this, SLOT(slotUnitChanged(int)));
    mToolBar->addWidget(mUnitBox);
}

QAction* DialogMain::action(ActionType id) const
{
    auto it = mActions.find(id);
    // Null for an id that createActions did not create.
    return it == mActions.end() ? nullptr : it->second;
}

void DialogMain::setProgress(int percent)
{
    mStatusBar->updateProgress(percent);
}

void DialogMain::updateTitle()
{
    const QString lastPath = fromUtf8(Property::instance().getString("LastPath", ""));
    // Titles the window with the last two path parts, so "/media/card/DATA" gives "QARN
    // card/DATA"; with no LastPath the title is just "QARN " followed by nothing.
    setWindowTitle(QStringLiteral("QARN %1").arg(lastPath.section('/', -2, -1)));
}

void DialogMain::slotTimeout()
{
    Property& settings = Property::instance();
    // Nothing was opened before: do not read the working directory as a card.
    const std::string lastPath = settings.getString("LastPath", "");
    if (!lastPath.empty())
        loadRecords(fromUtf8(lastPath));
    mCard->reloadCardInfo();

    // Defaults to "." when no project path was ever stored.
    const std::string projectPath = settings.getString("LastProjectPath", ".");
    XmlReadError error;
    if (Project::instance().readProject(projectPath, error)) {
        mProjectPath = fromUtf8(projectPath);
        // The panel ticks the parameters that the project read has selected.
        mProfile->updateProject();
    } else if (error.unreadable() && !mProjectPath.isEmpty()) {
        // The save below would write an empty project over it.
        if (!UnreadableFile::setAside(this, fromUtf8(projectPath), error)) {
            mHeldProjectFile = fromUtf8(projectPath);
            mProjectPath.clear();
        }
    }
    // The data window takes the selection, and a first start writes the
    // project file. Without a data directory the project has no path: it is
    // not saved, so that no file dialog greets the user at start.
    if (mProjectPath.isEmpty()) {
        showSelection();
        updateProfiles();
    } else {
        slotProfileChanged();
    }

    // Cleared after start-up, because slotProfileChanged above marks the project modified even
    // though nothing was changed by the user.
    mModified = false;
    updateTitle();
}

void DialogMain::slotTimeoutStartup()
{
    QList<int> sizes = mSplitter->sizes();
    // Applied only when both panes exist; it asks for 200 pixels on the left and 1 on the right,
    // which the splitter fits to the space it has.
    if (sizes.size() > 1) {
        sizes[0] = 200;
        sizes[1] = 1;
        mSplitter->setSizes(sizes);
    }
}

void DialogMain::slotCheckStyle()
{
    const QString file = fromUtf8(mStyleFile);
    const QDateTime modified = QFileInfo(file).lastModified();
    // The default mStyleFileTime is invalid, so the first poll loads an existing file. A missing
    // file also reports an invalid time, so it never triggers a load.
    if (modified == mStyleFileTime)
        return;
    mStyleFileTime = modified;
    std::printf("Slot Load Style <%s>\n", mStyleFile.c_str());
    std::fflush(stdout);
    Kernel::instance().loadStyleFile(file);
}

void DialogMain::slotMenu(QAction* action)
{
    const int id = action->data().toInt();
    std::printf("DialogMain::slotMenu id %d\n", id);
    std::fflush(stdout);
    switch (id) {
    case ActionNewProject:
        newProject();
        break;
    case ActionOpenProject:
        openProject();
        break;
    case ActionOpenData:
        openDataFolder();
        break;
    case ActionSaveProject:
        saveProjectOrAsk(false, SaveFor::Command);
        break;
    case ActionSaveProjectAs:
        saveProjectOrAsk(true, SaveFor::Command);
        break;
    case ActionQuit:
        // When the user cancels a save prompt, the window stays open. After a successful cleanup,
        // the close below runs closeEvent, whose own cleanup then finds nothing modified and does
        // not ask again.
        if (!cleanup())
            break;
        mStartTimer->stop();
        close();
        break;
    case ActionAbout:
        mAbout->show();
        break;
    case ActionProfile:
        mProfileInfo->show();
        break;
    case ActionHelp:
        mHelp->show();
        break;
    case ActionPreferences:
        mPreferences->show();
        break;
    case ActionExportKml:
        // mLastRawFile stays empty until a record has been loaded through slotLoadRecord.
        mExports->exportKml(CardContainer::instance().recordData(), mLastRawFile);
        break;
    case ActionExportCsv:
        mExports->exportCsv(CardContainer::instance().recordData());
        break;
    default:
        break;
    }
}

void DialogMain::loadRecords(const QString& directory)
{
    CardContainer::instance().readContainer(directory);
}

void DialogMain::openDataFolder()
{
    Property& settings = Property::instance();
    // No option flags: the dialog lists files beside the directories.
    const QString directory = QFileDialog::getExistingDirectory(
        this, tr("Open SD Card"), fromUtf8(settings.getString("LastPath", ".")), QFileDialog::Options());
    if (!directory.isEmpty()) {
        // A busy cursor covers the card read; LastPath is stored only when a folder was chosen,
        // while the title is refreshed in either case.
        QApplication::setOverrideCursor(Qt::BusyCursor);
        loadRecords(directory);
        mCard->reloadCardInfo();
        settings.setString("LastPath", directory.toUtf8().toStdString());
        settings.writeXmlFile();
        QApplication::restoreOverrideCursor();
    }
    updateTitle();
}

void DialogMain::slotLoadCycle(unsigned int cycleId, int flightId)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Progress shows only 0 and 100; the load reports no steps in between.
    setProgress(0);
    CardContainer::instance().loadCycle(cycleId, flightId);
    mData->updateRecord();
    setProgress(100);
    QApplication::restoreOverrideCursor();
}

void DialogMain::slotLoadRecord(const std::list<QString>& fileList)
{
    // A line without a path (a file's header facts) names no file.
    std::list<QString> files;
    for (const QString& path : fileList) {
        if (!path.isEmpty())
            files.push_back(path);
    }
    // A list that held only empty paths loads nothing and keeps the previous mLastRawFile.
    if (files.empty())
        return;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    setProgress(0);
    CardContainer::instance().loadFiles(files);
    mData->updateRecord();
    setProgress(100);
    QApplication::restoreOverrideCursor();
    // The KML export later uses the first non-empty path.
    mLastRawFile = files.front();
}

void DialogMain::newProject()
{
    // The current project is kept if the user cancels or the save asked for fails.
    if (mModified && !askSaveProject())
        return;
    mProjectPath.clear();
    // A new project is the user's own: it asks for its name.
    mHeldProjectFile.clear();
    Project::instance().clear();
    mProfile->updateProject();
    // Saves the empty project, and so asks for its name: it has none.
    slotProfileChanged();
    mModified = false;
    updateTitle();
}

void DialogMain::openProject()
{
    if (mModified && !askSaveProject())
        return;
    Property& settings = Property::instance();
    const QString chosen = QFileDialog::getOpenFileName(
        this, tr("Open QARN Project"), fromUtf8(settings.getString("LastProjectPath", ".")),
        tr("Project Files (*.xml)"));
    if (chosen.isEmpty())
        return;
    const std::string path = chosen.toUtf8().toStdString();
    // The project is written back to the chosen file at once: a file that
    // holds no project (the profile, the settings) must not be overwritten.
    if (!Project::isProjectFile(path)) {
        std::printf("DialogMain::openProject no project file <%s>\n", path.c_str());
        std::fflush(stdout);
        return;
    }
    // slotProfileChanged below saves at once to this path, which is why the file was checked
    // first.
    mProjectPath = chosen;
    Project::instance().readProject(path);
    settings.setString("LastProjectPath", path);
    settings.writeXmlFile();
    mProfile->updateProject();
    slotProfileChanged();
    mModified = false;
    updateTitle();
}

bool DialogMain::askSaveProject()
{
    AnswerBox box(QMessageBox::Warning, tr("QARN Warning"), tr("Current Project not saved !\nSave it now ?"),
                  QMessageBox::NoButton, this);
    QPushButton* yes = box.addButton(tr("Yes"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(tr("No"), QMessageBox::NoRole);
    box.addButton(tr("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.exec();
    // Yes saves with the Switch purpose, so a failure offers Save as, Discard or Cancel; No
    // returns true and drops the changes; Cancel returns false.
    if (box.clickedButton() == yes)
        return saveProjectOrAsk(false, SaveFor::Switch);
    return box.clickedButton() == no;
}

bool DialogMain::saveProject(bool askForName)
{
    Property& settings = Property::instance();
    // Cleared first, so an empty reason on return false means the file dialog was cancelled.
    mSaveFailure = {};
    const QString previousPath = mProjectPath;
    if (mProjectPath.isEmpty() || askForName) {
        const QString chosen = QFileDialog::getSaveFileName(
            this, tr("Save QARN Project"), fromUtf8(settings.getString("LastProjectPath", ".")),
            tr("Project Files (*.xml)"));
        if (chosen.isEmpty())
            return false;
        const int slash = chosen.lastIndexOf('/');
        const QString directory = slash >= 0 ? chosen.left(slash) : QStringLiteral(".");
        // Only the part after the last slash is checked for a dot: "/p/a.b/proj" gives
        // "/p/a.b/proj.xml", and "proj.json" is kept. A name without a slash goes into ".".
        QString name = chosen.mid(slash + 1);
        if (!name.contains('.'))
            name += ".xml";
        mProjectPath = directory + "/" + name;
    }
    // A failed write keeps the project marked as changed.
    errno = 0;
    if (!Project::instance().saveProject(mProjectPath.toUtf8().toStdString())) {
        const int error = errno;
        // With no errno set, a fixed translated reason is used instead.
        mSaveFailure = {mProjectPath, error != 0 ? qt_error_string(error) : tr("the file could not be written")};
        // A name that could not be written does not become the project's.
        mProjectPath = previousPath;
        return false;
    }
    settings.setString("LastProjectPath", mProjectPath.toUtf8().toStdString());
    settings.writeXmlFile();
    mModified = false;
    // Removes any "not saved" message left by an earlier failure.
    mStatusBar->clearMessage();
    updateTitle();
    return true;
}

bool DialogMain::saveProjectOrAsk(bool askForName, SaveFor purpose)
{
    bool saved = saveProject(askForName);
    while (!saved) {
        // The file-name dialog was cancelled.
        if (mSaveFailure.reason.isEmpty()) {
            // A cancelled name dialog just returns false, unless the window is being left with no
            // path. In that case a reason is added so the user still gets the Discard choice; for
            // example, quitting with an unnamed project and cancelling the dialog shows the box.
            if (purpose != SaveFor::Leave || !mProjectPath.isEmpty())
                return false;
            mSaveFailure.reason = tr("it has no file name");
        }
        // Only direct save commands withhold Discard; switching or leaving projects offers it.
        switch (askFailedSave(purpose != SaveFor::Command)) {
        case FailedSave::SaveAs:
            saved = saveProject(true);
            break;
        case FailedSave::Discard:
            // Discard only clears the flag, so cleanup and the project switches continue as if the
            // project had been saved.
            mModified = false;
            return true;
        case FailedSave::Cancel:
            return false;
        }
    }
    return saved;
}

DialogMain::FailedSave DialogMain::askFailedSave(bool mayDiscard)
{
    // Without a path, the reason alone is reported, as for the unnamed project when leaving.
    const QString failure = mSaveFailure.path.isEmpty()
                                ? tr("The project could not be saved: %1.").arg(mSaveFailure.reason)
                                : tr("The project could not be saved to\n%1\n(%2).")
                                      .arg(QDir::cleanPath(mSaveFailure.path), mSaveFailure.reason);
    const QString text = failure + "\n\n" +
                         (mayDiscard ? tr("Save it under another name, discard the changes, or cancel?")
                                     : tr("Save it under another name?"));
    QMessageBox box(QMessageBox::Warning, tr("QARN Warning"), text, QMessageBox::NoButton, this);
    QPushButton* saveAs = box.addButton(tr("Save as ..."), QMessageBox::AcceptRole);
    QPushButton* discard = mayDiscard ? box.addButton(tr("Discard Changes"), QMessageBox::DestructiveRole) : nullptr;
    QPushButton* cancel = box.addButton(tr("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(saveAs);
    // Escape answers Cancel, and Save as is the default button.
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == saveAs)
        return FailedSave::SaveAs;
    if (discard && box.clickedButton() == discard)
        return FailedSave::Discard;
    return FailedSave::Cancel;
}

bool DialogMain::cleanup()
{
    // Returns true without asking when nothing has changed.
    return !mModified || saveProjectOrAsk(false, SaveFor::Leave);
}

void DialogMain::showSelection()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    mData->updateProfile();
    QApplication::restoreOverrideCursor();
}

void DialogMain::slotProfileChanged()
{
    showSelection();
    mModified = true;
    // No box here: it would come at every click on a full disk. The project
    // stays marked as changed, so that leaving asks. A project whose file is
    // held this run asks for no name either: the user chose none yet.
    if (mProjectPath.isEmpty() && !mHeldProjectFile.isEmpty())
        mStatusBar->showMessage(tr("Project not saved: %1 could not be read and is not written until the next start")
                                    .arg(QDir::cleanPath(mHeldProjectFile)));
    else if (!saveProject(false) && !mSaveFailure.reason.isEmpty())
        mStatusBar->showMessage(
            tr("Project not saved to %1: %2").arg(QDir::cleanPath(mSaveFailure.path), mSaveFailure.reason));
    updateTitle();
    // Re-selects the stored variant in the toolbar box without triggering its slot.
    updateProfiles();
}

void DialogMain::slotProfileChanged(const QString& value)
{
    // Ignores activations raised while updateProfiles or updateUnit set the boxes themselves.
    if (mUpdating)
        return;
    const QByteArray id = value.toUtf8();
    std::printf("slotProfileChanged <%s>\n", id.constData());
    std::fflush(stdout);
    Property& settings = Property::instance();
    // Stored before the reload, because slotProfileFileChanged's loadProfile takes the variant
    // from this setting.
    settings.setString("Profile", id.toStdString());
    settings.writeXmlFile();

    // The reload replaces every parameter record: carry the selection over.
    Profile& profile = Profile::instance();
    const std::set<QString> selection = ProfileSelection::selected(profile.data());
    profile.setCurrentVariant(value);
    ProfileSelection::restore(profile.data(), selection);
    mProfile->updateList();
    // Reloads the profile file, which keeps the selection once more, and then refreshes, marks and
    // saves through slotProfileChanged.
    slotProfileFileChanged();
}

void DialogMain::slotProfileFileChanged()
{
    loadProfile();
    slotProfileChanged();
    updateTitle();
}

void DialogMain::loadProfile()
{
    Profile& profile = Profile::instance();
    // A reload would otherwise leave nothing selected, and the save that
    // follows it would empty the project.
    const std::set<QString> selection = ProfileSelection::selected(profile.data());
    profile.loadProfile(fromUtf8(DataHandler::instance().profilePath()) + "/Profile.xml");
    // The variant id comes from the settings, with a fixed default when none is stored.
    profile.setCurrentVariant(fromUtf8(Property::instance().getString("Profile", "V2")));
    ProfileSelection::restore(profile.data(), selection);

    // The toolbar box is refilled first, then the data view, the panel's list and finally its
    // check boxes, which are ticked from the restored flags.
    fillProfiles();
    mData->loadProfile();
    mProfile->updateList();
    mProfile->updateProject();
}

void DialogMain::fillProfiles()
{
    mVariantBox->clear();
    for (const ProfileVariant& variant : Profile::instance().variants())
        mVariantBox->addDataItem(QIcon(ShellImages::cylinder(variant.colour)), variant.name, variant.id);
    updateProfiles();
}

void DialogMain::updateProfiles()
{
    mUpdating = true;
    mVariantBox->setData(fromUtf8(Property::instance().getString("Profile", "V2")));
    mUpdating = false;
}

void DialogMain::updateUnit()
{
    mUpdating = true;
    // The stored integer is turned into text, for example 1 into "1", matching the data of the
    // Imperial entry.
    mUnitBox->setData(fromUtf8(std::to_string(Property::instance().getInt("Unit", 0))));
    mUpdating = false;
    // The panel texts and the data view are refreshed to match the new unit labels.
    mProfile->updateUnits();
    mData->updateProfile();
}

void DialogMain::slotUnitChanged(int value)
{
    if (mUpdating)
        return;
    Property& settings = Property::instance();
    settings.setInt("Unit", value);
    settings.writeXmlFile();
    // Any value other than UnitImperial is treated as metric.
    Profile::instance().setCurrentUnit(value == UnitImperial ? UnitImperial : UnitMetric);
    updateUnit();
}

bool DialogMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Swallows a first, non-repeated Ctrl+Z key press on objects that have this window
        // installed as their event filter.
        if (key->key() == Qt::Key_Z && !key->isAutoRepeat() && (key->modifiers() & Qt::ControlModifier))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void DialogMain::closeEvent(QCloseEvent* event)
{
    // A close event arriving after the window accepted one skips cleanup, so the user is not asked
    // twice.
    if (mClosing)
        return;
    // When the user cancels the save prompt, the event is ignored and the window stays open.
    if (!cleanup()) {
        event->ignore();
        return;
    }
    mClosing = true;
    event->accept();
    // Leave the event loop rather than exit() here: main() then tears the
    // window down, so views stop their data threads before the process ends.
    QCoreApplication::exit(0);
}

} // namespace QARN
