// Statistics of one detected flight: take-off roll and distances, altitude
// range and rates, top ground speed, fuel used per lane.
#include "CardContainer.h"
#include "IndexBuilder.h"
#include "ListWalk.h"

#include "Profile.h"

#include <cmath>
#include <functional>

namespace QARN {

namespace {

constexpr double kRollThrottle = 90.0;     // % that starts the take-off roll
constexpr double kReferenceSpeed = 80.0;   // where the reference altitude is taken
constexpr double kLiftOffHeight = 1.0;     // above the reference altitude
constexpr double kObstacleHeight = 15.0;
constexpr double kNoAltitude = 0.1;        // lower altitudes are not recorded ones

struct Position {
    double latitude = 0.0;
    double longitude = 0.0;
};

} // namespace

void CardContainer::calcFlightStatistic(RecordFlight& flight)
{
    Profile& profile = Profile::instance();
    const ProfileParameter latitude = profile.getParameterFromQarnType(QStringLiteral("Latitude"));
    const ProfileParameter longitude = profile.getParameterFromQarnType(QStringLiteral("Longitude"));
    const ProfileParameter altitude = profile.getParameterFromQarnType(QStringLiteral("Altitude"));
    const ProfileParameter throttle = profile.getParameterFromQarnType(QStringLiteral("ThrottleA"));
    const ProfileParameter fuelA = profile.getParameterFromQarnType(QStringLiteral("FuelA"));
    const ProfileParameter fuelB = profile.getParameterFromQarnType(QStringLiteral("FuelB"));
    const ProfileParameter speed = profile.getParameterFromQarnType(QStringLiteral("GroundSpeed"));

    // Calls fn(time, value) for the parameter's records inside the flight,
    // in file order; fn returns false to stop.
    auto visit = [&](const ProfileParameter& parameter, const std::function<bool(double, double)>& fn) {
        const RecordIdList& list = data.ids[static_cast<std::uint32_t>(parameter.canId)];
        const auto from = list.entries.cbegin() + static_cast<std::ptrdiff_t>(indexStart(list, flight.takeOff));
        walkRecords(from, list.entries.cend(), [&](const RecordEntry& entry) {
            if (entry.time > flight.landing && list.ordered)
                return false;  // nothing later lies inside
            if (entry.time < flight.takeOff || entry.time > flight.landing)
                return true;
            return fn(entry.time, profile.getDouble(entry, parameter, true));
        });
    };
    auto positionAt = [&](double t) {
        Position p;
        p.latitude = getValue(latitude, t);
        p.longitude = getValue(longitude, t);
        return p;
    };

    // The coordinate filter holds the last position decoded, by the path
    // at the end of the cycle: a flight that started more than its jump
    // limit away from there would get that held position for all three
    // points. Three single lookups are no track to filter.
    profile.resetCoordinates();

    Position rollStart;
    visit(throttle, [&](double t, double v) {
        if (!(v > kRollThrottle))
            return true;
        rollStart = positionAt(t);
        return false;
    });

    // Each interval is weighted with the flow of the record that ends it;
    // hours, so litres per hour give litres.
    auto fuelUsed = [&](const ProfileParameter& parameter) {
        double sum = 0.0;
        double previous = 0.0;
        bool first = true;
        visit(parameter, [&](double t, double v) {
            if (!first)
                sum += v * ((t - previous) / 3600.0);
            first = false;
            previous = t;
            return true;
        });
        return sum;
    };
    flight.fuelLaneA = fuelUsed(fuelA);
    flight.fuelLaneB = fuelUsed(fuelB);
    flight.fuelTotal = flight.fuelLaneA + flight.fuelLaneB;

    double referenceTime = 0.0;
    double referenceAltitude = 0.0;
    bool referenceFound = false;
    flight.groundSpeedMax = 0.0;
    visit(speed, [&](double t, double v) {
        if (v > flight.groundSpeedMax)
            flight.groundSpeedMax = v;
        if (!referenceFound && v > kReferenceSpeed) {
            referenceFound = true;
            referenceTime = t;
            referenceAltitude = getValue(altitude, t);
        }
        return true;
    });

    Position liftOff;
    Position obstacle;
    bool liftOffFound = false;
    bool obstacleFound = false;
    bool firstAltitude = false;
    double highestAt = 0.0;
    flight.altitudeMin = 0.0;
    flight.altitudeMax = 0.0;
    visit(altitude, [&](double t, double a) {
        if (a < kNoAltitude)
            return true;
        const double above = a - referenceAltitude;
        if (above > kLiftOffHeight && t > referenceTime && !liftOffFound) {
            liftOff = positionAt(t);
            liftOffFound = true;
        }
        if (above > kObstacleHeight && t > referenceTime && !obstacleFound) {
            obstacle = positionAt(t);
            obstacleFound = true;
        }
        if (!firstAltitude) {
            firstAltitude = true;
            flight.altitudeMin = a;
            flight.altitudeMax = a;
            highestAt = t;
        } else {
            if (a <= flight.altitudeMin)
                flight.altitudeMin = a;
            if (a > flight.altitudeMax) {
                flight.altitudeMax = a;
                highestAt = t;  // the earliest time of the highest altitude
            }
        }
        return true;
    });

    // No guard against a climb of 0: the rates become infinite or NaN.
    flight.climbTotal = flight.altitudeMax - flight.altitudeMin;
    flight.climbRate = flight.climbTotal / (highestAt - flight.takeOffDetect);
    flight.descendRate = flight.climbTotal / (flight.landingDetect - highestAt);
    flight.timePer100m = (flight.landingDetect - flight.takeOffDetect) / flight.climbTotal * 100.0;
    flight.fuelPer100m = flight.fuelTotal / flight.climbTotal * 100.0;
    flight.takeOffDistance = calcDistance(rollStart.latitude, rollStart.longitude, liftOff.latitude, liftOff.longitude);
    flight.takeOffDistance15m
        = calcDistance(rollStart.latitude, rollStart.longitude, obstacle.latitude, obstacle.longitude);
    flight.valid = true;
}

double CardContainer::calcDistance(double latitude1, double longitude1, double latitude2, double longitude2)
{
    constexpr double kRadians = 0.017453292519943295;
    constexpr double kDegrees = 57.29577951308232;
    constexpr double kMetresPerArcMinute = 1852.0;
    const double lat1 = latitude1 * kRadians;
    const double lat2 = latitude2 * kRadians;
    const double dlon = longitude2 * kRadians - longitude1 * kRadians;
    // Not clamped: rounding can lift the sum above 1 for equal points (NaN).
    const double angle = std::acos(std::cos(lat1) * std::cos(lat2) * std::cos(dlon) + std::sin(lat1) * std::sin(lat2));
    return angle * kDegrees * 60.0 * kMetresPerArcMinute;
}

} // namespace QARN
