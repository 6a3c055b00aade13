#pragma once
// One scratch directory per fuzzing process, emptied before every input and
// removed at exit: the readers under test take paths, not buffers.

#include <QDir>
#include <QString>
#include <QTemporaryDir>

inline QDir& fuzzScratch()
{
    static QTemporaryDir dir;
    static QDir d(dir.path());
    return d;
}

inline void clearFuzzScratch()
{
    QDir& d = fuzzScratch();
    for (const QString& name : d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        d.remove(name);
}
