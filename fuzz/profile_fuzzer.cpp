// Parameter profile reader on arbitrary bytes: variant list, the model for
// every listed variant, then a few synthetic frames decoded through every
// parameter in both unit systems.
#include "FuzzTempDir.h"
#include "Profile.h"
#include "ProfileDecoding.h"
#include "RecordData.h"

#include <QFile>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// The variants tried per input; a file may list any number.
constexpr int kMaxVariants = 4;

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

bool validState(int state)
{
    return state == QARN::StateOk || state == QARN::StateWarning || state == QARN::StateLimit;
}

std::vector<QARN::RecordEntry> syntheticFrames(const std::uint8_t* data, std::size_t size)
{
    std::vector<QARN::RecordEntry> frames(4);
    for (int i = 0; i < 28; ++i) {
        reinterpret_cast<unsigned char*>(&frames[1])[i] = 0xFF;
        reinterpret_cast<unsigned char*>(&frames[2])[i] = static_cast<unsigned char>(i * 37 + 11);
        reinterpret_cast<unsigned char*>(&frames[3])[i] = size ? data[(size / 2 + i) % size] : 0;
    }
    double time = 0.0;
    for (QARN::RecordEntry& e : frames) {
        e.kind = 2;
        e.time = time;
        time += 0.1;
    }
    return frames;
}

void decode(QARN::Profile& profile, const QARN::ProfileParameter& p, QARN::RecordEntry frame, bool metric)
{
    using namespace QARN::decoding;
    frame.canId = static_cast<std::uint32_t>(p.canId);
    int state = QARN::StateOk;
    QColor colour;
    profile.getDouble(frame, p, state, colour, true);
    check(validState(state));
    state = QARN::StateOk;
    profile.getDataString(frame, p, state, colour);
    check(validState(state));
    profile.getDouble(frame, true);
    profile.getInt(frame);

    // With the frame naming the parameter's own type, the integer and the
    // unscaled number read the same bits (no unit conversion in metric).
    frame.data[1] = static_cast<std::uint8_t>(p.dataType);
    const int integer = profile.getInt(frame, p);
    const double raw = profile.getDouble(frame, p, false);
    if (!metric || static_cast<std::uint8_t>(p.dataType) != p.dataType
        || !insideRecord(p.startByte, valueWidth(ruleOf(p.dataType))))
        return;
    switch (ruleOf(p.dataType)) {
    case Rule::BLong:
    case Rule::BShort:
        check(raw == static_cast<double>(static_cast<std::uint32_t>(integer)));
        break;
    case Rule::Short:
    case Rule::UShort:
    case Rule::Char:
    case Rule::UChar:
        check(raw == static_cast<double>(integer));
        break;
    default:
        break;
    }
}

void decodeAll(QARN::Profile& profile, const std::vector<QARN::RecordEntry>& frames, bool metric)
{
    QARN::ProfileInfo& info = profile.data();
    for (const auto& [deviceId, device] : info.devices) {
        for (const auto& [uid, p] : device.parameters) {
            // The lookup maps hold a parameter for every identifier and role.
            check(info.parametersById.count(static_cast<std::uint32_t>(p.canId)) == 1);
            check(p.role.isEmpty() || info.parametersByRole.count(p.role) == 1);
            for (const QARN::RecordEntry& frame : frames)
                decode(profile, p, frame, metric);
        }
    }
    for (const QARN::FaultMatrix& matrix : info.faultMatrices) {
        for (const auto& [bit, p] : matrix.bits) {
            check(p.canId == matrix.id && p.startBit == bit);
            decode(profile, p, frames.front(), metric);
        }
    }
    for (const char* role : {"Latitude", "Longitude", "Altitude", "GroundSpeed"}) {
        const QARN::ProfileParameter p = profile.getParameterFromQarnType(QString::fromLatin1(role));
        for (const QARN::RecordEntry& frame : frames)
            decode(profile, p, frame, metric);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    clearFuzzScratch();
    const QString path = fuzzScratch().filePath("Profile.xml");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();

    // A fresh profile per input: loads keep the unit conversions of earlier
    // ones, which would make inputs depend on each other.
    QARN::Profile profile;
    const bool listed = profile.loadProfile(path);
    QStringList variants{QString(), QStringLiteral("V2")};
    for (const QARN::ProfileVariant& v : profile.variants()) {
        if (variants.size() >= kMaxVariants + 2)
            break;
        variants.append(v.id);
    }
    const std::vector<QARN::RecordEntry> frames = syntheticFrames(data, size);
    for (const QString& variant : variants) {
        const bool loaded = profile.loadProfile(path, variant);
        // Both reads see the same root: one cannot refuse what the other takes.
        check(loaded == listed);
        if (!loaded)
            continue;
        profile.resetCoordinates();
        profile.setCurrentUnit(QARN::UnitMetric);
        decodeAll(profile, frames, true);
        profile.setCurrentUnit(QARN::UnitImperial);
        decodeAll(profile, frames, false);
    }
    return 0;
}
