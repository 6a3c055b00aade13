// Which reader family reads which revision (major x 100 + minor). Every
// revision a view file was ever written in has its row; a row without a
// family is a reader not built yet, and its files are refused like those
// of a revision that never existed.
#include "files/readerFamily.h"

namespace viewfile {

namespace {

struct RevisionRow {
    int first, last;
    const char* reader;
    const Family* family; // NULL: not built yet
};

const RevisionRow kRevisions[] = {
    {100, 100, "loadFile_100", nullptr},
    {101, 101, "loadFile_101", nullptr},
    {102, 106, "loadFile_102", nullptr},
    {107, 110, "loadFile_107", nullptr},
    {111, 112, "loadFile_111", nullptr},
    {113, 116, "loadFile_113", nullptr},
    {200, 200, "loadFile_113", nullptr},
    {201, 201, "loadFile_201", nullptr},
    {202, 202, "loadFile_202", nullptr},
    {203, 203, "loadFile_203", nullptr},
    {204, 204, "loadFile_204", nullptr},
    {300, 300, "loadFile_204", nullptr},
    {301, 301, "loadFile_301", nullptr},
    {302, 302, "loadFile_302", nullptr},
    {303, 304, "loadFile_303", &kFamily303},
};

const RevisionRow* rowOf(int revision)
{
    for (const RevisionRow& row : kRevisions)
        if (revision >= row.first && revision <= row.last)
            return &row;
    return nullptr;
}

} // namespace

const Family* familyOf(int revision)
{
    const RevisionRow* row = rowOf(revision);
    return row ? row->family : nullptr;
}

const char* readerName(int revision)
{
    const RevisionRow* row = rowOf(revision);
    return row ? row->reader : nullptr;
}

} // namespace viewfile
