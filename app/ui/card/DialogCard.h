#pragma once
#include <QString>
#include <QWidget>

#include <list>

namespace QARN {

// The card browser: power cycles, flights and raw record files of the card
// directory read last. Until its lists are built it is an empty panel that
// already offers the two load requests the main window listens to.
class DialogCard : public QWidget
{
    Q_OBJECT
public:
    explicit DialogCard(QWidget* parent);

signals:
    void signalLoadRecord(const std::list<QString>& fileList);
    void signalLoadCycle(unsigned int cycleId, int flightId);
};

} // namespace QARN
