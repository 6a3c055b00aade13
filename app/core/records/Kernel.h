#pragma once
// Registry of the program's two central objects, the main window and the
// application, for code that has no other path to them.
//
// Progress hook: the record loaders report whole percentages with
// Kernel::instance().setProgress(p). The core knows the main window only by
// this forward declaration, so the start-up code that stores `mainWindow`
// also stores `progressSink`, a function that forwards the percentage to the
// main window's status bar (DialogMain::setProgress). A report is delivered
// only while both are set; tests and tools run the loaders without either,
// and the reports are then skipped.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QApplication;

namespace QARN {

class DialogMain;

class Kernel {
public:
    static Kernel& instance();

    // Set by the start-up code; neither is owned here.
    DialogMain* mainWindow = nullptr;
    QApplication* application = nullptr;
    // Receives the loaders' percentages for the main window (see above).
    std::function<void(int)> progressSink;

    // Forwards a percentage to the main window; does nothing without one.
    void setProgress(int percent);
    // done * 100 / total in whole numbers, so that 100 comes only with the
    // last item however many there are (single precision reached 100 early
    // beyond 2^24 records); 0 for no items.
    static int percent(std::int64_t done, std::int64_t total);

    // Asks for a restart: leaves the event loop; main() starts the program
    // again (startRequestedRestart) once the main window has saved its
    // project and gone, so that the new instance reads what the old one
    // wrote. With `restartHook` set, calls the hook instead (tests: no
    // test may quit its loop or start a program).
    void restart();
    std::function<void()> restartHook;
    bool restartRequested() const { return mRestartRequested; }
    // Calls a requested restart off (the user kept the window open).
    void cancelRestart() { mRestartRequested = false; }
    // After restart(): starts the program's own executable detached with
    // the arguments it was started with. False, with a line on standard
    // output, when it did not start; false without a request.
    bool startRequestedRestart();
    // Starts a program detached; tests replace it so that nothing starts.
    std::function<bool(const QString& program, const QStringList& arguments)> startDetached;

    // Applies a style-sheet file with the font-size rule of the setting
    // "FontSize"; defined with the style-sheet reader.
    void loadStyleFile(const QString& file);
    // Applies the sheet read last with a font-size rule for `size` pixels and
    // stores the size as "FontSize" (the settings file is written at once):
    // what start-up and the preferences window do with a chosen size.
    void applyFontSize(int size);
    // `sheet` followed by the rule that gives every widget `fontSize` pixels.
    static QString styleSheetWithFontSize(const QString& sheet, int fontSize);

private:
    Kernel();
    Kernel(const Kernel&) = delete;
    Kernel& operator=(const Kernel&) = delete;

    bool mRestartRequested = false;
};

} // namespace QARN
