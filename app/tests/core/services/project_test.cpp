/*
 * Tests Project, which saves the parameter selection held in the Profile singleton to an XML file
 * and restores it, together with a map of CAN properties. The helpers fill Profile directly
 * instead of reading a profile file, find parameters by their device/name path, and parse a saved
 * file back into section names and child texts with QDomDocument. Saved files have a QarnProject
 * root holding Parameters and CanProperties sections. The cases cover round trips, how exactly
 * names are matched on read, failed reads and saves, and files the parser must refuse.
 */
#include "Profile.h"
#include "Project.h"

#include "DataHandler.h"
#include "SpecialFiles.h"
#include "XmlHandler.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using QARN::Profile;
using QARN::ProfileDevice;
using QARN::ProfileParameter;
using QARN::Project;

namespace {

// Devices and parameters as a loaded profile holds them, in file order.
void loadProfile(const std::vector<std::pair<QString, std::vector<QString>>>& devices)
{
    // The table is replaced, not merged, so each call leaves nothing selected; devices get ids 1,
    // 2 and so on in the order given.
    auto& table = Profile::instance().data().devices;
    table.clear();
    int number = 1;
    for (const auto& [deviceName, parameterNames] : devices) {
        ProfileDevice device;
        device.id = number;
        device.name = deviceName;
        for (const QString& name : parameterNames) {
            ProfileParameter parameter;
            parameter.name = name;
            // This path is what the project file stores and what parameter() and selected() match
            // on.
            parameter.path = deviceName + "/" + name;
            device.parameters.emplace(parameter.uid.value(), parameter);
        }
        table.emplace(number++, device);
    }
}

void loadSampleProfile()
{
    // Engine holds both RPM and Rpm, which differ only in case, so cases can show that reading
    // matches names exactly.
    loadProfile({{"Engine", {"RPM", "Oil Temp", "Rpm"}}, {"Airframe", {"Altitude", "Ground Speed"}}});
}

ProfileParameter& parameter(const QString& path)
{
    for (auto& [id, device] : Profile::instance().data().devices)
        for (auto& [key, p] : device.parameters)
            if (p.path == path)
                return p;
    // An unknown path throws, so a mistyped path fails the test instead of quietly selecting
    // nothing.
    throw std::runtime_error("no parameter " + path.toStdString());
}

void select(std::initializer_list<const char*> paths)
{
    // Only sets flags; parameters selected before stay selected.
    for (const char* path : paths)
        parameter(path).selected = true;
}

std::set<QString> selected()
{
    // Returned as a set of paths, so comparisons ignore profile order.
    std::set<QString> paths;
    for (auto& [id, device] : Profile::instance().data().devices)
        for (auto& [key, p] : device.parameters)
            if (p.selected)
                paths.insert(p.path);
    return paths;
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array; the failed-save case compares these bytes
    // with the earlier ones.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // An ASSERT inside a helper only returns from the helper, and the calling test goes on without
    // the file written.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The saved file as a parser sees it: section names in order, and for each
// section its children as "tag attr=value ..." texts.
struct SavedProject
{
    QString root;
    QStringList sections;
    QStringList parameters;
    QStringList properties;
};

SavedProject parse(const QString& path)
{
    SavedProject saved;
    QDomDocument document;
    QFile file(path);
    // EXPECT is used instead of ASSERT because gtest's ASSERT macros need a void function, and
    // this one returns the parsed result.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(document.setContent(&file));
    const QDomElement root = document.documentElement();
    saved.root = root.tagName();
    for (QDomElement s = root.firstChildElement(); !s.isNull(); s = s.nextSiblingElement()) {
        saved.sections << s.tagName();
        for (QDomElement e = s.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            // Only two levels are walked. Children of Parameters are kept by tag and name
            // attribute; children of any other section are kept by tag, id and value.
            if (s.tagName() == "Parameters")
                saved.parameters << e.tagName() + " " + e.attribute("name");
            else
                saved.properties << e.tagName() + " " + e.attribute("id") + "=" + e.attribute("value");
        }
    }
    return saved;
}

class ProjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Only the profile is reset here; the Project singleton keeps its CAN properties and any
        // stored names from earlier cases.
        ASSERT_TRUE(dir_.isValid());
        loadSampleProfile();
    }
    std::string path(const char* name) const { return dir_.filePath(name).toStdString(); }

    QTemporaryDir dir_;
};

} // namespace

TEST_F(ProjectTest, SavedSelectionIsRestoredExactly)
{
    // The paths are selected out of profile order, so the saved order below can be told apart from
    // the selection order.
    select({"Engine/Oil Temp", "Airframe/Altitude", "Engine/RPM"});
    const std::string file = path("CurrentProject.xml");
    ASSERT_TRUE(Project::instance().saveProject(file));

    const SavedProject saved = parse(QString::fromStdString(file));
    EXPECT_EQ(saved.root, "QarnProject");
    EXPECT_EQ(saved.sections, QStringList({"Parameters", "CanProperties"}));
    EXPECT_EQ(saved.parameters,
              QStringList({"Parameter Engine/RPM", "Parameter Engine/Oil Temp", "Parameter Airframe/Altitude"}))
        << "profile order, not selection order";
    EXPECT_TRUE(saved.properties.isEmpty());

    const QByteArray text = readBytes(QString::fromStdString(file));
    // The file starts directly with the root element and indents each level by four spaces.
    EXPECT_TRUE(text.startsWith("<QarnProject>")) << "no XML declaration: " << text.constData();
    EXPECT_TRUE(text.contains("\n    <Parameters>\n        <Parameter name=\"Engine/RPM\"/>")) << text.constData();

    loadSampleProfile(); // a fresh load: nothing selected
    ASSERT_TRUE(selected().empty());
    ASSERT_TRUE(Project::instance().readProject(file));
    EXPECT_EQ(selected(), (std::set<QString>{"Engine/RPM", "Engine/Oil Temp", "Airframe/Altitude"}));
}

TEST_F(ProjectTest, NonAsciiPathsSurviveTheRoundTrip)
{
    loadProfile({{QString::fromUtf8("Motor \xc3\xa4"), {QString::fromUtf8("\xc3\x96ldruck"), "Load"}}});
    // The names are non-ASCII UTF-8. The flag is cleared before the read, so only readProject can
    // set it again.
    parameter(QString::fromUtf8("Motor \xc3\xa4/\xc3\x96ldruck")).selected = true;
    const std::string file = path("project.xml");
    ASSERT_TRUE(Project::instance().saveProject(file));
    parameter(QString::fromUtf8("Motor \xc3\xa4/\xc3\x96ldruck")).selected = false;
    ASSERT_TRUE(Project::instance().readProject(file));
    EXPECT_EQ(selected(), (std::set<QString>{QString::fromUtf8("Motor \xc3\xa4/\xc3\x96ldruck")}));
}

TEST_F(ProjectTest, EmptySelectionWritesBothSectionsEmpty)
{
    const std::string file = path("empty.xml");
    // A fresh profile has nothing selected, yet both section elements are still written.
    ASSERT_TRUE(Project::instance().saveProject(file));
    const SavedProject saved = parse(QString::fromStdString(file));
    EXPECT_EQ(saved.sections, QStringList({"Parameters", "CanProperties"}));
    EXPECT_TRUE(saved.parameters.isEmpty());
    EXPECT_TRUE(saved.properties.isEmpty());
}

TEST_F(ProjectTest, ReadingMatchesNamesExactlyAndSkipsEverythingElse)
{
    const QString file = dir_.filePath("handmade.xml");
    // Each line exercises one rule. A Parameter outside Parameters, a duplicate, an unknown path,
    // no name, a lower-case tag, different case, a leading space and a foreign tag are all
    // skipped, while the second Parameters section is read too. readProject accepts any root name
    // here.
    writeBytes(file, "<AnyRoot>\n"
                     "  <Parameter name=\"Airframe/Ground Speed\"/>\n"
                     "  <Parameters>\n"
                     "    <Parameter name=\"Engine/RPM\"/>\n"
                     "    <Parameter name=\"Engine/RPM\"/>\n"
                     "    <Parameter name=\"Engine/Missing\"/>\n"
                     "    <Parameter/>\n"
                     "    <parameter name=\"Airframe/Altitude\"/>\n"
                     "    <Parameter name=\"engine/oil temp\"/>\n"
                     "    <Parameter name=\" Engine/Oil Temp\"/>\n"
                     "    <Other name=\"Airframe/Altitude\"/>\n"
                     "  </Parameters>\n"
                     "  <Parameters><Parameter name=\"Engine/Rpm\"/></Parameters>\n"
                     "</AnyRoot>\n");
    // Altitude is selected beforehand and ends up cleared, so reading replaces the selection
    // rather than adding to it.
    select({"Airframe/Altitude"});
    ASSERT_TRUE(Project::instance().readProject(file.toStdString()));
    EXPECT_EQ(selected(), (std::set<QString>{"Engine/RPM", "Engine/Rpm"}));

    // The selection as the profile holds it is what gets saved: the missing
    // name and the duplicate are gone.
    const std::string saved = path("saved.xml");
    ASSERT_TRUE(Project::instance().saveProject(saved));
    EXPECT_EQ(parse(QString::fromStdString(saved)).parameters,
              QStringList({"Parameter Engine/RPM", "Parameter Engine/Rpm"}));
}

TEST_F(ProjectTest, NamesWithoutAParameterWaitForAProfileThatHasIt)
{
    const QString file = dir_.filePath("later.xml");
    writeBytes(file, "<QarnProject><Parameters><Parameter name=\"Gear/Pressure\"/></Parameters></QarnProject>");
    // The read succeeds even though no name matches, and the name is kept.
    ASSERT_TRUE(Project::instance().readProject(file.toStdString()));
    EXPECT_TRUE(selected().empty());

    loadProfile({{"Gear", {"Pressure", "Temperature"}}});
    // setProfileData applies the kept names to the newly loaded profile.
    Project::instance().setProfileData();
    EXPECT_EQ(selected(), (std::set<QString>{"Gear/Pressure"}));
}

TEST_F(ProjectTest, AFailedReadEmptiesTheTablesAndKeepsTheSelection)
{
    writeBytes(dir_.filePath("props.xml"), "<QarnProject><CanProperties><Property id=\"bus\" value=\"1\"/>"
                                           "</CanProperties></QarnProject>");
    writeBytes(dir_.filePath("broken.xml"), "<QarnProject><Parameters><Parameter name=\"Engine/RPM\"");

    for (const char* bad : {"missing.xml", "broken.xml"}) {
        // Properties are filled at the start of every round so that the failed read can be seen to
        // empty them. The profile is then reloaded with Altitude selected, so only the failed read
        // could change the selection.
        ASSERT_TRUE(Project::instance().readProject(path("props.xml")));
        ASSERT_EQ(Project::instance().canProperties().size(), 1u);
        loadSampleProfile();
        select({"Airframe/Altitude"});

        testing::internal::CaptureStdout();
        EXPECT_FALSE(Project::instance().readProject(path(bad))) << bad;
        const std::string output = testing::internal::GetCapturedStdout();
        // The error text on stdout names the file that failed.
        EXPECT_NE(output.find(path(bad)), std::string::npos) << output;
        EXPECT_TRUE(Project::instance().canProperties().empty()) << bad;
        EXPECT_EQ(selected(), (std::set<QString>{"Airframe/Altitude"})) << bad;

        const std::string saved = path("after.xml");
        ASSERT_TRUE(Project::instance().saveProject(saved));
        const SavedProject project = parse(QString::fromStdString(saved));
        EXPECT_EQ(project.parameters, QStringList({"Parameter Airframe/Altitude"}));
        EXPECT_TRUE(project.properties.isEmpty());
    }
}

// The main window keeps the bytes of a project file that does not read
// (here one cut short in a crash) and must learn so from the read.
TEST_F(ProjectTest, ReadTellsWhyTheFileGaveNothing)
{
    select({"Engine/RPM", "Engine/Oil Temp", "Airframe/Altitude"});
    ASSERT_TRUE(Project::instance().saveProject(path("whole.xml")));
    // The first 100 bytes stop inside the document, which gives a parse error with a line number.
    writeBytes(dir_.filePath("cut.xml"), readBytes(dir_.filePath("whole.xml")).left(100));

    using Kind = QARN::XmlReadError::Kind;
    const struct {
        const char* name;
        Kind kind;
    } cases[] = {{"whole.xml", Kind::None}, {"cut.xml", Kind::NotParsed}, {"missing.xml", Kind::Missing}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QARN::XmlReadError error;
        testing::internal::CaptureStdout();
        // The call returns true only for Kind::None; stdout is captured and dropped to keep the
        // log quiet.
        EXPECT_EQ(Project::instance().readProject(path(c.name), error), c.kind == Kind::None);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(error.kind, c.kind);
        // Only a parse error carries a positive line; a missing file and a good read do not.
        EXPECT_EQ(error.line > 0, c.kind == Kind::NotParsed);
    }
}

// Opening a project writes it back to its file: only a file that holds a
// project may be taken for one, never the profile or the settings beside it.
TEST_F(ProjectTest, OnlyAFileWithTheProjectRootIsAProjectFile)
{
    select({"Engine/RPM"});
    ASSERT_TRUE(Project::instance().saveProject(path("saved.xml")));
    // An empty QarnProject root counts as a project. Well-formed files with another root, such as
    // the profile and settings below, do not, even though readProject accepts any root.
    writeBytes(dir_.filePath("empty.xml"), "<QarnProject/>");
    writeBytes(dir_.filePath("profile.xml"), "<CanAerospaceProfile><Device name=\"Engine\"/></CanAerospaceProfile>");
    writeBytes(dir_.filePath("settings.xml"), "<QARN><Property id=\"Locale\" value=\"de\"/></QARN>");
    writeBytes(dir_.filePath("broken.xml"), "<QarnProject><Parameters>");
    writeBytes(dir_.filePath("text.xml"), "not XML at all");
    const struct {
        const char* name;
        bool project;
    } files[] = {{"saved.xml", true},    {"empty.xml", true}, {"profile.xml", false}, {"settings.xml", false},
                 {"broken.xml", false},  {"text.xml", false}, {"missing.xml", false}};
    for (const auto& f : files) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(Project::isProjectFile(path(f.name)), f.project) << f.name;
        testing::internal::GetCapturedStdout();
    }
    testing::internal::CaptureStdout();
    // A directory path also gives false, and its output is swallowed like the others.
    EXPECT_FALSE(Project::isProjectFile(dir_.path().toStdString())) << "a directory";
    testing::internal::GetCapturedStdout();
}

TEST_F(ProjectTest, CanPropertiesAreCarriedThroughInKeyOrder)
{
    const QString file = dir_.filePath("props.xml");
    // speed appears twice and the later value wins. A Property without a value reads as an empty
    // string. The Other tag and the Property outside a section are skipped, and the second
    // CanProperties section is merged in.
    writeBytes(file, "<QarnProject>\n"
                     "  <CanProperties>\n"
                     "    <Property id=\"speed\" value=\"500\"/>\n"
                     "    <Property id=\"Bus\" value=\"A\"/>\n"
                     "    <Property id=\"speed\" value=\"250\"/>\n"
                     "    <Property id=\"empty\"/>\n"
                     "    <Other id=\"x\" value=\"y\"/>\n"
                     "  </CanProperties>\n"
                     "  <Property id=\"outside\" value=\"1\"/>\n"
                     "  <CanProperties><Property id=\"node\" value=\"7\"/></CanProperties>\n"
                     "</QarnProject>\n");
    ASSERT_TRUE(Project::instance().readProject(file.toStdString()));
    // std::map orders keys by byte value, so Bus, with its capital B, sorts before empty, node and
    // speed, and the save keeps this key order rather than file order.
    const std::map<std::string, std::string> expected = {
        {"Bus", "A"}, {"empty", ""}, {"node", "7"}, {"speed", "250"}};
    EXPECT_EQ(Project::instance().canProperties(), expected);

    const std::string saved = path("saved.xml");
    ASSERT_TRUE(Project::instance().saveProject(saved));
    EXPECT_EQ(parse(QString::fromStdString(saved)).properties,
              QStringList({"Property Bus=A", "Property empty=", "Property node=7", "Property speed=250"}));

    // setCanProperties replaces the whole map, so the next save holds only z.
    Project::instance().setCanProperties({{"z", "1"}});
    EXPECT_EQ(Project::instance().canProperties(), (std::map<std::string, std::string>{{"z", "1"}}));
    ASSERT_TRUE(Project::instance().saveProject(saved));
    EXPECT_EQ(parse(QString::fromStdString(saved)).properties, QStringList({"Property z=1"}));
}

TEST_F(ProjectTest, ClearDeselectsEverything)
{
    const QString file = dir_.filePath("full.xml");
    writeBytes(file, "<QarnProject><Parameters><Parameter name=\"Engine/RPM\"/></Parameters>"
                     "<CanProperties><Property id=\"a\" value=\"b\"/></CanProperties></QarnProject>");
    ASSERT_TRUE(Project::instance().readProject(file.toStdString()));
    select({"Airframe/Altitude"});
    // clear deselects both the parameter read from the file and the one selected by hand, and also
    // empties the properties.
    Project::instance().clear();
    EXPECT_TRUE(selected().empty());
    EXPECT_TRUE(Project::instance().canProperties().empty());

    const std::string saved = path("cleared.xml");
    ASSERT_TRUE(Project::instance().saveProject(saved));
    const SavedProject project = parse(QString::fromStdString(saved));
    EXPECT_TRUE(project.parameters.isEmpty());
    EXPECT_TRUE(project.properties.isEmpty());
}

TEST_F(ProjectTest, AFailedSaveIsReportedAndKeepsTheOldFile)
{
    testing::internal::CaptureStdout();
    // A path under directories that do not exist cannot be opened, and the message goes to stdout.
    EXPECT_FALSE(Project::instance().saveProject(path("no/such/dir/project.xml")));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("could not open file for writing"), std::string::npos);

    // A write that runs out of room half-way: the file-size limit makes the
    // system refuse everything past the first bytes.
    const std::string file = path("CurrentProject.xml");
    select({"Engine/RPM"});
    ASSERT_TRUE(Project::instance().saveProject(file));
    const QByteArray before = readBytes(QString::fromStdString(file));

    // The larger selection needs more bytes than the old file held, so a limit set to the old size
    // makes this save run out of room.
    select({"Engine/Oil Temp", "Engine/Rpm", "Airframe/Altitude", "Airframe/Ground Speed"});
    bool saved = true;
    {
        // The limit is lifted at the end of this block, before the checks and any later writes.
        testfs::FileSizeLimit limit(static_cast<std::uint64_t>(before.size()));
        ASSERT_TRUE(limit.active());
        saved = Project::instance().saveProject(file);
    }

    EXPECT_FALSE(saved);
    // The old bytes must be intact, and QDir::Hidden in the listing catches any dot-named partial
    // file left behind.
    EXPECT_EQ(readBytes(QString::fromStdString(file)), before);
    const QStringList leftovers = QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(leftovers, QStringList({"CurrentProject.xml"})) << leftovers.join(", ").toStdString();
}

TEST_F(ProjectTest, TheDefaultProjectLivesInTheDataDirectory)
{
    // HOME is overwritten for the rest of the process, so dataPath resolves to the temporary
    // directory followed by QARN/data/.
    ASSERT_EQ(setenv("HOME", dir_.path().toUtf8().constData(), 1), 0);
    const std::string file = DataHandler::instance().dataPath() + "CurrentProject.xml";
    EXPECT_EQ(file, dir_.filePath("QARN/data/CurrentProject.xml").toStdString());
    select({"Airframe/Ground Speed"});
    ASSERT_TRUE(Project::instance().saveProject(file));
    loadSampleProfile();
    ASSERT_TRUE(Project::instance().readProject(file));
    EXPECT_EQ(selected(), (std::set<QString>{"Airframe/Ground Speed"}));
}

// A hostile project file nests elements far deeper than the parser's stack
// allows, behind a construct that a strict reader stops at but the document
// parser accepts: the read fails cleanly instead of taking the program down.
TEST_F(ProjectTest, DeepNestingIsRefusedWhateverComesBeforeIt)
{
    const struct {
        const char* what;
        const char* open;
        const char* close;
    } cases[] = {
        {"plain", "<QarnProject>", "</QarnProject>"},
        {"undeclared prefix", "<p:QarnProject>", "</p:QarnProject>"},
        {"undeclared entity", "<QarnProject>&nbsp;", "</QarnProject>"},
        {"repeated attribute", "<QarnProject a=\"1\" a=\"2\">", "</QarnProject>"},
        {"newer version", "<?xml version=\"1.1\"?><QarnProject>", "</QarnProject>"},
        {"unknown encoding", "<?xml version=\"1.0\" encoding=\"x-none\"?><QarnProject>", "</QarnProject>"},
        {"null character reference", "<QarnProject>&#0;", "</QarnProject>"},
    };
    // Each case writes 200000 levels of <a> after its opening construct, and the same deep.xml is
    // rewritten every round.
    const int depth = 200000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray text(c.open);
        text += QByteArray("<a>").repeated(depth);
        text += QByteArray("</a>").repeated(depth);
        text += c.close;
        const QString file = dir_.filePath("deep.xml");
        writeBytes(file, text);
        // Engine/RPM is selected before each read, so a refused file can be seen to leave the
        // selection as it was.
        select({"Engine/RPM"});

        testing::internal::CaptureStdout();
        const bool read = Project::instance().readProject(file.toStdString());
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(read) << output;
        EXPECT_EQ(selected(), (std::set<QString>{"Engine/RPM"}));
    }
}

// The same constructs in a file of ordinary depth are read as before.
TEST_F(ProjectTest, ShallowFilesWithUnusualConstructsStillRead)
{
    const QString file = dir_.filePath("shallow.xml");
    // An undeclared prefix and a repeated attribute, both used in the deep cases, are read here at
    // ordinary depth.
    writeBytes(file, "<p:QarnProject><Parameters><Parameter name=\"Engine/RPM\" a=\"1\" a=\"2\"/>"
                     "</Parameters></p:QarnProject>");
    ASSERT_TRUE(Project::instance().readProject(file.toStdString()));
    EXPECT_EQ(selected(), (std::set<QString>{"Engine/RPM"}));
}
