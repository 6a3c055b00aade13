#pragma once
// Base of the limit and warning-lamp pages: a two-column table of the
// record's limit or warning list (time, text) that follows the replay time
// and reports a picked row's time.

#include "TimeRowMap.h"

#include <QWidget>

#include <list>

class QTableWidget;

namespace QARN {

struct RecordData;

class DialogDataEventList : public QWidget {
    Q_OBJECT
public:
    // Selects the row of the last entry at or before t (row 0 when none) and
    // scrolls it to the centre; emits nothing.
    void setTime(double t);

    QTableWidget* table() const { return mTable; }
    RecordData* record() const { return mRecord; }

signals:
    // The picked entry's time in seconds, to the millisecond.
    void signalTime(double t);

public slots:
    void slotSelect();

protected:
    DialogDataEventList(QWidget* parent, const QString& timeHead, const QString& textHead);

    // Rebuilds the table from a sorted list; the text column's background is
    // the entry's colour, with its alpha set to `textAlpha` when that is 0
    // or more.
    template <typename Entry>
    void fillTable(const std::list<Entry>& entries, int textAlpha);

    TimeRowMap mRows;
    RecordData* mRecord = nullptr;
    bool mBusy = false;  // set while the page changes its own selection

private:
    QTableWidget* mTable = nullptr;
};

} // namespace QARN
