#pragma once
#include <QDateTime>
#include <QMainWindow>
#include <QString>

#include <list>
#include <map>
#include <string>

class QAction;
class QActionGroup;
class QMenu;
class QSplitter;
class QTimer;
class QToolBar;
class DialogAbout;
class DialogHelp;
class DialogProfileInfo;

namespace QARN {

class DialogCard;
class DialogData;
class DialogPreferences;
class DialogProfile;
class DialogStatusBar;
class ExportCommands;
class QwtComboBox;

// The program's only top-level window: card browser and profile panel on the
// left, the data window on the right, every command as an action, the menu
// bar, the main tool bar with the variant and unit selectors, and the status
// bar with the load progress.
class DialogMain : public QMainWindow
{
    Q_OBJECT
public:
    // The command ids; each travels as its action's data.
    enum ActionType
    {
        ActionNewProject = 0,
        ActionOpenProject = 1,
        ActionOpenData = 2,
        ActionSaveProject = 4,
        ActionSaveProjectAs = 5,
        ActionQuit = 6,
        ActionAbout = 8,
        ActionProfile = 9,
        ActionHelp = 10,
        ActionPreferences = 15,
        ActionExportKml = 17,
        ActionExportCsv = 18,
    };

    explicit DialogMain(QWidget* parent = nullptr);
    ~DialogMain() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Shows a load percentage in the status bar.
    void setProgress(int percent);
    void updateTitle();

    QAction* action(ActionType id) const;
    DialogStatusBar* dialogStatusBar() const { return mStatusBar; }
    DialogCard* dialogCard() const { return mCard; }
    DialogProfile* dialogProfile() const { return mProfile; }
    DialogData* dialogData() const { return mData; }
    DialogAbout* dialogAbout() const { return mAbout; }
    DialogProfileInfo* dialogProfileInfo() const { return mProfileInfo; }
    DialogPreferences* dialogPreferences() const { return mPreferences; }
    DialogHelp* dialogHelp() const { return mHelp; }
    const QString& projectPath() const { return mProjectPath; }
    const QString& lastRawFile() const { return mLastRawFile; }
    bool isModified() const { return mModified; }

protected:
    void closeEvent(QCloseEvent* event) override;

public slots:
    void slotTimeout();
    void slotTimeoutStartup();
    void slotMenu(QAction* action);
    void slotProfileChanged();
    void slotProfileChanged(const QString& value);
    void slotUnitChanged(int value);
    void slotLoadRecord(const std::list<QString>& fileList);
    void slotLoadCycle(unsigned int cycleId, int flightId);
    void slotProfileFileChanged();
    void slotCheckStyle();

private:
    void createActions();
    void createMenu();
    void createToolbar();
    void loadProfile();
    void fillProfiles();
    void updateProfiles();
    void updateUnit();
    void openDataFolder();
    void loadRecords(const QString& directory);
    // Saves the project; asks for a file name when told to or when the
    // project has none. False when not written (cancelled or failed); a
    // failed write keeps the project's file name and leaves its reason in
    // mSaveFailure.
    bool saveProject(bool askForName);
    // Why the user asked for a save, which decides the choices when it fails.
    enum class SaveFor
    {
        Command,  // Save, Save as: another name or cancel
        Switch,   // "Save it now?" before another project: discarding too
        Leave,    // Quit, closing, a restart: discarding too, also when no name is given
    };
    // A save the user asked for: when the write fails, the user chooses to
    // save under another name, to discard the changes (not for a command)
    // or to cancel. True when saved or discarded; false when cancelled,
    // the file-name dialog included, but for leaving: a project that has no
    // name and gets none is offered the same choices, so that leaving always
    // has a way out that does not save.
    bool saveProjectOrAsk(bool askForName, SaveFor purpose);
    enum class FailedSave { SaveAs, Discard, Cancel };
    FailedSave askFailedSave(bool mayDiscard);
    // Saves a changed project before the window goes; false when the user
    // cancels.
    bool cleanup();
    void newProject();
    void openProject();
    // Asks whether to save the changed project first; false when the user
    // cancels.
    bool askSaveProject();
    // The data window takes the profile's selection, behind the wait cursor.
    void showSelection();

    bool mClosing = false;
    QTimer* mStartTimer = nullptr;
    QTimer* mStartupTimer = nullptr;
    QTimer* mStyleTimer = nullptr;
    QString mLastRawFile;
    QDateTime mStyleFileTime;
    QString mProjectPath;
    std::string mStyleFile;
    bool mModified = false;
    // Where and why the last project write failed; empty after a success.
    struct
    {
        QString path;
        QString reason;
    } mSaveFailure;
    // The project file that did not read and could not be set aside: it is
    // not written in this run, and a choice does not ask for another name.
    QString mHeldProjectFile;
    bool mUpdating = false;
    QActionGroup* mCommands = nullptr;
    std::map<ActionType, QAction*> mActions;

    DialogAbout* mAbout = nullptr;
    DialogProfileInfo* mProfileInfo = nullptr;
    DialogHelp* mHelp = nullptr;
    DialogPreferences* mPreferences = nullptr;
    ExportCommands* mExports = nullptr;
    QSplitter* mSplitter = nullptr;
    QWidget* mLeftPane = nullptr;
    DialogCard* mCard = nullptr;
    DialogProfile* mProfile = nullptr;
    DialogData* mData = nullptr;
    DialogStatusBar* mStatusBar = nullptr;
    QToolBar* mToolBar = nullptr;
    QwtComboBox* mVariantBox = nullptr;
    QwtComboBox* mUnitBox = nullptr;
    QMenu* mFileMenu = nullptr;
    QMenu* mExtrasMenu = nullptr;
    QMenu* mHelpMenu = nullptr;
};

} // namespace QARN
