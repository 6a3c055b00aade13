/*
 * Checks the paths DataHandler resolves from HOME on the first instance() call after
 * resetForTests, the lines it prints while doing so, and whether it creates the data directory.
 * SetUp clears the resolved state. resolveWithHome sets or unsets HOME and captures the output of
 * that first call. Each test then reads the paths through further instance() calls, which return
 * what that first call resolved.
 */
#include "DataHandler.h"
#include "TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

// Each case starts without resolved paths, as a new process does, and sees
// them resolved from the HOME it sets.
namespace {

class DataHandlerTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        DataHandler::resetForTests();
    }

    // Capture has to surround this call, since the paths and their messages come from the first
    // instance() after the reset; a null home unsets HOME, which the tests keep apart from an
    // empty one.
    std::string resolveWithHome(const char* home)
    {
        if (home)
            setenv("HOME", home, 1);
        else
            unsetenv("HOME");
        testing::internal::CaptureStdout();
        DataHandler::instance();
        return testing::internal::GetCapturedStdout();
    }

    // QCoreApplication keeps a reference to argc and uses the argv strings, so these members are
    // declared before app and are constructed first; applicationDirPath below needs the app.
    int argc = 1;
    char arg0[8] = "dh_test";
    char* argv[2] = {arg0, nullptr};
    QCoreApplication app{argc, argv};
    QTemporaryDir dir;
};

} // namespace

TEST_F(DataHandlerTest, PathsFollowHomeAndDirectoryIsCreated)
{
    const std::string home = dir.filePath(QStringLiteral("u")).toStdString();
    const std::string out = resolveWithHome(home.c_str());
    const std::string data = home + "/QARN/data/";
    // The resource path comes from the executable's directory, not from HOME.
    const std::string resources = QCoreApplication::applicationDirPath().toStdString() + "/../resources/";

    DataHandler& h = DataHandler::instance();
    EXPECT_EQ(h.dataPath(), data);
    EXPECT_EQ(h.userDataPath(), data);
    EXPECT_EQ(h.profilePath(), data);
    EXPECT_EQ(h.resourcePath(), resources);
    EXPECT_TRUE(h.hasDataPath());
    EXPECT_TRUE(QFileInfo(QString::fromStdString(data)).isDir());
    // The whole output is compared, so the order and padding of every line must match exactly.
    EXPECT_EQ(out,
              "HOME: <" + home + ">\n"
              "DataPath created <" + data + ">\n"
              "Data Path      : <" + data + ">\n"
              "User Data Path : <" + data + ">\n"
              "Resource Path  : <" + resources + ">\n"
              "Profile Path  : <" + data + ">\n");
}

TEST_F(DataHandlerTest, ExistingDirectoryIsNotCreatedAgain)
{
    const std::string home = dir.path().toStdString();
    // With the directory already present, no creation message is expected.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(home + "/QARN/data")));
    const std::string out = resolveWithHome(home.c_str());
    EXPECT_EQ(out.find("created"), std::string::npos) << out;
    EXPECT_EQ(DataHandler::instance().dataPath(), home + "/QARN/data/");
}

TEST_F(DataHandlerTest, LaterChangeOfHomeHasNoEffect)
{
    const std::string home = dir.path().toStdString();
    resolveWithHome(home.c_str());
    setenv("HOME", "/elsewhere", 1);
    EXPECT_EQ(DataHandler::instance().dataPath(), home + "/QARN/data/");
}

TEST_F(DataHandlerTest, UncreatableDirectoryIsOnlyReported)
{
    // Nothing can be created under a regular file used as HOME, yet both creation messages are
    // expected and the path is kept as resolved.
    const QString file = dir.filePath(QStringLiteral("plainfile"));
    ASSERT_TRUE(testfiles::writeText(file, "x"));
    const std::string out = resolveWithHome(file.toStdString().c_str());
    const std::string data = file.toStdString() + "/QARN/data/";
    EXPECT_NE(out.find("DataPath created <" + data + ">\n"), std::string::npos) << out;
    EXPECT_NE(out.find("UserDataPath created <" + data + ">\n"), std::string::npos) << out;
    EXPECT_EQ(DataHandler::instance().dataPath(), data);
}

// Without a home directory the data must not land in the file-system root.
TEST_F(DataHandlerTest, MissingOrEmptyHomeGivesNoDataPath)
{
    // The /QARN check below runs only when that entry did not exist beforehand, so a machine that
    // already has it does not fail the test.
    const bool rootHadQarn = QFileInfo::exists(QStringLiteral("/QARN"));
    const std::string out = resolveWithHome(nullptr);
    DataHandler& h = DataHandler::instance();
    EXPECT_EQ(h.dataPath(), "");
    EXPECT_EQ(h.userDataPath(), "");
    EXPECT_EQ(h.profilePath(), "");
    EXPECT_FALSE(h.hasDataPath());
    EXPECT_NE(out.find("DataHandler::init HOME is not set"), std::string::npos) << out;
    EXPECT_EQ(out.find("created"), std::string::npos) << out;
    if (!rootHadQarn) {
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/QARN")));
    }
}

TEST_F(DataHandlerTest, EmptyHomeCountsAsMissing)
{
    // setenv with an empty value leaves HOME set but empty, unlike the null case above.
    const std::string out = resolveWithHome("");
    EXPECT_EQ(DataHandler::instance().dataPath(), "");
    EXPECT_FALSE(DataHandler::instance().hasDataPath());
    EXPECT_NE(out.find("DataHandler::init HOME is not set"), std::string::npos) << out;
}
