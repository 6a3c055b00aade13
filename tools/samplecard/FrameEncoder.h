#pragma once
// Turns the engine state into the CAN frames of the parameter table, each
// identifier at its own rate, staggered through every 0.1 s step.

#include "CardWriter.h"
#include "FlightPlan.h"
#include "SampleParameters.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace samplecard {

constexpr double kStep = 0.1;  // s: the fastest rate is 10 Hz

// The engineering value one parameter row put into a frame, before encoding.
struct EncodedValue {
    std::size_t frame;           // index into the frame list framesAt filled
    const SampleParameter* row;
    double value;
};

class FrameEncoder {
public:
    explicit FrameEncoder(std::uint64_t seed = 0x5EEDu);

    // Frames due at step `index` (time index * kStep), in time order. With
    // `values`, also what every row of those frames encoded.
    void framesAt(std::uint64_t index, const EngineState& state, std::vector<Frame>& out,
                  std::vector<EncodedValue>* values = nullptr);

private:
    struct FrameSpec {
        std::uint32_t canId;
        std::uint8_t node;
        std::uint8_t typeCode;
        char lane;
        int period;   // in steps
        int phase;    // step within the period
        std::vector<const SampleParameter*> rows;
        std::uint8_t counter = 0;  // message code
    };

    double noise(double amplitude);
    double laneValue(const SampleParameter& row, const EngineState& s, double time);
    int triggerLevel(const SampleParameter& row, const EngineState& s, double time);
    void encodeValue(const SampleParameter& row, double value, std::uint8_t data[8]);

    std::vector<FrameSpec> mSpecs;
    std::uint64_t mRandom;
};

// Whether the intermittent sensor fault shows at this time of its window.
bool glitchActive(const EngineState& s, double time);

} // namespace samplecard
