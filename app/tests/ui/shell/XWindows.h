#pragma once
// A small window of the test onto the X server: finds another process's
// top-level windows by title, measures and photographs them, and asks them
// to close the way a window manager does. Xlib stays inside XWindows.cpp,
// its macros clash with the test framework's names.
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

namespace xwindows {

class Connection
{
public:
    Connection();  // the display named by DISPLAY
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool isOpen() const { return mDisplay != nullptr; }

    // The first viewable top-level window of process `pid` whose title
    // passes `match`; 0 when there is none. Tests share one X server, so the
    // process id tells their windows apart.
    unsigned long findWindow(long long pid, const std::function<bool(const QString&)>& match);
    long long windowPid(unsigned long window);
    QString windowTitle(unsigned long window);
    QSize windowSize(unsigned long window);
    // The part of the screen that the window covers.
    QImage grab(unsigned long window);
    // Sends WM_DELETE_WINDOW, as a window manager does on a click on the
    // window's close button.
    void requestClose(unsigned long window);

    // Gives the window the keyboard focus and sends it one key press and
    // release (X key symbol name, with Control held when `control`).
    void sendKey(unsigned long window, const char* keysym, bool control);

private:
    void* mDisplay;
};

} // namespace xwindows
