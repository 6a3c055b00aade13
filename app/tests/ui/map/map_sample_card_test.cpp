// The map in the data window on the generated sample card: a new user picks
// the first flight of the first day and sees it on the map over the shaded
// relief of the sample terrain, the aircraft where the generator's flight
// model puts it at each replay time and moving with the replay. The model is
// the oracle.
#include "CardContainer.h"
#include "DataHandler.h"
#include "DialogData.h"
#include "DialogDataMap.h"
#include "FlightPlan.h"
#include "FrameEncoder.h"
#include "MapMotion.h"
#include "MapPosition.h"
#include "OpenGL/GlHandler.h"
#include "Profile.h"
#include "TestPaths.h"
#include "TilvaneMap.h"
#include "WidgetMap.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

using namespace QARN;

namespace {

class SampleFlight : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        setenv("HOME", home.path().toUtf8().constData(), 1);
        // The sample terrain where a first start puts it.
        DataHandler::resetForTests();
        const QString terrain = QString::fromStdString(DataHandler::instance().dataPath()) + "/terrain";
        ASSERT_TRUE(QDir().mkpath(terrain));
        const QDir sampleTerrain(QString::fromStdString(testpaths::binaryDir()) + "/sample/terrain");
        ASSERT_FALSE(sampleTerrain.entryList(QDir::Files).isEmpty()) << "build the sample_terrain target first";
        for (const QString& name : sampleTerrain.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(sampleTerrain.filePath(name), terrain + "/" + name));
        // Each case's window has a context of its own: the shader programs
        // are built again in it, as in a new process.
        ZOLT::OpenGL::GlHandler::resetForTests();
        const QString base = QString::fromStdString(testpaths::binaryDir()) + "/sample";
        Profile& profile = Profile::instance();
        ASSERT_TRUE(profile.loadProfile(base + "/Profile.xml")) << "build the sample_profile target first";
        profile.setCurrentVariant(QStringLiteral("V2"));

        // The first day's power cycle, then its first flight, as the card
        // browser loads them.
        CardContainer& card = CardContainer::instance();
        ASSERT_TRUE(card.readContainer(base + "/card"));
        ASSERT_TRUE(card.loadCycle(1, -1));
        ASSERT_FALSE(card.recordCycles().at(1).flights.empty());
        ASSERT_TRUE(card.loadCycle(1, 0));
        ASSERT_FALSE(record().flightPath.empty());

        // The simulator keeps a reference to its plan: the plans must outlive it.
        const auto plans = samplecard::sampleCycles();
        samplecard::Simulator sim(plans[1]);
        samplecard::EngineState s{};
        while (sim.step(samplecard::kStep, s))
            model.push_back(s);

        window = std::make_unique<DialogData>(nullptr);
        window->resize(1000, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->updateProfile();
        window->updateRecord();
        page = qobject_cast<DialogDataMap*>(window->mapPage());
        ASSERT_NE(page, nullptr);
    }

    static RecordData& record() { return CardContainer::instance().recordData(); }

    const samplecard::EngineState& modelAt(double t) const
    {
        const auto i = static_cast<std::size_t>(std::lround(t / samplecard::kStep));
        return model.at(std::min(i, model.size() - 1));
    }

    QTemporaryDir home;
    std::vector<samplecard::EngineState> model;
    std::unique_ptr<DialogData> window;
    DialogDataMap* page = nullptr;
};

TEST_F(SampleFlight, TheAircraftIsWhereTheFlightModelFliesAtEveryPick)
{
    const double start = record().start, end = record().end;
    ASSERT_GT(end - start, 60.0);
    for (int k = 1; k <= 9; ++k) {
        const double t = start + (end - start) * k / 10.0;
        window->slotTableTime(t);  // a pick on the value table moves the map too
        const FlightPathPoint shown = page->mapWidget()->acPosition();
        const samplecard::EngineState& flown = modelAt(t);
        EXPECT_LT(MapMotion::calcDistance(shown.latitude, shown.longitude, flown.latitude, flown.longitude), 30.0)
            << "at " << t << " s";
        EXPECT_LT(std::fabs(std::remainder(shown.track - flown.track, 360.0)), 5.0) << "at " << t << " s";
    }
}

TEST_F(SampleFlight, TheMapShowsTheFlightAndTheAircraftMovesWithTheReplay)
{
    // The view fits the flight, following the aircraft.
    WidgetMap* map = page->mapWidget();
    MapContext& view = page->context();
    for (int i = 0; i < 400 && (view.zoomAnimation || view.panAnimation); ++i)
        map->grabFramebuffer();
    EXPECT_FALSE(view.zoomAnimation || view.panAnimation);
    EXPECT_LT(view.range, 100000.0) << "a local flight, not the start-up view";

    const QImage frame = map->grabFramebuffer();
    int red = 0, black = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb p = frame.pixel(x, y);
            red += qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90;
            black += qRed(p) < 50 && qGreen(p) < 50 && qBlue(p) < 50 && std::abs(x - frame.width() / 2) < 40
                && std::abs(y - frame.height() / 2) < 40;
        }
    EXPECT_GT(red, 200) << "the path";
    EXPECT_GT(black, 100) << "the aircraft in the middle";

    // Replay at full speed for a moment: the aircraft goes with the replay time.
    window->slotTableTime(record().start + 120.0);
    const FlightPathPoint before = map->acPosition();
    window->speedSpinBox()->setValue(100.0);
    window->slotReplayMode();
    QTest::qWait(400);
    window->slotReplayMode();
    const double now = window->replayTime();
    ASSERT_GT(now, record().start + 125.0);
    const FlightPathPoint after = map->acPosition();
    const FlightPathPoint expected = calcPositionAtTime(&record(), now);
    EXPECT_EQ(after.latitude, expected.latitude);
    EXPECT_EQ(after.longitude, expected.longitude);
    EXPECT_GT(MapMotion::calcDistance(before.latitude, before.longitude, after.latitude, after.longitude), 50.0);
}

TEST_F(SampleFlight, TheFlightIsShownOverShadedRelief)
{
    WidgetMap* map = page->mapWidget();
    MapContext& view = page->context();
    for (int i = 0; i < 400 && (view.zoomAnimation || view.panAnimation); ++i)
        map->grabFramebuffer();
    for (int i = 0; i < 2000 && map->tileMap().nrLoadingTiles() > 0; ++i) {
        QTest::qWait(5);
        map->grabFramebuffer();
    }
    ASSERT_EQ(map->tileMap().nrLoadingTiles(), 0);
    ASSERT_TRUE(view.shading);
    const QImage shaded = map->grabFramebuffer();
    view.shading = false;
    const QImage plain = map->grabFramebuffer();

    // Against the plain globe: slopes lit from the north-west and slopes in
    // shade around the airfield, and the flight drawn the same over both.
    int lighter = 0, darker = 0, redShaded = 0, redPlain = 0;
    auto isRed = [](QRgb p) { return qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90; };
    for (int y = 0; y < shaded.height(); ++y)
        for (int x = 0; x < shaded.width(); ++x) {
            const QRgb s = shaded.pixel(x, y), p = plain.pixel(x, y);
            redShaded += isRed(s);
            redPlain += isRed(p);
            if (isRed(s) || isRed(p))
                continue;
            lighter += qBlue(s) > qBlue(p) + 8;
            darker += qBlue(s) + 20 < qBlue(p);
        }
    const int all = shaded.width() * shaded.height();
    EXPECT_GT(lighter, all / 50);
    EXPECT_GT(darker, all / 50);
    EXPECT_NEAR(redShaded, redPlain, redPlain / 20 + 10);
}

} // namespace
