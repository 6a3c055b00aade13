#pragma once
// The CSV writer as it was before exports were streamed: the whole table
// built in memory (a map of rows, each a map of cells), held forward, then
// written. Kept as the reference the streaming writer must match byte for
// byte; the grid key, time text and quoting are the writer's own helpers,
// pinned by their tests.

#include "ExportOptions.h"
#include "Profile.h"
#include "RecordData.h"

#include <QString>

#include <list>
#include <map>

namespace csvreference {

using namespace QARN;

class ReferenceCsv {
public:
    bool exportData(RecordData& data, CsvExportOptions& options);
    void fillColumn(RecordData& data, int column, ProfileParameter& parameter, CsvExportOptions& options);
    bool writeFile(CsvExportOptions& options);

    struct Row {
        std::map<int, QString> cells;
    };
    std::map<int, Row> rows;
    std::list<QString> columnNames;
};

} // namespace csvreference
