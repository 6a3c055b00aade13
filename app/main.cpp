#include "DialogMain.h"
#include "Version.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    std::printf("QARN %s\n", QARN::versionString());
    QApplication app(argc, argv);
    QARN::DialogMain window;
    window.show();
    return app.exec();
}
