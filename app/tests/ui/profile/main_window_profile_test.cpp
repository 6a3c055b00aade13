// The main window follows the profile panel, the variant selector and the
// unit selector: the data window takes the selection, the project file is
// written at once, and reloads of the profile keep what the user chose. The
// project commands (New, Open, Save, Save as) name, read and write it.
#include "../card/MainWindowFixture.h"
#include "../ModalAnswers.h"
#include "ProfileFixture.h"

#include "DialogData.h"
#include "DialogDataTable.h"
#include "DialogProfile.h"
#include "Kernel.h"
#include "Profile.h"
#include "ProfileSelection.h"
#include "Property.h"
#include "QwtComboBox.h"
#include "SpecialFiles.h"
#include "StartUp.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStatusBar>
#include "TableCells.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace QARN;
using namespace mainwindowtest;

namespace {

class MainWindowProfile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        profiletest::writeProfile(home.dataPath());
        shelltest::parseArguments({});
        StartUp::readSettings();
    }

    // The main window after its start, with the project file in place.
    DialogMain& start()
    {
        window = std::make_unique<DialogMain>();
        window->slotTimeout();
        return *window;
    }

    QTreeWidgetItem* item(const QString& path)
    {
        QTreeWidget* tree = window->dialogProfile()->tree();
        for (int d = 0; d < tree->topLevelItemCount(); ++d) {
            for (int p = 0; p < tree->topLevelItem(d)->childCount(); ++p) {
                QTreeWidgetItem* child = tree->topLevelItem(d)->child(p);
                if (DialogProfile::parameterOf(child)->path == path)
                    return child;
            }
        }
        return nullptr;
    }

    QStringList ticked()
    {
        QStringList paths;
        QTreeWidget* tree = window->dialogProfile()->tree();
        for (int d = 0; d < tree->topLevelItemCount(); ++d) {
            for (int p = 0; p < tree->topLevelItem(d)->childCount(); ++p) {
                QTreeWidgetItem* child = tree->topLevelItem(d)->child(p);
                if (child->checkState(0) == Qt::Checked)
                    paths << DialogProfile::parameterOf(child)->path;
            }
        }
        return paths;
    }

    // The user ticks parameters and confirms.
    void choose(const QStringList& paths)
    {
        for (const QString& path : paths) {
            QTreeWidgetItem* parameter = item(path);
            ASSERT_NE(parameter, nullptr) << path.toStdString();
            parameter->setCheckState(0, Qt::Checked);
        }
        QTest::mouseClick(window->dialogProfile()->confirmButton(), Qt::LeftButton);
    }

    QStringList tableHeads()
    {
        const QTableView* table = window->dialogData()->tablePage()->table();
        QStringList heads;
        for (int c = 0; c < tablecells::columns(table); ++c)
            heads << tablecells::head(table, c);
        return heads;
    }

    QwtComboBox* selector(const char* name) { return window->findChild<QwtComboBox*>(name); }

    // A pick in a selector, as the user's choice arrives.
    void pick(const char* name, int index)
    {
        QwtComboBox* box = selector(name);
        ASSERT_NE(box, nullptr);
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    std::string stored(const std::string& key)
    {
        Property file;
        file.setConfigFile((home.dataPath() + "QARN.ini").toStdString());
        file.readXmlFile();
        return file.getString(key, "<absent>");
    }

    QString project() const { return home.dataPath() + "/CurrentProject.xml"; }

    void command(DialogMain::ActionType id) { window->slotMenu(window->action(id)); }

    // The ways the user leaves from the window: its close button and Quit.
    struct LeaveBy
    {
        const char* way;
        std::function<void()> leave;
    };
    std::vector<LeaveBy> waysToLeave()
    {
        return {{"close", [this] { window->close(); }}, {"Quit", [this] { command(DialogMain::ActionQuit); }}};
    }

    // A changed project without a file: its naming was cancelled at New
    // Project and at the confirmed choice after it.
    void changeAnUnnamedProject()
    {
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        startByItsTimer();
        modalanswers::answerFileDialog(QString());
        command(DialogMain::ActionNewProject);
        modalanswers::answerFileDialog(QString());
        choose({"Lane B/N1"});
        ASSERT_TRUE(window->isModified());
    }

    // The main window after its own start timer has run (it writes the
    // project file at a first start), so that the timer cannot fire inside
    // a dialog of a later command.
    void startByItsTimer()
    {
        window = std::make_unique<DialogMain>();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(project()); }, 10000));
    }

    shelltest::Home home;
    std::unique_ptr<DialogMain> window;
};

} // namespace

TEST_F(MainWindowProfile, VariantSelectorListsTheVariantsAndShowsTheStoredOne)
{
    const struct
    {
        const char* stored;  // nullptr: no setting
        int index;
    } rows[] = {{nullptr, 1}, {"V1", 0}, {"V2", 1}, {"V7", -1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored ? row.stored : "absent");
        if (row.stored)
            Property::instance().setString("Profile", row.stored);
        DialogMain main;
        QwtComboBox* box = main.findChild<QwtComboBox*>("VariantSelector");
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->count(), 2);
        EXPECT_EQ(box->itemText(0), "Variant 1");
        EXPECT_EQ(box->itemData(0).toString(), "V1");
        EXPECT_EQ(box->itemText(1), "Variant 2");
        EXPECT_EQ(box->itemData(1).toString(), "V2");
        EXPECT_FALSE(box->itemIcon(0).isNull());
        EXPECT_EQ(box->currentIndex(), row.index);
        // The panel lists the devices of the profile as loaded.
        EXPECT_EQ(main.dialogProfile()->tree()->topLevelItemCount(), 2);
    }
}

TEST_F(MainWindowProfile, ConfirmingWritesTheProjectAtOnceAndTicksAloneDoNot)
{
    start();
    ASSERT_EQ(tableHeads(), QStringList({"Time"}));

    item("Lane A/N1")->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(projectParameters(project()).isEmpty());
    EXPECT_EQ(tableHeads(), QStringList({"Time"}));

    QTest::mouseClick(window->dialogProfile()->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(projectParameters(project()), QStringList({"Lane A/N1"}));
    EXPECT_EQ(tableHeads(), QStringList({"Time", "N1 [rpm]"}));
    EXPECT_FALSE(window->isModified());

    // Nothing is left to save when the window closes.
    ASSERT_TRUE(QFile::remove(project()));
    window->close();
    EXPECT_FALSE(QFile::exists(project()));
    window.reset();
    programstate::clearQuitRequest();
}

TEST_F(MainWindowProfile, ClearingWritesTheEmptySelection)
{
    start();
    choose({"Lane A/N1", "Lane B/N1"});
    ASSERT_EQ(projectParameters(project()).size(), 2);
    QTest::mouseClick(window->dialogProfile()->clearButton(), Qt::LeftButton);
    EXPECT_TRUE(projectParameters(project()).isEmpty());
    EXPECT_EQ(tableHeads(), QStringList({"Time"}));
}

TEST_F(MainWindowProfile, VariantChangeKeepsTheSelectedParametersTheVariantHolds)
{
    Property::instance().setString("Profile", "V1");
    start();
    choose({"Lane A/Boost", "Lane A/Oil Temperature", "Lane B/N1"});
    ASSERT_EQ(projectParameters(project()).size(), 3);

    pick("VariantSelector", 1);
    EXPECT_EQ(stored("Profile"), "V2");
    EXPECT_EQ(Profile::instance().currentVariant(), "V2");
    EXPECT_EQ(selector("VariantSelector")->currentIndex(), 1);
    // Boost exists in V1 only; the other two stay chosen everywhere.
    EXPECT_EQ(ProfileSelection::selected(Profile::instance().data()),
              (std::set<QString>{"Lane A/Oil Temperature", "Lane B/N1"}));
    EXPECT_EQ(ticked(), QStringList({"Lane A/Oil Temperature", "Lane B/N1"}));
    EXPECT_EQ(projectParameters(project()), QStringList({"Lane A/Oil Temperature", "Lane B/N1"}));
    EXPECT_EQ(tableHeads(), QStringList({"Time", "Oil Temperature [°C]", "N1 [rpm]"}));
    EXPECT_FALSE(window->isModified());

    pick("VariantSelector", 0);
    EXPECT_EQ(Profile::instance().currentVariant(), "V1");
    EXPECT_EQ(ticked(), QStringList({"Lane A/Oil Temperature", "Lane B/N1"}));
    EXPECT_EQ(projectParameters(project()), QStringList({"Lane A/Oil Temperature", "Lane B/N1"}));
}

TEST_F(MainWindowProfile, ChoosingTheShownVariantReloadsTheProfileAllTheSame)
{
    start();
    choose({"Lane B/N1"});
    const int before = profiletest::parameter("Lane B/N1")->uid.value();
    pick("VariantSelector", 1);
    // New records, so the profile was read again; the choice stays.
    EXPECT_NE(profiletest::parameter("Lane B/N1")->uid.value(), before);
    EXPECT_EQ(ticked(), QStringList({"Lane B/N1"}));
    EXPECT_EQ(projectParameters(project()), QStringList({"Lane B/N1"}));
}

TEST_F(MainWindowProfile, UnitChangeRelabelsAndIsStoredWithoutTouchingTheProject)
{
    start();
    choose({"Lane A/N1", "Lane A/Oil Temperature"});
    ASSERT_TRUE(QFile::remove(project()));

    pick("UnitSelector", 1);
    EXPECT_EQ(stored("Unit"), "1");
    EXPECT_EQ(Profile::instance().currentUnit(), UnitImperial);
    EXPECT_EQ(item("Lane A/N1")->text(0), "N1");
    EXPECT_EQ(item("Lane A/Oil Temperature")->text(0), "Oil Temperature [°F]");
    EXPECT_EQ(tableHeads(), QStringList({"Time", "N1", "Oil Temperature [°F]"}));
    EXPECT_EQ(ticked(), QStringList({"Lane A/N1", "Lane A/Oil Temperature"}));
    EXPECT_FALSE(window->isModified());
    EXPECT_FALSE(QFile::exists(project()));

    pick("UnitSelector", 0);
    EXPECT_EQ(stored("Unit"), "0");
    EXPECT_EQ(item("Lane A/N1")->text(0), "N1 [rpm]");
    EXPECT_FALSE(QFile::exists(project()));
}

TEST_F(MainWindowProfile, StoredImperialUnitIsShownAtStart)
{
    home.writeSettings({{"Unit", "1"}});
    StartUp::readSettings();
    start();
    EXPECT_EQ(selector("UnitSelector")->currentIndex(), 1);
    EXPECT_EQ(item("Lane A/Oil Temperature")->text(0), "Oil Temperature [°F]");
}

TEST_F(MainWindowProfile, NewlyInstalledProfileKeepsTheSelection)
{
    start();
    choose({"Lane A/Oil Temperature"});

    // A profile with one more parameter replaces the file.
    std::string text = profiletest::kProfileXml;
    const std::string lamp = "<Parameter name=\"Lamp\"";
    text.insert(text.find(lamp), "<Parameter name=\"Exhaust\" id=\"588\" dataType=\"SHORT\" startByte=\"4\"/>\n    ");
    profiletest::writeProfile(home.dataPath(), text.c_str());
    window->slotProfileFileChanged();

    EXPECT_NE(item("Lane A/Exhaust"), nullptr);
    EXPECT_EQ(ticked(), QStringList({"Lane A/Oil Temperature"}));
    EXPECT_EQ(projectParameters(project()), QStringList({"Lane A/Oil Temperature"}));
}

// --- project commands ---------------------------------------------------------

using namespace modalanswers;

TEST_F(MainWindowProfile, SaveProjectAsAsksForANameAndSaveKeepsWritingThere)
{
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    startByItsTimer();
    choose({"Lane A/N1"});

    const auto seen = answerFileDialog(home.path() + "/mine");
    command(DialogMain::ActionSaveProjectAs);
    EXPECT_EQ(seen->caption, "Save QARN Project");
    EXPECT_EQ(seen->filters, QStringList({"Project Files (*.xml)"}));
    EXPECT_EQ(seen->directory, QDir(home.dataPath()).absolutePath());  // "LastProjectPath"
    // A name without a dot gets ".xml".
    const QString mine = home.path() + "/mine.xml";
    EXPECT_EQ(window->projectPath(), mine);
    EXPECT_EQ(projectParameters(mine), QStringList({"Lane A/N1"}));
    EXPECT_EQ(stored("LastProjectPath"), mine.toStdString());
    EXPECT_FALSE(window->isModified());

    // A name with a dot anywhere stays as typed.
    answerFileDialog(home.path() + "/other.prj");
    command(DialogMain::ActionSaveProjectAs);
    EXPECT_EQ(window->projectPath(), home.path() + "/other.prj");
    EXPECT_EQ(projectParameters(home.path() + "/other.prj"), QStringList({"Lane A/N1"}));

    // Save writes to the project's own file without asking.
    profiletest::parameter("Lane B/N1")->selected = true;
    {
        NoFileDialog none;
        command(DialogMain::ActionSaveProject);
    }
    EXPECT_EQ(projectParameters(home.path() + "/other.prj"), QStringList({"Lane A/N1", "Lane B/N1"}));
    EXPECT_EQ(projectParameters(mine), QStringList({"Lane A/N1"}));

    // A cancelled name changes nothing.
    answerFileDialog(QString());
    command(DialogMain::ActionSaveProjectAs);
    EXPECT_EQ(window->projectPath(), home.path() + "/other.prj");
}

TEST_F(MainWindowProfile, NewProjectStartsEmptyUnderTheNameTheUserGives)
{
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    startByItsTimer();
    choose({"Lane A/N1", "Lane B/N1"});

    const QString fresh = home.path() + "/fresh.xml";
    const auto seen = answerFileDialog(fresh);
    command(DialogMain::ActionNewProject);
    EXPECT_EQ(seen->caption, "Save QARN Project");
    EXPECT_EQ(window->projectPath(), fresh);
    EXPECT_TRUE(QFile::exists(fresh));
    EXPECT_TRUE(projectParameters(fresh).isEmpty());
    EXPECT_TRUE(ticked().isEmpty());
    EXPECT_EQ(tableHeads(), QStringList({"Time"}));
    EXPECT_FALSE(window->isModified());
    // The project it replaced is left as it was saved.
    EXPECT_EQ(projectParameters(project()), QStringList({"Lane A/N1", "Lane B/N1"}));
}

// A changed project without a file (its naming was cancelled) is offered
// for saving before another one is opened: Cancel stops, No goes on without
// saving, and the box must be answered with a button.
TEST_F(MainWindowProfile, AChangedProjectIsOfferedForSavingBeforeAnotherIsOpened)
{
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    startByItsTimer();
    choose({"Lane A/N1"});
    answerFileDialog(QString());
    command(DialogMain::ActionNewProject);
    EXPECT_TRUE(window->projectPath().isEmpty());
    EXPECT_FALSE(window->isModified());
    answerFileDialog(QString());  // the confirmed choice asks for a name
    choose({"Lane B/N1"});
    ASSERT_TRUE(window->isModified());

    const auto box = answerBox("Cancel");
    {
        NoFileDialog none;
        command(DialogMain::ActionOpenProject);
    }
    EXPECT_EQ(box->title, "QARN Warning");
    EXPECT_EQ(box->text, "Current Project not saved !\nSave it now ?");
    EXPECT_EQ(box->buttons, QStringList({"Yes", "No", "Cancel"}));
    EXPECT_EQ(box->defaultButton, "Yes");
    EXPECT_TRUE(box->stayedOnEscape);
    EXPECT_TRUE(box->stayedOnClose);
    EXPECT_TRUE(window->isModified());
    EXPECT_EQ(ticked(), QStringList({"Lane B/N1"}));

    const QString opened = QDir::cleanPath(project());
    auto seen = std::make_shared<std::shared_ptr<FileDialogSeen>>();
    answerBox("No", [opened, seen] { *seen = answerFileDialog(opened); });
    command(DialogMain::ActionOpenProject);
    ASSERT_TRUE(*seen);
    EXPECT_EQ((*seen)->caption, "Open QARN Project");
    EXPECT_EQ((*seen)->filters, QStringList({"Project Files (*.xml)"}));
    EXPECT_EQ(window->projectPath(), opened);
    EXPECT_EQ(ticked(), QStringList({"Lane A/N1"}));
    EXPECT_EQ(tableHeads(), QStringList({"Time", "N1 [rpm]"}));
    EXPECT_EQ(projectParameters(opened), QStringList({"Lane A/N1"}));
    EXPECT_EQ(stored("LastProjectPath"), opened.toStdString());
    EXPECT_FALSE(window->isModified());
}

TEST_F(MainWindowProfile, YesSavesTheChangedProjectBeforeANewOne)
{
    ASSERT_NO_FATAL_FAILURE(changeAnUnnamedProject());

    // Yes: the unnamed project asks for its name and is saved; then the new
    // project asks for its own.
    const QString kept = home.path() + "/kept.xml";
    const QString next = home.path() + "/next.xml";
    answerBox("Yes", [kept, next] { answerFileDialog(kept, [next] { answerFileDialog(next); }); });
    command(DialogMain::ActionNewProject);
    EXPECT_EQ(projectParameters(kept), QStringList({"Lane B/N1"}));
    EXPECT_TRUE(QFile::exists(next));
    EXPECT_TRUE(projectParameters(next).isEmpty());
    EXPECT_EQ(window->projectPath(), next);
    EXPECT_FALSE(window->isModified());
}

// "Open Project" offers every XML file; one that holds no project (here the
// profile beside it) is left alone rather than overwritten with the project.
TEST_F(MainWindowProfile, OpeningAFileThatHoldsNoProjectChangesNothing)
{
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    startByItsTimer();
    choose({"Lane A/N1"});
    const QString profile = home.dataPath() + "/Profile.xml";
    QFile before(profile);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    before.close();

    answerFileDialog(profile);
    command(DialogMain::ActionOpenProject);
    QFile after(profile);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes);
    EXPECT_EQ(window->projectPath(), project());
    EXPECT_EQ(stored("LastProjectPath"), project().toStdString());
    EXPECT_EQ(ticked(), QStringList({"Lane A/N1"}));

    // A cancelled choice changes nothing either.
    answerFileDialog(QString());
    command(DialogMain::ActionOpenProject);
    EXPECT_EQ(window->projectPath(), project());
    EXPECT_EQ(ticked(), QStringList({"Lane A/N1"}));
}

// A changed project without a file asks for a name on Yes; cancelling that
// keeps the work, as Cancel would.
TEST_F(MainWindowProfile, YesWithTheNameCancelledKeepsTheChangedProject)
{
    ASSERT_NO_FATAL_FAILURE(changeAnUnnamedProject());

    answerBox("Yes", [] { answerFileDialog(QString()); }, Probe::None);
    {
        ModalDeadline deadline(10000);
        command(DialogMain::ActionNewProject);
    }
    EXPECT_EQ(ticked(), QStringList({"Lane B/N1"}));
    EXPECT_TRUE(window->isModified());
}

// --- a save that fails ---------------------------------------------------------

namespace {

// What the system says when a file may grow no further.
const QString kFullDisk = qt_error_string(EFBIG);

QStringList sorted(QStringList texts)
{
    texts.sort();
    return texts;
}

// The disk fills up after the first choice: the project file still holds
// that, but no larger file can be written.
class FullDisk : public MainWindowProfile
{
protected:
    void SetUp() override
    {
        MainWindowProfile::SetUp();
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        startByItsTimer();
        choose({"Lane A/N1"});
        ASSERT_EQ(projectParameters(project()), QStringList({"Lane A/N1"}));
        full.emplace(static_cast<std::uint64_t>(QFileInfo(project()).size()));
        ASSERT_TRUE(full->active());
        // The save after every choice fails without a box: it would come at
        // every click. The project stays marked as changed, the reason shows
        // in the status bar.
        {
            NoModal<QMessageBox> none;
            choose({"Lane B/N1"});
        }
        ASSERT_TRUE(window->isModified());
        EXPECT_TRUE(window->statusBar()->currentMessage().contains(kFullDisk))
            << window->statusBar()->currentMessage().toStdString();
    }
    void TearDown() override { full.reset(); }

    // Nothing the user did is lost: the choice on screen, the mark of a
    // change, the file as saved before, the project's file name.
    void expectNothingLost()
    {
        EXPECT_EQ(ticked(), QStringList({"Lane A/N1", "Lane B/N1"}));
        EXPECT_TRUE(window->isModified());
        EXPECT_EQ(projectParameters(project()), QStringList({"Lane A/N1"}));
        EXPECT_EQ(QDir::cleanPath(window->projectPath()), QDir::cleanPath(project()));
    }

    // The failure box names the file and the reason.
    void expectNamesTheFailure(const BoxSeen& box, const QString& file)
    {
        EXPECT_EQ(box.title, "QARN Warning");
        EXPECT_EQ(box.icon, QMessageBox::Warning);
        EXPECT_TRUE(box.text.contains("\n" + QDir::cleanPath(file) + "\n")) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(kFullDisk)) << box.text.toStdString();
    }

    std::optional<testfs::FileSizeLimit> full;
};

struct FailedSaveAnswer
{
    const char* name;
    const char* answer;     // in the failure box
    const char* otherName;  // given to "Save as ..."; null: its dialog is cancelled
    bool goesOn;            // the new project replaces the choice
};

void PrintTo(const FailedSaveAnswer& row, std::ostream* out)
{
    *out << row.name;
}

class NewProjectOnAFullDisk : public FullDisk, public testing::WithParamInterface<FailedSaveAnswer>
{
};

} // namespace

// New Project, "Save it now?" Yes, and the save fails: the user is told and
// chooses. Cancel (also a cancelled name) keeps everything; Discard goes on;
// another name saves there and goes on.
TEST_P(NewProjectOnAFullDisk, YesLetsTheUserChooseWhenTheSaveFails)
{
    const FailedSaveAnswer& row = GetParam();
    const QString other = row.otherName ? home.path() + "/" + row.otherName : QString();
    auto failure = std::make_shared<std::shared_ptr<BoxSeen>>();
    answerBox(
        "Yes",
        [&, failure] {
            *failure = answerBox(
                row.answer,
                [&] {
                    if (QString(row.answer) == "Save as ...") {
                        full.reset();  // room again for the other file
                        answerFileDialog(other, [&] {
                            if (row.goesOn)
                                answerFileDialog(QString());  // the new project's own name
                        });
                    } else if (row.goesOn) {
                        answerFileDialog(QString());
                    }
                },
                Probe::None);
        },
        Probe::None);
    {
        ModalDeadline deadline(10000);
        command(DialogMain::ActionNewProject);
    }

    ASSERT_TRUE(*failure);
    expectNamesTheFailure(**failure, project());
    EXPECT_EQ(sorted((*failure)->buttons), QStringList({"Cancel", "Discard Changes", "Save as ..."}));
    if (!row.goesOn) {
        expectNothingLost();
        return;
    }
    EXPECT_TRUE(ticked().isEmpty());
    EXPECT_FALSE(window->isModified());
    EXPECT_EQ(projectParameters(project()), QStringList({"Lane A/N1"}));
    if (!other.isEmpty()) {
        EXPECT_EQ(projectParameters(other), QStringList({"Lane A/N1", "Lane B/N1"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, NewProjectOnAFullDisk,
                         testing::Values(FailedSaveAnswer{"Cancel", "Cancel", nullptr, false},
                                         FailedSaveAnswer{"NameCancelled", "Save as ...", nullptr, false},
                                         FailedSaveAnswer{"OtherName", "Save as ...", "other.xml", true},
                                         FailedSaveAnswer{"Discard", "Discard Changes", nullptr, true}),
                         [](const testing::TestParamInfo<FailedSaveAnswer>& info) { return info.param.name; });

// Closing the window or Quit asks the same; Cancel keeps the window open
// with everything in it, Discard lets it close (and is asked once).
TEST_F(FullDisk, LeavingAsksAndCancelKeepsTheWindowOpen)
{
    for (const LeaveBy& way : waysToLeave()) {
        SCOPED_TRACE(way.way);
        const auto box = answerBox("Cancel", {}, Probe::None);
        {
            ModalDeadline deadline(10000);
            way.leave();
        }
        expectNamesTheFailure(*box, project());
        EXPECT_EQ(sorted(box->buttons), QStringList({"Cancel", "Discard Changes", "Save as ..."}));
        EXPECT_TRUE(window->isVisible());
        expectNothingLost();
    }

    answerBox("Discard Changes", {}, Probe::None);
    {
        ModalDeadline deadline(10000);
        command(DialogMain::ActionQuit);
    }
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(projectParameters(project()), QStringList({"Lane A/N1"}));
    window.reset();
    programstate::clearQuitRequest();
}

// Saving itself discards nothing, so its box offers another name or Cancel;
// a new name that cannot be written either does not become the project's.
TEST_F(FullDisk, SaveCommandsOfferAnotherNameOrCancel)
{
    const auto box = answerBox("Cancel", {}, Probe::None);
    {
        ModalDeadline deadline(10000);
        command(DialogMain::ActionSaveProject);
    }
    expectNamesTheFailure(*box, project());
    EXPECT_EQ(sorted(box->buttons), QStringList({"Cancel", "Save as ..."}));
    expectNothingLost();

    const QString elsewhere = home.path() + "/elsewhere.xml";
    auto second = std::make_shared<std::shared_ptr<BoxSeen>>();
    answerFileDialog(elsewhere, [second] { *second = answerBox("Cancel", {}, Probe::None); });
    {
        ModalDeadline deadline(10000);
        command(DialogMain::ActionSaveProjectAs);
    }
    ASSERT_TRUE(*second);
    expectNamesTheFailure(**second, elsewhere);
    EXPECT_FALSE(QFile::exists(elsewhere));
    expectNothingLost();
    EXPECT_EQ(stored("LastProjectPath"), project().toStdString());
}

// --- leaving always has a way out -------------------------------------------------

namespace {

// The text the failure box gives for a project that has no file name.
const QString kNoFileName = "The project could not be saved: it has no file name.";

} // namespace

// A changed project without a file name (its naming was cancelled): leaving
// asks for a name, and when none is given, the failure box says so and
// offers another name, discarding or cancelling. Cancel keeps the window
// open with the work in it; Discard lets it close and writes nothing.
TEST_F(MainWindowProfile, LeavingAnUnnamedProjectOffersAWayOutThatDoesNotSave)
{
    ASSERT_NO_FATAL_FAILURE(changeAnUnnamedProject());
    const QByteArray before = shelltest::readBytes(project());
    for (const LeaveBy& way : waysToLeave()) {
        SCOPED_TRACE(way.way);
        auto box = std::make_shared<std::shared_ptr<BoxSeen>>();
        answerFileDialog(QString(), [box] { *box = answerBox("Cancel", {}, Probe::None); });
        {
            ModalDeadline deadline(10000);
            way.leave();
        }
        ASSERT_TRUE(*box);
        EXPECT_EQ((*box)->title, "QARN Warning");
        EXPECT_TRUE((*box)->text.startsWith(kNoFileName)) << (*box)->text.toStdString();
        EXPECT_EQ(sorted((*box)->buttons), QStringList({"Cancel", "Discard Changes", "Save as ..."}));
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->isModified());
        EXPECT_EQ(ticked(), QStringList({"Lane B/N1"}));
    }

    // "Save as ..." asks for a name once more; without one the box comes
    // back, and Discard leaves.
    auto boxes = std::make_shared<int>(0);
    answerFileDialog(QString(), [boxes] {
        answerBox(
            "Save as ...",
            [boxes] {
                ++*boxes;
                answerFileDialog(QString(), [boxes] {
                    answerBox("Discard Changes", [boxes] { ++*boxes; }, Probe::None);
                });
            },
            Probe::None);
    });
    {
        ModalDeadline deadline(10000);
        command(DialogMain::ActionQuit);
    }
    EXPECT_EQ(*boxes, 2);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(shelltest::readBytes(project()), before);
    window.reset();
    programstate::clearQuitRequest();
}

// A restart closes the window as Quit does. When the user keeps the window
// open there, the restart is called off and the program goes on; Discard
// lets the window close and the restart go ahead.
TEST_F(MainWindowProfile, ARestartTheUserCancelsIsCalledOff)
{
    ASSERT_NO_FATAL_FAILURE(changeAnUnnamedProject());
    Kernel& kernel = Kernel::instance();
    kernel.restartHook = nullptr;
    struct
    {
        int stage = 0;
        bool visible = false;
        bool modified = false;
    } seen;
    // Acts between the loops' turns: asks for a restart, then, once the
    // first was called off, looks at the window and asks again.
    QTimer steps;
    QObject::connect(&steps, &QTimer::timeout, [&] {
        if (kernel.restartRequested() || QApplication::activeModalWidget())
            return;
        if (seen.stage == 0) {
            answerFileDialog(QString(), [] { answerBox("Cancel", {}, Probe::None); });
        } else if (seen.stage == 1) {
            seen.visible = window->isVisible();
            seen.modified = window->isModified();
            answerFileDialog(QString(), [] { answerBox("Discard Changes", {}, Probe::None); });
        } else {
            return;
        }
        ++seen.stage;
        kernel.restart();
    });
    steps.start(5);
    {
        ModalDeadline deadline(20000);
        StartUp::runEventLoop(qApp, window.get());
    }
    steps.stop();
    EXPECT_EQ(seen.stage, 2);
    EXPECT_TRUE(seen.visible) << "the window stays after Cancel";
    EXPECT_TRUE(seen.modified);
    EXPECT_TRUE(kernel.restartRequested()) << "the second restart goes ahead";
    EXPECT_FALSE(window->isVisible());
    kernel.cancelRestart();
    window.reset();
    programstate::clearQuitRequest();
}

// CurrentProject.xml cut short where it cannot be set aside: QARN leaves it
// as it is for this run. A choice then asks for no file name, and the status
// bar says that the project is not saved. Leaving asks for a name, and
// without one offers to discard; the file keeps its bytes throughout.
TEST_F(MainWindowProfile, AProjectFileLeftAsItIsAsksForNoNameAndLeavingHasAWayOut)
{
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    const QByteArray cut = "<QarnProject>\n    <Parameters>\n        <Parameter name=\"Lane A/N1\"/>\n    <Par";
    ASSERT_TRUE(shelltest::writeBytes(project(), cut));
    shelltest::takeEveryAsideName(project());
    const auto held = answerBox("Ok", {}, Probe::None);
    window = std::make_unique<DialogMain>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !held->title.isEmpty(); }, 10000));
    ASSERT_TRUE(held->text.contains("does not write it until the next start")) << held->text.toStdString();
    EXPECT_TRUE(window->projectPath().isEmpty());

    {
        NoFileDialog none;
        choose({"Lane B/N1"});
        choose({"Lane A/Oil Temperature"});
    }
    EXPECT_TRUE(window->isModified());
    const QString message = window->statusBar()->currentMessage();
    EXPECT_TRUE(message.startsWith("Project not saved")) << message.toStdString();
    EXPECT_TRUE(message.contains(QDir::cleanPath(project()))) << message.toStdString();
    EXPECT_EQ(shelltest::readBytes(project()), cut);

    auto box = std::make_shared<std::shared_ptr<BoxSeen>>();
    answerFileDialog(QString(), [box] { *box = answerBox("Discard Changes", {}, Probe::None); });
    {
        ModalDeadline deadline(10000);
        command(DialogMain::ActionQuit);
    }
    ASSERT_TRUE(*box);
    EXPECT_TRUE((*box)->text.startsWith(kNoFileName)) << (*box)->text.toStdString();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(shelltest::readBytes(project()), cut);
    window.reset();
    programstate::clearQuitRequest();
}
