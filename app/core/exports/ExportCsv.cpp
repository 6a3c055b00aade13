#include "ExportCsv.h"

#include "CoordinateRoles.h"
#include "FileSystem/ReplaceFile.h"
#include "ListWalk.h"
#include "Profile.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <string>
#include <utility>

namespace QARN {

using ZOLT::FileSystem::FileReplace;
using ZOLT::FileSystem::replaceRegularFile;

namespace {

// "h:mm:ss.zzz" of a grid point into `text`; its length.
int formatRowTime(int key, std::uint32_t resolution, char (&text)[48])
{
    // Whole milliseconds of the grid point; exact where the step divides a
    // second, and hours are not wrapped.
    const std::uint64_t ms = static_cast<std::uint64_t>(static_cast<std::uint32_t>(key)) * resolution;
    const std::uint64_t hours = ms / 3600000u;
    const std::uint64_t rest = ms % 3600000u;
    return std::snprintf(text, sizeof text, "%llu:%02u:%02u.%03u", static_cast<unsigned long long>(hours),
                         static_cast<unsigned>(rest / 60000u), static_cast<unsigned>(rest % 60000u / 1000u),
                         static_cast<unsigned>(rest % 1000u));
}

// Rows gathered before they are handed to the file.
constexpr std::size_t kWriteBytes = 64 * 1024;

// Records fetched ahead of a column's walk: its blocks lie scattered in
// memory among the other lists'.
constexpr int kAhead = 24;

} // namespace

// The field of a text as the file holds it, in UTF-8, into `out`. Most
// texts are plain ASCII and are copied byte by byte.
void ExportCsv::fieldBytes(const QString& text, QChar separator, std::string& out)
{
    out.clear();
    const QChar* chars = text.constData();
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        const ushort c = chars[i].unicode();
        if (c >= 0x80 || c == separator.unicode() || c == '"' || c == '\n' || c == '\r') {
            const QByteArray bytes = field(text, separator).toUtf8();
            out.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
            return;
        }
        out.push_back(static_cast<char>(c));
    }
}

std::vector<ProfileParameter*> ExportCsv::columnParameters(Profile& profile, const CsvExportOptions& options)
{
    std::vector<ProfileParameter*> columns;
    for (auto& device : profile.data().devices)
        for (auto& item : device.second.parameters)
            if (options.allParameter || item.second.selected)
                columns.push_back(&item.second);
    return columns;
}

QChar ExportCsv::separatorOf(const CsvExportOptions& options)
{
    return QChar(static_cast<ushort>(static_cast<unsigned char>(options.limiter)));
}

bool ExportCsv::usable(const CsvExportOptions& options)
{
    const QChar separator = separatorOf(options);
    // No grid without a step; a separator that quoting itself uses would
    // make the file unreadable.
    if (options.resolution == 0 || separator == QLatin1Char('"') || separator == QLatin1Char('\n')
        || separator == QLatin1Char('\r') || separator.isNull()) {
        std::printf("ExportCsv::exportData invalid resolution %u or separator %d\n", options.resolution,
                    static_cast<int>(options.limiter));
        return false;
    }
    return true;
}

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
    char text[48];
    return QString::fromLatin1(text, formatRowTime(key, resolution, text));
}

QString ExportCsv::field(const QString& text, QChar separator)
{
    const bool plain = std::none_of(text.cbegin(), text.cend(), [&](QChar c) {
        return c == separator || c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
    });
    if (plain)
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// One column's records in grid order, each grid point giving the text of
// its last record (in file order) and the value held from the rows above.
class ExportCsv::Column {
public:
    using Entries = std::deque<RecordEntry>;

    Column(const RecordData& data, const ProfileParameter& parameter, std::uint32_t resolution)
        : mParameter(parameter), mResolution(resolution)
    {
        const auto list = data.ids.find(static_cast<std::uint32_t>(parameter.canId));
        if (list == data.ids.end())
            return;
        const Entries& entries = list->second.entries;
        mAt = mAhead = entries.cbegin();
        mEnd = entries.cend();
        for (int i = 0; i < kAhead && mAhead != mEnd; ++i)
            ++mAhead;
        mInOrder = list->second.ordered;
        if (!mInOrder) {
            // Stamps that run backwards somewhere: the records by grid point,
            // file order kept within one.
            for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
                int key = 0;
                if (rowKey(it->time, resolution, key))
                    mOrder.push_back({key, it});
            }
            std::stable_sort(mOrder.begin(), mOrder.end(),
                             [](const Placed& a, const Placed& b) { return a.key < b.key; });
        }
        mHasRecords = true;
        seek();
    }

    bool filtered() const { return decodesThroughJumpFilter(mParameter); }

    // Coordinates: every record decoded now, in file order, keeping the text
    // of the last record of each grid point.
    void decodeWhole(Profile& profile)
    {
        if (!mHasRecords)
            return;
        std::vector<std::pair<int, QString>> byRecord;
        int state = StateOk;
        QColor colour;
        walkRecords(mAt, mEnd, [&](const RecordEntry& entry) {
            int key = 0;
            if (rowKey(entry.time, mResolution, key))
                byRecord.emplace_back(key, profile.getDataString(entry, mParameter, state, colour));
            return true;
        });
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
        seek();
    }

    bool hasNext() const { return mHasNext; }
    int nextKey() const { return mNextKey; }

    // The cell of grid point `key` (when the column has a record there,
    // else the value held), completed from the row above: the field as the
    // file holds it, in UTF-8. A held value is written many times and made
    // into a field once.
    const std::string& cell(int key, Profile& profile, QChar separator)
    {
        if (mHasNext && mNextKey == key) {
            const QString text = take(key, profile);
            if (!text.isEmpty())  // an empty text keeps the value above
                fieldBytes(text, separator, mHeld);
        }
        return mHeld;
    }

private:
    struct Placed {
        int key;
        Entries::const_iterator record;
    };

    // The text of the last record at `key`; moves past the records there.
    QString take(int key, Profile& profile)
    {
        if (mDecoded) {
            const std::size_t i = mDecodedAt++;
            const int from = i == 0 ? 0 : mDecodedEnds[i - 1];
            seek();
            return mDecodedText.mid(from, mDecodedEnds[i] - from);
        }
        Entries::const_iterator last = mNext;
        advance();
        while (mHasNext && mNextKey == key) {
            last = mNext;
            advance();
        }
        int state = StateOk;
        QColor colour;
        return profile.getDataString(*last, mParameter, state, colour);
    }

    // The next record on the grid from the current place.
    void seek()
    {
        mHasNext = false;
        if (mDecoded) {
            mHasNext = mDecodedAt < mDecodedKeys.size();
            if (mHasNext)
                mNextKey = mDecodedKeys[mDecodedAt];
            return;
        }
        if (!mHasRecords)
            return;
        if (!mInOrder) {
            if (mOrderAt < mOrder.size()) {
                mHasNext = true;
                mNextKey = mOrder[mOrderAt].key;
                mNext = mOrder[mOrderAt].record;
            }
            return;
        }
        for (; mAt != mEnd; step()) {
            int key = 0;
            if (rowKey(mAt->time, mResolution, key)) {
                mHasNext = true;
                mNextKey = key;
                mNext = mAt;
                return;
            }
        }
    }

    void step()
    {
        ++mAt;
        if (mAhead != mEnd) {
            __builtin_prefetch(&*mAhead);
            ++mAhead;
        }
    }

    void advance()
    {
        if (mInOrder)
            step();
        else
            ++mOrderAt;
        seek();
    }

    ProfileParameter mParameter;
    std::uint32_t mResolution;
    bool mHasRecords = false;
    bool mInOrder = true;
    Entries::const_iterator mAt, mAhead, mEnd;  // in file order
    std::vector<Placed> mOrder;                 // in grid order, when the file order is not
    std::size_t mOrderAt = 0;
    bool mHasNext = false;
    int mNextKey = 0;
    Entries::const_iterator mNext;
    std::string mHeld;  // the column's field in the row written last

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
    if (!usable(options))
        return false;

    Profile& profile = Profile::instance();
    for (ProfileParameter* parameter : columnParameters(profile, options)) {
        columnNames.push_back(parameter->name);
        mColumns.push_back(std::make_unique<Column>(data, *parameter, options.resolution));
    }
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
    // Written whole or not at all: a failed write leaves an earlier file as
    // it was.
    const FileReplace result = replaceRegularFile(QFile::encodeName(path).toStdString(),
                                                  [&](std::FILE* file) { return writeRows(options, file); });
    if (result == FileReplace::NotCreated) {
        std::printf("ExportCsv::writeFile could not open <%s>\n", path.toUtf8().constData());
        return false;
    }
    if (result == FileReplace::NotWritten) {
        std::printf("ExportCsv::writeFile could not write <%s>\n", path.toUtf8().constData());
        return false;
    }
    return true;
}

bool ExportCsv::writeRows(const CsvExportOptions& options, std::FILE* file)
{
    // The text is UTF-8 whatever the locale; rows go out as bytes, a few
    // dozen kilobytes at a time.
    const QChar separator = separatorOf(options);
    std::string sep;
    fieldBytes(QString(separator), QChar(), sep);
    std::string line = "Time";
    std::string name;
    for (const QString& text : columnNames) {
        fieldBytes(text, separator, name);
        line += sep;
        line += name;
    }
    line += '\n';
    bool failed = false;

    Profile& profile = Profile::instance();
    char time[48];
    auto flush = [&] {
        failed = failed || std::fwrite(line.data(), 1, line.size(), file) != line.size();
        line.clear();
    };
    flush();
    while (!failed) {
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
        line.append(time, static_cast<std::size_t>(formatRowTime(key, options.resolution, time)));
        for (const auto& column : mColumns) {
            line += sep;
            line += column->cell(key, profile, separator);
        }
        line += '\n';
        if (line.size() >= kWriteBytes)
            flush();
    }
    flush();
    return !failed;
}

} // namespace QARN
