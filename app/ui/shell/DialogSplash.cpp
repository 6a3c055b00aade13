/*
 * Runs the start-up splash: instance() creates one splash on first use, shows it at once and hands
 * back the same object until finish(). addEntry keeps the newest MaxEntries messages, and
 * paintEvent draws them over the image. finish() detaches the singleton and starts a three-second
 * single-shot timer that closes the window; a mouse click closes it sooner.
 */
#include "DialogSplash.h"
#include "ShellImages.h"

#include <QPainter>
#include <QTimer>

namespace QARN {

DialogSplash* DialogSplash::mInstance = nullptr;

DialogSplash* DialogSplash::instance()
{
    if (mInstance == nullptr)
        mInstance = new DialogSplash();
    return mInstance;
}

DialogSplash::DialogSplash()
    : QSplashScreen(QPixmap(), Qt::WindowFlags())
    , mCloseTimer(new QTimer(this))
    , mSplashImage(ShellImages::splash())
{
    setPixmap(mSplashImage);
    mCloseTimer->setSingleShot(true);
    connect(mCloseTimer, SIGNAL(timeout()), this, SLOT(slotTimeout()));
    show();
    repaint();
}

DialogSplash::~DialogSplash()
{
    if (mInstance == this)
        mInstance = nullptr;
}

void DialogSplash::addEntry(const QString& text)
{
    mEntries.append(text);
    // Only the newest 15 lines stay; the oldest drops off first.
    while (mEntries.size() > MaxEntries)
        mEntries.removeFirst();
    // The event loop is not running yet during start-up: paint now.
    repaint();
}

void DialogSplash::finish()
{
    // Cleared first, so a later instance() call builds a new splash, and the destructor check
    // leaves that newer pointer untouched.
    mInstance = nullptr;
    mCloseTimer->start(3000);
}

void DialogSplash::mousePressEvent(QMouseEvent*)
{
    close();
}

void DialogSplash::paintEvent(QPaintEvent* event)
{
    QSplashScreen::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QColor(0, 200, 200, 255));
    for (int n = 0; n < mEntries.size(); ++n)
        painter.drawText(QPointF(5.0, 30.0 + 15.0 * n), mEntries.at(n));
}

void DialogSplash::slotTimeout()
{
    close();
}

} // namespace QARN
