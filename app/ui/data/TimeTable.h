#pragma once
// What the time-ordered tables of the data window (values, limits, warning
// lamps) share: their settings, their time items and how they follow the
// replay time.

#include <QList>
#include <QString>
#include <QVariant>

class QTableView;
class QTableWidget;
class QTableWidgetItem;

namespace QARN {

class TimeRowMap;

class TimeTable {
public:
    // Single selection of whole rows, per-pixel scrolling, the selection
    // colour and a bold horizontal header.
    static void setUp(QTableView* table);
    // A read-only Time-column item on the grey time background.
    static QTableWidgetItem* timeItem(const QString& text, const QVariant& userData);
    // A read-only item on `colour`; no background when the colour is not
    // valid (the profile gave none).
    static QTableWidgetItem* textItem(const QString& text, const QColor& colour);
    // Row height in pixels; the toolkit holds the default row height at the
    // style's minimum, which is larger than these tables' rows.
    static void setRowHeight(QTableView* table, int pixels);
    // Selects `row` and scrolls its time cell to the centre of the view;
    // rows the table does not have are left alone.
    static void showRow(QTableView* table, int row);
    // Shows the row of the last key at or before t (row 0 when none), with
    // `busy` set meanwhile: the page's own selection is no user's pick.
    static void followTime(QTableView* table, const TimeRowMap& rows, double t, bool& busy);
    // The selected Time-column items of the table: what a user picked.
    static QList<QTableWidgetItem*> pickedTimeItems(QTableWidget* table);
};

} // namespace QARN
