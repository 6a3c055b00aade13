/*
 * Reads one record file. openRecordFile opens it as a regular file and gives its size, takeCount
 * turns the size into a record count, and readInfo fills the RecordInfo from the header and, when
 * records exist, from the first and last record stamps. readData then reads the records in blocks
 * into per-identifier lists of a RecordData, also filing kind 0 and kind 1 records into their kind
 * lists. The stream readers reverse 16- and 32-bit fields when swapBytes was set from the header
 * mark, and the block readers do the same in memory.
 */
#include "RecordFile.h"

#include "Kernel.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QTime>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace QARN {

namespace {

// Records are read in parts of this many: the reading and filing loop stays
// in cache, and no size beyond 32 bits is ever allocated.
constexpr std::int64_t kChunkRecords = 4096;

constexpr long kFirstStampOffset = 148;  // stamp of record 0
// Record 0 begins at kHeaderSize (128) and its stamp lies 20 bytes in. Record N - 1 begins at 128
// + 28 * (N - 1), so its stamp is at 120 + 28 * N; for example, N = 3 gives 204.
constexpr long kLastStampBase = 120;     // + 28 * N: stamp of record N - 1

std::uint16_t reversed(std::uint16_t v) { return __builtin_bswap16(v); }
std::uint32_t reversed(std::uint32_t v) { return __builtin_bswap32(v); }

// Looks identifiers up in the data set's map once per identifier and load:
// map nodes never move, so their lists can be remembered.
class IdListCache {
public:
    explicit IdListCache(RecordData& data) : mData(data) {}

    RecordIdList& list(std::uint32_t id)
    {
        // The id is multiplied and its top kBits bits pick one of 256 slots. Two ids that share a
        // slot evict each other, which costs only another map lookup.
        Slot& slot = mSlots[(id * 2654435761u) >> (32 - kBits)];
        if (slot.list == nullptr || slot.id != id) {
            slot.id = id;
            // operator[] creates an empty list for a new id. The pointer stays valid because
            // std::map nodes do not move when others are inserted.
            slot.list = &mData.ids[id];
        }
        return *slot.list;
    }

private:
    static constexpr int kBits = 8;
    struct Slot {
        std::uint32_t id = 0;
        RecordIdList* list = nullptr;
    };
    RecordData& mData;
    Slot mSlots[1 << kBits];
};

// An impossible date (month 13 or day 0) gives a null QDateTime. An impossible time alone falls
// back to midnight, so the date is kept.
QDateTime headerDate(int year, int month, int day, int hour, int minute, int second)
{
    const QDate date(year, month, day);
    if (!date.isValid())
        return QDateTime();
    QTime time(hour, minute, second, 0);
    if (!time.isValid())
        time = QTime(0, 0);
    return QDateTime(date, time, Qt::LocalTime);
}

} // namespace

std::int64_t FileProgress::nextChange(std::int64_t record, std::int32_t p) const
{
    // Binary search over (record, mRecords] for the first record whose value exceeds p. It relies
    // on at() not falling as the record grows.
    std::int64_t low = record + 1;
    std::int64_t high = mRecords;  // the answer when no record goes above p
    while (low < high) {
        const std::int64_t middle = low + (high - low) / 2;
        if (at(middle) > p)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

FILE* RecordFile::openRecordFile(const QString& path, std::int64_t& size)
{
    // Opened without blocking and checked to be a regular file before any
    // read: a FIFO or device under a record file's name must not hang the
    // program, and a directory has no records.
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK keeps open() from waiting on a FIFO that has no writer; O_CLOEXEC keeps the
    // descriptor out of child processes.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        // errno is saved before close() so that the caller and perror see the fstat failure, not
        // anything close() set.
        const int error = errno;
        ::close(fd);
        errno = error;
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return nullptr;
    }
    size = static_cast<std::int64_t>(st.st_size);
    return file;
}

void RecordFile::takeCount(std::int64_t size)
{
    // A 212-byte file holds (212 - 128) / 28 = 3 records. A file shorter than the header gives 0
    // or a negative count, which readInfo and readData treat as no records.
    totalRecords = recordsForSize(size);
    std::int64_t count = totalRecords;
    // Only recordCount and info.recordCount are capped; totalRecords keeps the full count, so
    // every record is still read.
    if (count > INT32_MAX) {
        std::printf("RecordFile::takeCount: %s holds %lld records, counted as %d\n",
                    info.path.toUtf8().constData(), static_cast<long long>(count), INT32_MAX);
        count = INT32_MAX;
    }
    recordCount = static_cast<std::int32_t>(count);
    info.recordCount = recordCount;
}

void RecordFile::readRecordInfo(const QString& path)
{
    info.path = path;
    std::int64_t size = 0;
    FILE* file = openRecordFile(path, size);
    if (!file) {
        std::printf("RecordFile::readRecordInfo: Could not open %s\n", path.toUtf8().constData());
        std::fflush(stdout);
        // perror prints the errno left by openRecordFile, such as EISDIR for a directory.
        std::perror("Error");
        return;
    }
    takeCount(size);
    readInfo(file, true);
    std::fclose(file);
}

void RecordFile::readRecordData(RecordData& data)
{
    FILE* file = openRecordData();
    if (!file) {
        reportNotOpened();
        return;
    }
    readData(file, data);
    std::fclose(file);
}

FILE* RecordFile::openRecordData()
{
    std::int64_t size = 0;
    FILE* file = openRecordFile(info.path, size);
    if (!file)
        return nullptr;
    takeCount(size);
    // Without stamps, info.start and info.end keep their earlier values, while the date and the
    // other header fields are read again.
    readInfo(file, false);
    return file;
}

void RecordFile::reportNotOpened() const
{
    std::printf("RecordFile::readRecordData: Could not open %s\n", info.path.toUtf8().constData());
}

void RecordFile::reportShortRead(std::int64_t read) const
{
    std::printf("RecordFile::readData: %s ended after %lld of %lld records\n", info.path.toUtf8().constData(),
                static_cast<long long>(read), static_cast<long long>(totalRecords));
}

void RecordFile::reportOutOfMemory(std::int64_t read) const
{
    std::printf("RecordFile::readData: out of memory after %lld of %lld records of %s\n",
                static_cast<long long>(read), static_cast<long long>(totalRecords), info.path.toUtf8().constData());
}

int RecordFile::readInfo(FILE* file, bool withTimes)
{
    // The mark is read in host order: a file in the host's order carries
    // 0xABBA, anything else is taken as written in the other order.
    std::uint16_t mark = 0;
    // A missing mark counts as 0, so a truncated file is read as swapped.
    if (std::fread(&mark, sizeof mark, 1, file) != 1)
        mark = 0;
    swapBytes = mark != kByteOrderMark;

    std::int16_t unused16;
    std::uint32_t unused32;
    // These fields only move the stream forward 10 bytes: three 16-bit values and one 32-bit
    // value.
    getShort(file, unused16);
    getShort(file, unused16);
    getShort(file, unused16);
    getUInt(file, unused32);

    std::int16_t year;
    std::int8_t month, day, hour, minute, second, spare;
    getShort(file, year);
    getChar(file, month);
    getChar(file, day);
    getChar(file, hour);
    getChar(file, minute);
    getChar(file, second);
    getChar(file, spare);

    std::uint32_t stampHigh, stampLow;
    getUInt(file, stampHigh);
    getUInt(file, stampLow);
    getInt(file, info.busType);
    getUInt(file, info.ecuSerial);
    getString(file, info.softwarePartA, 13);
    getString(file, info.ecuType, 13);
    getString(file, info.engineSerial, 13);
    getString(file, info.engineType, 13);
    getString(file, info.softwarePartB, 13);
    // The stream now stands 108 bytes in; the rest of the 128-byte header is passed over by the
    // final seek.
    getString(file, info.dezSwVersion, 7);

    // The header stamp is only a fallback start. When the file has records it is replaced by
    // record 0's stamp below.
    if (withTimes)
        info.start = stampSeconds(stampHigh, stampLow);
    info.date = headerDate(year, month, day, hour, minute, second);

    if (totalRecords < 1)
        return 1;

    std::uint32_t firstHigh = 0, firstLow = 0, lastHigh = 0, lastLow = 0;
    // A failed seek leaves that stamp at zero, and stampSeconds turns zero into 0 seconds.
    if (::fseeko(file, kFirstStampOffset, SEEK_SET) == 0) {
        getUInt(file, firstHigh);
        getUInt(file, firstLow);
    }
    // The offset is computed as off_t, so files of 2 GiB and more still seek correctly.
    const off_t lastStamp = kLastStampBase + static_cast<off_t>(kRecordSize) * totalRecords;
    if (::fseeko(file, lastStamp, SEEK_SET) == 0) {
        getUInt(file, lastHigh);
        getUInt(file, lastLow);
    }
    if (withTimes) {
        info.start = stampSeconds(firstHigh, firstLow);
        info.end = stampSeconds(lastHigh, lastLow);
    }
    ::fseeko(file, kHeaderSize, SEEK_SET);
    return 1;
}

int RecordFile::readData(FILE* file, RecordData& data)
{
    // Progress is reset first, so a file without records leaves both values at 0.
    progress = 0;
    lastProgress = 0;
    const std::int64_t total = totalRecords;
    if (total < 1)
        return 1;

    std::vector<unsigned char> block;
    try {
        // A block holds at most 4096 records (4096 * 28 = 114688 bytes), and a smaller file gets a
        // block of exactly its size. If this allocation fails, 0 is returned before anything is
        // filed.
        block.resize(static_cast<std::size_t>(std::min(total, kChunkRecords)) * kRecordSize);
    } catch (const std::bad_alloc&) {
        return 0;
    }

    FileProgress steps(total);
    IdListCache lists(data);
    // Each kind list is looked up only when the first record of that kind arrives, so a file
    // without such records adds no empty kind list.
    RecordIdList* kind0 = nullptr;
    RecordIdList* kind1 = nullptr;
    Kernel& kernel = Kernel::instance();
    RecordEntry entry;
    std::int64_t i = 0;
    try {
        while (i < total) {
            const std::size_t wanted = static_cast<std::size_t>(std::min(total - i, kChunkRecords));
            const std::size_t got = std::fread(block.data(), kRecordSize, wanted, file);
            const unsigned char* stored = block.data();
            for (std::size_t k = 0; k < got; ++k, ++i, stored += kRecordSize) {
                decodeRecord(stored, swapBytes, entry);

                RecordIdList& list = lists.list(entry.canId);
                list.entries.push_back(entry);
                // last holds a copy of the identifier's newest record in file order.
                list.last = entry;
                if (entry.kind == 0) {
                    if (!kind0)
                        kind0 = &data.ids[kKind0ListId];
                    kind0->entries.push_back(entry);
                } else if (entry.kind == 1) {
                    if (!kind1)
                        kind1 = &data.ids[kKind1ListId];
                    kind1->entries.push_back(entry);
                }

                // entryCount belongs to the whole data set, so only the first record of an empty
                // data set seeds start and end. Any later record only widens the span already held
                // in info.
                if (data.entryCount == 0) {
                    info.start = entry.time;
                    info.end = entry.time;
                } else {
                    info.start = std::min(info.start, entry.time);
                    info.end = std::max(info.end, entry.time);
                }

                // The count saturates at INT32_MAX instead of wrapping.
                if (data.entryCount < INT32_MAX)
                    ++data.entryCount;
            }
            // Reported per block: the whole numbers change at most 99 times.
            steps.advance(i, [&](std::int32_t p) { kernel.setProgress(p); });
            // Both mirror the last percentage reported, which stays 0 until the value first
            // changes.
            progress = lastProgress = steps.last();
            if (got < wanted) {
                // The file shrank after it was measured, or a read failed.
                reportShortRead(i);
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        // Records filed before the failure stay in data; the 0 tells the caller the file was cut
        // short.
        reportOutOfMemory(i);
        return 0;
    }
    return 1;
}

// --- stream field readers

namespace {

template <typename T>
int readRaw(FILE* file, T& value)
{
    // A short read zeroes the target, so callers that ignore the result still get a defined value.
    if (std::fread(&value, sizeof value, 1, file) != 1) {
        value = 0;
        return 0;
    }
    return 1;
}

} // namespace

int RecordFile::getChar(FILE* file, std::int8_t& value) { return readRaw(file, value); }
int RecordFile::getUChar(FILE* file, std::uint8_t& value) { return readRaw(file, value); }

int RecordFile::getShort(FILE* file, std::int16_t& value)
{
    std::uint16_t raw;
    const int ok = getUShort(file, raw);
    // The value is read unsigned so that the swap works on the bit pattern, then reinterpreted as
    // signed.
    value = static_cast<std::int16_t>(raw);
    return ok;
}

int RecordFile::getUShort(FILE* file, std::uint16_t& value)
{
    if (!readRaw(file, value))
        return 0;
    if (swapBytes)
        value = reversed(value);
    return 1;
}

int RecordFile::getInt(FILE* file, std::int32_t& value)
{
    std::uint32_t raw;
    const int ok = getUInt(file, raw);
    value = static_cast<std::int32_t>(raw);
    return ok;
}

int RecordFile::getUInt(FILE* file, std::uint32_t& value)
{
    if (!readRaw(file, value))
        return 0;
    if (swapBytes)
        value = reversed(value);
    return 1;
}

int RecordFile::getString(FILE* file, char* buffer, int n)
{
    if (n < 0 || std::fread(buffer, 1, static_cast<std::size_t>(n), file) != static_cast<std::size_t>(n)) {
        // On a negative n or a short read, the first byte is cleared so the buffer reads as empty.
        buffer[0] = '\0';
        return 0;
    }
    buffer[n] = '\0';
    return 1;
}

// --- block field readers

namespace {

// The value at `pos`, reversed when the file is in the other byte order;
// `pos` moves past it.
template <typename T>
T takeValue(const unsigned char* block, int& pos, bool swap)
{
    T value;
    std::memcpy(&value, block + pos, sizeof value);
    pos += static_cast<int>(sizeof value);
    // reversed is picked by overload from T, so only 16- and 32-bit types compile here.
    return swap ? reversed(value) : value;
}

} // namespace

int RecordFile::getbChar(const unsigned char* block, int& pos, std::int8_t& value)
{
    value = static_cast<std::int8_t>(block[pos]);
    pos += 1;
    return 1;
}

int RecordFile::getbUChar(const unsigned char* block, int& pos, std::uint8_t& value)
{
    value = block[pos];
    pos += 1;
    return 1;
}

int RecordFile::getbShort(const unsigned char* block, int& pos, std::int16_t& value)
{
    std::uint16_t raw;
    getbUShort(block, pos, raw);
    value = static_cast<std::int16_t>(raw);
    return 1;
}

int RecordFile::getbUShort(const unsigned char* block, int& pos, std::uint16_t& value)
{
    value = takeValue<std::uint16_t>(block, pos, swapBytes);
    return 1;
}

int RecordFile::getbInt(const unsigned char* block, int& pos, std::int32_t& value)
{
    std::uint32_t raw;
    getbUInt(block, pos, raw);
    value = static_cast<std::int32_t>(raw);
    return 1;
}

int RecordFile::getbUInt(const unsigned char* block, int& pos, std::uint32_t& value)
{
    value = takeValue<std::uint32_t>(block, pos, swapBytes);
    return 1;
}

int RecordFile::getbString(const unsigned char* block, int& pos, char* buffer, int n)
{
    // The n bytes are copied as they stand, embedded zeros included, and the terminator goes at n,
    // so the buffer must hold n + 1 bytes.
    std::memcpy(buffer, block + pos, static_cast<std::size_t>(n));
    buffer[n] = '\0';
    pos += n;
    return 1;
}

} // namespace QARN
