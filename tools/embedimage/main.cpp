// Build tool: turns image files into compiled-in image records.
//
//   embedimage <header.h> <source.cpp> <header include> <image>...
//
// Each image becomes a record named after its file's base name.

#include "ImageRecord.h"

#include <QString>

#include <cstdio>
#include <set>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::printf("usage: embedimage <header.h> <source.cpp> <header include> <image>...\n");
        return 2;
    }
    std::vector<embedimage::NamedRecord> records;
    std::set<std::string> names;
    for (int i = 4; i < argc; ++i) {
        embedimage::NamedRecord record;
        if (!embedimage::loadRecord(QString::fromLocal8Bit(argv[i]), record))
            return 1;
        if (!names.insert(record.name).second) {
            std::printf("embedimage: two images named <%s>\n", record.name.c_str());
            return 1;
        }
        records.push_back(std::move(record));
    }
    return embedimage::writeSources(records, argv[1], argv[2], argv[3]) ? 0 : 1;
}
