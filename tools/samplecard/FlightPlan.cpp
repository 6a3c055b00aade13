/*
 * Builds the sample card's flight scenarios and turns them into an engine state that advances step
 * by step. Legs are built from waypoints given in runway coordinates, along and to the right of
 * the 330-degree runway. Taxi, flight and shutdown builders chain these legs into CyclePlans. The
 * Simulator constructor walks a plan once to fix each leg's start position, speed, height, track
 * and time window. step then advances one clock by dt, finds the current leg and interpolates
 * position within it, while throttle, rpm, pressures and temperatures carry over between steps
 * through first-order lags. Simulator holds the plan by reference, so the plan must outlive it.
 */
#include "FlightPlan.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace samplecard {

namespace {

constexpr double kPi = 3.14159265358979323846;
// One minute of latitude is one nautical mile of 1852 m, so one degree is 111,120 m; step divides
// its north and east offsets by this to get degrees.
constexpr double kMetresPerDegree = 60.0 * 1852.0;

// Unit vectors along the runway (330 deg) and to its right (060 deg).
struct Axis {
    double n, e;
};
Axis along() { return {std::cos(330.0 * kPi / 180.0), std::sin(330.0 * kPi / 180.0)}; }
Axis right() { return {std::cos(60.0 * kPi / 180.0), std::sin(60.0 * kPi / 180.0)}; }

// A point given in runway coordinates: x along the runway, y to the right.
struct Point {
    double north, east;
};
// Projects runway coordinates onto north and east with the two unit vectors. Example: rw(-120,
// 160), the apron, gives north 0.866 * -120 + 0.5 * 160 = -23.9 m and east -0.5 * -120 + 0.866 *
// 160 = 198.6 m.
Point rw(double x, double y)
{
    const Axis a = along(), r = right();
    return {a.n * x + r.n * y, a.e * x + r.e * y};
}

// heat, event and mark keep their defaults here; marked, withEvent and hot change them on a copy
// of the leg.
Leg at(const char* name, Point p, double speed, double agl, double throttle, double duration, bool engine)
{
    return Leg{name, p.north, p.east, speed, agl, throttle, duration, engine};
}

Leg marked(Leg leg, Mark mark)
{
    leg.mark = mark;
    return leg;
}

Leg withEvent(Leg leg, Event event)
{
    leg.event = event;
    return leg;
}

Leg hot(Leg leg, double heat)
{
    leg.heat = heat;
    return leg;
}

const Point kApron = rw(-120.0, 160.0);
const Point kTaxiway = rw(-120.0, 60.0);
const Point kHolding = rw(-40.0, 40.0);
const Point kThreshold = rw(0.0, 0.0);

// Apron to the runway, run-up at the holding point, line-up.
void taxiOut(std::vector<Leg>& legs, bool runUp)
{
    // Ends at 20 km/h, so the next leg, which ends at rest, still has a non-zero mean speed; a
    // moving leg that starts and ends at zero would make the Simulator constructor throw.
    legs.push_back(at("taxi to taxiway", kTaxiway, 20.0, 0.0, 22.0, 0.0, true));
    legs.push_back(at("taxi to holding point", kHolding, 0.0, 0.0, 15.0, 0.0, true));
    if (runUp) {
        // Run-up and idle check stay at the holding point, so their length is zero and the
        // simulator uses their given 20 s and 10 s.
        legs.push_back(at("run-up", kHolding, 0.0, 0.0, 62.0, 20.0, true));
        legs.push_back(at("idle check", kHolding, 0.0, 0.0, 8.0, 10.0, true));
    } else {
        legs.push_back(at("hold short", kHolding, 0.0, 0.0, 8.0, 10.0, true));
    }
    legs.push_back(at("line up", rw(-15.0, 12.0), 8.0, 0.0, 15.0, 0.0, true));
    legs.push_back(at("line up on centreline", kThreshold, 0.0, 0.0, 10.0, 0.0, true));
    legs.push_back(at("hold on runway", kThreshold, 0.0, 0.0, 10.0, 5.0, true));
}

// Take-off roll, climb-out, the given route, final, landing, roll-out.
void flight(std::vector<Leg>& legs, const std::vector<Leg>& enRoute)
{
    // A mark reports its leg's start time. RollStart is therefore the moment the roll leaves the
    // threshold at rest, and LiftOff is the end of the 320 m roll at 95 km/h.
    legs.push_back(marked(at("take-off roll", rw(320.0, 0.0), 95.0, 0.0, 100.0, 0.0, true), Mark::RollStart));
    legs.push_back(marked(at("initial climb", rw(1800.0, 0.0), 120.0, 140.0, 100.0, 0.0, true), Mark::LiftOff));
    legs.insert(legs.end(), enRoute.begin(), enRoute.end());
    legs.push_back(at("final", rw(-1200.0, 0.0), 110.0, 90.0, 30.0, 0.0, true));
    legs.push_back(at("short final", rw(150.0, 0.0), 92.0, 0.0, 15.0, 0.0, true));
    // TouchDown is the start of roll-out, which is where short final ends, 150 m past the
    // threshold.
    legs.push_back(marked(at("roll-out", rw(480.0, 0.0), 22.0, 0.0, 8.0, 0.0, true), Mark::TouchDown));
    legs.push_back(marked(at("vacate", rw(520.0, 60.0), 15.0, 0.0, 15.0, 0.0, true), Mark::RollOutEnd));
}

// Back to the apron along the parallel taxiway.
void taxiIn(std::vector<Leg>& legs)
{
    legs.push_back(at("taxi to parallel", rw(480.0, 130.0), 25.0, 0.0, 22.0, 0.0, true));
    legs.push_back(at("taxi along parallel", rw(-80.0, 140.0), 25.0, 0.0, 22.0, 0.0, true));
    legs.push_back(at("taxi to apron", kApron, 0.0, 0.0, 10.0, 0.0, true));
}

// Each leg starts where the one before it ended; flight splices this list between the initial
// climb and final.
std::vector<Leg> circuit()
{
    // A wide right-hand circuit east of the field.
    return {
        at("crosswind", rw(2400.0, 1200.0), 140.0, 350.0, 92.0, 0.0, true),
        at("downwind", rw(-1500.0, 1500.0), 175.0, 400.0, 72.0, 0.0, true),
        at("descend downwind", rw(-2600.0, 900.0), 150.0, 250.0, 35.0, 0.0, true),
        at("base", rw(-2300.0, 100.0), 130.0, 180.0, 30.0, 0.0, true),
    };
}

// The two climb legs add 24 deg C to the coolant target: at 95 % throttle the running target is 68
// + 28.5 + 24 = 120.5 deg C, above the 120 deg C level that triggerLevel grades as 2.
std::vector<Leg> crossCountry()
{
    // Out north-east over the hills, back from the south-east.
    return {
        hot(at("climb out", rw(2500.0, 800.0), 135.0, 500.0, 95.0, 0.0, true), 24.0),
        hot(at("climb to cruise", rw(4500.0, 2500.0), 150.0, 900.0, 92.0, 0.0, true), 24.0),
        at("cruise east", rw(4000.0, 5500.0), 190.0, 900.0, 70.0, 0.0, true),
        withEvent(at("cruise south", rw(800.0, 6000.0), 192.0, 900.0, 70.0, 0.0, true), Event::SensorGlitch),
        at("cruise back", rw(-1500.0, 3500.0), 188.0, 850.0, 68.0, 0.0, true),
        at("descent", rw(-3000.0, 1500.0), 165.0, 400.0, 30.0, 0.0, true),
        at("base", rw(-2600.0, 150.0), 130.0, 200.0, 30.0, 0.0, true),
    };
}

// The engine stays off for `wait` seconds. The start leg then runs 8 s, and the simulator's 2 s of
// cranking falls inside it.
void powerOn(std::vector<Leg>& legs, double wait)
{
    legs.push_back(at("power on", kApron, 0.0, 0.0, 0.0, wait, false));
    legs.push_back(at("engine start", kApron, 0.0, 0.0, 8.0, 8.0, true));
}

// After idling, the unit stays powered with the engine stopped for `after` seconds, so the
// recording shows the temperatures starting to fall.
void shutDown(std::vector<Leg>& legs, double idle, double after)
{
    legs.push_back(at("cool down", kApron, 0.0, 0.0, 8.0, idle, true));
    legs.push_back(at("engine off", kApron, 0.0, 0.0, 0.0, after, false));
}

double distance(double n0, double e0, double n1, double e1)
{
    return std::hypot(n1 - n0, e1 - e0);
}

// Moves value toward target by the fraction 1 - exp(-dt / tau) of the gap. With dt 0.1 s and tau
// 0.8 s that is about 11.75 % per step. For a constant target the result is the same whatever the
// step size.
double lowPass(double value, double target, double tau, double dt)
{
    return value + (target - value) * (1.0 - std::exp(-dt / tau));
}

// Standard-atmosphere pressure in hPa at an altitude in metres; the field at 430 m gives about
// 962.7 hPa.
double ambientPressure(double altitude)
{
    return 1013.25 * std::pow(1.0 - 2.25577e-5 * altitude, 5.25588);
}

} // namespace

// 47 deg 49.20 min and 12 deg 58.50 min in decimal degrees, elevation 430 m; all north and east
// offsets are measured from this point.
Place airfield()
{
    return {47.0 + 49.20 / 60.0, 12.0 + 58.50 / 60.0, 430.0};
}

double runwayHeading()
{
    return 330.0;
}

// The cycles come in power-on order; writeSampleCard numbers their files in this order.
std::vector<CyclePlan> sampleCycles()
{
    std::vector<CyclePlan> cycles;

    // Cycle 0: an engine ground run the evening before, with a valid clock.
    CyclePlan run{2024, 5, 16, 18, 40, 12, true, 600.0, Dating::AllDated, 17.0, 17.0, {}};
    // Every leg of this cycle stays on the apron, so each lasts its given duration: 10 + 8 + 50 +
    // 30 + 20 + 15 = 133 s in all.
    powerOn(run.legs, 10.0);
    run.legs.push_back(at("warm-up", kApron, 0.0, 0.0, 10.0, 50.0, true));
    run.legs.push_back(at("run-up", kApron, 0.0, 0.0, 60.0, 30.0, true));
    shutDown(run.legs, 20.0, 15.0);
    cycles.push_back(run);

    // Cycle 1: two flights; the first file has no date (no time fix yet).
    CyclePlan day{2024, 5, 17, 9, 12, 4, false, 600.0, Dating::FirstUndated, 14.0, 14.0, {}};
    powerOn(day.legs, 15.0);
    day.legs.push_back(at("warm-up", kApron, 0.0, 0.0, 10.0, 30.0, true));
    taxiOut(day.legs, true);
    flight(day.legs, circuit());
    taxiIn(day.legs);
    day.legs.push_back(withEvent(at("stop at apron", kApron, 0.0, 0.0, 8.0, 20.0, true), Event::LaneLinkLost));
    taxiOut(day.legs, false);
    flight(day.legs, crossCountry());
    taxiIn(day.legs);
    shutDown(day.legs, 30.0, 15.0);
    cycles.push_back(day);

    // Cycle 2: an afternoon taxi test to the holding point and back, warm
    // engine, no flight; the unit writes short files.
    CyclePlan test{2024, 5, 17, 14, 30, 0, true, 45.0, Dating::FirstUndated, 22.0, 60.0, {}};
    // 45 s files split this cycle over several files, and the 60 deg C start puts coolant and oil
    // near running temperature from the first step.
    powerOn(test.legs, 8.0);
    test.legs.push_back(at("taxi to taxiway", kTaxiway, 20.0, 0.0, 22.0, 0.0, true));
    test.legs.push_back(at("taxi to holding point", kHolding, 0.0, 0.0, 15.0, 0.0, true));
    test.legs.push_back(at("hold short", kHolding, 0.0, 0.0, 8.0, 10.0, true));
    test.legs.push_back(at("taxi back", kTaxiway, 20.0, 0.0, 22.0, 0.0, true));
    test.legs.push_back(at("taxi to apron", kApron, 0.0, 0.0, 10.0, 0.0, true));
    shutDown(test.legs, 10.0, 10.0);
    cycles.push_back(test);

    // Cycle 3: the master switch on for half a minute; too short for a date.
    CyclePlan blip{2024, 5, 17, 16, 5, 30, false, 600.0, Dating::Undated, 20.0, 35.0, {}};
    blip.legs.push_back(at("power on", kApron, 0.0, 0.0, 0.0, 30.0, false));
    cycles.push_back(blip);

    return cycles;
}

CyclePlan longCycle()
{
    // With fileSeconds at 1e9, every frame falls in time part zero; writeLargeCard splits this
    // plan by record count instead.
    CyclePlan plan{2024, 6, 1, 8, 0, 0, false, 1e9, Dating::FirstUndated, 16.0, 16.0, {}};
    powerOn(plan.legs, 10.0);
    for (int i = 0; i < 200; ++i) {
        taxiOut(plan.legs, false);
        flight(plan.legs, i % 2 ? crossCountry() : circuit());
        taxiIn(plan.legs);
    }
    shutDown(plan.legs, 30.0, 10.0);
    return plan;
}

// The cursor starts at the first leg's own end point, so that leg has zero length and lasts its
// given duration. The per-leg start vectors are all filled in leg order, with one entry per leg.
Simulator::Simulator(const CyclePlan& plan)
    : mPlan(plan), mOilT(plan.engineWarm), mCoolT(plan.engineWarm), mEgt(plan.ambient)
{
    double t = 0.0;
    double north = plan.legs.empty() ? 0.0 : plan.legs.front().north;
    double east = plan.legs.empty() ? 0.0 : plan.legs.front().east;
    double speed = 0.0, agl = 0.0, track = runwayHeading();
    for (const Leg& leg : plan.legs) {
        const double length = distance(north, east, leg.north, leg.east);
        double duration = leg.duration;
        // Legs shorter than 1 cm count as stationary: they keep their given duration and the
        // previous track.
        if (length > 0.01) {
            // Speed changes linearly, so the mean in m/s is half the sum. Example: the take-off
            // roll goes from 0 to 95 km/h, a mean of 13.19 m/s, so its 320 m takes 24.3 s.
            const double mean = (speed + leg.speedEnd) / 2.0 / 3.6;
            if (mean <= 0.0)
                throw std::logic_error(std::string("leg moves without speed: ") + leg.name);
            duration = length / mean;
            // Compass track clockwise from north, moved into [0, 360); a leg straight down the
            // runway gives 330.
            track = std::fmod(std::atan2(leg.east - east, leg.north - north) * 180.0 / kPi + 360.0, 360.0);
        }
        mStartNorth.push_back(north);
        mStartEast.push_back(east);
        mStartSpeed.push_back(speed);
        mStartAgl.push_back(agl);
        mTrack.push_back(track);
        mTimings.push_back({t, t + duration});
        t += duration;
        north = leg.north;
        east = leg.east;
        speed = leg.speedEnd;
        agl = leg.aglEnd;
    }
    mTotal = t;
}

bool Simulator::step(double dt, EngineState& s)
{
    // The first call leaves the clock at zero, so the first state returned is the one at t = 0.
    if (mStarted)
        mTime += dt;
    mStarted = true;
    if (mTime > mTotal || mPlan.legs.empty())
        return false;
    // Skips every leg whose window has ended, zero-length ones included, but never past the last
    // leg. The throttle at the moment of the change becomes the new leg's ramp start.
    while (mLeg + 1 < mPlan.legs.size() && mTime >= mTimings[mLeg].end) {
        mThrottleFrom = mThrottle;
        ++mLeg;
    }
    const Leg& leg = mPlan.legs[mLeg];
    const LegTiming& timing = mTimings[mLeg];
    const double span = timing.end - timing.start;
    const double tau = std::clamp(mTime - timing.start, 0.0, span);
    // Fraction of the leg done; it is 1 for a leg of zero duration.
    const double f = span > 0.0 ? tau / span : 1.0;

    const double v0 = mStartSpeed[mLeg] / 3.6, v1 = leg.speedEnd / 3.6;
    const double length = distance(mStartNorth[mLeg], mStartEast[mLeg], leg.north, leg.east);
    double north = mStartNorth[mLeg], east = mStartEast[mLeg];
    if (length > 0.01 && span > 0.0) {
        // Distance under a linearly changing speed. At tau = span it equals (v0 + v1) / 2 * span,
        // which is the leg's length by construction, so the position ends exactly on the waypoint.
        const double travelled = v0 * tau + (v1 - v0) * tau * tau / (2.0 * span);
        north += (leg.north - north) * travelled / length;
        east += (leg.east - east) * travelled / length;
        s.groundSpeed = (v0 + (v1 - v0) * f) * 3.6;
    } else {
        s.groundSpeed = 0.0;
    }
    const Place field = airfield();
    // Example: 1,111.2 m north adds 0.01 deg. East offsets use a degree of longitude shortened by
    // the cosine of the field's latitude.
    s.latitude = field.latitude + north / kMetresPerDegree;
    s.longitude = field.longitude + east / (kMetresPerDegree * std::cos(field.latitude * kPi / 180.0));
    const double agl = mStartAgl[mLeg] + (leg.aglEnd - mStartAgl[mLeg]) * f;
    s.altitude = field.elevation + agl;
    s.track = mTrack[mLeg];

    // Throttle moves linearly over 3 s from its value at the leg change to the leg's setting, then
    // holds.
    mThrottle = mThrottleFrom + (leg.throttle - mThrottleFrom) * std::min(1.0, tau / 3.0);
    s.throttle = leg.engine ? mThrottle : 0.0;
    s.event = leg.event;

    // mEngineOnAt marks the first engine-on step and is reset whenever the engine is off, so every
    // restart cranks again.
    if (leg.engine && mEngineOnAt < 0.0)
        mEngineOnAt = mTime;
    if (!leg.engine)
        mEngineOnAt = -1.0;
    const bool cranking = leg.engine && mTime - mEngineOnAt < 2.0;
    // Cranking aims at 260 rpm for 2 s. After that the target rises with throttle: 8 % gives 1,816
    // rpm and 100 % gives 5,450 rpm.
    const double rpmTarget = !leg.engine ? 0.0 : cranking ? 260.0 : 1500.0 + 39.5 * s.throttle;
    mRpm = lowPass(mRpm, rpmTarget, leg.engine ? 0.8 : 0.5, dt);
    // Running also needs the lagged rpm above 500, so pressures and fuel flow wait for the spin-up
    // after cranking.
    const bool running = leg.engine && !cranking && mRpm > 500.0;
    s.engineSpeed = mRpm;

    const double ambientP = ambientPressure(s.altitude);
    // With the engine stopped the sensor reads ambient. Running, it reads from 30 % of ambient at
    // closed throttle up to 98 % at full throttle.
    s.manifoldPressure = running ? ambientP * (0.3 + 0.68 * s.throttle / 100.0) : ambientP;
    s.fuelFlow = running ? 2.0 + 0.24 * s.throttle : 0.0;
    mOilP = lowPass(mOilP, running ? 1.6 + 0.0005 * mRpm - 0.004 * (mOilT - 50.0) : 0.0, 1.0, dt);
    s.oilPressure = std::max(0.0, mOilP);
    // Fuel pressure builds from 3 s after power-on whether or not the engine runs.
    mFuelP = lowPass(mFuelP, mTime >= 3.0 ? 3.0 : 0.0, 0.5, dt);
    s.fuelPressure = mFuelP;

    // Temperatures chase their running targets with lags of 60, 120 and 4 s, and fall back to
    // ambient more slowly, over 400, 600 and 60 s, once the engine stops.
    mCoolT = lowPass(mCoolT, running ? 68.0 + 0.3 * s.throttle + leg.heat : mPlan.ambient, running ? 60.0 : 400.0, dt);
    mOilT = lowPass(mOilT, running ? 55.0 + 0.45 * s.throttle : mPlan.ambient, running ? 120.0 : 600.0, dt);
    mEgt = lowPass(mEgt, running ? 350.0 + 4.9 * s.throttle : mPlan.ambient, running ? 4.0 : 60.0, dt);
    s.coolantTemp = mCoolT;
    s.oilTemp = mOilT;
    s.exhaustTemp = mEgt;
    return true;
}

} // namespace samplecard
