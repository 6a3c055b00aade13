#pragma once
#include <QWidget>

namespace QARN {

// The data window on the right of the main window; its analysis pages and
// the replay clock join here.
class DialogData : public QWidget
{
    Q_OBJECT
public:
    explicit DialogData(QWidget* parent);
};

} // namespace QARN
