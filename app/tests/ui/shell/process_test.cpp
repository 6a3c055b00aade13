// The real program as its own process on the X server that the test run
// provides: banner and usage on standard output, the main window on the
// screen (found, measured and photographed through Xlib), and the end of
// the process when the window is closed.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include "XWindows.h"

#include <gtest/gtest.h>

#include <functional>


namespace {

// Shared by every wait in this file: process start, output reads, window searches, polls and the
// final wait for the process to end.
const int kTimeoutMs = 60000;  // generous: the program runs under the sanitizers

// Runs the built program as a child process in a temporary home of its own and collects its
// standard output as it arrives; the destructor kills a process still running, so a test that
// fails part-way leaves no window behind on the display.
class Program
{
public:
    Program()
    {
        // The temporary home, with any settings the program wrote into it, is removed when the
        // Program goes out of scope.
        mHome.setAutoRemove(true);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // HOME points at the temporary directory, so each run gets its own data directory,
        // HOME/QARN/data, and no real user settings are read or changed.
        environment.insert("HOME", mHome.path());
        // Forces the X11 platform plugin so the window appears on the X server that the Xlib
        // helpers inspect.
        environment.insert("QT_QPA_PLATFORM", "xcb");
        // The program keeps its application object to the end on purpose;
        // leak reports would only turn the exit status.
        environment.insert("ASAN_OPTIONS", "detect_leaks=0");
        mProcess.setProcessEnvironment(environment);
        // The banner prints the working directory, which the help test compares with the canonical
        // form of this home.
        mProcess.setWorkingDirectory(mHome.path());
        // Standard error stays apart from standard output: readUntil and output() see only
        // standard output, and the error text is kept for failure messages.
        mProcess.setProcessChannelMode(QProcess::SeparateChannels);
    }

    ~Program()
    {
        // Kill, then wait, so a test that failed before closing the window does not leave the
        // program running into the next test.
        if (mProcess.state() != QProcess::NotRunning) {
            mProcess.kill();
            mProcess.waitForFinished(kTimeoutMs);
        }
    }

    QString home() const { return mHome.path(); }
    QString dataPath() const { return mHome.path() + "/QARN/data/"; }
    // The program is built beside the tests.
    static QString binary() { return QCoreApplication::applicationDirPath() + "/QARN"; }

    // Writes a settings file before start: the given Property lines wrapped in the QARN root
    // element. A failed ASSERT here returns only from this helper, not from the calling test.
    void writeSettings(const QByteArray& properties)
    {
        // Creates QARN/data under the home, which does not exist before the program's first run.
        QDir().mkpath(dataPath());
        QFile file(dataPath() + "QARN.ini");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<QARN>\n" + properties + "</QARN>\n");
    }

    void start(const QStringList& arguments)
    {
        // The binary's path is added to the failure message when the process does not start in
        // time.
        mProcess.start(binary(), arguments);
        ASSERT_TRUE(mProcess.waitForStarted(kTimeoutMs)) << binary().toStdString();
    }

    // Standard output up to and including `marker`; empty when it never came.
    QString readUntil(const QString& marker)
    {
        // Reads in waits of 200 ms until the marker appears, the time-out passes or the process
        // stops; the text read so far piles up in mOutput, so later calls and output() see it too.
        QElapsedTimer clock;
        clock.start();
        while (!mOutput.contains(marker) && clock.elapsed() < kTimeoutMs &&
               mProcess.state() == QProcess::Running) {
            mProcess.waitForReadyRead(200);
            mOutput += QString::fromUtf8(mProcess.readAllStandardOutput());
        }
        // One more read after the loop catches bytes that came in during the last wait or after
        // the process ended.
        mOutput += QString::fromUtf8(mProcess.readAllStandardOutput());
        const int at = mOutput.indexOf(marker);
        // Example: with output "a\nb\nc" and marker "b\n", at is 2 and the result is left(4),
        // "a\nb\n"; the text after the marker stays in mOutput but is not returned.
        return at < 0 ? QString() : mOutput.left(at + marker.size());
    }

    QString output()
    {
        // Drains whatever has arrived since the last read, without waiting.
        mOutput += QString::fromUtf8(mProcess.readAllStandardOutput());
        return mOutput;
    }

    QProcess& process() { return mProcess; }

private:
    QTemporaryDir mHome;
    QProcess mProcess;
    QString mOutput;
};

// Polls until `condition` holds; false when the time-out passed first.
template <typename Condition>
bool waitUntil(Condition condition)
{
    // The condition is checked before the clock, so one that already holds returns true at once;
    // between checks the thread sleeps 100 ms.
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > kTimeoutMs)
            return false;
        QThread::msleep(100);
    }
    return true;
}

// The first window of the process whose title passes `match`, once it shows.
unsigned long waitForWindow(xwindows::Connection& display, QProcess& process,
                            const std::function<bool(const QString&)>& match)
{
    QElapsedTimer clock;
    clock.start();
    // Stops early when the process has ended, because an ended process shows no window; 0 then
    // means no window in either case.
    while (clock.elapsed() < kTimeoutMs && process.state() == QProcess::Running) {
        // findWindow is given the process id as well as the title test; 0 means nothing matched
        // yet.
        const unsigned long window = display.findWindow(process.processId(), match);
        if (window != 0)
            return window;
        QThread::msleep(100);
    }
    return 0;
}

unsigned long waitForMainWindow(xwindows::Connection& display, QProcess& process)
{
    // The main window's title starts with "QARN "; the warning box for an unreadable settings file
    // is left out by its exact title.
    return waitForWindow(display, process,
                         [](const QString& title) { return title.startsWith("QARN ") && title != "QARN Warning"; });
}

QString outputDir()
{
    // Screenshots go to a test-output directory one level above the test binary, created on first
    // use.
    const QString dir = QCoreApplication::applicationDirPath() + "/../test-output";
    QDir().mkpath(dir);
    return dir;
}

int distinctColours(const QImage& image)
{
    // Samples every second pixel in each direction, a quarter of the image, to tell a painted
    // window from a blank or single-colour frame.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    return colours.size();
}

const char* const kUsageLines =
    "-connect connect after startup\n"
    "-emu     DEZ display only\n"
    "-h       print this help\n"
    "-s       [stylefile to load] default []\n"
    "\n";

} // namespace

TEST(Process, PrintsTheBannerAndTheUsageForHelpAndStillStarts)
{
    xwindows::Connection display;
    ASSERT_TRUE(display.isOpen()) << "no X display";
    Program program;
    program.start({"-h"});

    // The last usage line and the empty line after it mark the end of the help text.
    const QString usageEnd = QString("-s       [stylefile to load] default []\n\n");
    const QString text = program.readUntil(usageEnd);
    ASSERT_FALSE(text.isEmpty()) << program.output().toStdString();
    const QStringList lines = text.split('\n');
    // The banner is framed by a rule of 49 dashes.
    const QString rule(49, '-');
    ASSERT_GE(lines.size(), 22);
    EXPECT_EQ(lines.at(0), rule);
    EXPECT_EQ(lines.at(1), "");
    EXPECT_EQ(lines.at(11), "");
    EXPECT_EQ(lines.at(12), "                Version  : QARN 2.1.2");
    // Compile stamp: a three-letter month, a day given as a space or a digit 1 to 3 followed by
    // one digit, a four-digit year, then hh:mm:ss.
    EXPECT_TRUE(QRegularExpression("^                Compiled : [A-Z][a-z]{2} [ 123]\\d \\d{4} \\d\\d:\\d\\d:\\d\\d$")
                    .match(lines.at(13))
                    .hasMatch())
        << lines.at(13).toStdString();
    // The process runs in the home; the comparison uses the home's canonical path, with symbolic
    // links in the temporary path resolved.
    EXPECT_EQ(lines.at(14), "                CWD      : " + QDir(program.home()).canonicalPath());
    EXPECT_EQ(lines.at(15), rule);
    // The heading names the binary by the full path it was started with.
    EXPECT_EQ(lines.at(16), "Usage of " + Program::binary() + " :");
    EXPECT_EQ(lines.mid(17).join('\n'), QString(kUsageLines));

    // Start-up goes on: the window comes.
    EXPECT_NE(waitForMainWindow(display, program.process()), 0u) << program.output().toStdString();
}

TEST(Process, ReportsAnUnknownOptionWithTheUsageAndStillStarts)
{
    xwindows::Connection display;
    ASSERT_TRUE(display.isOpen()) << "no X display";
    Program program;
    // An unknown option next to a known one.
    program.start({"-bogus", "-connect"});
    const QString text = program.readUntil(QString(kUsageLines));
    ASSERT_FALSE(text.isEmpty()) << program.output().toStdString();
    // The report stands on its own line directly before the usage heading.
    EXPECT_TRUE(text.contains("\nunknown option -bogus\nUsage of ")) << text.toStdString();
    EXPECT_NE(waitForMainWindow(display, program.process()), 0u) << program.output().toStdString();
}

TEST(Process, ShowsTheMainWindowAndEndsWithStatusZeroWhenItIsClosed)
{
    xwindows::Connection display;
    ASSERT_TRUE(display.isOpen()) << "no X display";
    Program program;
    program.start({});

    const unsigned long window = waitForMainWindow(display, program.process());
    ASSERT_NE(window, 0u) << program.output().toStdString();
    // At first start the title is exactly "QARN ", trailing space included.
    EXPECT_EQ(display.windowTitle(window), "QARN ");

    // Waits for the program's own translation line; English reports 0 for the program and for the
    // toolkit.
    const QString started = program.readUntil("Translation DAV <us> 0\n");
    EXPECT_TRUE(started.contains("Translation QT <us> 0\n")) << started.toStdString();
    // Without arguments no usage is printed.
    EXPECT_FALSE(program.output().contains("Usage of"));

    // A painted window, not an empty frame: menus, tool bar and panels show
    // once the event loop has run, however long that takes.
    QImage shot;
    // Grabs again and again until the sampled image has more than 16 colours; the last shot is
    // kept for the checks and for the file below.
    EXPECT_TRUE(waitUntil([&] {
        shot = display.grab(window);
        return !shot.isNull() && distinctColours(shot) > 16;
    })) << distinctColours(shot);
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(outputDir() + "/qarn_main_window.png"));
    // The main window opens at 1300 by 800.
    EXPECT_EQ(display.windowSize(window), QSize(1300, 800));

    // The settings file names the current project from the first start on.
    QFile settings(program.dataPath() + "QARN.ini");
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    // Checks the raw text of the file; it is not parsed.
    EXPECT_TRUE(QString::fromUtf8(settings.readAll()).contains("id=\"LastProjectPath\""));

    // Asks the window to close; the program must then end on its own, normally and with status 0.
    display.requestClose(window);
    ASSERT_TRUE(program.process().waitForFinished(kTimeoutMs)) << program.output().toStdString();
    EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.process().exitCode(), 0) << program.process().readAllStandardError().toStdString();
}

TEST(Process, StartsInGermanWhenTheLocaleSaysSo)
{
    xwindows::Connection display;
    ASSERT_TRUE(display.isOpen()) << "no X display";
    Program program;
    // Only the Locale property, in the format the program reads.
    program.writeSettings("    <Property id=\"Locale\" value=\"de\"/>\n");
    program.start({});

    // With de both lines report 1, for the toolkit's catalogue and for the program's.
    const QString started = program.readUntil("Translation DAV <de> 1\n");
    ASSERT_FALSE(started.isEmpty()) << program.output().toStdString();
    EXPECT_TRUE(started.contains("Translation QT <de> 1\n"));

    const unsigned long window = waitForMainWindow(display, program.process());
    ASSERT_NE(window, 0u) << program.output().toStdString();
    // A fixed pause instead of a colour poll: this shot is only saved, not checked for content.
    QThread::msleep(1500);
    const QImage shot = display.grab(window);
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(outputDir() + "/qarn_main_window_de.png"));

    display.requestClose(window);
    ASSERT_TRUE(program.process().waitForFinished(kTimeoutMs));
    EXPECT_EQ(program.process().exitCode(), 0);
}

TEST(Process, QuitCommandEndsTheProgramWithStatusZero)
{
    xwindows::Connection display;
    ASSERT_TRUE(display.isOpen()) << "no X display";
    Program program;
    program.start({});
    const unsigned long window = waitForMainWindow(display, program.process());
    ASSERT_NE(window, 0u) << program.output().toStdString();
    // A short pause so the window can take key input before the shortcut is sent.
    QThread::msleep(500);

    // The quit key; the program's output must then show DialogMain::slotMenu running with id 6.
    display.sendKey(window, "q", true);
    ASSERT_TRUE(program.process().waitForFinished(kTimeoutMs)) << program.output().toStdString();
    EXPECT_TRUE(program.output().contains("DialogMain::slotMenu id 6\n")) << program.output().toStdString();
    EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.process().exitCode(), 0);
}

// A settings file edited by hand as the README shows, with a URL whose "&"
// is not written "&amp;": the program keeps the file's bytes aside before
// the main window writes the settings, tells the user, and starts.
TEST(Process, KeepsAnUnreadableSettingsFileAsideAndSaysSo)
{
    xwindows::Connection display;
    ASSERT_TRUE(display.isOpen()) << "no X display";
    Program program;
    // The TileServer value holds a raw "&", which stops the file from parsing.
    program.writeSettings("    <Property id=\"FontSize\" value=\"14\"/>\n"
                          "    <Property id=\"Locale\" value=\"de\"/>\n"
                          "    <Property id=\"TileServer\" value=\"https://tiles.example/{z}/{x}/{y}.png"
                          "?key=abc&style=topo\"/>\n"
                          "    <Property id=\"Unit\" value=\"1\"/>\n");
    const QString file = program.dataPath() + "QARN.ini";
    QFile original(file);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    original.close();
    program.start({});

    // The warning box comes up while start-up reads the settings, before any main window.
    const unsigned long box = waitForWindow(display, program.process(),
                                            [](const QString& title) { return title == "QARN Warning"; });
    ASSERT_NE(box, 0u) << program.output().toStdString();
    QFile copy(file + ".unreadable");
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // The copy, named with .unreadable after the file's name, holds exactly the bytes written
    // before start.
    EXPECT_EQ(copy.readAll(), bytes);
    copy.close();

    // Return answers the warning box; only after that is the main window awaited.
    display.sendKey(box, "Return", false);
    const unsigned long window = waitForMainWindow(display, program.process());
    ASSERT_NE(window, 0u) << program.output().toStdString();
    // The main window has written fresh settings where the old file stood.
    EXPECT_TRUE(waitUntil([&] {
        QFile settings(file);
        return settings.open(QIODevice::ReadOnly) && settings.readAll().contains("id=\"LastProjectPath\"");
    }));
    // The copy is still the same after the new file has been written.
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), bytes);

    display.requestClose(window);
    ASSERT_TRUE(program.process().waitForFinished(kTimeoutMs)) << program.output().toStdString();
    EXPECT_EQ(program.process().exitCode(), 0);
}
