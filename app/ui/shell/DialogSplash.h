#pragma once
#include <QSplashScreen>
#include <QStringList>

class QTimer;

namespace QARN {

// Start-up splash: the splash image with the start-up messages drawn over
// it. A singleton until finish(); it closes itself three seconds later.
class DialogSplash : public QSplashScreen
{
    Q_OBJECT
public:
    static DialogSplash* instance();

    ~DialogSplash() override;

    void addEntry(const QString& text);
    void finish();

    // The lines on screen, the oldest first.
    const QStringList& entries() const { return mEntries; }

    static const int MaxEntries = 15;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private slots:
    void slotTimeout();

private:
    DialogSplash();

    static DialogSplash* mInstance;

    QTimer* mCloseTimer;
    QStringList mEntries;
    QPixmap mSplashImage;
};

} // namespace QARN
