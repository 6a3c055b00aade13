/*
 * A main window that only sets its title and a 1280 by 800 size.
 */
#include "DialogMain.h"

namespace QARN {

DialogMain::DialogMain(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("QARN"));
    resize(1280, 800);
}

} // namespace QARN
