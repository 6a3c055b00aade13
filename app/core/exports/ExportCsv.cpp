#include "ExportCsv.h"

#include "CoordinateRoles.h"
#include "Profile.h"

#include <QSaveFile>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <utility>

namespace QARN {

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

bool ExportCsv::rowKey(double time, std::uint32_t resolution, int& key)
{
    const double stepsPerSecond = 1.0 / (resolution * 0.001);
    const double k = time * stepsPerSecond + 0.5;
    if (!std::isfinite(k) || k >= 2147483648.0 || k <= -2147483649.0)
        return false;
    key = static_cast<int>(k);
    return true;
}

QString ExportCsv::rowTime(int key, std::uint32_t resolution)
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

QString ExportCsv::field(const QString& text, QChar separator)
{
    if (!text.contains(separator) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// One column's records in grid order, each grid point giving the text of
// its last record (in file order) and the value held from the rows above.
class ExportCsv::Column {
public:
    Column(const RecordData& data, const ProfileParameter& parameter, std::uint32_t resolution)
        : mParameter(parameter)
    {
        const auto list = data.ids.find(static_cast<std::uint32_t>(parameter.canId));
        if (list == data.ids.end())
            return;
        mEntries = &list->second.entries;
        mInOrder = list->second.ordered;
        if (!mInOrder) {
            // Stamps that run backwards somewhere: the records by grid point,
            // file order kept within one.
            for (std::size_t j = 0; j < mEntries->size(); ++j) {
                int key = 0;
                if (rowKey((*mEntries)[j].time, resolution, key))
                    mOrder.push_back({key, j});
            }
            std::stable_sort(mOrder.begin(), mOrder.end(),
                             [](const Placed& a, const Placed& b) { return a.key < b.key; });
        }
        mResolution = resolution;
        seek();
    }

    // Coordinates: every record decoded now, in file order, keeping the text
    // of the last record of each grid point.
    void decodeWhole(Profile& profile)
    {
        if (!mEntries)
            return;
        std::vector<std::pair<int, QString>> byRecord;
        for (std::size_t j = 0; j < mEntries->size(); ++j) {
            int key = 0;
            if (!rowKey((*mEntries)[j].time, mResolution, key))
                continue;
            int state = StateOk;
            QColor colour;
            byRecord.emplace_back(key, profile.getDataString((*mEntries)[j], mParameter, state, colour));
        }
        std::stable_sort(byRecord.begin(), byRecord.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i < byRecord.size(); ++i) {
            if (i + 1 < byRecord.size() && byRecord[i + 1].first == byRecord[i].first)
                continue;
            mDecodedKeys.push_back(byRecord[i].first);
            mDecodedText.append(byRecord[i].second);
            mDecodedEnds.push_back(mDecodedText.size());
        }
        mDecoded = true;
    }

    bool filtered() const { return decodesThroughJumpFilter(mParameter); }
    bool hasNext() const { return mHasNext; }
    int nextKey() const { return mNextKey; }

    // The cell of grid point `key` (when the column has a record there,
    // else the value held), completed from the row above.
    const QString& cell(int key, Profile& profile)
    {
        if (mHasNext && mNextKey == key) {
            QString text = take(key, profile);
            if (!text.isEmpty())
                mHeld = std::move(text);  // an empty text keeps the value above
        }
        return mHeld;
    }

private:
    struct Placed {
        int key;
        std::size_t position;
    };

    // The text of the last record at `key`; moves past the records there.
    QString take(int key, Profile& profile)
    {
        if (mDecoded) {
            const std::size_t i = mDecodedAt++;
            const int from = i == 0 ? 0 : mDecodedEnds[i - 1];
            seekDecoded();
            return mDecodedText.mid(from, mDecodedEnds[i] - from);
        }
        std::size_t last = mNextPosition;
        advance();
        while (mHasNext && mNextKey == key) {
            last = mNextPosition;
            advance();
        }
        int state = StateOk;
        QColor colour;
        return profile.getDataString((*mEntries)[last], mParameter, state, colour);
    }

    // The next record on the grid from the current place.
    void seek()
    {
        mHasNext = false;
        if (mDecoded) {
            seekDecoded();
            return;
        }
        if (!mEntries)
            return;
        if (!mInOrder) {
            if (mOrderAt < mOrder.size()) {
                mHasNext = true;
                mNextKey = mOrder[mOrderAt].key;
                mNextPosition = mOrder[mOrderAt].position;
            }
            return;
        }
        while (mAt < mEntries->size()) {
            int key = 0;
            if (rowKey((*mEntries)[mAt].time, mResolution, key)) {
                mHasNext = true;
                mNextKey = key;
                mNextPosition = mAt;
                return;
            }
            ++mAt;
        }
    }

    void advance()
    {
        if (mInOrder)
            ++mAt;
        else
            ++mOrderAt;
        seek();
    }

    void seekDecoded()
    {
        mHasNext = mDecodedAt < mDecodedKeys.size();
        if (mHasNext)
            mNextKey = mDecodedKeys[mDecodedAt];
    }

    ProfileParameter mParameter;
    const std::deque<RecordEntry>* mEntries = nullptr;
    std::uint32_t mResolution = 1;
    bool mInOrder = true;
    std::size_t mAt = 0;              // in file order
    std::vector<Placed> mOrder;       // in grid order, when the file order is not
    std::size_t mOrderAt = 0;
    bool mHasNext = false;
    int mNextKey = 0;
    std::size_t mNextPosition = 0;
    QString mHeld;                    // the column's value in the row written last

    // Decoded whole (coordinates): grid points and their texts, end to end.
    bool mDecoded = false;
    std::vector<int> mDecodedKeys;
    QString mDecodedText;
    std::vector<int> mDecodedEnds;
    std::size_t mDecodedAt = 0;
};

ExportCsv::ExportCsv() = default;
ExportCsv::~ExportCsv() = default;

bool ExportCsv::exportData(RecordData& data, CsvExportOptions& options)
{
    columnNames.clear();
    mColumns.clear();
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
    forEachColumn(profile, options, [&](ProfileParameter& parameter) {
        columnNames.push_back(parameter.name);
        mColumns.push_back(std::make_unique<Column>(data, parameter, options.resolution));
    });
    // The coordinate filter sees each coordinate column's records in file
    // order, column after column, as when the table is built whole.
    for (const auto& column : mColumns)
        if (column->filtered())
            column->decodeWhole(profile);
    const bool written = writeFile(options);
    mColumns.clear();
    return written;
}

bool ExportCsv::writeFile(CsvExportOptions& options)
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

    Profile& profile = Profile::instance();
    QString line;
    for (;;) {
        // The next grid point is the earliest of the columns' next records.
        bool any = false;
        int key = 0;
        for (const auto& column : mColumns) {
            if (column->hasNext() && (!any || column->nextKey() < key)) {
                key = column->nextKey();
                any = true;
            }
        }
        if (!any)
            break;
        line = rowTime(key, options.resolution);
        for (const auto& column : mColumns) {
            line += separator;
            line += field(column->cell(key, profile), separator);
        }
        line += QLatin1Char('\n');
        stream << line;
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

} // namespace QARN
