#include "SampleTerrain.h"

#include "FlightPlan.h"
#include "FrameEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace sampleterrain {

namespace {

constexpr double kPi = 3.14159265358979323846;
// As the flight plan turns metres into degrees.
constexpr double kMetresPerDegree = 60.0 * 1852.0;
constexpr double kInterval = kIntervalTenths / 36000.0;  // degrees

double smoothstep(double edge0, double edge1, double x)
{
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// A round hill in runway coordinates (metres).
struct Hill {
    double along, right, height, radius;
};

// East of the runway, where the circuit and the cross-country flight go:
// knolls inside the circuit, hills beyond it, each low where the flights
// pass low; two more west of the ridge and far to the north-east.
const Hill kHills[] = {
    {0.0, 800.0, 200.0, 450.0},        {-1000.0, 1000.0, 160.0, 380.0},   {1200.0, 900.0, 180.0, 400.0},
    {2800.0, 2800.0, 300.0, 600.0},    {-2000.0, 2600.0, 280.0, 550.0},   {3500.0, 4500.0, 480.0, 1100.0},
    {500.0, 4200.0, 420.0, 950.0},     {-2200.0, 5600.0, 450.0, 1000.0},  {6500.0, 1800.0, 380.0, 1200.0},
    {-4500.0, 2500.0, 300.0, 1000.0},  {1500.0, 8000.0, 520.0, 1400.0},   {2000.0, 2600.0, 150.0, 500.0},
    {-9000.0, -2500.0, 350.0, 1800.0}, {12000.0, 5000.0, 600.0, 2500.0},
};

// The ground the field and its taxiways take, in runway coordinates:
// along from the threshold, to the right of the centreline.
constexpr double kFieldAlong[2] = {-300.0, 900.0};
constexpr double kFieldRight[2] = {-100.0, 250.0};

// Relief above the field's elevation at a point given in runway coordinates
// (`along` the runway's heading, `right` of it) and in metres north and east.
double relief(double along, double right, double north, double east)
{
    // Down the valley, the floor falls gently to the north-west.
    double h = -20.0 * std::tanh(along / 5000.0);
    // The ridge west of the valley, easing off beyond it.
    h += 650.0 * smoothstep(400.0, 2600.0, -right) * (0.75 + 0.25 * std::sin(along / 1700.0)) *
         (1.0 - 0.7 * smoothstep(8000.0, 14000.0, -right));
    for (const Hill& hill : kHills) {
        const double d2 = (along - hill.along) * (along - hill.along) + (right - hill.right) * (right - hill.right);
        h += hill.height * std::exp(-d2 / (2.0 * hill.radius * hill.radius));
    }
    // Rolling land beyond the flights.
    const double far = smoothstep(9000.0, 16000.0, std::hypot(along, right));
    h += far * (140.0 * std::sin(north / 6100.0 + 0.7) * std::sin(east / 7900.0 + 1.3) +
                70.0 * std::sin((0.6 * north - 0.8 * east) / 2900.0));
    return h;
}

} // namespace

double height(double latitude, double longitude)
{
    const samplecard::Place field = samplecard::airfield();
    const double north = (latitude - field.latitude) * kMetresPerDegree;
    const double east = (longitude - field.longitude) * kMetresPerDegree * std::cos(field.latitude * kPi / 180.0);
    const double heading = samplecard::runwayHeading() * kPi / 180.0;
    const double along = north * std::cos(heading) + east * std::sin(heading);
    const double right = -north * std::sin(heading) + east * std::cos(heading);
    // Flat over the field, rising into the landscape over a kilometre.
    const double dx = std::max({kFieldAlong[0] - along, 0.0, along - kFieldAlong[1]});
    const double dy = std::max({kFieldRight[0] - right, 0.0, right - kFieldRight[1]});
    const double weight = smoothstep(300.0, 1300.0, std::hypot(dx, dy));
    return field.elevation + weight * relief(along, right, north, east);
}

std::vector<Square> squares()
{
    std::set<Square> found;
    auto add = [&found](double latitude, double longitude) {
        found.insert({static_cast<int>(std::floor(latitude)), static_cast<int>(std::floor(longitude))});
    };
    const samplecard::Place field = samplecard::airfield();
    add(field.latitude, field.longitude);
    const std::vector<samplecard::CyclePlan> plans = samplecard::sampleCycles();
    for (const samplecard::CyclePlan& plan : plans) {
        samplecard::Simulator sim(plan);
        samplecard::EngineState s{};
        while (sim.step(samplecard::kStep, s))
            add(s.latitude, s.longitude);
    }
    return {found.begin(), found.end()};
}

std::string fileName(const Square& square)
{
    char name[32];
    std::snprintf(name, sizeof name, "%c%02d%c%03d.DT1", square.latitude < 0 ? 'S' : 'N', std::abs(square.latitude),
                  square.longitude < 0 ? 'W' : 'E', std::abs(square.longitude));
    return name;
}

int sample(const Square& square, int row, int column)
{
    return static_cast<int>(
        std::lround(height(square.latitude + row * kInterval, square.longitude + column * kInterval)));
}

terraintest::DtedGrid grid(const Square& square)
{
    return terraintest::dtedGrid(square.latitude * 3600, square.longitude * 3600, kSamples, kSamples, kIntervalTenths,
                                 kIntervalTenths,
                                 [&square](int row, int column) { return sample(square, row, column); });
}

int groundAbove(double latitude, double longitude)
{
    const Square square{static_cast<int>(std::floor(latitude)), static_cast<int>(std::floor(longitude))};
    const int row = static_cast<int>(std::floor((latitude - square.latitude) / kInterval));
    const int column = static_cast<int>(std::floor((longitude - square.longitude) / kInterval));
    int highest = sample(square, row, column);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            highest = std::max(highest, sample(square, row + i, column + j));
    return highest;
}

bool flightsClear(std::string& why)
{
    const double elevation = samplecard::airfield().elevation;
    const std::vector<samplecard::CyclePlan> plans = samplecard::sampleCycles();
    for (std::size_t cycle = 0; cycle < plans.size(); ++cycle) {
        samplecard::Simulator sim(plans[cycle]);
        samplecard::EngineState s{};
        while (sim.step(samplecard::kStep, s)) {
            const double above = s.altitude - groundAbove(s.latitude, s.longitude);
            const double wanted = std::min((s.altitude - elevation) / 2.0, kClearance);
            if (above < wanted) {
                char text[200];
                std::snprintf(text, sizeof text, "cycle %zu at %.1f s (%.6f, %.6f): %.1f m above the ground, wanted %.1f",
                              cycle, sim.time(), s.latitude, s.longitude, above, wanted);
                why = text;
                return false;
            }
        }
    }
    return true;
}

} // namespace sampleterrain
