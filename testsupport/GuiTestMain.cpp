#include <QApplication>
#include <gtest/gtest.h>

// The GL driver leaks a little from modules it loads and unloads itself;
// once unloaded, the leak checker cannot name them, so no suppression can
// match them. The window tests keep every module loaded until the process
// ends: then the driver's leaks are named after its own libraries.
extern "C" int dlclose(void*)
{
    return 0;
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
