#include "DialogStatusBar.h"

#include <QProgressBar>
#include <QTimer>

namespace QARN {

DialogStatusBar::DialogStatusBar(QWidget* parent)
    : QStatusBar(parent)
    , mParent(parent)
    , mHideTimer(nullptr)
    , mProgress(new QProgressBar(this))
{
    mProgress->hide();
    addWidget(mProgress, 0);
    mHideTimer = new QTimer();
    mHideTimer->setSingleShot(true);
    connect(mHideTimer, SIGNAL(timeout()), this, SLOT(slotTimeout()));
}

DialogStatusBar::~DialogStatusBar()
{
    delete mHideTimer;
}

void DialogStatusBar::updateProgress(int percent)
{
    mProgress->setValue(percent);
    if (percent <= 99) {
        // A load that starts within a second of the last one keeps its bar:
        // the last load's pending hide is cancelled.
        mHideTimer->stop();
        mProgress->show();
    } else {
        mHideTimer->start(1000);
    }
}

void DialogStatusBar::slotTimeout()
{
    mProgress->hide();
}

} // namespace QARN
