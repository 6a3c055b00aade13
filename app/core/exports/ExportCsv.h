#pragma once
// Exports the working record as a CSV table: one column per profile
// parameter (all, or the selected ones), one row per point of a fixed time
// grid that carries a record of any column. A cell without a record of its
// own repeats the value of the row above. GUI thread only.
//
// The rows are written as they are worked out, walking every column's
// records in grid order at once: the writer holds one row and one value per
// column, not the table, and decodes only the record each cell shows. The
// coordinates are the exception: the profile's jump filter runs on from
// record to record, so their columns are decoded whole, in file order and
// column by column, before the rows are written.

#include "ExportOptions.h"
#include "RecordData.h"

#include <QString>

#include <cstdio>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace QARN {

class Profile;
struct ProfileParameter;

class ExportCsv {
public:
    ExportCsv();
    ~ExportCsv();

    // Takes the columns and writes the file; false when the options are
    // unusable or the file could not be written.
    bool exportData(RecordData& data, CsvExportOptions& options);
    // Writes the header and the rows of the columns exportData took, whole
    // or not at all; false, with an earlier file as it was, when the file
    // could not be made or written.
    bool writeFile(CsvExportOptions& options);

    // The parameters that become columns, in profile order: all, or the
    // selected ones.
    static std::vector<ProfileParameter*> columnParameters(Profile& profile, const CsvExportOptions& options);
    static QChar separatorOf(const CsvExportOptions& options);
    // False, with a line, for options no file can be written with.
    static bool usable(const CsvExportOptions& options);
    // The grid point of a time, or false when it has none.
    static bool rowKey(double time, std::uint32_t resolution, int& key);
    // "h:mm:ss.zzz" of a grid point.
    static QString rowTime(int key, std::uint32_t resolution);
    // One field as RFC 4180 writes it: quoted when it holds the separator,
    // a quote or a line break.
    static QString field(const QString& text, QChar separator);
    // The same field in UTF-8, into `out`.
    static void fieldBytes(const QString& text, QChar separator, std::string& out);

    std::list<QString> columnNames;

private:
    class Column;
    // The header and the rows into `file`; false when it took less.
    bool writeRows(const CsvExportOptions& options, std::FILE* file);

    std::vector<std::unique_ptr<Column>> mColumns;
};

} // namespace QARN
