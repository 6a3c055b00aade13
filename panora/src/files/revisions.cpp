// Which reader family reads which revision (major x 100 + minor). Every
// revision a view file was ever written in has its row; files of any
// other revision are refused.
#include "files/oldRevisions.h"
#include "files/readerFamily.h"

namespace viewfile {

namespace {

struct RevisionRow {
    int first, last;
    const char* reader;
    const Family* family;
};

const RevisionRow kRevisions[] = {
    {100, 100, "loadFile_100", &kFamily100},
    {101, 101, "loadFile_101", &kFamily101},
    {102, 106, "loadFile_102", &kFamily102},
    {107, 110, "loadFile_107", &kFamily107},
    {111, 112, "loadFile_111", &kFamily111},
    {113, 116, "loadFile_113", &kFamily113},
    {200, 200, "loadFile_113", &kFamily113},
    {201, 201, "loadFile_201", &kFamily201},
    {202, 202, "loadFile_202", &kFamily202},
    {203, 203, "loadFile_203", &kFamily203},
    {204, 204, "loadFile_204", &kFamily204},
    {300, 300, "loadFile_204", &kFamily204},
    {301, 301, "loadFile_301", &kFamily301},
    {302, 302, "loadFile_302", &kFamily302},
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
