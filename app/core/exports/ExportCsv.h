#pragma once
// Exports the working record as a CSV table: one column per profile
// parameter (all, or the selected ones), one row per point of a fixed time
// grid that carries a record of any column. A cell without a record of its
// own repeats the value of the row above. GUI thread only.

#include "ExportOptions.h"
#include "RecordData.h"

#include <QString>

#include <list>
#include <map>

namespace QARN {

struct ProfileParameter;

struct ExportRow {
    std::map<int, QString> cells;  // column number (from 1) -> display text
};

class ExportCsv {
public:
    ExportCsv() = default;

    // Builds the table and writes it; false when the options are unusable
    // or the file could not be written.
    bool exportData(RecordData& data, CsvExportOptions& options);
    // Puts the display texts of one parameter into column `column`.
    void fillColumn(RecordData& data, int column, ProfileParameter& parameter, CsvExportOptions& options);
    bool writeFile(CsvExportOptions& options);

    // The grid point of a time, or false when it has none.
    static bool rowKey(double time, std::uint32_t resolution, int& key);
    // "h:mm:ss.zzz" of a grid point.
    static QString rowTime(int key, std::uint32_t resolution);
    // One field as RFC 4180 writes it: quoted when it holds the separator,
    // a quote or a line break.
    static QString field(const QString& text, QChar separator);

    std::map<int, ExportRow> rows;
    std::list<QString> columnNames;
};

} // namespace QARN
