#include <QApplication>
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

// The GL driver leaks a little from modules it loads and unloads itself;
// once unloaded, the leak checker cannot name them, so no suppression can
// match them. The window tests keep every module loaded until the process
// ends: then the driver's leaks are named after its own libraries.
extern "C" int dlclose(void*)
{
    return 0;
}

namespace {

// An X server that resets when its last client leaves refuses connections
// while it resets; with many test processes coming and going, one of them
// now and then meets that moment. Wait for a connection (a few seconds at
// most) and hold it until Qt has its own, so the server has a client
// throughout.
Display* waitForDisplay()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform == nullptr || std::strncmp(platform, "xcb", 3) != 0)
        return nullptr;
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (Display* display = XOpenDisplay(nullptr))
            return display;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::fprintf(stderr, "GuiTestMain: no X server at \"%s\"\n", std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the cases (test discovery at build time) needs no display.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    Display* held = waitForDisplay();
    QApplication app(argc, argv);
    if (held != nullptr)
        XCloseDisplay(held);
    return RUN_ALL_TESTS();
}
