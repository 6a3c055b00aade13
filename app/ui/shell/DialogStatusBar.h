#pragma once
#include <QStatusBar>

class QProgressBar;
class QTimer;

namespace QARN {

// The main window's status bar: status tips and the load progress bar,
// which hides itself a second after a load reports 100 %.
class DialogStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    explicit DialogStatusBar(QWidget* parent);
    ~DialogStatusBar() override;

    void updateProgress(int percent);

    QProgressBar* progressBar() const { return mProgress; }
    const QTimer* hideTimer() const { return mHideTimer; }

private slots:
    void slotTimeout();

private:
    QWidget* mParent;
    QTimer* mHideTimer;
    QProgressBar* mProgress;
};

} // namespace QARN
