// The preferences window: the stored font size applied while it is built,
// a size chosen in it, the language choice with its restart question, and
// what it shows when opened again. No restart starts anything here: the
// kernel's restart is replaced by a hook.
#include "ShellTestSupport.h"
#include "../ModalAnswers.h"

#include "DialogPreferences.h"
#include "Kernel.h"
#include "Property.h"
#include "QwtComboBox.h"
#include "StartUp.h"
#include "StyleHandler.h"

#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using QARN::DialogPreferences;
using QARN::Kernel;

namespace {

std::string stored(const shelltest::Home& home, const std::string& key)
{
    QARN::Property file;
    file.setConfigFile((home.dataPath() + "QARN.ini").toStdString());
    file.readXmlFile();
    return file.getString(key, "<absent>");
}

// Start-up up to the main window: settings read, sheet applied, the
// registry holding the application and a restart that only counts.
class Preferences : public testing::Test {
protected:
    void start(const std::vector<std::pair<std::string, std::string>>& settings)
    {
        home.writeSettings(settings);
        shelltest::parseArguments({});
        QARN::StartUp::readSettings();
        Kernel::instance().application = qApp;
        Kernel::instance().restartHook = [this] { ++restarts; };
        QARN::StartUp::applyStyle();
        sheet = StyleHandler::instance().styleSheet();
        ASSERT_TRUE(sheet.contains("QToolBar QToolButton"));
    }
    void TearDown() override
    {
        Kernel::instance().application = nullptr;
        Kernel::instance().restartHook = nullptr;
    }
    QString withSize(int size) const { return sheet + QString("\nQWidget {font-size: %1px;}").arg(size); }

    shelltest::Home home;
    QString sheet;
    int restarts = 0;
};

// Answers the restart question with the button of that text; `stored`
// receives the locale the settings file held while the question showed.
std::shared_ptr<modalanswers::BoxSeen> answer(const shelltest::Home& home, const QString& button,
                                              std::shared_ptr<std::string> storedWhenAsked)
{
    return modalanswers::answerBox(
        button, [&home, storedWhenAsked] { *storedWhenAsked = stored(home, "Locale"); }, modalanswers::Probe::None);
}

const QString kLater = "Restart later: changes will not applied until next restart";

} // namespace

// The window applies the stored size as it is built: every size but 8 (the
// size box's starting value) is applied to every widget, held within 8..20
// and written back to the settings file.
TEST_F(Preferences, BuildingTheWindowAppliesTheStoredFontSize)
{
    const struct {
        const char* stored;  // null: no "FontSize" in the settings file
        int applied;         // 0: the sheet alone
        const char* written; // what the settings file holds afterwards
    } cases[] = {
        {nullptr, 12, "12"}, {"9", 9, "9"}, {"20", 20, "20"}, {"30", 20, "20"}, {"8", 0, "8"}, {"3", 0, "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "absent");
        if (c.stored)
            start({{"FontSize", c.stored}});
        else
            start({{"Locale", "us"}});
        DialogPreferences window(nullptr);
        EXPECT_EQ(qApp->styleSheet(), c.applied ? withSize(c.applied) : sheet);
        EXPECT_EQ(stored(home, "FontSize"), c.written);
        EXPECT_EQ(window.fontSizeBox()->value(), c.applied ? c.applied : 8);

        // The widgets take the size; the sheet's own rules are in force too.
        QLabel label("text");
        label.ensurePolished();
        if (c.applied) {
            EXPECT_EQ(label.font().pixelSize(), c.applied);
        }
        QTimeEdit editor;
        editor.ensurePolished();
        EXPECT_TRUE(editor.font().bold());
    }
}

TEST_F(Preferences, AChosenSizeIsAppliedAndStoredAtOnce)
{
    start({{"FontSize", "12"}});
    DialogPreferences window(nullptr);
    window.show();
    QTest::keyClick(window.fontSizeBox(), Qt::Key_Up);
    EXPECT_EQ(qApp->styleSheet(), withSize(13));
    EXPECT_EQ(stored(home, "FontSize"), "13");
    window.fontSizeBox()->setValue(25);
    EXPECT_EQ(qApp->styleSheet(), withSize(20));
    EXPECT_EQ(stored(home, "FontSize"), "20");
}

TEST_F(Preferences, LayoutAndTexts)
{
    start({});
    DialogPreferences window(nullptr);
    EXPECT_EQ(window.windowTitle(), "Preferences");
    ASSERT_EQ(window.pageList()->count(), 1);
    EXPECT_EQ(window.pageList()->item(0)->text(), "General");
    EXPECT_EQ(window.pageList()->movement(), QListView::Static);
    EXPECT_EQ(window.pageStack()->count(), 1);
    EXPECT_EQ(window.pageStack()->currentIndex(), 0);
    window.slotChangePage(nullptr, window.pageList()->item(0));
    EXPECT_EQ(window.pageStack()->currentIndex(), 0);
    QARN::QwtComboBox* language = window.languageBox();
    ASSERT_EQ(language->count(), 2);
    EXPECT_EQ(language->itemText(0), "Deutsch");
    EXPECT_EQ(language->itemData(0).toString(), "de");
    EXPECT_EQ(language->itemText(1), "English");
    EXPECT_EQ(language->itemData(1).toString(), "us");
    EXPECT_FALSE(language->itemIcon(0).isNull());
    EXPECT_EQ(language->currentIndex(), 1);  // "us" by default
    EXPECT_EQ(window.fontSizeBox()->minimum(), 8);
    EXPECT_EQ(window.fontSizeBox()->maximum(), 20);
    const QStringList labels = [&] {
        QStringList texts;
        for (QLabel* l : window.findChildren<QLabel*>())
            texts << l->text();
        return texts;
    }();
    EXPECT_TRUE(labels.contains("Language :"));
    EXPECT_TRUE(labels.contains("Font Size :"));

    window.show();
    ASSERT_TRUE(window.isVisible());
    QTest::mouseClick(window.okButton(), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
}

// A language choice is stored before the question is asked; "Restart now"
// restarts, the other answer keeps the program running.
TEST_F(Preferences, ALanguageChoiceIsStoredThenTheUserIsAskedToRestart)
{
    start({{"Locale", "us"}});
    DialogPreferences window(nullptr);
    QSignalSpy changed(&window, &DialogPreferences::signalLanguageChanged);
    QARN::QwtComboBox* language = window.languageBox();

    auto asked = std::make_shared<std::string>();
    auto seen = answer(home, kLater, asked);
    language->setCurrentIndex(0);
    emit language->activated(0);
    EXPECT_EQ(*asked, "de");
    EXPECT_EQ(seen->title, "QARN Info");
    EXPECT_EQ(seen->icon, QMessageBox::Information);
    EXPECT_EQ(seen->text, "Please restart QARN to load new language !");
    EXPECT_EQ(seen->buttons, (QStringList{"Restart now", kLater}));
    EXPECT_EQ(seen->defaultButton, "Restart now");
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(changed.count(), 1);

    // The entry already shown, picked again: stored and asked again.
    asked = std::make_shared<std::string>();
    seen = answer(home, "Restart now", asked);
    emit language->activated(0);
    EXPECT_EQ(*asked, "de");
    EXPECT_EQ(seen->text, "Please restart QARN to load new language !");
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(changed.count(), 2);

    seen = answer(home, kLater, asked);
    language->setCurrentIndex(1);
    emit language->activated(1);
    EXPECT_EQ(stored(home, "Locale"), "us");
    EXPECT_EQ(restarts, 1);
}

// Opening the window shows what the settings hold now; a locale it does
// not offer selects no entry and writes nothing.
TEST_F(Preferences, ShowingTheWindowShowsTheStoredSettings)
{
    start({{"Locale", "us"}, {"FontSize", "12"}});
    DialogPreferences window(nullptr);
    QARN::Property& settings = QARN::Property::instance();
    settings.setString("Locale", "de");
    settings.setInt("FontSize", 15);
    window.show();
    EXPECT_EQ(window.languageBox()->currentIndex(), 0);
    EXPECT_EQ(window.fontSizeBox()->value(), 15);
    EXPECT_EQ(qApp->styleSheet(), withSize(15));
    window.hide();

    const std::string before = stored(home, "Locale");
    settings.setString("Locale", "fr");
    window.show();
    EXPECT_EQ(window.languageBox()->currentIndex(), -1);
    EXPECT_EQ(stored(home, "Locale"), before);
    EXPECT_EQ(restarts, 0);
}
