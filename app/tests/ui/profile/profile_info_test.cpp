// The profile information window inside the main window: what it shows of
// the loaded profile, and "Install New Profile" with a valid file, a file
// that is no profile, a cancelled choice and a write that fails.
#include "../ModalAnswers.h"
#include "../card/MainWindowFixture.h"
#include "ProfileFixture.h"

#include "DialogMain.h"
#include "DialogProfile.h"
#include "DialogProfileInfo.h"
#include "Profile.h"
#include "Property.h"
#include "QwtComboBox.h"
#include "StartUp.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTranslator>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

// Readable failures for texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

using namespace QARN;
using namespace modalanswers;

namespace {

// The new profile: its own name (with markup), version, id and comment,
// variants A and B, and Lane A/N1 as the old one has it.
const char* kNewProfile = R"(<?xml version="1.0" encoding="UTF-8"?>
<CanAerospaceProfile profileId="P2" name="Engine &lt;b&gt;912&lt;/b&gt;" version="2.0" comment="new &amp; better">
  <Variants>
    <Variant name="Variant &lt;A&gt;" id="VA" color="#3a7bd5"/>
    <Variant name="Variant B" id="VB" color="#2e9e5b"/>
  </Variants>
  <Device name="Lane A">
    <Parameter name="N1" id="500" dataType="USHORT" startByte="4" unitMetric="rpm"/>
    <Parameter name="Fuel Flow" id="520" dataType="FLOAT" startByte="4" unitMetric="l/h" variant="VB"/>
  </Device>
</CanAerospaceProfile>
)";

// Gives each test a fresh home holding the panel test profile, a main window started from the
// settings, and that window's profile info dialog. The helpers below pick files through answered
// dialogs and read back what the info view shows.
class ProfileInfoWindow : public testing::Test
{
protected:
    // The profile is written and the settings are read before the main window is built, so the
    // window starts from them.
    void SetUp() override
    {
        profiletest::writeProfile(home.dataPath());
        shelltest::parseArguments({});
        StartUp::readSettings();
        window = std::make_unique<DialogMain>();
        // Waits up to ten seconds for CurrentProject.xml to appear in the data path, so each test
        // starts from a window that has finished loading.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(home.dataPath() + "/CurrentProject.xml"); }, 10000));
        info = window->dialogProfileInfo();
        ASSERT_NE(info, nullptr);
    }

    // Where the installed profile lies in the data path, the file an install replaces.
    QString installed() const { return home.dataPath() + "Profile.xml"; }
    // Gives an empty array when the file cannot be opened, so a missing file compares equal to an
    // empty one.
    QByteArray bytes(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Writes the text into a new numbered file in the temporary directory. The first call gives
    // 1.xml and the second 2.xml, so an earlier choice is never overwritten.
    QString chosen(const char* text)
    {
        const QString path = files.filePath(QString::number(++count) + ".xml");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }
    // The user follows the link and picks `path` (cancels when empty).
    std::shared_ptr<FileDialogSeen> install(const QString& path, const QString& box = QString(),
                                            std::shared_ptr<BoxSeen>* seen = nullptr)
    {
        // The answers are set up before the link fires, so the file dialog is answered when it
        // opens. The lambda then answers the message box that follows and hands what it saw back
        // through seen.
        auto dialog = answerFileDialog(path, [box, seen] {
            if (!box.isEmpty()) {
                auto answered = answerBox(box, {}, Probe::None);
                if (seen)
                    *seen = answered;
            }
        });
        // Emitting linkActivated with the target "Install" stands in for a click on the link.
        emit info->installLink()->linkActivated("Install");
        return dialog;
    }
    // The view's text, one entry per table cell or line.
    QStringList shown() const { return info->view()->toPlainText().split('\n', Qt::SkipEmptyParts); }
    // Collects each item's data, not its shown text, so the result can be compared with variant
    // ids such as VA and VB.
    QStringList variantSelector() const
    {
        auto* box = window->findChild<QwtComboBox*>("VariantSelector");
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemData(i).toString();
        return items;
    }

    // home is the data directory for each test, files holds the chosen files and count numbers
    // them.
    shelltest::Home home;
    QTemporaryDir files;
    int count = 0;
    // The fixture owns the main window. info points into it and is never deleted by the fixture.
    std::unique_ptr<DialogMain> window;
    DialogProfileInfo* info = nullptr;
};

} // namespace

// Checks the dialog as built, before it is first opened, then what it lists once opened.
TEST_F(ProfileInfoWindow, ShowsTheLoadedProfileWhenOpened)
{
    EXPECT_FALSE(info->isVisible());
    EXPECT_TRUE(info->view()->toPlainText().isEmpty());  // filled when shown
    EXPECT_EQ(info->windowTitle(), "QARN Profile Info");
    EXPECT_EQ(info->size(), QSize(400, 300));
    EXPECT_TRUE(info->view()->isReadOnly());
    EXPECT_EQ(info->closeButton()->text(), "Close");
    EXPECT_TRUE(info->installLink()->text().contains("href=\"Install\""));
    EXPECT_TRUE(info->installLink()->text().contains("Install New Profile"));
    EXPECT_EQ(info->windowIcon().availableSizes().value(0), QSize(320, 312));

    // Opening it through the menu action lists each label and its value as separate lines, e.g.
    // "Profile Name:" then "Panel test".
    window->slotMenu(window->action(DialogMain::ActionProfile));
    EXPECT_TRUE(info->isVisible());
    EXPECT_FALSE(info->isModal());
    EXPECT_EQ(shown(), (QStringList{"Profile Name:", "Panel test", "Profile Version:", "1.0", "Profile Id:", "P1",
                                    "Profile Comment:", "two variants", "Variants: ", "- Variant 1",
                                    "- Variant 2"}));
    // A second command leaves the open window as it is.
    window->slotMenu(window->action(DialogMain::ActionProfile));
    EXPECT_TRUE(info->isVisible());
    // The close button only hides the window, so it can be shown again below.
    QTest::mouseClick(info->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(info->isVisible());

    // The data of the profile as it stands when shown again.
    Profile::instance().data().name = "Changed <i>here</i>";
    // Showing it again rereads the profile, and the markup in the changed name is kept as plain
    // text.
    info->show();
    EXPECT_EQ(shown().value(1), "Changed <i>here</i>");
}

TEST_F(ProfileInfoWindow, InstallingAProfileReplacesTheFileAndTheMainWindowLoadsIt)
{
    // The user ticked N1 of lane A, which the new profile holds too.
    window->dialogProfile()->tree()->topLevelItem(0)->child(0)->setCheckState(0, Qt::Checked);
    // Confirming stores the tick, so the test can check that it survives the switch to the new
    // profile.
    QTest::mouseClick(window->dialogProfile()->confirmButton(), Qt::LeftButton);
    ASSERT_EQ(profiletest::parameter("Lane A/N1")->selected, true);
    QSignalSpy changed(info, &DialogProfileInfo::signalProfileChanged);
    // The stored variant VB is the one the window is expected to pick after the install, checked
    // below.
    Property::instance().setString("Profile", "VB");

    const QString file = chosen(kNewProfile);
    std::shared_ptr<BoxSeen> box;
    const auto dialog = install(file, "Ok", &box);
    EXPECT_EQ(dialog->caption, "Select Profile File");
    EXPECT_EQ(dialog->filters, (QStringList{"Profile File (*.xml)", "All Files (* *.*)"}));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->title, "QARN Info");
    EXPECT_EQ(box->text, "New profile installed !");
    EXPECT_EQ(box->buttons, QStringList{"Ok"});
    EXPECT_EQ(changed.count(), 1);

    // The chosen file is installed byte for byte.
    EXPECT_EQ(bytes(installed()), QByteArray(kNewProfile));
    // Shown as text: the name's markup is not applied.
    EXPECT_EQ(shown(), (QStringList{"Profile Name:", "Engine <b>912</b>", "Profile Version:", "2.0", "Profile Id:",
                                    "P2", "Profile Comment:", "new & better", "Variants: ", "- Variant <A>",
                                    "- Variant B"}));
    // The main window loaded it with the stored variant, keeping the tick.
    EXPECT_EQ(variantSelector(), (QStringList{"VA", "VB"}));
    EXPECT_EQ(Profile::instance().currentVariant(), "VB");
    // Fuel Flow exists only in variant VB of the new profile, so its presence shows the stored
    // variant was applied.
    ASSERT_NE(profiletest::parameter("Lane A/Fuel Flow"), nullptr);
    EXPECT_TRUE(profiletest::parameter("Lane A/N1")->selected);
    // Only the ticked N1 is written to the current project.
    EXPECT_EQ(mainwindowtest::projectParameters(home.dataPath() + "/CurrentProject.xml"), QStringList{"Lane A/N1"});
}

TEST_F(ProfileInfoWindow, AFileThatIsNoProfileChangesNothing)
{
    const QByteArray file = bytes(installed());
    const std::vector<ProfileVariant> variants = Profile::instance().variants();
    QSignalSpy changed(info, &DialogProfileInfo::signalProfileChanged);
    info->show();
    const QStringList before = shown();

    // The three files have a wrong root, a root in lower case and the right root cut off, so case
    // and a complete document both matter.
    const char* refused[] = {
        "<QARN><Property id=\"Locale\" value=\"de\"/></QARN>",
        "<canaerospaceprofile name=\"x\"/>",
        // The right root, cut off half-way.
        "<?xml version=\"1.0\"?>\n<CanAerospaceProfile name=\"Half\">\n  <Variants><Variant name=\"A\" id=\"VA\"/>",
    };
    // After each refusal, the file, the variants, the name and the view must all be unchanged.
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        std::shared_ptr<BoxSeen> box;
        install(chosen(text), "Ok", &box);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->title, "QARN Warning");
        EXPECT_EQ(box->text, "Not a valid QARN profile !");
        EXPECT_EQ(box->buttons, QStringList{"Ok"});
        EXPECT_EQ(bytes(installed()), file);
        EXPECT_EQ(Profile::instance().variants().size(), variants.size());
        EXPECT_EQ(Profile::instance().data().name, "Panel test");
        EXPECT_EQ(shown(), before);
    }
    EXPECT_EQ(changed.count(), 0);

    // A variant change still reads the installed profile, not the refused file.
    window->findChild<QwtComboBox*>("VariantSelector")->setCurrentIndex(0);
    // setCurrentIndex alone does not emit activated, so the signal is emitted by hand to make the
    // window reload the profile.
    emit window->findChild<QwtComboBox*>("VariantSelector")->activated(0);
    EXPECT_EQ(Profile::instance().data().name, "Panel test");
    // Boost comes from the installed profile, so finding it shows the reload ignored the refused
    // files.
    EXPECT_NE(profiletest::parameter("Lane A/Boost"), nullptr);  // a V1 parameter
}

TEST_F(ProfileInfoWindow, ACancelledChoiceOrAnotherLinkDoesNothing)
{
    const QByteArray before = bytes(installed());
    QSignalSpy changed(info, &DialogProfileInfo::signalProfileChanged);
    // An empty path answers the file dialog with a cancel.
    install(QString());
    {
        // Link targets other than "Install", the lowercase "install" among them, go straight to
        // slotLink while NoFileDialog is in scope. The short wait lets anything queued run before
        // the file is compared.
        NoFileDialog none;
        info->slotLink("install");
        info->slotLink("Other");
        QTest::qWait(50);
    }
    EXPECT_EQ(bytes(installed()), before);
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(ProfileInfoWindow, AFailedWriteKeepsEverythingAndTellsTheUser)
{
    // Something that is not a file stands where the profile goes.
    ASSERT_TRUE(QFile::remove(installed()));
    // A directory in place of Profile.xml makes writing the new profile fail.
    ASSERT_TRUE(QDir().mkdir(installed()));
    QSignalSpy changed(info, &DialogProfileInfo::signalProfileChanged);
    std::shared_ptr<BoxSeen> box;
    install(chosen(kNewProfile), "Ok", &box);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->title, "QARN Info");
    EXPECT_EQ(box->text, "Profile Installation failed !");
    // The title says Info, but the icon of this message is a warning.
    EXPECT_EQ(box->icon, QMessageBox::Warning);
    EXPECT_EQ(changed.count(), 0);
    // The directory is still there after the failed write, and the loaded profile keeps its name.
    EXPECT_TRUE(QFileInfo(installed()).isDir());
    EXPECT_EQ(Profile::instance().data().name, "Panel test");
    // After the failure, no hidden file matching .Profile.xml* is left in the data path.
    EXPECT_EQ(QDir(home.dataPath()).entryList(QStringList{".Profile.xml*"}, QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(ProfileInfoWindow, GermanTextsKeepTheLinkTarget)
{
    QTranslator german;
    ASSERT_TRUE(german.load("qarn_de", ":/trl"));
    QApplication::installTranslator(&german);
    // The dialog is built while the translator is installed, and the checks below expect its texts
    // to stay German after the translator is removed.
    DialogProfileInfo translated(nullptr);
    QApplication::removeTranslator(&german);
    // Only the visible text is translated, and the href stays "Install", the target the install
    // test activates.
    EXPECT_EQ(translated.installLink()->text(), "<a href=\"Install\">Neues Profil installieren</a>");
    EXPECT_EQ(translated.closeButton()->text(), QString::fromUtf8("Schließen"));
}
