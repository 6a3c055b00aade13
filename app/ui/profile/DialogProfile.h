#pragma once
#include <QWidget>

namespace QARN {

// The profile panel: the parameters of the profile to pick for the views.
// Until its tree is built it is an empty panel that already announces
// confirmed selections to the main window.
class DialogProfile : public QWidget
{
    Q_OBJECT
public:
    explicit DialogProfile(QWidget* parent);

signals:
    void signalChanged();
};

} // namespace QARN
