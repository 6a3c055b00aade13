#pragma once
// Take-off and landing in a stream of ground speeds: a hysteresis on two
// thresholds (above 50 to start a take-off, below 40 to start a landing)
// with a count of consecutive records. A take-off takes 12 records (one
// above 50, eleven more at 50 or above), a landing 11 (one below 40, ten
// more at 40 or below). The values are compared as given, in whichever unit
// system they were converted to.

#include <cstdint>

namespace QARN {

class FlightDetector {
public:
    enum class State { Ground, TakeOffCheck, Airborne, LandingCheck };
    enum class Event { None, TakeOff, Landing };

    static constexpr double kTakeOffSpeed = 50.0;
    static constexpr double kLandingSpeed = 40.0;
    static constexpr std::int32_t kRecordsToConfirm = 10;

    // Feeds the next record's value; tells when it completes a take-off or
    // a landing. A value that is not a number compares false throughout.
    Event feed(double groundSpeed);

    State state() const { return mState; }
    std::int32_t counter() const { return mCounter; }

private:
    State mState = State::Ground;
    std::int32_t mCounter = 0;
};

} // namespace QARN
