#pragma once
// The value table's contents as a model that produces each cell when the
// view asks for it: one row per tenth of a second at which any column's
// parameter has a sample, a Time column and one column per parameter. Only
// the rows and, per column, which sample each row shows are kept; a cell's
// text and colour come from the profile when it is drawn. Latitude and
// longitude decode through the profile's jump filter, whose state runs on
// from sample to sample: their columns are decoded in file order when the
// record arrives, as a table built cell by cell decodes them.

#include "Profile.h"
#include "ProfileTypes.h"
#include "RecordData.h"
#include "ValueTableRows.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QString>

#include <cstdint>
#include <vector>

namespace QARN {

class ValueTableModel : public QAbstractTableModel {
public:
    explicit ValueTableModel(QObject* parent = nullptr);

    // The parameter columns after Time; the rows go with them.
    void setColumns(std::vector<ProfileParameter> columns);
    // Rows and cells for the record (not owned; it must outlive the model
    // or be replaced); null leaves no rows.
    void setRecord(const RecordData* record);

    // The row of the last tenth at or before t; row 0 when there is none.
    int rowAtTime(double t) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Shown {
        QString text;
        QColor colour;  // invalid: no background
    };
    struct Column {
        ProfileParameter parameter;
        QString head;
        std::vector<ValueTableRows::Cell> cells;  // by row
        std::vector<Shown> decoded;               // for the filtered coordinates, by cell
    };

    // The cell's text and colour; null for a row without a sample.
    const Shown* shown(int row, int column) const;

    std::vector<Column> mColumns;
    ValueTableRows mRows;
    const RecordData* mRecord = nullptr;
    // The last cell decoded: the view asks for text and background in turn.
    mutable int mCachedRow = -1;
    mutable int mCachedColumn = -1;
    mutable Shown mCached;
};

} // namespace QARN
