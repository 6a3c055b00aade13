#pragma once
// One scratch directory per fuzzing process, emptied before every input and
// removed at exit: the readers under test take paths, not buffers.

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

inline QDir& fuzzScratch()
{
    static QTemporaryDir dir;
    static QDir d = [] {
        // Without its own directory the clearing below would empty the
        // working directory: stop instead.
        if (!dir.isValid() || dir.path().isEmpty()) {
            std::printf("fuzzScratch: no temporary directory\n");
            std::abort();
        }
        return QDir(dir.path());
    }();
    return d;
}

inline void clearFuzzScratch()
{
    QDir& d = fuzzScratch();
    for (const QString& name : d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        d.remove(name);
}
