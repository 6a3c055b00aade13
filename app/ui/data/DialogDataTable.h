#pragma once
// The "Data" page: the decoded samples of the selected parameters, one row
// per tenth of a second at which any of them has a sample, each cell on its
// threshold colour. Follows the replay time and reports a picked row's time.

#include "ValueTableModel.h"

#include <QWidget>

class QTableView;

namespace QARN {

struct RecordData;

class DialogDataTable : public QWidget {
    Q_OBJECT
public:
    explicit DialogDataTable(QWidget* parent = nullptr);

    // Takes the selection, names and units of the profile as column heads,
    // then rebuilds the contents from the stored record.
    void updateProfile();
    // Stores the record and rebuilds rows and cells under the existing
    // heads; a null record leaves an empty table.
    void updateRecord(RecordData* record);
    // Selects the row of the last tenth at or before t (row 0 when none) and
    // scrolls it to the centre; emits nothing.
    void setTime(double t);

    // The view; its model makes each cell when it is drawn.
    QTableView* table() const { return mTable; }

signals:
    // The picked row's time in seconds (its tenth, not the sample's time).
    void signalTime(double t);

public slots:
    void slotSelect();

private:
    QTableView* mTable = nullptr;
    ValueTableModel* mModel = nullptr;
    RecordData* mRecord = nullptr;
    bool mBusy = false;  // set while the page changes its own selection
};

} // namespace QARN
