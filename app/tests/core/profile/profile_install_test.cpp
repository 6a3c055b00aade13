// Installing a chosen file as the program's Profile.xml: only a file that
// loads completely as a profile replaces the installed one, byte for byte
// and in one step; everything else leaves the installed file, the program's
// profile and the directory as they were.
#include "Profile.h"
#include "ProfileInstall.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

using namespace QARN;

namespace {

const std::string kInstalled = R"(<?xml version="1.0"?>
<CanAerospaceProfile name="Installed" version="1" profileId="OLD" comment="">
  <Variants><Variant name="Old" id="O1"/></Variants>
  <Device name="Lane A"><Parameter name="N1" id="500" dataType="USHORT" startByte="4"/></Device>
</CanAerospaceProfile>
)";

const std::string kNew = R"(<?xml version="1.0" encoding="UTF-8"?>
<CanAerospaceProfile name="New &lt;b&gt;one&lt;/b&gt;" version="2.0" profileId="NEW" comment="ä">
  <Variants><Variant name="A" id="VA"/><Variant name="B" id="VB"/></Variants>
  <Device name="Lane A">
    <ErrorMatrix id="1810" name="Faults"/>
    <Parameter name="Link" id="1810" dataType="BLONG" startByte="4" startBit="3" endBit="3" errorType="Info"/>
  </Device>
</CanAerospaceProfile>
)";

class Install : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(testfiles::writeText(target(), kInstalled));
        Profile::instance().data().name = "In use";
    }

    QString target() const { return dir.filePath("Profile.xml"); }
    QString chosen(const std::string& text)
    {
        const QString path = source.filePath(QString::number(++count) + ".xml");
        EXPECT_TRUE(testfiles::writeText(path, text));
        return path;
    }
    // The directory holds the installed profile and nothing else.
    void expectOnly(const std::string& installed)
    {
        EXPECT_EQ(testfiles::readText(target()), installed);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"Profile.xml"});
        EXPECT_EQ(Profile::instance().data().name, "In use");
    }

    QTemporaryDir dir;
    QTemporaryDir source;
    int count = 0;
};

} // namespace

TEST_F(Install, AProfileReplacesTheInstalledFileByteForByte)
{
    EXPECT_EQ(installProfile(chosen(kNew), target()), ProfileInstall::Installed);
    expectOnly(kNew);
    EXPECT_TRUE(QFileInfo(target()).permissions() & QFileDevice::ReadOther);

    // The installed file itself may be chosen again.
    EXPECT_EQ(installProfile(target(), target()), ProfileInstall::Installed);
    expectOnly(kNew);
}

TEST_F(Install, WhatDoesNotLoadAsAProfileIsRefused)
{
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"other root", "<QARN><Property id=\"Locale\" value=\"de\"/></QARN>"},
        {"root in other case", "<canaerospaceprofile name=\"x\"/>"},
        {"not XML", "name;value\nN1;500\n"},
        {"empty", ""},
        // The right root, but the document breaks off: the root alone is
        // no reason to install it.
        {"cut off", kNew.substr(0, kNew.size() / 2)},
        {"nested too deep", "<CanAerospaceProfile>" + std::string(5000, ' ') + [] {
             std::string deep;
             for (int i = 0; i < 400; ++i)
                 deep += "<Device>";
             return deep;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(installProfile(chosen(c.text), target()), ProfileInstall::NotAProfile);
        expectOnly(kInstalled);
    }
    for (const QString& path : {source.filePath("absent.xml"), source.path(), QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(installProfile(path, target()), ProfileInstall::NotAProfile);
        expectOnly(kInstalled);
    }
}

// The file is checked before anything is written: where the profile cannot
// be written, a file that is no profile is still refused as such.
TEST_F(Install, AFileThatIsNoProfileIsRefusedWhereNothingCanBeWritten)
{
    for (const std::string& text : {std::string("name;value\nN1;500\n"), std::string("<QARN/>")})
        EXPECT_EQ(installProfile(chosen(text), dir.filePath("gone/Profile.xml")), ProfileInstall::NotAProfile);
    EXPECT_EQ(installProfile(source.filePath("absent.xml"), dir.filePath("gone/Profile.xml")),
              ProfileInstall::NotAProfile);
    expectOnly(kInstalled);
}

TEST_F(Install, AFailedWriteKeepsTheInstalledProfile)
{
    // No directory to write into.
    EXPECT_EQ(installProfile(chosen(kNew), dir.filePath("gone/Profile.xml")), ProfileInstall::CopyFailed);
    expectOnly(kInstalled);

    // A directory where the file should go cannot be replaced by it.
    const QString blocked = dir.filePath("blocked");
    ASSERT_TRUE(QDir().mkdir(blocked));
    ASSERT_TRUE(QDir().mkdir(blocked + "/Profile.xml"));
    ASSERT_TRUE(testfiles::writeText(blocked + "/Profile.xml/keep", "kept"));
    EXPECT_EQ(installProfile(chosen(kNew), blocked + "/Profile.xml"), ProfileInstall::CopyFailed);
    EXPECT_EQ(QDir(blocked).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Profile.xml"});
    EXPECT_EQ(testfiles::readText(blocked + "/Profile.xml/keep"), "kept");
}
