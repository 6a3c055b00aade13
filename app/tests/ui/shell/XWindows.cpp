/*
 * Wraps one Xlib display connection for the window tests: the constructor opens the display and
 * the destructor closes it, with the Display pointer held as void* so that Xlib types never reach
 * the header. findWindow scans the root window's direct children and uses windowPid and
 * windowTitle to pick one. grab copies the on-screen part of a window from the root window into a
 * QImage, and channel converts each pixel's colour fields to 8 bits. requestClose and sendKey
 * build synthetic events and flush them so that they leave at once. Every method except isOpen
 * passes the stored display to Xlib, so it expects isOpen() to be true.
 */
#include "XWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace xwindows {

namespace {

Display* dpy(void* display) { return static_cast<Display*>(display); }

// IsViewable holds only when the window and all its ancestors are mapped. A failed attribute query
// counts as not viewable.
bool isViewable(Display* display, Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// Position of a colour field inside a pixel by its mask, scaled to 8 bits.
int channel(unsigned long pixel, unsigned long mask)
{
    // A zero mask has no set bit, so the shift loop below would never end.
    if (mask == 0)
        return 0;
    // The shift counts the mask's low zero bits. For the mask 0xF800, shift is 11 and max is 31,
    // so a field of 31 gives 255 and a field of 16 gives 16*255/31 = 131.
    int shift = 0;
    while (((mask >> shift) & 1UL) == 0)
        ++shift;
    const unsigned long max = mask >> shift;
    return static_cast<int>(((pixel & mask) >> shift) * 255UL / max);
}

} // namespace

// XOpenDisplay(nullptr) uses the DISPLAY variable and returns null on failure, which isOpen then
// reports.
Connection::Connection() : mDisplay(XOpenDisplay(nullptr)) {}

Connection::~Connection()
{
    if (mDisplay)
        XCloseDisplay(dpy(mDisplay));
}

QString Connection::windowTitle(unsigned long window)
{
    Display* display = dpy(mDisplay);
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    QString title;
    // The length is counted in 32-bit units. With UTF8_STRING the data is 8-bit, so count is the
    // title's byte length.
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr) {
        title = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(count));
        XFree(data);
        return title;
    }
    // Without a _NET_WM_NAME value, the title falls back to WM_NAME in the local 8-bit encoding.
    // If neither exists, the title is an empty string.
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name != nullptr) {
        title = QString::fromLocal8Bit(name);
        XFree(name);
    }
    return title;
}

long long Connection::windowPid(unsigned long window)
{
    Display* display = dpy(mDisplay);
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // -1 stands for a window that has no readable _NET_WM_PID.
    long long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr) {
        // Xlib returns format-32 property data as an array of C long, so the value is read as
        // unsigned long and not as a 32-bit integer.
        if (count == 1 && format == 32)
            pid = static_cast<long long>(*reinterpret_cast<unsigned long*>(data));
        XFree(data);
    }
    return pid;
}

unsigned long Connection::findWindow(long long pid, const std::function<bool(const QString&)>& match)
{
    Display* display = dpy(mDisplay);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    // Only direct children of the root are examined, and XQueryTree lists them from the bottom of
    // the stacking order upwards.
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        // Short-circuiting means the process id and the title are read only for viewable windows.
        if (isViewable(display, children[i]) && windowPid(children[i]) == pid && match(windowTitle(children[i])))
            found = children[i];
    }
    if (children)
        XFree(children);
    return found;
}

QSize Connection::windowSize(unsigned long window)
{
    XWindowAttributes attributes;
    // An invalid QSize means the attributes could not be read. The width and height exclude the
    // border.
    if (!XGetWindowAttributes(dpy(mDisplay), window, &attributes))
        return QSize();
    return QSize(attributes.width, attributes.height);
}

QImage Connection::grab(unsigned long window)
{
    // Read the screen under the window: a window reaching past the screen's
    // edge cannot be read from itself.
    Display* display = dpy(mDisplay);
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes, rootAttributes;
    int x = 0, y = 0;
    Window child = 0;
    if (!XGetWindowAttributes(display, window, &attributes) || !XGetWindowAttributes(display, root, &rootAttributes) ||
        !XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child))
        return QImage();
    // The window's rectangle is clipped to the screen. A window at x = -50 that is 300 wide on a
    // 1920-wide screen gives left 0 and right 250.
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + attributes.width, rootAttributes.width);
    const int bottom = std::min(y + attributes.height, rootAttributes.height);
    if (right <= left || bottom <= top)
        return QImage();
    // The pixels are read from the root window over the clipped rectangle, so other windows lying
    // on top appear in the image.
    XImage* image = XGetImage(display, root, left, top, right - left, bottom - top, AllPlanes, ZPixmap);
    if (image == nullptr)
        return QImage();
    QImage result(right - left, bottom - top, QImage::Format_RGB32);
    for (int row = 0; row < result.height(); ++row)
        for (int column = 0; column < result.width(); ++column) {
            // Reading each pixel through its masks makes the conversion independent of the
            // visual's depth and byte order.
            const unsigned long pixel = XGetPixel(image, column, row);
            result.setPixel(column, row, qRgb(channel(pixel, image->red_mask), channel(pixel, image->green_mask),
                                              channel(pixel, image->blue_mask)));
        }
    XDestroyImage(image);
    return result;
}

void Connection::requestClose(unsigned long window)
{
    Display* display = dpy(mDisplay);
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    // This is the ICCCM close request: a WM_PROTOCOLS client message with WM_DELETE_WINDOW in l[0]
    // and a timestamp in l[1].
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With NoEventMask, the event goes to the client that created the window.
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

void Connection::sendKey(unsigned long window, const char* keysym, bool control)
{
    Display* display = dpy(mDisplay);
    // XSync makes the server apply the focus change before the key events arrive.
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    XEvent event = {};
    event.xkey.display = display;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.subwindow = None;
    event.xkey.time = CurrentTime;
    event.xkey.same_screen = True;
    event.xkey.state = control ? ControlMask : 0;
    // An unknown keysym name yields NoSymbol, and a keysym with no mapping gives keycode 0.
    event.xkey.keycode = XKeysymToKeycode(display, XStringToKeysym(keysym));
    event.xkey.type = KeyPress;
    // One struct serves both events; only its type changes between the press and the release.
    XSendEvent(display, window, True, KeyPressMask, &event);
    event.xkey.type = KeyRelease;
    XSendEvent(display, window, True, KeyReleaseMask, &event);
    XFlush(display);
}

} // namespace xwindows
