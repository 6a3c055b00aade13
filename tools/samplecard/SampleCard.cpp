// Writes the sample data card: record files of several power cycles flown
// around one airfield, a manifest of what they hold, and on request the
// fuzzing seeds or a large card for the benchmark.
//
//   samplecard --out DIR [--manifest FILE] [--values FILE]
//                                             the sample card, with what
//                                             every frame encoded
//   samplecard --seeds DIR                    fuzzing seeds (small files)
//   samplecard --large RECORDS --out DIR      one long power cycle
#include "CardPack.h"
#include "CardWriter.h"
#include "FlightPlan.h"
#include "FrameEncoder.h"
#include "SampleValues.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace samplecard;

namespace {

constexpr std::uint32_t kStatusId = 1900;  // the unit's own status record (kind 1)

// start and end are the times of the file's first and last records, in seconds from power-on.
struct FileFacts {
    std::string name;
    bool bigEndian = false;
    bool dated = false;
    QDateTime headerDate;  // civil time as written, carried as UTC to avoid zone shifts
    std::uint64_t records = 0;
    double start = 0.0, end = 0.0;
};

// timings are the simulator's leg windows, which the manifest uses for marks and events;
// coolantHotFirst stays -1 unless the coolant passed 105 deg C.
struct CycleFacts {
    const CyclePlan* plan;
    std::vector<FileFacts> files;
    std::vector<LegTiming> timings;
    double coolantMax = 0.0;
    double coolantHotFirst = -1.0;
};

// Only a dated header gets a civil date, and only then is `date` assigned; otherwise the caller's
// value is left as it was.
FileHeader headerFor(const CyclePlan& plan, bool dated, double openedAt, std::uint16_t sequence, QDateTime& date)
{
    FileHeader h;
    h.sequence = sequence;
    h.ecuSerial = 40731;
    h.softwarePartA = "SW-A 0102.03";
    h.ecuType = "EMU 4L-TC";
    h.engineSerial = "ENG-24-00815";
    h.engineType = "4-CYL TURBO";
    h.softwarePartB = "SW-B 0102.01";
    h.dezSwVersion = "3.4.1";
    // The opening time in ticks is split into two 32-bit words. Example: 600.002 s is
    // 19,200,064,000 ticks, giving a high word of 4 and a low word of 2,020,194,816.
    const std::uint64_t ticks = static_cast<std::uint64_t>(std::llround(openedAt * kTicksPerSecond));
    h.stampHigh = static_cast<std::uint32_t>(ticks >> 32);
    h.stampLow = static_cast<std::uint32_t>(ticks);
    if (dated) {
        const QDateTime powerOn(QDate(plan.year, plan.month, plan.day),
                                QTime(plan.hour, plan.minute, plan.second), Qt::UTC);
        // Power-on plus whole seconds. For example, cycle 1 powers on at 09:12:04, so a file
        // opened at about 600.002 s is dated 09:22:04.
        date = powerOn.addSecs(static_cast<qint64>(std::floor(openedAt)));
        h.year = date.date().year();
        h.month = date.date().month();
        h.day = date.date().day();
        h.hour = date.time().hour();
        h.minute = date.time().minute();
        h.second = date.time().second();
    }
    return h;
}

// Simulates one power cycle and writes its files. Files split every
// plan.fileSeconds, or every `splitRecords` records when that is non-zero;
// with `alternate`, every other file is written in the other byte order.
// With `values`, every frame's encoded values are written there as well.
bool writeCycle(const CyclePlan& plan, const std::string& dir, const char* prefix, int& fileNumber,
                CycleFacts& facts, SampleValuesWriter* values = nullptr, std::uint64_t splitRecords = 0,
                bool alternate = false, std::uint64_t recordLimit = 0)
{
    Simulator sim(plan);
    // The seed depends on the file number at the cycle's start, so each cycle gets its own noise
    // and a rerun repeats it.
    FrameEncoder encoder(0x5EED0000u + static_cast<std::uint64_t>(fileNumber));
    facts.plan = &plan;
    facts.timings = sim.timings();
    RecordFileWriter writer;
    std::vector<Frame> frames;
    std::vector<EncodedValue> encoded;
    EngineState state{};
    std::uint64_t total = 0;
    long currentPart = -1;
    ByteOrder order = plan.bigEndian ? ByteOrder::Big : ByteOrder::Little;

    // One pass per 0.1 s step until the simulator runs past the plan's end; t is the step time
    // that framesAt used.
    for (std::uint64_t step = 0; sim.step(kStep, state); ++step) {
        const double t = static_cast<double>(step) * kStep;
        frames.clear();
        encoded.clear();
        encoder.framesAt(step, state, frames, values ? &encoded : nullptr);
        // Steps 50, 150 and so on, which is t = 5 s, 15 s and onward. The status frame is stamped
        // 95 ms into the step and appended after that step's data frames.
        if (step % 100 == 50) {  // unit status every 10 s
            Frame status;
            status.kind = kKindUnitStatus;
            status.canId = kStatusId;
            status.data[0] = 10;
            status.data[1] = 10;  // UCHAR
            // Byte 4 is 2 while the engine turns above 500 rpm, otherwise 1.
            status.data[4] = state.engineSpeed > 500.0 ? 2 : 1;
            status.ticks = static_cast<std::uint64_t>(std::llround((t + 0.095) * kTicksPerSecond));
            frames.push_back(status);
        }
        // Once per second while the lane fault is set, on channel 1, stamped 97 ms into the step.
        if (state.event == Event::LaneLinkLost && step % 10 == 3) {  // bus errors while lane B is cut off
            Frame error;
            error.kind = kKindBusError;
            error.channel = 1;
            error.data[0] = 11;
            error.ticks = static_cast<std::uint64_t>(std::llround((t + 0.097) * kTicksPerSecond));
            frames.push_back(error);
        }
        if (state.coolantTemp > facts.coolantMax)
            facts.coolantMax = state.coolantTemp;
        if (state.coolantTemp > 105.0 && facts.coolantHotFirst < 0.0)
            facts.coolantHotFirst = t;

        std::size_t nextValue = 0;
        for (std::size_t index = 0; index < frames.size(); ++index) {
            const Frame& frame = frames[index];
            const double time = static_cast<double>(frame.ticks) / kTicksPerSecond;
            // Examples: with 45 s files, a frame at 45.002 s falls in part 1 and opens the second
            // file. With splitRecords at 1,000,000, record 1,000,000, counting from 0, opens the
            // second file.
            const long part = splitRecords ? static_cast<long>(total / splitRecords)
                                           : static_cast<long>(std::floor(time / plan.fileSeconds));
            if (part != currentPart) {
                if (!writer.close())
                    return false;
                currentPart = part;
                // AllDated dates every file, FirstUndated dates every file except this cycle's
                // first, and Undated dates none.
                const bool dated = plan.dating == Dating::AllDated
                    || (plan.dating == Dating::FirstUndated && !facts.files.empty());
                FileFacts file;
                char name[32];
                // fileNumber is shared across cycles and incremented before use, so the card's
                // files run REC00001.CAN, REC00002.CAN and onward without gaps.
                std::snprintf(name, sizeof name, "%s%05d.CAN", prefix, ++fileNumber);
                file.name = name;
                file.dated = dated;
                // With alternate, the files at odd positions within the cycle take the opposite of
                // the cycle's byte order.
                const ByteOrder fileOrder = alternate && (facts.files.size() % 2)
                    ? (order == ByteOrder::Big ? ByteOrder::Little : ByteOrder::Big) : order;
                file.bigEndian = fileOrder == ByteOrder::Big;
                file.start = time;
                const FileHeader header = headerFor(plan, dated, time, static_cast<std::uint16_t>(fileNumber), file.headerDate);
                if (!writer.open(dir + "/" + name, header, fileOrder)) {
                    std::printf("samplecard: cannot write %s/%s\n", dir.c_str(), name);
                    return false;
                }
                facts.files.push_back(file);
            }
            if (!writer.write(frame))
                return false;
            FileFacts& file = facts.files.back();
            // Encoded values come in frame order, so this cursor takes just the current frame's
            // values; status and error frames have none. Each value is logged under the frame's
            // record index within its file, before records is incremented.
            for (; nextValue < encoded.size() && encoded[nextValue].frame == index; ++nextValue) {
                const EncodedValue& v = encoded[nextValue];
                if (!values->write(file.name, static_cast<std::uint32_t>(file.records), frame, *v.row, v.value)) {
                    std::printf("samplecard: cannot write the frame values\n");
                    return false;
                }
            }
            ++file.records;
            file.end = time;
            ++total;
        }
        // Checked only after a whole step, so the total can exceed the limit by up to one step's
        // frames.
        if (recordLimit && total >= recordLimit)
            break;
    }
    return writer.close();
}

QString iso(const QDateTime& date, bool millis = false)
{
    // An invalid date gives an empty string, which is how undated files and unknown cycle dates
    // appear in the manifest.
    return date.isValid() ? date.toString(millis ? "yyyy-MM-ddThh:mm:ss.zzz" : "yyyy-MM-ddThh:mm:ss") : QString();
}

const char* legMarkName(Mark mark)
{
    switch (mark) {
    case Mark::RollStart: return "rollStart";
    case Mark::LiftOff: return "liftOff";
    case Mark::TouchDown: return "touchDown";
    case Mark::RollOutEnd: return "rollOutEnd";
    case Mark::None: break;
    }
    return "";
}

// Reads the first and last files without checking, so the cycle must have written at least one
// file.
QJsonObject cycleJson(const CycleFacts& c, int number)
{
    QJsonObject cycle;
    cycle["number"] = number;
    cycle["name"] = number == 0 ? QString() : QStringLiteral("Cycle %1").arg(number);
    const CyclePlan& plan = *c.plan;
    cycle["powerOn"] = iso(QDateTime(QDate(plan.year, plan.month, plan.day), QTime(plan.hour, plan.minute, plan.second), Qt::UTC));
    cycle["byteOrder"] = plan.bigEndian ? "big" : "little";

    // The date a reader gives the cycle: its first file's own, or for an
    // undated first file its successor's less the first file's running time.
    QDateTime expected;
    // If neither case holds, expected stays invalid and the date is written empty, as for cycle
    // 3's single undated file.
    if (c.files.front().dated)
        expected = c.files.front().headerDate;
    else if (c.files.size() > 1 && c.files[1].dated)
        expected = c.files[1].headerDate.addMSecs(static_cast<qint64>(-c.files.front().end * 1000.0));
    cycle["date"] = iso(expected, true);
    cycle["end"] = c.files.back().end;

    QJsonArray files;
    for (const FileFacts& f : c.files) {
        QJsonObject file;
        file["name"] = QString::fromStdString(f.name);
        file["byteOrder"] = f.bigEndian ? "big" : "little";
        file["dated"] = f.dated;
        file["headerDate"] = iso(f.headerDate);
        file["records"] = static_cast<double>(f.records);
        file["start"] = f.start;
        file["end"] = f.end;
        files.append(file);
    }
    cycle["files"] = files;

    QJsonArray flights;
    QJsonObject flight;
    QJsonObject events;
    // Marks fill one flight object in leg order until RollOutEnd closes it and starts the next, so
    // cycle 1 yields two flights. Each mark's value is its leg's start time.
    for (std::size_t i = 0; i < plan.legs.size(); ++i) {
        const Leg& leg = plan.legs[i];
        const LegTiming& timing = c.timings[i];
        if (leg.mark != Mark::None) {
            flight[legMarkName(leg.mark)] = timing.start;
            if (leg.mark == Mark::RollOutEnd) {
                flights.append(flight);
                flight = QJsonObject();
            }
        }
        if (leg.event != Event::None) {
            QJsonArray window{timing.start, timing.end};
            // There is one key per event kind, so a later window of the same kind replaces an
            // earlier one. Any event other than SensorGlitch is written as laneLinkLost.
            events[leg.event == Event::SensorGlitch ? "sensorGlitch" : "laneLinkLost"] = window;
        }
    }
    cycle["flights"] = flights;
    if (c.coolantHotFirst >= 0.0)
        events["coolantAbove105"] = c.coolantHotFirst;
    events["coolantMax"] = c.coolantMax;
    cycle["events"] = events;
    return cycle;
}

// Removes the record files an earlier run left under this prefix, so a
// shorter plan leaves no stale files behind; nothing else is touched.
bool removeOwnFiles(const std::string& dir, const char* prefix)
{
    QDir d(QString::fromStdString(dir));
    // The pattern is the prefix, five characters and .CAN, the shape writeCycle's names take.
    // Removal stops at the first file that cannot be deleted.
    const QStringList stale = d.entryList({QString::fromLatin1(prefix) + "?????.CAN"}, QDir::Files);
    for (const QString& name : stale)
        if (!d.remove(name))
            return false;
    return true;
}

bool writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    // True only when the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

int writeSampleCard(const std::string& dir, const std::string& manifest, const std::string& valuesPath)
{
    if (!QDir().mkpath(QString::fromStdString(dir))) {
        std::printf("samplecard: cannot create %s\n", dir.c_str());
        return 1;
    }
    if (!removeOwnFiles(dir, "REC"))
        return 1;
    const std::vector<CyclePlan> plans = sampleCycles();
    std::vector<CycleFacts> facts(plans.size());
    SampleValuesWriter values;
    if (!valuesPath.empty() && !values.open(valuesPath)) {
        std::printf("samplecard: cannot write %s\n", valuesPath.c_str());
        return 1;
    }
    // One numbering runs through the whole card, so the cycles' files never share a name.
    int fileNumber = 0;
    for (std::size_t i = 0; i < plans.size(); ++i)
        if (!writeCycle(plans[i], dir, "REC", fileNumber, facts[i], valuesPath.empty() ? nullptr : &values))
            return 1;
    if (!values.close()) {
        std::printf("samplecard: cannot write %s\n", valuesPath.c_str());
        return 1;
    }
    // The unit also leaves a text file on the card; the scan skips it.
    writeText(QString::fromStdString(dir + "/CARDINFO.TXT"), "unit 40731\r\n");

    if (!manifest.empty()) {
        const Place field = airfield();
        QJsonObject root;
        root["card"] = QString::fromStdString(dir);
        root["airfield"] = QJsonObject{{"latitude", field.latitude}, {"longitude", field.longitude},
                                       {"elevation", field.elevation}, {"runwayHeading", runwayHeading()}};
        QJsonArray cycles;
        // Cycle numbers as the card reader gives them: dated files before
        // the first undated one form cycle 0, every undated file opens the next.
        int number = 0;
        // Example: cycle 0's first file is dated, so it keeps number 0; cycles 1 to 3 each begin
        // with an undated file and become 1, 2 and 3.
        for (const CycleFacts& c : facts) {
            if (!c.files.front().dated)
                ++number;
            cycles.append(cycleJson(c, number));
        }
        root["cycles"] = cycles;
        if (!writeText(QString::fromStdString(manifest), QJsonDocument(root).toJson())) {
            std::printf("samplecard: cannot write %s\n", manifest.c_str());
            return 1;
        }
    }
    return 0;
}

// Builds a record file in memory from cycle 1's opening frames. The header is opened at 0 s with
// sequence 1, followed by exactly `records` 28-byte records, so 40 records make 1,248 bytes. With
// a kind other than data, the records take kinds 0, 1 and 2 in turn.
std::vector<unsigned char> smallFile(bool bigEndian, bool dated, int records, std::uint16_t kind = kKindData)
{
    CyclePlan plan = sampleCycles()[1];
    plan.bigEndian = bigEndian;
    Simulator sim(plan);
    FrameEncoder encoder;
    EngineState state{};
    std::vector<Frame> frames;
    // Whole steps are collected until there are at least `records` frames or the plan ends; the
    // resize then drops the last step's surplus.
    for (std::uint64_t step = 0; frames.size() < static_cast<std::size_t>(records) && sim.step(kStep, state); ++step)
        encoder.framesAt(step, state, frames);
    frames.resize(static_cast<std::size_t>(records));
    QDateTime date;
    const ByteOrder order = bigEndian ? ByteOrder::Big : ByteOrder::Little;
    std::vector<unsigned char> bytes = encodeHeader(headerFor(plan, dated, 0.0, 1, date), order);
    int i = 0;
    for (Frame& f : frames) {
        if (kind != kKindData)
            f.kind = static_cast<std::uint16_t>(i++ % 3);
        unsigned char record[28];
        encodeRecord(f, order, record);
        bytes.insert(bytes.end(), record, record + 28);
    }
    return bytes;
}

bool writeBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    // Fails on a short write or a failed close, and the file is closed in both cases.
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

int writeSeeds(const std::string& dir)
{
    const std::string files = dir + "/recordfile", cards = dir + "/cardscan";
    if (!QDir().mkpath(QString::fromStdString(files)) || !QDir().mkpath(QString::fromStdString(cards)))
        return 1;
    const std::vector<unsigned char> little = smallFile(false, false, 40);
    const std::vector<unsigned char> big = smallFile(true, true, 40);
    std::vector<std::pair<std::string, std::vector<unsigned char>>> seeds;
    seeds.push_back({"little-undated", little});
    seeds.push_back({"big-dated", big});
    seeds.push_back({"kinds", smallFile(false, true, 12, 0)});
    // Three cuts of the big-endian dated file: the full header only, a header cut at 100 bytes,
    // and just the first two bytes.
    seeds.push_back({"header-only", std::vector<unsigned char>(big.begin(), big.begin() + 128)});
    seeds.push_back({"short-header", std::vector<unsigned char>(big.begin(), big.begin() + 100)});
    seeds.push_back({"mark-only", std::vector<unsigned char>(big.begin(), big.begin() + 2)});
    // The header, five whole records and 10 bytes of a sixth.
    seeds.push_back({"partial-record", std::vector<unsigned char>(little.begin(), little.begin() + 128 + 5 * 28 + 10)});
    std::vector<unsigned char> foreign = little;  // neither order's mark
    foreign[0] = 0x12;
    foreign[1] = 0x34;
    seeds.push_back({"foreign-mark", foreign});
    std::vector<unsigned char> huge = big;  // count word and stamps at their maximum
    for (std::size_t at : {8u, 9u, 10u, 11u, 20u, 21u, 22u, 23u, 24u, 25u, 26u, 27u})
        huge[at] = 0xFF;
    // The last eight bytes of each of the 40 records are set to FF as well.
    for (std::size_t r = 0; r < 40; ++r)
        for (std::size_t b = 20; b < 28; ++b)
            huge[128 + r * 28 + b] = 0xFF;
    seeds.push_back({"huge-stamps", huge});
    std::vector<unsigned char> badDate = big;  // month 13, hour 25
    badDate[14] = 13;
    badDate[16] = 25;
    seeds.push_back({"bad-date", badDate});
    for (const auto& [name, bytes] : seeds)
        if (!writeBytes(files + "/" + name, bytes))
            return 1;

    // Cards: an undated file before dated ones, skipped names, odd sizes.
    const std::vector<unsigned char> dated = smallFile(false, true, 20);
    const std::vector<unsigned char> undated = smallFile(true, false, 20);
    std::vector<unsigned char> card;
    packFile(card, 0, undated);
    packFile(card, 1, dated);
    packFile(card, 2, dated);
    packFile(card, 8, {'u', 'n', 'i', 't'});
    writeBytes(cards + "/cycle", card);
    card.clear();
    packFile(card, 9, dated);
    packFile(card, 10, undated);
    packFile(card, 3, undated);
    packFile(card, 5, dated);
    packFile(card, 6, dated);
    packFile(card, 7, dated);
    writeBytes(cards + "/names", card);
    card.clear();
    // The first file is cut inside its 128-byte header; the second keeps three whole records and 7
    // bytes of a fourth.
    packFile(card, 0, std::vector<unsigned char>(undated.begin(), undated.begin() + 60));
    packFile(card, 1, std::vector<unsigned char>(dated.begin(), dated.begin() + 128 + 3 * 28 + 7));
    packFile(card, 4, undated);
    writeBytes(cards + "/truncated", card);
    return 0;
}

int writeLargeCard(const std::string& dir, std::uint64_t records)
{
    if (!QDir().mkpath(QString::fromStdString(dir)))
        return 1;
    if (!removeOwnFiles(dir, "LRG"))
        return 1;
    // facts.plan points at this plan after writeCycle.
    static const CyclePlan plan = longCycle();
    CycleFacts facts;
    int fileNumber = 0;
    // Files of a million records, alternately in both byte orders.
    if (!writeCycle(plan, dir, "LRG", fileNumber, facts, nullptr, 1000000, true, records))
        return 1;
    std::uint64_t total = 0;
    for (const FileFacts& f : facts.files)
        total += f.records;
    std::printf("samplecard: %llu records in %zu files in %s\n", static_cast<unsigned long long>(total),
                facts.files.size(), dir.c_str());
    // Fails when the long cycle ends before the requested number of records is reached.
    return total >= records ? 0 : 1;
}

void usage()
{
    std::printf("usage: samplecard --out DIR [--manifest FILE] [--values FILE]\n"
                "       samplecard --seeds DIR\n"
                "       samplecard --large RECORDS --out DIR\n");
}

} // namespace

// A flag takes the next argument as its value; an unknown flag, or one with no value, prints usage
// and exits with 2. --seeds wins over the other modes, then --out is required, and a non-zero
// --large selects the benchmark card. A non-numeric --large reads as 0 and gives the sample card.
int main(int argc, char** argv)
{
    std::string out, manifest, values, seeds;
    std::uint64_t large = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--out" && hasValue)
            out = argv[++i];
        else if (arg == "--manifest" && hasValue)
            manifest = argv[++i];
        else if (arg == "--values" && hasValue)
            values = argv[++i];
        else if (arg == "--seeds" && hasValue)
            seeds = argv[++i];
        else if (arg == "--large" && hasValue)
            large = std::strtoull(argv[++i], nullptr, 10);
        else {
            usage();
            return 2;
        }
    }
    if (!seeds.empty())
        return writeSeeds(seeds);
    if (out.empty()) {
        usage();
        return 2;
    }
    if (large)
        return writeLargeCard(out, large);
    return writeSampleCard(out, manifest, values);
}
