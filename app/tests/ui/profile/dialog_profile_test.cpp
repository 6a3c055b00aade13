// The profile panel on a small two-variant profile: the tree, ticks that set
// the selected flags at once, the blinking "Confirm Selection", "Clear",
// unit labels and the swallowed context menu.
#include "DialogProfile.h"
#include "ProfileFixture.h"
#include "ProfileSelection.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace QARN;
using profiletest::parameter;

namespace {

// Reads the active ButtonText colour, which the blink tests compare with pure red (255, 0, 0) and
// with the colour taken before any tick.
QColor buttonText(const QPushButton* button)
{
    return button->palette().color(QPalette::Active, QPalette::ButtonText);
}

// Each test gets a freshly written two-variant profile in its own temporary directory, loaded with
// metric units and variant V1, and a shown panel over the profile singleton.
class ProfilePanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test works on a stale or
        // half-loaded profile.
        ASSERT_TRUE(dir.isValid());
        Profile& profile = Profile::instance();
        // The unit is set before loading, so the first labels are the metric ones, such as "N1
        // [rpm]".
        profile.setCurrentUnit(UnitMetric);
        ASSERT_TRUE(profile.loadProfile(profiletest::writeProfile(dir.path())));
        // Setting the variant reloads the profile (see the later reload tests), so records fetched
        // before this call are not the ones the tests use.
        profile.setCurrentVariant(QStringLiteral("V1"));
        // Lane A and Lane B; a failed parse would leave fewer.
        ASSERT_EQ(profile.data().devices.size(), 2u);
        panel.show();
    }

    // Only child items are searched, since device items carry no record; it returns nullptr when
    // the path is absent, for example "Lane A/Boost" under V2.
    QTreeWidgetItem* item(const QString& path)
    {
        for (int d = 0; d < panel.tree()->topLevelItemCount(); ++d) {
            QTreeWidgetItem* device = panel.tree()->topLevelItem(d);
            for (int p = 0; p < device->childCount(); ++p) {
                // The null check guards against a child without a record, which would otherwise be
                // dereferenced.
                ProfileParameter* record = DialogProfile::parameterOf(device->child(p));
                if (record && record->path == path)
                    return device->child(p);
            }
        }
        return nullptr;
    }

    // Flattens the tree into device texts, each followed by its children prefixed with two spaces,
    // so a whole tree compares against one QStringList.
    QStringList texts()
    {
        QStringList all;
        for (int d = 0; d < panel.tree()->topLevelItemCount(); ++d) {
            QTreeWidgetItem* device = panel.tree()->topLevelItem(d);
            all << device->text(0);
            for (int p = 0; p < device->childCount(); ++p)
                all << "  " + device->child(p)->text(0);
        }
        return all;
    }

    QTemporaryDir dir;
    // Members are built before SetUp runs, so the panel exists before the profile is loaded and
    // its tree stays empty until updateList.
    DialogProfile panel{nullptr, Profile::instance()};
};

} // namespace

TEST_F(ProfilePanel, LayoutHasTheLabelTheTwoButtonsAndAHeaderlessTree)
{
    EXPECT_EQ(panel.label()->text(), "Selected Parameters");
    EXPECT_EQ(panel.clearButton()->text(), "Clear");
    EXPECT_EQ(panel.confirmButton()->text(), "Confirm Selection");
    EXPECT_EQ(panel.confirmButton()->font().weight(), 75);
    EXPECT_TRUE(panel.confirmButton()->autoFillBackground());
    EXPECT_TRUE(panel.tree()->isHeaderHidden());
    EXPECT_EQ(panel.tree()->columnCount(), 1);
    EXPECT_EQ(panel.tree()->topLevelItemCount(), 0);
    EXPECT_FALSE(panel.blinkTimer().isActive());
}

// The flag is set straight on the record before rebuilding, to show that updateList ignores it and
// only updateProject ticks.
TEST_F(ProfilePanel, ListShowsDevicesAndParametersUntickedWhateverTheFlags)
{
    parameter("Lane A/N1")->selected = true;
    QSignalSpy changed(&panel, SIGNAL(signalChanged()));
    panel.updateList();

    // Devices are numbered from 1; Lamp has no unit, so it gets no bracket.
    EXPECT_EQ(texts(), QStringList({"1 Lane A", "  N1 [rpm]", "  Oil Temperature [°C]", "  Boost [hPa]", "  Lamp",
                                    "2 Lane B", "  N1 [rpm]"}));
    for (int d = 0; d < 2; ++d) {
        QTreeWidgetItem* device = panel.tree()->topLevelItem(d);
        EXPECT_FALSE(device->isExpanded());
        // Device items have no check state at all, not even Unchecked.
        EXPECT_FALSE(device->data(0, Qt::CheckStateRole).isValid());
        EXPECT_EQ(DialogProfile::parameterOf(device), nullptr);
        EXPECT_FALSE(device->icon(0).isNull());
        for (int p = 0; p < device->childCount(); ++p) {
            QTreeWidgetItem* child = device->child(p);
            // The flags must match exactly, so parameter items are neither editable nor tristate.
            EXPECT_EQ(child->flags(), Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
            EXPECT_EQ(child->checkState(0), Qt::Unchecked) << child->text(0).toStdString();
            EXPECT_FALSE(child->icon(0).isNull());
        }
    }
    // Items point at the profile's own records.
    EXPECT_EQ(DialogProfile::parameterOf(item("Lane B/N1")), parameter("Lane B/N1"));
    // Rebuilding the list left the record's flag as it was.
    EXPECT_TRUE(parameter("Lane A/N1")->selected);

    // The project's selection is shown by updateProject.
    panel.updateProject();
    // updateProject turns each record's selected flag into a tick; Lane B/N1 was never flagged.
    EXPECT_EQ(item("Lane A/N1")->checkState(0), Qt::Checked);
    EXPECT_EQ(item("Lane B/N1")->checkState(0), Qt::Unchecked);
    // Neither rebuilding nor restoring is a change of the user's.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(panel.blinkTimer().isActive());
}

TEST_F(ProfilePanel, TickSetsTheFlagAtOnceAndBlinksUntilConfirmed)
{
    panel.updateList();
    QSignalSpy changed(&panel, SIGNAL(signalChanged()));
    const QColor normal = buttonText(panel.confirmButton());
    ASSERT_NE(normal, QColor(255, 0, 0));

    // The tick reaches the record through the item-changed handler at once, but the views hear
    // nothing until confirmation.
    item("Lane A/Oil Temperature")->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(parameter("Lane A/Oil Temperature")->selected);
    EXPECT_EQ(ProfileSelection::selected(Profile::instance().data()), std::set<QString>{"Lane A/Oil Temperature"});
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(panel.blinkTimer().isActive());
    // The blink repeats every 250 ms, so the 3000 ms waits below each cover several toggles.
    EXPECT_EQ(panel.blinkTimer().interval(), 250);
    EXPECT_FALSE(panel.blinkTimer().isSingleShot());

    // The text turns red, then back, while nobody confirms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return buttonText(panel.confirmButton()) == QColor(255, 0, 0); }, 3000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return buttonText(panel.confirmButton()) == normal; }, 3000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return buttonText(panel.confirmButton()) == QColor(255, 0, 0); }, 3000));

    // Confirming emits exactly once, stops the timer and restores the normal text colour, while
    // the flag stays set.
    QTest::mouseClick(panel.confirmButton(), Qt::LeftButton);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(panel.blinkTimer().isActive());
    EXPECT_EQ(buttonText(panel.confirmButton()), normal);
    EXPECT_TRUE(parameter("Lane A/Oil Temperature")->selected);
}

TEST_F(ProfilePanel, TickAndUntickStillBlinkAndOnlyConfirmationTellsTheViews)
{
    panel.updateList();
    QSignalSpy changed(&panel, SIGNAL(signalChanged()));
    // The tick and untick cancel out, yet the blink still starts; waiting 300 ms covers more than
    // one blink period without any signal.
    item("Lane B/N1")->setCheckState(0, Qt::Checked);
    item("Lane B/N1")->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(parameter("Lane B/N1")->selected);
    EXPECT_TRUE(panel.blinkTimer().isActive());
    QTest::qWait(300);
    EXPECT_EQ(changed.count(), 0);

    // A partial state is no tick.
    item("Lane B/N1")->setCheckState(0, Qt::PartiallyChecked);
    EXPECT_FALSE(parameter("Lane B/N1")->selected);
}

TEST_F(ProfilePanel, ConfirmingWithoutAChangeStillTellsTheViews)
{
    panel.updateList();
    QSignalSpy changed(&panel, SIGNAL(signalChanged()));
    // Confirmation emits even when nothing changed and stops a timer that was not running.
    panel.confirmButton()->click();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(panel.blinkTimer().isActive());
}

TEST_F(ProfilePanel, ClearUnticksEveryParameterEmitsAndLeavesTheBlinkRunning)
{
    panel.updateList();
    item("Lane A/N1")->setCheckState(0, Qt::Checked);
    item("Lane B/N1")->setCheckState(0, Qt::Checked);
    ASSERT_TRUE(panel.blinkTimer().isActive());
    QSignalSpy changed(&panel, SIGNAL(signalChanged()));

    // Unlike a tick, Clear emits at once, but it leaves the pending blink to the next
    // confirmation.
    QTest::mouseClick(panel.clearButton(), Qt::LeftButton);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(ProfileSelection::selected(Profile::instance().data()).empty());
    EXPECT_EQ(item("Lane A/N1")->checkState(0), Qt::Unchecked);
    EXPECT_EQ(item("Lane B/N1")->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(panel.blinkTimer().isActive());

    panel.confirmButton()->click();
    EXPECT_FALSE(panel.blinkTimer().isActive());
}

// In imperial mode, Lane A/N1 has an empty imperial label and so loses its bracket, while Lane
// B/N1 keeps "rpm" from its own imperial label.
TEST_F(ProfilePanel, UnitSwitchRelabelsTheParametersWithoutBlinking)
{
    panel.updateList();
    QSignalSpy changed(&panel, SIGNAL(signalChanged()));
    Profile::instance().setCurrentUnit(UnitImperial);
    panel.updateUnits();
    EXPECT_EQ(texts(), QStringList({"1 Lane A", "  N1", "  Oil Temperature [°F]", "  Boost [inHg]", "  Lamp",
                                    "2 Lane B", "  N1 [rpm]"}));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(panel.blinkTimer().isActive());
}

TEST_F(ProfilePanel, ItemsFollowTheRecordsOfAReloadedProfile)
{
    panel.updateList();
    // Switching to V2 reloads the records, and the rebuilt items must point at the new ones; V2
    // has no Boost.
    Profile::instance().setCurrentVariant(QStringLiteral("V2"));
    panel.updateList();
    EXPECT_EQ(texts(), QStringList({"1 Lane A", "  N1 [rpm]", "  Oil Temperature [°C]", "  Lamp", "2 Lane B",
                                    "  N1 [rpm]"}));
    item("Lane A/Lamp")->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(parameter("Lane A/Lamp")->selected);
    // A parameter the variant does not hold has no item left to look up.
    EXPECT_EQ(item("Lane A/Boost"), nullptr);
}

TEST_F(ProfilePanel, DeviceItemChangeOnlyBlinks)
{
    panel.updateList();
    // A null item is ignored outright, without blinking.
    panel.slotItemChanged(nullptr, 0);
    EXPECT_FALSE(panel.blinkTimer().isActive());
    // Renaming a device item fires the change handler for an item without a record: the blink
    // starts but no flag changes.
    panel.tree()->topLevelItem(0)->setText(0, QStringLiteral("renamed"));
    EXPECT_TRUE(panel.blinkTimer().isActive());
    EXPECT_TRUE(ProfileSelection::selected(Profile::instance().data()).empty());
}

TEST_F(ProfilePanel, RightClickOpensNoMenuAndGoesNoFurther)
{
    // This parent counts every context-menu event that propagates up to it, so a non-zero count
    // would mean the panel let one through.
    struct Window : QWidget
    {
        int menus = 0;
        void contextMenuEvent(QContextMenuEvent*) override { ++menus; }
    } window;
    DialogProfile inside(&window, Profile::instance());
    inside.updateList();
    window.show();

    QContextMenuEvent onPanel(QContextMenuEvent::Mouse, QPoint(5, 5));
    QApplication::sendEvent(&inside, &onPanel);
    // An accepted event is not passed on to the parent widget.
    EXPECT_TRUE(onPanel.isAccepted());
    QContextMenuEvent onTree(QContextMenuEvent::Mouse, QPoint(5, 5));
    // The tree's viewport is where right-clicks on items arrive, so it is checked separately from
    // the panel itself.
    QApplication::sendEvent(inside.tree()->viewport(), &onTree);
    EXPECT_EQ(window.menus, 0);
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top->inherits("QMenu") && top->isVisible());
}

// selected() gathers full device/name paths and restore() sets flags by path on the reloaded data,
// so paths missing from the new variant are dropped.
TEST(ProfileSelection, CarriesThePathsThatTheReloadedProfileStillHolds)
{
    QTemporaryDir dir;
    Profile& profile = Profile::instance();
    ASSERT_TRUE(profile.loadProfile(profiletest::writeProfile(dir.path())));
    profile.setCurrentVariant(QStringLiteral("V1"));
    parameter("Lane A/Boost")->selected = true;
    parameter("Lane B/N1")->selected = true;
    const std::set<QString> kept = ProfileSelection::selected(profile.data());
    EXPECT_EQ(kept, (std::set<QString>{"Lane A/Boost", "Lane B/N1"}));

    profile.setCurrentVariant(QStringLiteral("V2"));
    // The variant switch rebuilt the records with every flag cleared.
    ASSERT_FALSE(parameter("Lane B/N1")->selected);  // a reload forgets
    ProfileSelection::restore(profile.data(), kept);
    EXPECT_EQ(ProfileSelection::selected(profile.data()), std::set<QString>{"Lane B/N1"});
    // Same name, other device: not the same parameter.
    EXPECT_FALSE(parameter("Lane A/N1")->selected);

    // Restoring an empty set leaves no parameter selected.
    ProfileSelection::restore(profile.data(), {});
    EXPECT_TRUE(ProfileSelection::selected(profile.data()).empty());
}

TEST(ProfilePanelGerman, TextsComeFromTheCatalogue)
{
    QTranslator german;
    // The catalogue is loaded from the resource prefix ":/trl" and installed before the panel is
    // built, because the texts are set at construction.
    ASSERT_TRUE(german.load("qarn_de", ":/trl"));
    QApplication::installTranslator(&german);
    DialogProfile panel(nullptr, Profile::instance());
    EXPECT_EQ(panel.label()->text(), QString::fromUtf8("Wähle Parameter aus"));
    EXPECT_EQ(panel.clearButton()->text(), QString::fromUtf8("Alle löschen"));
    EXPECT_EQ(panel.confirmButton()->text(), QString::fromUtf8("Bestätige Auswahl"));
    // The translator is removed so that it does not outlive the local object.
    QApplication::removeTranslator(&german);
}
