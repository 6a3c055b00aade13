#pragma once
// The sample card's story: power cycles made of legs between waypoints
// around one airfield, and the engine state that a simple model derives
// from them ten times a second.

#include <string>
#include <vector>

namespace samplecard {

enum class Event { None, SensorGlitch, LaneLinkLost };
// Moments the manifest reports; a mark names the start of its leg.
enum class Mark { None, RollStart, LiftOff, TouchDown, RollOutEnd };

struct Leg {
    const char* name;
    double north, east;  // end waypoint, m from the runway threshold
    double speedEnd;     // km/h at the end of the leg (linear over the leg)
    double aglEnd;       // m above the field at the end (linear over the leg)
    double throttle;     // % held on the leg, reached within 3 s
    double duration;     // s, for legs that stay in place; moving legs take what their speeds need
    bool engine;         // engine running
    double heat = 0.0;   // extra deg C on the coolant's target (a hot climb)
    Event event = Event::None;
    Mark mark = Mark::None;
};

enum class Dating { AllDated, FirstUndated, Undated };

struct CyclePlan {
    int year, month, day, hour, minute, second;  // power-on, local time
    bool bigEndian;
    double fileSeconds;   // a new file every this many seconds
    Dating dating;
    double ambient;       // deg C
    double engineWarm;    // deg C of coolant and oil at power-on
    std::vector<Leg> legs;
};

struct Place {
    double latitude, longitude;  // degrees
    double elevation;            // m
};

// The airfield: runway threshold, runway heading 330 deg.
Place airfield();
double runwayHeading();

// The sample card: four power cycles (the second with two flights).
std::vector<CyclePlan> sampleCycles();
// One long power cycle of repeated local flights, for the benchmark card.
CyclePlan longCycle();

struct EngineState {
    double latitude, longitude;  // degrees
    double altitude;             // m
    double groundSpeed;          // km/h
    double track;                // deg
    double throttle;             // %
    double engineSpeed;          // rpm
    double fuelFlow;             // l/h, both banks
    double manifoldPressure;     // hPa
    double oilPressure;          // bar
    double fuelPressure;         // bar
    double oilTemp, coolantTemp, exhaustTemp;  // deg C
    Event event;
};

struct LegTiming {
    double start, end;
};

// Steps a cycle's legs at a fixed interval.
class Simulator {
public:
    explicit Simulator(const CyclePlan& plan);

    double duration() const { return mTotal; }
    const std::vector<LegTiming>& timings() const { return mTimings; }
    // State at the next step (t = 0, dt, 2 dt, ...); false past the end.
    bool step(double dt, EngineState& state);
    double time() const { return mTime; }

private:
    const CyclePlan& mPlan;
    std::vector<LegTiming> mTimings;
    std::vector<double> mStartNorth, mStartEast, mStartSpeed, mStartAgl, mTrack;
    double mTotal = 0.0;
    double mTime = 0.0;
    bool mStarted = false;
    std::size_t mLeg = 0;
    double mThrottleFrom = 0.0, mThrottle = 0.0;
    double mEngineOnAt = -1.0;
    double mRpm = 0.0, mOilP = 0.0, mFuelP = 0.0, mOilT, mCoolT, mEgt;
};

} // namespace samplecard
