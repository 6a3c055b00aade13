#pragma once
#include <QAbstractItemView>
#include <QDate>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <list>
#include <map>

class QLineEdit;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace QARN {

// The card browser: the power cycles (with the flights of those loaded) and
// the raw record files of the card directory read last, each list under
// day headers. A selection stands for 500 ms before it is sent to the main
// window as a load request, so a burst of changes loads once.
class DialogCard : public QWidget
{
    Q_OBJECT
public:
    explicit DialogCard(QWidget* parent);

    // Rebuilds both lists from the card container.
    void reloadCardInfo();
    void updateInfoRaw();
    void updateInfoPowerCycles();
    // Lists the flights of a loaded power cycle below its item.
    void addFlights(unsigned int cycleId);

    QTabWidget* tabs() const { return mTabs; }
    QTreeWidget* cycleTree() const { return mCycleTree; }
    QTreeWidget* fileTree() const { return mFileTree; }
    QLineEdit* cycleName() const { return mCycleName; }
    QLineEdit* fileName() const { return mFileName; }
    const QTimer& fileTimer() const { return mFileTimer; }
    const QTimer& cycleTimer() const { return mCycleTimer; }

signals:
    void signalLoadRecord(const std::list<QString>& fileList);
    void signalLoadCycle(unsigned int cycleId, int flightId);

public slots:
    void slotSelect();
    void slotSelectCycle();
    void slotTimeout();
    void slotTimeoutLoadCycle();

private:
    QWidget* buildPage(QLineEdit*& name, QTreeWidget*& tree, QAbstractItemView::SelectionMode mode);
    // Appends a day header when `date` falls on another day than the item
    // placed before it.
    void placeDayHeader(QTreeWidget* tree, QDate& lastDay, const QDateTime& date);

    QTabWidget* mTabs = nullptr;
    QLineEdit* mCycleName = nullptr;
    QTreeWidget* mCycleTree = nullptr;
    QLineEdit* mFileName = nullptr;
    QTreeWidget* mFileTree = nullptr;

    std::map<std::uint32_t, QTreeWidgetItem*> mCycleItems;
    std::list<QString> mFileList;
    std::uint32_t mCycleId = 0;
    std::int32_t mFlightId = -1;
    QTimer mFileTimer;
    QTimer mCycleTimer;
};

} // namespace QARN
