#pragma once
#include <QString>
#include <string>

class QApplication;

namespace QARN {

class DialogMain;

// The steps of start-up that main() runs in order, kept here so that the
// tests can run each of them on its own.
namespace StartUp {

// Registers "-h", "-emu", "-connect" and "-s" on the parser singleton.
void registerOptions();

// Parses the arguments; prints the usage for "-h" or an unknown argument.
// Start-up goes on in either case.
void parseOptions(int argc, char** argv);

// Default surface format and the application attributes; must run before
// the application object exists, or the toolkit ignores the attributes.
void prepareApplication();

// Points the settings store at the data directory's settings file and
// reads it. A file that is there but does not read is set aside and the
// user told; when it cannot be moved, the store is left without a file, so
// that nothing writes over it. Needs the application object.
void readSettings();

// Loads and installs the toolkit's and the program's catalogues for
// `locale` from ":/trl"; returns how many were installed.
int installTranslations(const std::string& locale);

// The "-s" file when one was given, else the built-in sheet, through the
// style-sheet reader.
QString startStyleSheet();

// Applies the start sheet to the registry's application. The stored font
// size is applied by the preferences window, which the main window builds.
void applyStyle();

// Stores the window in the kernel registry, routes the loaders' progress to
// its status bar and lets it filter every event of the application.
void registerMainWindow(QApplication* application, DialogMain* window);
// Undoes registerMainWindow before the window goes.
void unregisterMainWindow(QApplication* application, DialogMain* window);

// Runs the event loop until the window has gone; the loop's result. A loop
// left with the window still open (a restart) closes it as Quit does, which
// saves a changed project; when the user keeps the window open there, a
// restart is called off and the loop goes on.
int runEventLoop(QApplication* application, DialogMain* window);

} // namespace StartUp
} // namespace QARN
