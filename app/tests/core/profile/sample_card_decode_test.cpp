/*
 * Tests decode every frame of the generated sample card through the sample profile and compare the
 * results with the generator's manifest. The fixture supplies the manifest as root, the profile,
 * load() for one cycle's recorded data, cycle(), and parameter() for a row's profile entry. The
 * tests check that frame ids and data types match the profile and that decoded values are
 * plausible and render as text. They also check that positions pass the jump filter unchanged, and
 * that flights, coolant readings and fault windows fall where the manifest places them in time.
 */
#include "FrameEncoder.h"
#include "SampleCardFixture.h"

#include <cmath>
#include <functional>

using namespace QARN;
using namespace samplecard;
using samplecardtest::row;

// Every frame of the generated sample card, decoded through the shipped
// sample profile, against what the generator reports in its manifest.
namespace {

class SampleCard : public samplecardtest::SampleCardFixture {
protected:
    // Calls fn(time, value) for every frame of a row, decoded with scaling.
    void decode(RecordData& data, const SampleParameter& r, const std::function<void(double, double)>& fn)
    {
        const ProfileParameter& p = parameter(r);
        for (const RecordEntry& e : data.ids[r.canId].entries)
            fn(e.time, profile.getDouble(e, p, true));
    }
};

// Inclusive plausibility bounds for one Quantity.
struct Range { Quantity quantity; double low; double high; };

} // namespace

TEST_F(SampleCard, EveryFrameHasItsParameterAndType)
{
    const QJsonArray cycles = root["cycles"].toArray();
    ASSERT_FALSE(cycles.isEmpty());
    std::size_t frames = 0;
    for (const QJsonValue c : cycles) {
        RecordData data = load(c.toObject());
        for (auto& list : data.ids) {
            for (const RecordEntry& e : list.second.entries) {
                // Only entries of kind 2 are counted and checked; all other entries are skipped.
                if (e.kind != 2)
                    continue;
                ++frames;
                auto p = profile.data().parametersById.find(e.canId);
                ASSERT_NE(p, profile.data().parametersById.end()) << "frame id " << e.canId << " not in the profile";
                // The second data byte of the frame must equal the data type the profile declares
                // for that id.
                ASSERT_EQ(e.data[1], p->second.dataType) << "frame id " << e.canId;
            }
        }
    }
    // The count must exceed 100000 frames over all cycles, so a loader that returns almost nothing
    // cannot pass the checks above vacuously.
    EXPECT_GT(frames, 100000u);

    // And every parameter's identifier is on the card (the flight cycle).
    RecordData data = load(cycle(1));
    for (const SampleParameter& r : kSampleParameters)
        EXPECT_FALSE(data.ids[r.canId].entries.empty()) << r.name;
}

TEST_F(SampleCard, EveryValueIsPlausibleAndEveryTextRenders)
{
    const QJsonObject field = root["airfield"].toObject();
    const double lat0 = field["latitude"].toDouble();
    const double lon0 = field["longitude"].toDouble();
    const double elevation = field["elevation"].toDouble();
    // The position and altitude bounds are centred on the airfield: ±0.3 in latitude, ±0.4 in
    // longitude, and from 20 below to 3000 above the field elevation.
    const Range ranges[] = {
        {Quantity::Latitude, lat0 - 0.3, lat0 + 0.3},
        {Quantity::Longitude, lon0 - 0.4, lon0 + 0.4},
        {Quantity::Altitude, elevation - 20.0, elevation + 3000.0},
        {Quantity::GroundSpeed, 0.0, 400.0},
        {Quantity::Track, 0.0, 360.0},
        {Quantity::Throttle, 0.0, 100.0},
        {Quantity::FuelFlow, 0.0, 100.0},
        {Quantity::EngineSpeed, 0.0, 6500.0},
        {Quantity::CoolantTemp, -40.0, 140.0},
        {Quantity::OilTemp, -40.0, 150.0},
        {Quantity::ExhaustTemp, -40.0, 1000.0},
        {Quantity::OilPressure, 0.0, 10.0},
        {Quantity::FuelPressure, 0.0, 10.0},
        {Quantity::ManifoldPressure, 0.0, 1100.0},
        {Quantity::LampField, 0.0, 2.0},
        {Quantity::FaultBit, 0.0, 1.0},
    };
    for (const QJsonValue c : root["cycles"].toArray()) {
        RecordData data = load(c.toObject());
        for (const SampleParameter& r : kSampleParameters) {
            const Range* range = nullptr;
            // If several ranges matched a quantity, the last one would win; the assertion below
            // requires that at least one matches.
            for (const Range& candidate : ranges)
                if (candidate.quantity == r.quantity)
                    range = &candidate;
            ASSERT_NE(range, nullptr) << r.name;
            const ProfileParameter& p = parameter(r);
            for (const RecordEntry& e : data.ids[r.canId].entries) {
                const double v = profile.getDouble(e, p, true);
                ASSERT_TRUE(v >= range->low && v <= range->high) << r.name << " = " << v << " at " << e.time;
                if (r.quantity == Quantity::LampField || r.quantity == Quantity::FaultBit) {
                    // Lamp fields and fault bits must decode to whole numbers, not scaled
                    // fractions.
                    ASSERT_EQ(v, std::floor(v)) << r.name;
                }
                int state = -1;
                QColor colour;
                const QString text = profile.getDataString(e, p, state, colour);
                ASSERT_FALSE(text.contains(QStringLiteral("not implemented"))) << r.name;
                // For a row with a non-empty enumName, the rendered text must not contain
                // "Invalid".
                if (*r.enumName) {
                    ASSERT_FALSE(text.contains(QStringLiteral("Invalid"))) << r.name << ": " << text.toStdString();
                }
                // Every decoded value must come with a valid colour from getDataString.
                ASSERT_TRUE(colour.isValid()) << r.name;
            }
        }
    }
}

TEST_F(SampleCard, PositionsNeedNoJumpFilter)
{
    // The jump filter must never hold a sample position: every decoded
    // coordinate equals the plain degrees of its frame.
    RecordData data = load(cycle(1));
    for (const char* name : {"Latitude", "Longitude"}) {
        const ProfileParameter& p = parameter(row(name));
        // The copy with its role cleared is decoded without the jump filter, giving the raw
        // degrees-and-minutes value.
        ProfileParameter unfiltered = p;
        unfiltered.role.clear();
        ASSERT_GT(data.ids[row(name).canId].entries.size(), 1000u);
        for (const RecordEntry& e : data.ids[row(name).canId].entries) {
            const double minutes = profile.getDouble(e, unfiltered, true);
            ASSERT_GT(std::fabs(minutes), 1000.0) << "degrees and minutes, never 0";
            // The filtered value must equal calcCoordinate of that frame's own raw value, which
            // shows that the filter never substituted an earlier position.
            ASSERT_DOUBLE_EQ(profile.getDouble(e, p, true), profile.calcCoordinate(minutes)) << name << " at " << e.time;
        }
    }
}

TEST_F(SampleCard, FlightsAsTheManifestTellsThem)
{
    const QJsonObject c = cycle(1);
    RecordData data = load(c);
    const double elevation = root["airfield"].toObject()["elevation"].toDouble();
    const QJsonArray flights = c["flights"].toArray();
    // The flight cycle holds exactly two flights; the first one's rollStart marks the end of the
    // standing phase.
    ASSERT_EQ(flights.size(), 2);
    const double firstRoll = flights.at(0).toObject()["rollStart"].toDouble();

    for (const QJsonValue fv : flights) {
        const QJsonObject f = fv.toObject();
        const double liftOff = f["liftOff"].toDouble();
        const double touchDown = f["touchDown"].toDouble();
        int airborne = 0;
        decode(data, row("Ground Speed"), [&](double t, double v) {
            // A 5 s margin after lift-off and before touchdown keeps the low speeds near those
            // events out of the check for 60 or more.
            if (t > liftOff + 5.0 && t < touchDown - 5.0) {
                EXPECT_GT(v, 60.0) << "airborne at " << t;
                ++airborne;
            }
        });
        EXPECT_GT(airborne, 100);
        double highest = 0.0;
        decode(data, row("Altitude"), [&](double t, double v) {
            if (t > liftOff && t < touchDown)
                highest = std::max(highest, v);
        });
        // Each flight must climb more than 100 above the field elevation somewhere between
        // lift-off and touchdown.
        EXPECT_GT(highest, elevation + 100.0);
    }

    // Standing still at the field before the first roll.
    int standing = 0;
    decode(data, row("Ground Speed"), [&](double t, double v) {
        // Samples between time 0 and 30 s before the first roll count as standing; t > 0.0 skips
        // samples at time 0 or earlier.
        if (t < firstRoll - 30.0 && t > 0.0) {
            EXPECT_LT(v, 40.0) << "taxi speed at most, at " << t;
            ++standing;
        }
    });
    EXPECT_GT(standing, 10);
    decode(data, row("Altitude"), [&](double t, double v) {
        if (t < firstRoll) {
            // Before the first roll the altitude must stay within 2 of the field elevation.
            EXPECT_NEAR(v, elevation, 2.0) << "on the ground at " << t;
        }
    });
}

TEST_F(SampleCard, CoolantAndEventsMatchTheGenerator)
{
    const QJsonObject c = cycle(1);
    RecordData data = load(c);
    const QJsonObject events = c["events"].toObject();

    // Lane A reads the coolant with noise of 0.15 and 0.1 steps.
    double highest = -100.0;
    double firstHot = -1.0;
    decode(data, row("Coolant Temperature A"), [&](double t, double v) {
        highest = std::max(highest, v);
        if (v > 105.2 && firstHot < 0.0)
            firstHot = t;
    });
    // The tolerance of 0.25 covers the lane's noise of 0.15 plus its 0.1 step.
    EXPECT_NEAR(highest, events["coolantMax"].toDouble(), 0.25);
    ASSERT_TRUE(events.contains("coolantAbove105"));
    EXPECT_NEAR(firstHot, events["coolantAbove105"].toDouble(), 20.0);

    // The hot coolant shows in the threshold state of its parameter.
    const ProfileParameter& coolant = parameter(row("Coolant Temperature A"));
    int worst = 0;
    for (const RecordEntry& e : data.ids[row("Coolant Temperature A").canId].entries) {
        int state = 0;
        QColor colour;
        profile.getDataString(e, coolant, state, colour);
        worst = std::max(worst, state);
    }
    // The worst state must be exactly StateWarning; any higher state would fail the check, as
    // would never reaching warning.
    EXPECT_EQ(worst, StateWarning) << "above 105, below 120";

    // The cross-lane link fault is set inside its window only.
    const QJsonArray window = events["laneLinkLost"].toArray();
    const double from = window.at(0).toDouble();
    const double to = window.at(1).toDouble();
    int inside = 0;
    decode(data, row("Cross-Lane Link Lost A"), [&](double t, double v) {
        // Samples within 1.5 s of either window edge are left unchecked; inside the window the bit
        // must be 1, and outside it 0.
        if (t > from + 1.5 && t < to - 1.5) {
            EXPECT_EQ(v, 1.0) << t;
            ++inside;
        } else if (t < from - 1.5 || t > to + 1.5) {
            EXPECT_EQ(v, 0.0) << t;
        }
    });
    EXPECT_GT(inside, 5);

    // In the sensor-fault window the generator sets lane A's manifold fault
    // bit and drops its value to 0 by its own rule (glitchActive).
    const QJsonArray glitch = events["sensorGlitch"].toArray();
    const double glitchFrom = glitch.at(0).toDouble() + 0.5;
    // The glitch window is narrowed by 0.5 s at each end.
    const double glitchTo = glitch.at(1).toDouble() - 0.5;
    EngineState faulty{};
    // With event set to SensorGlitch, glitchActive(faulty, t) applies the generator's own rule for
    // when the value drops.
    faulty.event = Event::SensorGlitch;
    // Away from whole seconds, where a frame and its step could fall apart.
    const auto clear = [&](double t) {
        // With fraction t minus floor(t): at t = 12.03 the fraction is 0.03 and the sample is
        // skipped, while t = 12.5 is kept.
        const double fraction = t - std::floor(t);
        return t > glitchFrom && t < glitchTo && fraction > 0.05 && fraction < 0.95;
    };
    int dropped = 0;
    int present = 0;
    decode(data, row("Manifold Pressure A"), [&](double t, double v) {
        if (!clear(t))
            return;
        if (glitchActive(faulty, t)) {
            EXPECT_EQ(v, 0.0) << t;
            ++dropped;
        } else {
            // Outside the drop, the manifold pressure must read above 100.
            EXPECT_GT(v, 100.0) << t;
            ++present;
        }
    });
    int set = 0;
    decode(data, row("Manifold Pressure Sensor Implausible A"), [&](double t, double v) {
        if (!clear(t))
            return;
        EXPECT_EQ(v, glitchActive(faulty, t) ? 1.0 : 0.0) << t;
        // The bool comparison adds 1 for each frame whose bit is set.
        set += v == 1.0;
    });
    EXPECT_GT(dropped, 10);
    EXPECT_GT(present, 10);
    // These minimum counts ensure that both branches above actually ran.
    EXPECT_GT(set, 2);
}
