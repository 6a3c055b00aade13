/*
 * Produces the CAN data frames due at one 0.1 s step from an engine state. The constructor groups
 * the parameter table's rows by CAN identifier into frame specs, each with a period and a phase in
 * steps. framesAt emits every spec due at a step and asks laneValue for each row's engineering
 * value, with lane offsets and seeded noise. encodeValue then packs that value into the frame's
 * bytes. The noise state advances on every draw, so the same seed and the same calls give the same
 * frames.
 */
#include "FrameEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace samplecard {

namespace {

// ddmm.mmmm from degrees, the sign carried by both parts.
double degreesMinutes(double degrees)
{
    // Example: 47.82 gives 47 * 100 + 0.82 * 60 = 4749.2, and -12.5 gives -1200 - 30 = -1230.
    const double whole = std::trunc(degrees);
    return whole * 100.0 + (degrees - whole) * 60.0;
}

// Writes the low `bytes` bytes of v, most significant first, whatever the host's byte order.
void putBig(std::uint8_t* at, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<std::uint8_t>(v >> (8 * (bytes - 1 - i)));
}

} // namespace

// Works on whole seconds of the step time: the fault shows in seconds 0 to 5 of every 20. It shows
// at 125.3 s (125 % 20 = 5) but not at 126.0 s.
bool glitchActive(const EngineState& s, double time)
{
    return s.event == Event::SensorGlitch && static_cast<long>(time) % 20 < 6;
}

// The OR with 1 keeps the xorshift state non-zero; a zero state would only ever yield zero.
FrameEncoder::FrameEncoder(std::uint64_t seed) : mRandom(seed | 1u)
{
    // Maps each CAN id to its spec's index, so rows sharing an id land in one frame in table
    // order. The spec's node, type code and lane come from the id's first row.
    std::map<std::uint32_t, std::size_t> byId;
    for (const SampleParameter& row : kSampleParameters) {
        auto it = byId.find(row.canId);
        if (it == byId.end()) {
            // Period in steps: 10 Hz gives 1, 2 Hz gives 5 and 1 Hz gives 10. Faster rates are
            // held to once per step.
            FrameSpec spec{row.canId, row.nodeId, row.dataTypeCode, row.lane,
                           std::max(1, static_cast<int>(std::lround(1.0 / (row.rateHz * kStep)))), 0, {}};
            // Staggers the ids: the n-th spec fires where index % period equals n % period. For
            // example, the 14th spec (n = 13) with period 10 fires at steps 3, 13, 23 and so on.
            spec.phase = static_cast<int>(mSpecs.size()) % spec.period;
            it = byId.emplace(row.canId, mSpecs.size()).first;
            mSpecs.push_back(spec);
        }
        mSpecs[it->second].rows.push_back(&row);
    }
}

double FrameEncoder::noise(double amplitude)
{
    // xorshift64: repeatable cards from one seed.
    mRandom ^= mRandom << 13;
    mRandom ^= mRandom >> 7;
    mRandom ^= mRandom << 17;
    // The top 53 bits of the state, divided by 2^53, never round up to 1.
    const double unit = static_cast<double>(mRandom >> 11) / 9007199254740992.0;  // [0, 1)
    return (unit * 2.0 - 1.0) * amplitude;
}

double FrameEncoder::laneValue(const SampleParameter& row, const EngineState& s, double time)
{
    // Lane B adds fixed offsets to several quantities, so the two lanes differ by a set amount
    // besides the noise.
    const bool b = row.lane == 'B';
    switch (row.quantity) {
    case Quantity::Latitude:
        return degreesMinutes(s.latitude + noise(2e-6));
    case Quantity::Longitude:
        return degreesMinutes(s.longitude + noise(3e-6));
    case Quantity::Altitude:
        return s.altitude + noise(0.6);
    case Quantity::GroundSpeed:
        // Noise is smaller at rest, and the clamp keeps a stopped aircraft from reporting a
        // negative speed.
        return std::max(0.0, s.groundSpeed + noise(s.groundSpeed > 0.0 ? 0.4 : 0.1));
    case Quantity::Track:
        return std::fmod(s.track + noise(0.4) + 360.0, 360.0);
    case Quantity::Throttle:
        return std::clamp(s.throttle + (b ? 0.5 : 0.0), 0.0, 100.0);
    case Quantity::FuelFlow:
        // Splits the total flow 49/51 between lanes A and B; a flow of zero stays exactly zero,
        // with no noise.
        return s.fuelFlow > 0.0 ? std::max(0.0, s.fuelFlow * (b ? 0.51 : 0.49) + noise(0.05)) : 0.0;
    case Quantity::EngineSpeed:
        return s.engineSpeed > 1.0 ? std::max(0.0, s.engineSpeed + (b ? 3.0 : 0.0) + noise(8.0)) : 0.0;
    case Quantity::CoolantTemp:
        return s.coolantTemp + (b ? 0.4 : 0.0) + noise(0.15);
    case Quantity::OilTemp:
        return s.oilTemp + (b ? -0.3 : 0.0) + noise(0.15);
    case Quantity::ExhaustTemp:
        return s.exhaustTemp + (b ? 6.0 : 0.0) + noise(1.5);
    case Quantity::OilPressure:
        return std::max(0.0, s.oilPressure + (b ? 0.03 : 0.0) + noise(0.01));
    case Quantity::FuelPressure:
        return std::max(0.0, s.fuelPressure + noise(0.01));
    case Quantity::ManifoldPressure:
        // Only lane A's manifold sensor drops out.
        if (!b && glitchActive(s, time))
            return 0.0;  // the sensor drops out while its fault is set
        return s.manifoldPressure + noise(1.0);
    case Quantity::LampField:
    case Quantity::FaultBit:
        // Lamp and fault rows carry the trigger level as their value.
        return triggerLevel(row, s, time);
    }
    return 0.0;
}

int FrameEncoder::triggerLevel(const SampleParameter& row, const EngineState& s, double time)
{
    switch (row.trigger) {
    case Trigger::None:
        return 0;
    case Trigger::EngineStopped:
        return s.engineSpeed < 500.0 ? 1 : 0;
    case Trigger::OilPressureLow:
        return s.oilPressure < 1.0 ? 2 : 0;
    case Trigger::CoolantHot:
        // Graded: above 105 deg C gives 1, above 120 deg C gives 2.
        return s.coolantTemp > 120.0 ? 2 : s.coolantTemp > 105.0 ? 1 : 0;
    case Trigger::FuelPressureLow:
        return s.fuelPressure < 0.25 ? 1 : 0;
    case Trigger::SensorGlitch:
        return glitchActive(s, time) ? 1 : 0;
    case Trigger::LaneLinkLost:
        return s.event == Event::LaneLinkLost ? 1 : 0;
    }
    return 0;
}

void FrameEncoder::encodeValue(const SampleParameter& row, double value, std::uint8_t data[8])
{
    // Example: 85.0 with offset -40 and factor 0.5 gives a raw value of 250.
    const double raw = (value - row.offset) / row.factor;
    const std::string type = row.dataType;
    if (type == "FLOAT") {
        const float f = static_cast<float>(raw);
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        putBig(data + row.startByte, bits, 4);
    } else if (type == "SHORT") {
        // Clamps to the int16 range, then stores the two's-complement bits, so -1 is written as FF
        // FF.
        const long v = std::clamp(std::lround(raw), -32768L, 32767L);
        putBig(data + row.startByte, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)), 2);
    } else if (type == "USHORT") {
        putBig(data + row.startByte, static_cast<std::uint32_t>(std::clamp(std::lround(raw), 0L, 65535L)), 2);
    } else if (type == "UCHAR") {
        data[row.startByte] = static_cast<std::uint8_t>(std::clamp(std::lround(raw), 0L, 255L));
    } else if (type == "BSHORT" || type == "BLONG") {
        const int bytes = type == "BSHORT" ? 2 : 4;
        std::uint32_t word = 0;
        for (int i = 0; i < bytes; ++i)
            word = (word << 8) | data[row.startByte + i];
        const int width = row.endBit - row.startBit + 1;
        // A width of 32 takes the full mask directly, since shifting 1u by 32 is undefined.
        const std::uint32_t mask = width >= 32 ? 0xFFFFFFFFu : ((1u << width) - 1u);
        // The field takes the engineering value itself, not raw; for example, level 2 in a field
        // starting at bit 4 adds 0x20.
        word |= (static_cast<std::uint32_t>(value) & mask) << row.startBit;
        putBig(data + row.startByte, word, bytes);
    }
}

void FrameEncoder::framesAt(std::uint64_t index, const EngineState& state, std::vector<Frame>& out,
                            std::vector<EncodedValue>* values)
{
    // Every row reads its value at the step's time, not at the frame's later tick time.
    const double stepTime = static_cast<double>(index) * kStep;
    int slot = 0;
    for (FrameSpec& spec : mSpecs) {
        if (static_cast<int>(index % static_cast<std::uint64_t>(spec.period)) != spec.phase)
            continue;
        Frame frame;
        // 1.5 ms apart with a little jitter: the order within a step holds.
        const double time = stepTime + 0.002 + slot * 0.0015 + noise(0.0003);
        ++slot;
        // Example: the third due frame at step 10 lies at 1.005 s, which is 32,160,000 ticks; the
        // jitter moves it by at most 9,600 ticks.
        frame.ticks = static_cast<std::uint64_t>(std::llround(time * kTicksPerSecond));
        frame.canId = spec.canId;
        frame.channel = spec.lane == 'B' ? 1 : 0;
        frame.kind = kKindData;
        frame.data[0] = spec.node;
        frame.data[1] = spec.typeCode;
        frame.data[2] = 0;
        // The counter is per identifier and wraps from 255 to 0.
        frame.data[3] = spec.counter++;
        for (const SampleParameter* row : spec.rows) {
            const double value = laneValue(*row, state, stepTime);
            encodeValue(*row, value, frame.data);
            // The index the frame will have in out, which may already hold frames from earlier
            // calls.
            if (values)
                values->push_back({out.size(), row, value});
        }
        out.push_back(frame);
    }
}

} // namespace samplecard
