#include "CardContainer.h"

#include "Kernel.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace QARN {

namespace {

bool isRecordSuffix(const QString& fileName)
{
    // The part after the last dot, or the whole name without one.
    const QString suffix = fileName.mid(fileName.lastIndexOf(QLatin1Char('.')) + 1);
    return suffix == QLatin1String("CAN") || suffix == QLatin1String("can")
        || suffix == QLatin1String("jnb");
}

} // namespace

CardContainer& CardContainer::instance()
{
    static CardContainer container;
    return container;
}

void CardContainer::resetForTests()
{
    instance() = CardContainer();
}

void CardContainer::clear()
{
    files.clear();
}

QString CardContainer::name() const
{
    return path.split(QLatin1Char('/')).last();
}

bool CardContainer::readContainer(const QString& directory)
{
    QDir dir(directory);
    if (!dir.exists())
        return false;

    path = directory;
    clear();

    // Default sorting of a directory object: by name, ignoring case.
    const QStringList entries = dir.entryList(QDir::Files);
    const int n = entries.size();
    std::printf("CardContainer::readContainer: Path <%s> NrFiles %d\n", path.toUtf8().constData(), n);

    Kernel& kernel = Kernel::instance();
    for (int i = 0; i < n; ++i) {
        const QString& entry = entries.at(i);
        if (isRecordSuffix(entry)) {
            RecordFile file;
            file.readRecordInfo(QStringLiteral("%1/%2").arg(path, entry));
            files[entry.split(QLatin1Char('/')).last()] = file;
        }
        kernel.setProgress(Kernel::percent(i, n));
    }
    kernel.setProgress(100);

    for (auto& [name, file] : files)
        if (!file.recordInfo().date.isValid())
            file.recordInfo().newCycle = true;

    // An undated file is dated back from its successor's power-on date by
    // its own running time; the successor is taken as it stands now, so an
    // undated successor leaves the file undated.
    for (auto it = files.begin(); it != files.end(); ++it) {
        auto next = std::next(it);
        if (next == files.end())
            break;
        RecordInfo info = it->second.recordInfo();
        if (info.date.isValid())
            continue;
        const qint64 back = static_cast<qint64>(-info.end * 1000.0);
        info.date = next->second.recordInfo().date.addMSecs(back);
        it->second.setRecordInfo(info);
    }

    calcCycles();
    return true;
}

void CardContainer::calcCycles()
{
    cycles.clear();
    std::uint32_t n = 0;
    for (const auto& [name, file] : files) {
        const RecordInfo& info = file.recordInfo();
        if (info.newCycle) {
            ++n;
            RecordCycle& cycle = cycles[n];
            cycle.name = QStringLiteral("Cycle %1").arg(n);
            cycle.date = info.date;
            cycle.files.clear();
        }
        RecordCycle& cycle = cycles[n];
        cycle.files.push_back(file);
        cycle.end = info.end;
    }
    for (auto& [number, cycle] : cycles)
        if (!cycle.date.isValid() && !cycle.files.empty())
            cycle.date = cycle.files.front().recordInfo().date;
}

} // namespace QARN
