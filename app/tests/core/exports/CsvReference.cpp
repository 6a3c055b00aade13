// The reference CSV writer, as the program had it (see CsvReference.h).
#include "CsvReference.h"

#include <QSaveFile>
#include <QTextStream>

#include <cmath>
#include <cstdio>

namespace csvreference {

namespace {

// Calls fn(parameter) for the parameters that become columns, in profile order.
template <typename Fn>
void forEachColumn(Profile& profile, const CsvExportOptions& options, Fn fn)
{
    for (auto& device : profile.data().devices)
        for (auto& item : device.second.parameters)
            if (options.allParameter || item.second.selected)
                fn(item.second);
}

QChar separatorOf(const CsvExportOptions& options)
{
    return QChar(static_cast<ushort>(static_cast<unsigned char>(options.limiter)));
}

} // namespace

bool ReferenceCsv::rowKey(double time, std::uint32_t resolution, int& key)
{
    const double stepsPerSecond = 1.0 / (resolution * 0.001);
    const double k = time * stepsPerSecond + 0.5;
    if (!std::isfinite(k) || k >= 2147483648.0 || k <= -2147483649.0)
        return false;
    key = static_cast<int>(k);
    return true;
}

QString ReferenceCsv::rowTime(int key, std::uint32_t resolution)
{
    // Whole milliseconds of the grid point; exact where the step divides a
    // second, and hours are not wrapped.
    const std::uint64_t ms = static_cast<std::uint64_t>(static_cast<std::uint32_t>(key)) * resolution;
    const std::uint64_t hours = ms / 3600000u;
    const std::uint64_t rest = ms % 3600000u;
    return QString::asprintf("%llu:%02u:%02u.%03u", static_cast<unsigned long long>(hours),
                             static_cast<unsigned>(rest / 60000u), static_cast<unsigned>(rest % 60000u / 1000u),
                             static_cast<unsigned>(rest % 1000u));
}

QString ReferenceCsv::field(const QString& text, QChar separator)
{
    if (!text.contains(separator) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

bool ReferenceCsv::exportData(RecordData& data, CsvExportOptions& options)
{
    columnNames.clear();
    rows.clear();
    const QChar separator = separatorOf(options);
    // No grid without a step; a separator that quoting itself uses would
    // make the file unreadable.
    if (options.resolution == 0 || separator == QLatin1Char('"') || separator == QLatin1Char('\n')
        || separator == QLatin1Char('\r') || separator.isNull()) {
        std::printf("ExportCsv::exportData invalid resolution %u or separator %d\n", options.resolution,
                    static_cast<int>(options.limiter));
        return false;
    }

    Profile& profile = Profile::instance();
    int columns = 0;
    forEachColumn(profile, options, [&](ProfileParameter& parameter) {
        auto list = data.ids.find(static_cast<std::uint32_t>(parameter.canId));
        if (list != data.ids.end()) {
            for (const RecordEntry& entry : list->second.entries) {
                int key = 0;
                if (rowKey(entry.time, options.resolution, key))
                    rows[key];
            }
        }
        ++columns;
        columnNames.push_back(parameter.name);
    });

    for (auto& row : rows)
        for (int n = 1; n <= columns; ++n)
            row.second.cells[n] = QString();

    int column = 0;
    forEachColumn(profile, options, [&](ProfileParameter& parameter) {
        fillColumn(data, ++column, parameter, options);
    });

    // Hold every value until the parameter's next record.
    const Row* previous = nullptr;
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
        if (!rowKey(entry.time, options.resolution, key))
            continue;
        int state = StateOk;
        QColor colour;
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
    const QChar separator = separatorOf(options);
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    stream << "Time";
    for (const QString& name : columnNames)
        stream << separator << field(name, separator);
    stream << '\n';
    for (const auto& row : rows) {
        if (row.second.cells.empty())
            continue;
        stream << rowTime(row.first, options.resolution);
        for (const auto& cell : row.second.cells)
            stream << separator << field(cell.second, separator);
        stream << '\n';
    }
    stream.flush();
    if (stream.status() != QTextStream::Ok)
        file.cancelWriting();
    if (!file.commit()) {
        std::printf("ExportCsv::writeFile could not write <%s>\n", path.toUtf8().constData());
        return false;
    }
    return true;
}

} // namespace csvreference
