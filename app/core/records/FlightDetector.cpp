// Flight detection over the working data set's ground speed.
#include "FlightDetector.h"

#include "CardContainer.h"
#include "ListWalk.h"
#include "StampLimits.h"

#include "Profile.h"

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace QARN {

FlightDetector::Event FlightDetector::feed(double v)
{
    switch (mState) {
    case State::Ground:
        if (v > kTakeOffSpeed) {
            mCounter = 0;
            mState = State::TakeOffCheck;
        }
        return Event::None;
    case State::TakeOffCheck:
        if (v < kTakeOffSpeed) {
            mCounter = 1;
            mState = State::Ground;
            return Event::None;
        }
        // The counter starts at 0 here, so eleven more values of 50 or above pass the check. A
        // value that is not a number also counts, since it fails the comparison above.
        if (++mCounter > kRecordsToConfirm) {
            // The counter stays at 11: a first value of exactly 40 right
            // after a take-off completes a landing at once.
            mState = State::Airborne;
            return Event::TakeOff;
        }
        return Event::None;
    case State::Airborne:
        if (v < kLandingSpeed) {
            mCounter = 1;
            mState = State::LandingCheck;
            return Event::None;
        }
        [[fallthrough]];  // anything else counts as in the landing check
    // This is entered with counter 1 from the airborne case, so ten more values of 40 or below
    // confirm a landing; one above 40 returns to Airborne.
    case State::LandingCheck:
        if (v > kLandingSpeed) {
            mCounter = 1;
            mState = State::Airborne;
            return Event::None;
        }
        if (++mCounter > kRecordsToConfirm) {
            mState = State::Ground;
            return Event::Landing;
        }
        return Event::None;
    }
    // Reached only for a state outside the four enumerators.
    return Event::None;
}

namespace {

constexpr double kFlightMargin = 30.0;  // s before take-off and after landing

// Take-off is moved back by the margin but never below 0: a detection at 12 s gives 0, one at 100
// s gives 70.
double takeOffTime(double detected)
{
    return std::max(0.0, detected - kFlightMargin);
}

} // namespace

void CardContainer::calcFlights(RecordCycle& cycle)
{
    cycle.flights.clear();
    Profile& profile = Profile::instance();
    const ProfileParameter speed = profile.getParameterFromQarnType(QStringLiteral("GroundSpeed"));
    // Subscripting adds an empty list when nothing was recorded.
    const RecordIdList& list = data.ids[static_cast<std::uint32_t>(speed.canId)];

    FlightDetector detector;
    RecordFlight flight;
    std::vector<RecordFlight> found;
    // The callback returns true to keep walking. The flight object is reused, so each take-off
    // overwrites the fields of the previous flight before that flight's landing is pushed.
    walkRecords(list.entries.cbegin(), list.entries.cend(), [&](const RecordEntry& entry) {
        const double t = entry.time;
        switch (detector.feed(profile.getDouble(entry, speed, true))) {
        case FlightDetector::Event::TakeOff:
            flight.takeOffDetect = t;
            flight.takeOff = takeOffTime(t);
            // The date comes from the detection time, not the widened take-off, counted in whole
            // seconds from the cycle's date.
            flight.date = cycle.date.addSecs(stamps::wholeSeconds(t));
            break;
        case FlightDetector::Event::Landing:
            flight.landingDetect = t;
            // Landing is widened by the margin with no bound, so it may lie past the end of the
            // records.
            flight.landing = t + kFlightMargin;
            calcFlightStatistic(flight);
            found.push_back(flight);
            break;
        case FlightDetector::Event::None:
            break;
        }
        return true;
    });
    // A flight still open when the records end is dropped.
    for (const RecordFlight& f : found)
        std::printf("Flight %f -> %f <%s>\n", f.takeOff, f.landing,
                    f.date.toString(QStringLiteral("hh:mm:ss")).toUtf8().constData());
    // This replaces the cycle's flights even when none were found.
    cycle.flights = found;
}

void CardContainer::startThreadFlight(int /*unused*/)
{
    pthread_t thread;
    // The thread receives this container, which is the process-wide instance.
    if (pthread_create(&thread, nullptr, &CardContainer::threadEntryFlight, this) == 0)
        pthread_detach(thread);  // nobody waits for it
}

void* CardContainer::threadEntryFlight(void* container)
{
    // A trampoline with the signature that pthread_create needs.
    static_cast<CardContainer*>(container)->runThreadFlight();
    return nullptr;
}

void CardContainer::runThreadFlight()
{
    std::printf("Start Flight read thread\n");
    Profile& profile = Profile::instance();
    // Role and list are looked up without adding entries: this pass
    // changes nothing.
    const auto& roles = profile.data().parametersByRole;
    // Unlike calcFlights, a missing role or list ends the pass instead of being added.
    const auto role = roles.find(QStringLiteral("GroundSpeed"));
    if (role == roles.end())
        return;
    const ProfileParameter speed = role->second;
    const auto list = data.ids.find(static_cast<std::uint32_t>(speed.canId));
    if (list == data.ids.end())
        return;
    FlightDetector detector;
    double takeOff = 0.0;
    for (const RecordEntry& entry : list->second.entries) {
        switch (detector.feed(profile.getDouble(entry, speed, true))) {
        case FlightDetector::Event::TakeOff:
            takeOff = takeOffTime(entry.time);
            break;
        case FlightDetector::Event::Landing:
            // Flights are only printed, with the same margins as calcFlights; nothing is stored.
            std::printf("Flight %f -> %f\n", takeOff, entry.time + kFlightMargin);
            break;
        case FlightDetector::Event::None:
            break;
        }
    }
}

} // namespace QARN
