/*
 * Serves the value table to a Qt view. setColumns fixes the parameter columns and drops the
 * record. setRecord then builds the rows and, per column, the sample each row shows. data turns a
 * cell into text or background on request through shown. Columns that go through the jump filter
 * are decoded once, in setRecord, and stored. Every other cell is decoded when it is asked for,
 * and the last one is cached, because a view asks for a cell's display and background in turn.
 * setColumns leaves no rows, so setRecord has to follow it before anything shows.
 */
#include "ValueTableModel.h"

#include "CoordinateRoles.h"
#include "ListWalk.h"

#include <QBrush>

#include <algorithm>

namespace QARN {

namespace {

const QColor kTimeBackground(230, 230, 230);

} // namespace

ValueTableModel::ValueTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void ValueTableModel::setColumns(std::vector<ProfileParameter> columns)
{
    beginResetModel();
    mColumns.clear();
    for (ProfileParameter& parameter : columns) {
        Column column;
        column.head = ValueTableRows::head(parameter);
        column.parameter = std::move(parameter);
        mColumns.push_back(std::move(column));
    }
    mRows = ValueTableRows();
    mRecord = nullptr;
    // -1 matches no row, so the next shown call cannot return a cell decoded for the old columns.
    mCachedRow = -1;
    endResetModel();
}

void ValueTableModel::setRecord(const RecordData* record)
{
    beginResetModel();
    mRecord = record;
    mCachedRow = -1;
    mRows = ValueTableRows();
    for (Column& column : mColumns) {
        column.cells.clear();
        column.decoded.clear();
    }
    if (record) {
        std::vector<ProfileParameter> parameters;
        for (const Column& column : mColumns)
            parameters.push_back(column.parameter);
        mRows.build(*record, parameters);
        Profile& profile = Profile::instance();
        for (Column& column : mColumns) {
            column.cells = mRows.cellsOf(*record, column.parameter);
            if (!decodesThroughJumpFilter(column.parameter) || column.cells.empty())
                continue;
            // Every sample in file order, so the filter sees what it would;
            // the colour runs on from sample to sample as in a column built
            // cell by cell. The last sample of each tenth is the one shown.
            const auto& entries = record->ids.find(static_cast<std::uint32_t>(column.parameter.canId))->second.entries;
            // One decoded slot per cell. The cells are not empty here, and cellsOf returns none
            // when the record has no list for the id, so the lookup above found the list.
            column.decoded.resize(column.cells.size());
            QColor colour;
            // j is the sample's position in the list, the same count Cell::sample holds, and it
            // rises for every sample walked, whether or not it is shown.
            std::size_t j = 0;
            std::size_t cell = 0;
            walkRecords(entries.cbegin(), entries.cend(), [&](const RecordEntry& entry) {
                int state = StateOk;
                QString text = profile.getDataString(entry, column.parameter, state, colour);
                // The shown samples are in row order; out of time order, the
                // row is looked up.
                const int row = mRows.rowOf(entry.tenths);
                // The cursor stays on a cell while samples of its row keep coming. Any other row
                // is found by binary search over the cells, which are sorted by row.
                if (cell >= column.cells.size() || column.cells[cell].row != row)
                    cell = static_cast<std::size_t>(
                        std::lower_bound(column.cells.begin(), column.cells.end(), row,
                                         [](const ValueTableRows::Cell& a, int r) { return a.row < r; })
                        - column.cells.begin());
                // Only the sample the cell shows is stored. If samples 0 and 1 share a tenth, the
                // cell holds sample 1: sample 0 is decoded, so the filter and colour move on, but
                // it is dropped.
                if (cell < column.cells.size() && column.cells[cell].row == row && column.cells[cell].sample == j)
                    column.decoded[cell] = {std::move(text), colour};
                ++j;
                return true;
            });
        }
    }
    endResetModel();
}

int ValueTableModel::rowAtTime(double t) const
{
    return mRows.rowAtOrBefore(tenthsOf(t));
}

int ValueTableModel::rowCount(const QModelIndex& parent) const
{
    // One row per distinct tenth key that build collected.
    return parent.isValid() ? 0 : static_cast<int>(mRows.keys().size());
}

int ValueTableModel::columnCount(const QModelIndex& parent) const
{
    // The extra column is Time, ahead of the parameter columns.
    return parent.isValid() ? 0 : static_cast<int>(mColumns.size()) + 1;
}

const ValueTableModel::Shown* ValueTableModel::shown(int row, int column) const
{
    // A hit here only comes from the decode-on-request path below, since stored decoded cells are
    // returned without touching the cache.
    if (row == mCachedRow && column == mCachedColumn)
        return &mCached;
    // Column 0 is Time, and data answers it before calling here, so parameter column n sits at
    // mColumns[n - 1].
    const Column& c = mColumns[static_cast<std::size_t>(column - 1)];
    const auto cell = std::lower_bound(c.cells.begin(), c.cells.end(), row,
                                       [](const ValueTableRows::Cell& a, int r) { return a.row < r; });
    if (cell == c.cells.end() || cell->row != row)
        return nullptr;
    // decoded is filled only for jump-filter columns that have cells, and it runs parallel to
    // cells, so the cell's offset indexes it.
    if (!c.decoded.empty())
        return &c.decoded[static_cast<std::size_t>(cell - c.cells.begin())];
    // Looked up anew: the record's lists can change between a load and the
    // next setRecord, so no list is held.
    const auto list = mRecord->ids.find(static_cast<std::uint32_t>(c.parameter.canId));
    if (list == mRecord->ids.end() || cell->sample >= list->second.entries.size())
        return nullptr;
    int state = StateOk;
    mCached.colour = QColor();
    mCached.text = Profile::instance().getDataString(list->second.entries[cell->sample], c.parameter, state, mCached.colour);
    // The cache is keyed only after a successful decode, and the null returns above leave it as it
    // was.
    mCachedRow = row;
    mCachedColumn = column;
    return &mCached;
}

QVariant ValueTableModel::data(const QModelIndex& index, int role) const
{
    // Null record or indices past the counts give an empty variant rather than reaching shown.
    if (!index.isValid() || !mRecord || index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    const int row = index.row();
    if (index.column() == 0) {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return mRows.timeText(row);
        case Qt::UserRole:
            // Sort or lookup value of the time column: key times 100, so key 12345 gives 1234500
            // ms.
            return QVariant::fromValue<qulonglong>(mRows.timeMs(row));
        case Qt::BackgroundRole:
            return QBrush(kTimeBackground, Qt::SolidPattern);
        default:
            return QVariant();
        }
    }
    // Parameter columns answer only display, edit and background.
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::BackgroundRole)
        return QVariant();
    const Shown* cell = shown(row, index.column());
    if (!cell)
        return QVariant();
    if (role == Qt::BackgroundRole)
        return cell->colour.isValid() ? QVariant(QBrush(cell->colour, Qt::SolidPattern)) : QVariant();
    return cell->text;
}

QVariant ValueTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and other roles go to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    // Not translated: the other tables translate theirs.
    return section == 0 ? QStringLiteral("Time") : mColumns[static_cast<std::size_t>(section - 1)].head;
}

Qt::ItemFlags ValueTableModel::flags(const QModelIndex& index) const
{
    // Read-only, also where a row has no sample of a column.
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

} // namespace QARN
