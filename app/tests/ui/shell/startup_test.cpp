// Start-up steps run one by one: banner, options and usage, settings,
// translations and the style sheet.
#include "ShellTestSupport.h"
#include "../ModalAnswers.h"

#include "CmdLine.h"
#include "DialogMain.h"
#include "Kernel.h"
#include "Property.h"
#include "Revision.h"
#include "StartUp.h"
#include "StyleHandler.h"
#include "TestPaths.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QTimeEdit>
#include <QTranslator>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

using QARN::Revision;

namespace {

// Runs one step while the test framework captures standard output; the flush moves text held in
// the stdio buffer into the capture before it is read back.
std::string captured(const std::function<void()>& step)
{
    testing::internal::CaptureStdout();
    step();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// The usage heading and block; rows below expect this after any unknown-option lines.
const char* const kUsage =
    "Usage of QARN :\n"
    "-connect connect after startup\n"
    "-emu     DEZ display only\n"
    "-h       print this help\n"
    "-s       [stylefile to load] default []\n"
    "\n";

} // namespace

TEST(Revision, NamesTheProgramAndItsVersion)
{
    // The revision string joins name and number with one space.
    EXPECT_EQ(Revision::getName(), "QARN");
    EXPECT_EQ(Revision::getRevisionNumber(), "2.1.2");
    EXPECT_EQ(Revision::getRevisionString(), "QARN 2.1.2");
    // The month must be one of the twelve English abbreviations, and a day below 10 is padded with
    // a space.
    const QRegularExpression stamp("^(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 123]\\d \\d{4} \\d\\d:\\d\\d:\\d\\d$");
    EXPECT_TRUE(stamp.match(QString::fromStdString(Revision::compileTime())).hasMatch()) << Revision::compileTime();
}

TEST(Revision, BannerFramesLogoVersionCompileTimeAndWorkingDirectory)
{
    // The banner goes to standard output and the capture returns it whole.
    const QStringList lines = QString::fromStdString(captured([] { Revision::printHeader(); })).split('\n');
    const QString rule(49, '-');
    // The banner ends with a newline after an empty line, so splitting yields exactly 17 pieces,
    // the last one empty.
    ASSERT_GE(lines.size(), 17);
    EXPECT_EQ(lines.at(0), rule);
    EXPECT_EQ(lines.at(1), "");
    // Nine logo lines, then an empty line.
    EXPECT_EQ(lines.at(11), "");
    EXPECT_EQ(lines.at(12), "                Version  : QARN 2.1.2");
    EXPECT_EQ(lines.at(13), QString::fromStdString("                Compiled : " + Revision::compileTime()));
    // The banner prints this process's current directory, so the test needs no directory of its
    // own.
    EXPECT_EQ(lines.at(14), "                CWD      : " + QDir::currentPath());
    EXPECT_EQ(lines.at(15), rule);
    EXPECT_EQ(lines.at(16), "");
    EXPECT_EQ(lines.size(), 17);
}

TEST(StartUp, UsageIsPrintedForHelpAndForUnknownArgumentsOnly)
{
    // Each row pairs arguments with the whole output that parsing them prints: nothing for none or
    // for -connect, the usage for -h, and one line for each unknown word before a single usage
    // block, so the value "xcb" is reported as an option too.
    const struct
    {
        std::vector<std::string> arguments;
        std::string output;
    } rows[] = {
        {{}, ""},
        {{"-connect"}, ""},
        {{"-h"}, kUsage},
        {{"-bogus"}, std::string("unknown option -bogus\n") + kUsage},
        {{"-platform", "xcb"}, std::string("unknown option -platform\nunknown option xcb\n") + kUsage},
    };
    for (const auto& row : rows) {
        // Each row gets a fresh table: a switch given twice would toggle.
        QARN::CmdLine::instance() = QARN::CmdLine();
        // The first argument names the failing row.
        EXPECT_EQ(captured([&] { shelltest::parseArguments(row.arguments); }), row.output)
            << (row.arguments.empty() ? std::string("(none)") : row.arguments.front());
    }
}

TEST(StartUp, StyleOptionAsLastArgumentKeepsTheBuiltInSheet)
{
    // With -s last there is no file name after it, and the sheet is the built-in one, which holds
    // the toolbar rule and the border checked below.
    shelltest::parseArguments({"-s"});
    const QString sheet = QARN::StartUp::startStyleSheet();
    EXPECT_TRUE(sheet.contains("QToolBar QToolButton")) << sheet.left(200).toStdString();
    EXPECT_TRUE(sheet.contains("border-bottom: 7px solid #FFC743;"));
}

TEST(StartUp, BuiltInSheetHasItsVariablesAndNoComments)
{
    shelltest::parseArguments({});
    const QString sheet = QARN::StartUp::startStyleSheet();
    // Comments are stripped from the sheet text, as the style-file test also shows for a file.
    EXPECT_FALSE(sheet.contains("/*"));
    // The Variables block remains in the returned sheet.
    EXPECT_TRUE(sheet.contains("Variables"));
    // Each selector is searched with " {" after it, so one that only appears as the start of a
    // longer selector does not count.
    for (const char* rule : {"QSplitter::handle", "QToolTip", "QTabBar::tab:selected", "QTabBar::tab:hover",
                             "QTabBar::tear", "QTabWidget::tab", "QSlider::handle:horizontal:hover",
                             "QSlider::sub-page:horizontal", "QTimeEdit", "QToolButton[popupMode=\"1\"]",
                             "QToolButton:checked:hover", "QTableWidget", "QToolButton::menu-button:pressed",
                             "QToolButton#ToolButtonSmall"})
        EXPECT_TRUE(sheet.contains(QString(rule) + " {")) << rule;
}

// Start-up applies the sheet alone: the stored font size is the
// preferences window's to apply, while the main window is built.
TEST(StartUp, AppliesTheSheetAndLeavesTheFontSizeToThePreferences)
{
    shelltest::Home home;
    // A stored size of 9 that start-up must leave alone.
    home.writeSettings({{"FontSize", "9"}});
    shelltest::parseArguments({});
    QARN::StartUp::readSettings();
    // applyStyle reaches the application through the kernel; the pointer is cleared straight after
    // so later tests do not find this one's application there.
    QARN::Kernel::instance().application = qApp;
    QARN::StartUp::applyStyle();
    QARN::Kernel::instance().application = nullptr;

    const QString sheet = StyleHandler::instance().styleSheet();
    ASSERT_TRUE(sheet.contains("QToolBar QToolButton"));
    // Exactly the handler's sheet, with no font-size rule appended.
    EXPECT_EQ(qApp->styleSheet(), sheet);
    QTimeEdit editor;
    editor.ensurePolished();
    // A bold editor font shows the sheet's rules are in force.
    EXPECT_TRUE(editor.font().bold());
}

TEST(StartUp, StyleFileGivenWithOptionIsRead)
{
    shelltest::Home home;
    const QString path = home.path() + "/mine.css";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A variable defined in the Variables block and used as $(accent), plus a comment that must
    // not survive.
    file.write("Variables { accent: #123456; }\nQLabel { color: $(accent); } /* gone */\n");
    file.close();
    shelltest::parseArguments({"-s", path.toStdString()});
    const QString sheet = QARN::StartUp::startStyleSheet();
    // The reference is replaced by the variable's value.
    EXPECT_TRUE(sheet.contains("QLabel { color: #123456; }")) << sheet.toStdString();
    EXPECT_FALSE(sheet.contains("gone"));
}

TEST(StartUp, UnreadableStyleFileGivesNoSheet)
{
    shelltest::Home home;
    shelltest::parseArguments({"-s", (home.path() + "/absent.css").toStdString()});
    // An unreadable file gives an empty sheet, unlike -s with no name, which keeps the built-in
    // one.
    EXPECT_EQ(QARN::StartUp::startStyleSheet(), QString());
}

TEST(StartUp, SettingsAreReadFromTheDataDirectory)
{
    shelltest::Home home;
    home.writeSettings({{"Locale", "de"}, {"FontSize", "9"}});
    // readSettings finds the file that writeSettings placed in the home's data directory.
    QARN::StartUp::readSettings();
    EXPECT_EQ(QARN::Property::instance().getString("Locale", "us"), "de");
    // The defaults passed to the getters differ from the stored values, so a match shows the file
    // was read.
    EXPECT_EQ(QARN::Property::instance().getInt("FontSize", 12), 9);
}

TEST(StartUp, MissingSettingsFileLeavesEveryDefaultAndCreatesTheDataDirectory)
{
    shelltest::Home home;
    QARN::StartUp::readSettings();
    // readSettings creates the data directory when it is missing.
    EXPECT_TRUE(QDir(home.dataPath()).exists());
    // With no file the getter's default comes back.
    EXPECT_EQ(QARN::Property::instance().getString("Locale", "us"), "us");
}

// Settings as a user edits them by hand, following the README: a tile
// server's URL with a raw "&" beside other settings.
const QByteArray kHandEditedSettings = "<QARN>\n"
                                       "    <Property id=\"FontSize\" value=\"14\"/>\n"
                                       "    <Property id=\"Locale\" value=\"de\"/>\n"
                                       "    <Property id=\"TileServer\" value=\"https://tiles.example/{z}/{x}/{y}.png"
                                       "?key=abc&style=topo\"/>\n"
                                       "    <Property id=\"Unit\" value=\"1\"/>\n"
                                       "</QARN>\n";

// A settings file that does not read (edited by hand, or cut short in a
// crash) is kept aside, the user is told where and why, and the program
// starts with defaults; the main window's first write leaves the copy alone.
TEST(StartUp, UnreadableSettingsAreSetAsideAndTheUserIsTold)
{
    // Each case gives the bytes of the settings file and the position the warning must report.
    const struct {
        const char* what;
        QByteArray text;
        QString where;
    } cases[] = {
        {"raw ampersand", kHandEditedSettings, "line 4, column 89"},  // the "=" where the reference should end
        {"cut short", kHandEditedSettings.left(100), shelltest::endOf(kHandEditedSettings.left(100))},
    };
    // A fresh home for each case, so no case finds the copy left by the one before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        shelltest::Home home;
        const QString file = home.dataPath() + "QARN.ini";
        ASSERT_TRUE(shelltest::writeBytes(file, c.text));
        shelltest::parseArguments({});

        // The answer is set up before readSettings, which shows the warning while it runs; "Ok"
        // closes it.
        const auto box = modalanswers::answerBox("Ok", {}, modalanswers::Probe::None);
        QARN::StartUp::readSettings();
        // The message prints paths in cleaned form, so the expected paths are cleaned too.
        const QString copy = QDir::cleanPath(file + ".unreadable");
        EXPECT_EQ(box->title, "QARN Warning");
        EXPECT_EQ(box->icon, QMessageBox::Warning);
        // The message names the file on a line of its own, then the parser's position, then the
        // copy's path on a line of its own.
        EXPECT_TRUE(box->text.contains("\n" + QDir::cleanPath(file) + "\n")) << box->text.toStdString();
        EXPECT_TRUE(box->text.contains(c.where)) << box->text.toStdString();
        EXPECT_TRUE(box->text.contains("\n" + copy + "\n")) << box->text.toStdString();
        // The copy keeps the unreadable bytes exactly.
        EXPECT_EQ(shelltest::readBytes(copy), c.text);
        // The defaults stand: nothing of the unreadable file was taken in, not even the lines
        // before the error.
        EXPECT_EQ(QARN::Property::instance().getInt("FontSize", 12), 12);
        EXPECT_EQ(QARN::Property::instance().getString("Locale", "us"), "us");

        // The first write makes a fresh file where the old one stood.
        QARN::DialogMain window;
        QARN::Property written;
        // A separate Property reads the new file, so the singleton's state cannot mask what was
        // actually written.
        written.readXmlFile(file.toStdString());
        EXPECT_EQ(written.getString("LastProjectPath", ""), (home.dataPath() + "/CurrentProject.xml").toStdString());
        // The new file took the old one's place; the copy is untouched.
        EXPECT_EQ(shelltest::readBytes(copy), c.text);
    }
}

// When the file cannot be moved (every name for a copy is taken), it is
// not written at all in this run, whatever changes.
TEST(StartUp, SettingsThatCannotBeSetAsideAreNotWritten)
{
    shelltest::Home home;
    const QString file = home.dataPath() + "QARN.ini";
    ASSERT_TRUE(shelltest::writeBytes(file, kHandEditedSettings));
    // Afterwards the name with .unreadable holds "copy 1", which is checked at the end.
    shelltest::takeEveryAsideName(file);
    shelltest::parseArguments({});

    const auto box = modalanswers::answerBox("Ok", {}, modalanswers::Probe::None);
    QARN::StartUp::readSettings();
    EXPECT_EQ(box->title, "QARN Warning");
    EXPECT_TRUE(box->text.contains("\n" + QDir::cleanPath(file) + "\n")) << box->text.toStdString();
    EXPECT_TRUE(box->text.contains("line 4, column 89")) << box->text.toStdString();
    // The reason given is the system's text for EEXIST, the error a name already taken produces.
    EXPECT_TRUE(box->text.contains(qt_error_string(EEXIST))) << box->text.toStdString();

    QARN::DialogMain window;
    // A settings change after start-up; the file must still hold the original bytes afterwards.
    window.slotUnitChanged(1);
    EXPECT_EQ(shelltest::readBytes(file), kHandEditedSettings);
    // The file that already held the copy's name is not overwritten either.
    EXPECT_EQ(shelltest::readBytes(file + ".unreadable"), "copy 1");
}

// The README shows how a tile server is set by hand; each line it shows
// reads as a settings file, the one with "&amp;" as an address with "&".
TEST(StartUp, TileServerLinesOfTheReadmeReadAsSettings)
{
    // The README is read from the source tree that testpaths points to.
    QFile readme(QString::fromStdString(testpaths::sourceDir()) + "/README.md");
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList lines;
    // Only lines that start, once trimmed, with the TileServer property are taken.
    for (const QByteArray& line : readme.readAll().split('\n'))
        if (line.trimmed().startsWith("<Property id=\"TileServer\""))
            lines << QString::fromUtf8(line.trimmed());
    ASSERT_FALSE(lines.isEmpty());
    int escaped = 0;
    for (const QString& line : lines) {
        SCOPED_TRACE(line.toStdString());
        shelltest::Home home;
        // Each line is wrapped as the only property of a settings file.
        ASSERT_TRUE(shelltest::writeBytes(home.dataPath() + "QARN.ini", "<QARN>\n    " + line.toUtf8() + "\n</QARN>\n"));
        {
            // The guard is scoped to the read alone; the braces end it right after readSettings.
            modalanswers::NoModal<QMessageBox> none;
            QARN::StartUp::readSettings();
        }
        // With '"' as the separator, field 3 is the value: for <Property id="TileServer"
        // value="x?a&amp;b"/>, field 0 is "<Property id=", 1 is "TileServer", 2 is " value=" and 3
        // is "x?a&amp;b".
        const QString written = line.section('"', 3, 3);
        const std::string address = QARN::Property::instance().getString("TileServer", "");
        // The stored address is the written value with each "&amp;" turned back into "&".
        EXPECT_EQ(address, QString(written).replace("&amp;", "&").toStdString());
        // The stored address also holds no space.
        EXPECT_EQ(address.find(' '), std::string::npos);
        // Counts the lines that show the escaped form, so the README has to show it at least once.
        escaped += written.contains("&amp;") ? 1 : 0;
    }
    EXPECT_GE(escaped, 1) << "no line shows how an \"&\" is written";
}

TEST(StartUp, EnglishRunsWithoutCatalogues)
{
    // English installs no catalogue and returns 0, and both lines report 0.
    const std::string output = captured([] { EXPECT_EQ(QARN::StartUp::installTranslations("us"), 0); });
    EXPECT_EQ(output, "Translation QT <us> 0\nTranslation DAV <us> 0\n");
    // Untranslated text comes back unchanged.
    EXPECT_EQ(QCoreApplication::translate("QARN::DialogMain", "&File"), "&File");
}

TEST(StartUp, GermanInstallsTheToolkitsAndTheProgramsCatalogues)
{
    // German returns 2, one catalogue for the toolkit and one for the program, and each line
    // reports 1.
    const std::string output = captured([] { EXPECT_EQ(QARN::StartUp::installTranslations("de"), 2); });
    EXPECT_EQ(output, "Translation QT <de> 1\nTranslation DAV <de> 1\n");
    EXPECT_EQ(QCoreApplication::translate("QARN::DialogMain", "&File"), "&Datei");
    // The toolkit's own texts come through the catalogue that qt_de names.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Abbrechen");
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Open"), QString::fromUtf8("Öffnen"));
}

// A licence text as the about dialog's page holds it: escaped, so that it
// shows as text.
QByteArray asPageText(QByteArray text)
{
    // "&" is escaped first; doing it after "<" and ">" would turn "&lt;" into "&amp;lt;".
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;");
}

TEST(Resources, MonospaceFontAndItsLicenceShipWithTheProgram)
{
    // Registers the font from the compiled-in resources; a negative id means it did not load.
    const int id = QFontDatabase::addApplicationFont(":/monofont.ttf");
    ASSERT_GE(id, 0);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    ASSERT_FALSE(families.isEmpty());
    // QFontInfo reports the font actually matched, so fixedPitch shows that the family resolves to
    // a monospace face.
    EXPECT_TRUE(QFontInfo(QFont(families.first())).fixedPitch()) << families.first().toStdString();

    // The licence beside the program, in its resource directory, and on the
    // about dialog's page.
    QFile onDisk(QCoreApplication::applicationDirPath() + "/../resources/licences/DejaVuSansMono.txt");
    // The licence file lies in resources/licences, one level above the test binary.
    ASSERT_TRUE(onDisk.open(QIODevice::ReadOnly));
    const QByteArray licence = onDisk.readAll();
    EXPECT_TRUE(licence.contains("Permission is hereby granted"));
    QFile compiledIn(":/ThirdLicenses/LicenseFontsDejaVu.txt");
    ASSERT_TRUE(compiledIn.open(QIODevice::ReadOnly));
    // The page holds the licence as escaped text, so the text from disk is escaped the same way
    // before the search.
    EXPECT_TRUE(compiledIn.readAll().contains(asPageText(licence)));
}

// The licences of the faces compiled into the font library and of the
// libraries the program links: beside the program and on the about
// dialog's pages, whole.
TEST(Resources, LibraryAndFaceLicencesShipWithTheProgram)
{
    // Each row gives the licence file on disk, the resource page that holds it, and a phrase the
    // file must contain.
    const struct {
        const char* file;
        const char* page;
        const char* phrase;
    } licences[] = {
        {"LiberationFonts.txt", "LicenseFontsLiberation.txt", "SIL OPEN FONT LICENSE Version 1.1"},
        {"BitmapFonts.txt", "LicenseFontsBitmap.txt",
         "Permission to use, copy, modify, distribute and sell this software"},
        {"Qt.txt", "LicenseQt.txt", "Files: *\nCopyright: 2016-2020 The Qt Company Ltd.\nLicense: LGPL-3 or GPL-2"},
        {"LGPL-3.txt", "LicenseQt.txt", "GNU LESSER GENERAL PUBLIC LICENSE"},
        {"GPL-3.txt", "LicenseQt.txt", "GNU GENERAL PUBLIC LICENSE"},
        {"FreeType.txt", "LicenseFreetype.txt", "The FreeType Project LICENSE"},
        {"GLEW.txt", "LicenseGlew.txt", "Upstream-Name: glew"},
        {"MesaGLU.txt", "LicenseGlu.txt", "SGI FREE SOFTWARE LICENSE B"},
        {"TinyXML.txt", "LicenseTinyXml.txt", "projects/tinyxml"},
        {"Zlib.txt", "LicenseZlib.txt", "Upstream-Name: zlib"},
        {"Libpng.txt", "LicenseLibpng.txt", "Upstream-Name: libpng"},
    };
    // Several licences can share one page, as the three rows for LicenseQt.txt show.
    for (const auto& l : licences) {
        SCOPED_TRACE(l.file);
        QFile onDisk(QCoreApplication::applicationDirPath() + "/../resources/licences/" + l.file);
        ASSERT_TRUE(onDisk.open(QIODevice::ReadOnly));
        const QByteArray licence = onDisk.readAll();
        // The phrase guards against an empty or wrong file on disk.
        EXPECT_TRUE(licence.contains(l.phrase));
        QFile compiledIn(QString(":/ThirdLicenses/") + l.page);
        ASSERT_TRUE(compiledIn.open(QIODevice::ReadOnly));
        // The whole escaped licence must appear on the page, not only its phrase.
        EXPECT_TRUE(compiledIn.readAll().contains(asPageText(licence)));
    }
}
