#pragma once
#include <QMainWindow>

namespace QARN {

// The main window.
class DialogMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit DialogMain(QWidget* parent = nullptr);
};

} // namespace QARN
