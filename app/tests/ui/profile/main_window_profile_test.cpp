// The main window follows the profile panel, the variant selector and the
// unit selector: the data window takes the selection, the project file is
// written at once, and reloads of the profile keep what the user chose.
#include "../card/MainWindowFixture.h"
#include "ProfileFixture.h"

#include "DialogData.h"
#include "DialogDataTable.h"
#include "DialogProfile.h"
#include "Profile.h"
#include "ProfileSelection.h"
#include "Property.h"
#include "QwtComboBox.h"
#include "StartUp.h"

#include "TableCells.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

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
