// The reference CSV writer, as the program had it (see CsvReference.h).
#include "CsvReference.h"

#include "ExportCsv.h"

#include <QSaveFile>
#include <QTextStream>

#include <cmath>
#include <cstdio>

namespace csvreference {

// Builds the table in three passes: a row for every grid key at which any chosen parameter has a
// record, with the column names; each column's cells from the profile's formatted values; then
// values carried forward. columnParameters is walked twice, so both walks must give the same
// parameters in the same order for names and cells to line up.
bool ReferenceCsv::exportData(RecordData& data, CsvExportOptions& options)
{
    columnNames.clear();
    rows.clear();
    if (!ExportCsv::usable(options))
        return false;

    Profile& profile = Profile::instance();
    int columns = 0;
    for (ProfileParameter* taken : ExportCsv::columnParameters(profile, options)) {
        ProfileParameter& parameter = *taken;
        auto list = data.ids.find(static_cast<std::uint32_t>(parameter.canId));
        if (list != data.ids.end()) {
            for (const RecordEntry& entry : list->second.entries) {
                int key = 0;
                // An entry whose time rowKey rejects gets no row; rows[key] makes an empty row.
                if (ExportCsv::rowKey(entry.time, options.resolution, key))
                    rows[key];
            }
        }
        ++columns;
        columnNames.push_back(parameter.name);
    }

    // Every row holds a cell for each column, numbered from 1, so each written line has the same
    // number of fields even where a parameter has no record there.
    for (auto& row : rows)
        for (int n = 1; n <= columns; ++n)
            row.second.cells[n] = QString();

    int column = 0;
    for (ProfileParameter* parameter : ExportCsv::columnParameters(profile, options))
        fillColumn(data, ++column, *parameter, options);

    // Hold every value until the parameter's next record.
    const Row* previous = nullptr;
    // rows is ordered by key, so this walks forward in time: an empty cell takes the same column's
    // cell of the row before. A value at key 5 thus fills keys 6 and 7 until the parameter's next
    // record at key 8.
    for (auto& row : rows) {
        if (previous) {
            for (int n = 1; n <= columns; ++n) {
                QString& cell = row.second.cells[n];
                if (cell.isEmpty()) {
                    auto above = previous->cells.find(n);
                    if (above != previous->cells.end())
                        cell = above->second;
                }
            }
        }
        previous = &row.second;
    }
    return writeFile(options);
}

void ReferenceCsv::fillColumn(RecordData& data, int column, ProfileParameter& parameter, CsvExportOptions& options)
{
    auto list = data.ids.find(static_cast<std::uint32_t>(parameter.canId));
    if (list == data.ids.end())
        return;
    Profile& profile = Profile::instance();
    for (const RecordEntry& entry : list->second.entries) {
        int key = 0;
        if (!ExportCsv::rowKey(entry.time, options.resolution, key))
            continue;
        int state = StateOk;
        QColor colour;
        // getDataString runs for each accepted entry in list order; when several fall on one key,
        // the last in the list wins.
        rows[key].cells[column] = profile.getDataString(entry, parameter, state, colour);
    }
}

bool ReferenceCsv::writeFile(CsvExportOptions& options)
{
    const QString path = exportFilePath(options.exportDir, options.exportFile);
    // Written aside and renamed over the target only when complete, so a
    // failed write leaves an earlier file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        std::printf("ExportCsv::writeFile could not open <%s>\n", path.toUtf8().constData());
        return false;
    }
    const QChar separator = ExportCsv::separatorOf(options);
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    stream << "Time";
    for (const QString& name : columnNames)
        stream << separator << ExportCsv::field(name, separator);
    stream << '\n';
    for (const auto& row : rows) {
        if (row.second.cells.empty())
            continue;
        stream << ExportCsv::rowTime(row.first, options.resolution);
        for (const auto& cell : row.second.cells)
            stream << separator << ExportCsv::field(cell.second, separator);
        stream << '\n';
    }
    stream.flush();
    // A stream error cancels the save, so commit below fails and an earlier file stays as it was.
    if (stream.status() != QTextStream::Ok)
        file.cancelWriting();
    if (!file.commit()) {
        std::printf("ExportCsv::writeFile could not write <%s>\n", path.toUtf8().constData());
        return false;
    }
    return true;
}

} // namespace csvreference
