// The map widget on a real GL context under Xvfb: the aircraft found by its
// pixels where the map library puts it and pointing along its track, the
// path in red with smoothed edges and fitted into the window, the
// attribution only over tiles (not over terrain shading alone), held keys
// up to the zoom limits, drags (follow mode off, Shift zoom), Ctrl+S, the
// wheel, pinches, the lines printed for touchpad, touch and gesture events,
// and the repaint decisions while tiles load.
#include "WidgetMap.h"

#include "DataHandler.h"
#include "DtedWriter.h"
#include "EmbeddedImage.h"
#include "EmbeddedImages.h"
#include "OpenGL/GlHandler.h"
#include "TilvaneMap.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTouchDevice>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

using namespace QARN;

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

bool isBlack(QRgb p)
{
    return qRed(p) < 50 && qGreen(p) < 50 && qBlue(p) < 50;
}

bool isRed(QRgb p)
{
    return qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90;
}

// Red only in part: a smoothed edge of the path over the light globe (whose
// own colours and their blends are bluish, never red).
bool isPartlyRed(QRgb p)
{
    return qGreen(p) >= 30 && qRed(p) > qGreen(p) + 40;
}

// The attribution's grey over any background here (the globe and its grid
// are bluish, the tiles of these tests white).
bool isTextGrey(QRgb p)
{
    const int high = std::max({qRed(p), qGreen(p), qBlue(p)});
    const int low = std::min({qRed(p), qGreen(p), qBlue(p)});
    return high - low < 10 && high > 60 && high < 200;
}

int count(const QImage& image, const QRect& area, bool (*test)(QRgb))
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += test(image.pixel(x, y));
    return n;
}

// The aircraft image's shape (alpha above half) turned clockwise by
// `degrees`, as a set of offsets from its centre in image pixels (y down).
std::vector<QPoint> aircraftShape(double degrees)
{
    const EmbeddedImage image = EmbeddedImage::read(imageAircraft);
    const double a = degrees * M_PI / 180.0;
    std::vector<QPoint> shape;
    for (int dy = -40; dy <= 40; ++dy)
        for (int dx = -40; dx <= 40; ++dx) {
            // Back to where this pixel came from in the upright image.
            const double sx = std::cos(a) * dx + std::sin(a) * dy + image.width / 2.0;
            const double sy = -std::sin(a) * dx + std::cos(a) * dy + image.height / 2.0;
            const int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
            if (ix < 0 || iy < 0 || ix >= int(image.width) || iy >= int(image.height))
                continue;
            if (image.pixels[(iy * image.width + ix) * 4 + 3] > 128)
                shape.emplace_back(dx, dy);
        }
    return shape;
}

// Share of the union of the black pixels around `centre` and the shape
// placed there that both hold (1: the same).
double overlap(const QImage& frame, QPoint centre, const std::vector<QPoint>& shape)
{
    std::set<std::pair<int, int>> black, expected;
    for (int dy = -40; dy <= 40; ++dy)
        for (int dx = -40; dx <= 40; ++dx) {
            const QPoint p = centre + QPoint(dx, dy);
            if (frame.rect().contains(p) && isBlack(frame.pixel(p)))
                black.insert({dx, dy});
        }
    for (const QPoint& s : shape)
        expected.insert({s.x(), s.y()});
    int both = 0;
    for (const auto& b : black)
        both += expected.count(b);
    const double all = static_cast<double>(black.size() + expected.size() - both);
    return all > 0 ? both / all : 0.0;
}

class MapWidget : public testing::Test {
protected:
    void SetUp() override
    {
        // The settings and tiles of this test only.
        ASSERT_TRUE(home.isValid());
        setenv("HOME", home.path().toUtf8().constData(), 1);
        DataHandler::resetForTests();
        // Each case's widget has a context of its own: the shader programs
        // are built again in it, as in a new process.
        ZOLT::OpenGL::GlHandler::resetForTests();
        widget = std::make_unique<WidgetMap>(nullptr, context);
        widget->resize(kWidth, kHeight);
        widget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
    }
    void TearDown() override { widget.reset(); }

    // Follow mode off, the view on a place of our choosing.
    void look(double latitude, double longitude, double range)
    {
        context.follow = 0;
        context.latitude = latitude;
        context.longitude = longitude;
        context.range = range;
    }

    QImage frame() { return widget->grabFramebuffer(); }
    // Frames until the animations have ended (bounded).
    void settle()
    {
        for (int i = 0; i < 400 && (context.zoomAnimation || context.panAnimation); ++i)
            frame();
        ASSERT_FALSE(context.zoomAnimation || context.panAnimation);
    }
    QPoint windowToImage(double x, double y) const
    {
        return QPoint(static_cast<int>(std::floor(x)), kHeight - 1 - static_cast<int>(std::floor(y)));
    }
    void send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {})
    {
        QMouseEvent event(type, at, button, type == QEvent::MouseMove ? Qt::LeftButton : button, modifiers);
        QApplication::sendEvent(widget.get(), &event);
    }

    QTemporaryDir home;
    MapContext context;
    std::unique_ptr<WidgetMap> widget;
};

TEST_F(MapWidget, TheAircraftLiesWhereTheMapPutsItAndPointsAlongItsTrack)
{
    look(48.0, 11.0, 1.0e5);
    const struct {
        double track;
        const char* pointing;
    } cases[] = {{90.0, "right"}, {270.0, "left"}, {0.0, "up"}, {135.0, "down right"}};
    for (const auto& c : cases) {
        FlightPathPoint aircraft;
        aircraft.latitude = 48.1;
        aircraft.longitude = 11.15;
        aircraft.track = c.track;
        widget->setAcPosition(aircraft);
        frame();
        const QImage image = frame();
        double x = 0, y = 0;
        ASSERT_TRUE(widget->tileMap().latLong2Window(aircraft.latitude, aircraft.longitude, x, y));
        const QPoint at = windowToImage(x, y);
        ASSERT_NE(at, QPoint(kWidth / 2, kHeight / 2)) << "off the centre, so the conversion matters";

        const double along = overlap(image, at, aircraftShape(c.track));
        const double reversed = overlap(image, at, aircraftShape(c.track + 180.0));
        EXPECT_GT(along, 0.8) << c.pointing;
        EXPECT_LT(reversed, along - 0.2) << c.pointing;
    }
}

TEST_F(MapWidget, OnTheFarSideOfTheGlobeNoAircraftIsDrawn)
{
    look(48.0, 11.0, 2.0e7);
    FlightPathPoint aircraft;
    aircraft.latitude = -48.0;
    aircraft.longitude = -169.0;  // opposite the centre
    widget->setAcPosition(aircraft);
    frame();
    const QImage image = frame();
    double x = 0, y = 0;
    EXPECT_FALSE(widget->tileMap().latLong2Window(aircraft.latitude, aircraft.longitude, x, y));
    const QPoint mirror = windowToImage(x, y);
    EXPECT_LT(overlap(image, mirror, aircraftShape(0)), 0.05);
}

RecordData pathRecord()
{
    RecordData record;
    for (int i = 0; i <= 400; ++i)
        record.flightPath.push_back({i * 0.5, 47.5 + 0.002 * i, 10.0 + 0.01 * i, 1000.0, 50.0, 80.0});
    return record;
}

TEST_F(MapWidget, ANewPathIsDrawnInRedAndFittedWithTwentyPercentMargin)
{
    context.follow = 0;
    RecordData record = pathRecord();
    widget->setRecordData(&record);
    frame();
    EXPECT_TRUE(context.zoomAnimation && context.panAnimation);
    settle();
    const QImage image = frame();

    double left = 1e9, right = -1e9;
    int red = 0, points = 0;
    for (std::size_t i = 0; i < record.flightPath.size(); i += 20) {
        double x = 0, y = 0;
        ASSERT_TRUE(widget->tileMap().latLong2Window(record.flightPath[i].latitude, record.flightPath[i].longitude, x, y));
        left = std::min(left, x);
        right = std::max(right, x);
        // The line ends square at its first and last point, so the pixel
        // holding an end point may lie just beyond it: probe the inner ones.
        if (i == 0 || i + 1 == record.flightPath.size())
            continue;
        const QPoint at = windowToImage(x, y);
        ++points;
        red += isRed(image.pixel(at));
    }
    EXPECT_EQ(red, points);
    // The longitudes decide here: the path spans 1/1.2 of the width, centred.
    EXPECT_NEAR((right - left) / kWidth, 1.0 / 1.2, 0.01);
    EXPECT_NEAR((right + left) / 2, kWidth / 2.0, 2.0);
}

TEST_F(MapWidget, ThePathIsDrawnWithSmoothedEdges)
{
    context.follow = 0;
    RecordData record = pathRecord();
    widget->setRecordData(&record);
    frame();
    settle();
    const QImage image = frame();
    const QRect all = image.rect();
    const int red = count(image, all, isRed);
    const int edges = count(image, all, isPartlyRed);
    EXPECT_GT(red, 500);
    // Both long edges of a line 3 pixels wide are blended.
    EXPECT_GT(edges, red / 4) << red << " red";
}

TEST_F(MapWidget, TheAttributionShowsOnlyWhileTilesAreOnScreen)
{
    // One white tile for the whole world within the web map's latitudes.
    const QString folder = home.path() + "/QARN/data//tiles/0/0";
    ASSERT_TRUE(QDir().mkpath(folder));
    QImage tile(256, 256, QImage::Format_RGB888);
    tile.fill(Qt::white);
    ASSERT_TRUE(tile.save(folder + "/0.png"));
    const QRect corner(kWidth - 260, kHeight - 25, 255, 24);

    const struct {
        const char* where;
        double latitude;
        double range;
        bool tiles;
    } cases[] = {
        {"near the pole, beyond the tiles' reach: the plain globe", 89.5, 1.0e5, false},
        {"over the tile", 48.0, 6.0e6, true},
        {"back near the pole", 89.5, 1.0e5, false},
    };
    for (const auto& c : cases) {
        look(c.latitude, 11.0, c.range);
        QImage image = frame();
        for (int i = 0; i < 500 && widget->tileMap().nrLoadingTiles() > 0; ++i) {
            QTest::qWait(5);
            image = frame();
        }
        image = frame();
        EXPECT_EQ(widget->tileMap().tilesOnScreen(), c.tiles) << c.where;
        if (c.tiles)
            EXPECT_GT(count(image, corner, isTextGrey), 40) << c.where;
        else
            EXPECT_EQ(count(image, corner, isTextGrey), 0) << c.where;
    }
}

TEST_F(MapWidget, ARecordWithoutPositionsKeepsTheView)
{
    context.follow = 0;
    frame();
    const double latitude = context.latitude, longitude = context.longitude, range = context.range;
    RecordData empty;
    widget->setRecordData(&empty);
    frame();
    EXPECT_FALSE(context.zoomAnimation || context.panAnimation);
    EXPECT_EQ(context.latitude, latitude);
    EXPECT_EQ(context.longitude, longitude);
    EXPECT_EQ(context.range, range);
}

TEST_F(MapWidget, HeldZoomKeysReachTheLimitsAndReleasingStopsThem)
{
    const struct {
        Qt::Key key;
        double from, limit;
    } cases[] = {{Qt::Key_Plus, 60.0, 50.0}, {Qt::Key_Minus, 6.9e7, 7.0e7}};
    for (const auto& c : cases) {
        context.range = c.from;
        QTest::keyPress(widget.get(), c.key);
        EXPECT_TRUE(widget->repaintWanted());
        for (int i = 0; i < 12; ++i)
            frame();
        EXPECT_EQ(context.range, c.limit);
        QTest::keyRelease(widget.get(), c.key);
        context.range = c.from;
        frame();
        EXPECT_EQ(context.range, c.from) << "released: no more steps";
    }
}

TEST_F(MapWidget, WithFollowModeOnTheArrowKeysShowNoEffect)
{
    FlightPathPoint aircraft;
    aircraft.latitude = 47.0;
    aircraft.longitude = 9.0;
    widget->setAcPosition(aircraft);
    QTest::keyPress(widget.get(), Qt::Key_Up);
    frame();
    frame();
    EXPECT_EQ(context.latitude, 47.0);
    EXPECT_EQ(context.longitude, 9.0);
    context.follow = 0;
    frame();
    EXPECT_GT(context.latitude, 47.0);
}

TEST_F(MapWidget, APlainDragTurnsFollowModeOffAndMovesTheMap)
{
    frame();
    QSignalSpy modeChanged(widget.get(), &WidgetMap::signalUpdateMode);
    // A press and release without a move leaves follow mode on.
    send(QEvent::MouseButtonPress, {200, 150}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {200, 150}, Qt::LeftButton);
    EXPECT_NE(context.follow, 0);
    EXPECT_EQ(modeChanged.count(), 0);

    const double latitude = context.latitude, longitude = context.longitude;
    send(QEvent::MouseButtonPress, {200, 150}, Qt::LeftButton);
    send(QEvent::MouseMove, {260, 190}, Qt::NoButton);
    EXPECT_EQ(context.follow, 0);
    EXPECT_EQ(modeChanged.count(), 1);
    EXPECT_LT(context.longitude, longitude) << "dragged right: the map centre moves west";
    EXPECT_GT(context.latitude, latitude) << "dragged down: the map centre moves north";
    send(QEvent::MouseMove, {280, 190}, Qt::NoButton);
    EXPECT_EQ(modeChanged.count(), 1);
    send(QEvent::MouseButtonRelease, {280, 190}, Qt::LeftButton);
}

TEST_F(MapWidget, AShiftDragOverTheWholeHeightZoomsInSixteenfold)
{
    frame();
    context.range = 1.0e6;
    send(QEvent::MouseButtonPress, {200, 299}, Qt::LeftButton, Qt::ShiftModifier);
    send(QEvent::MouseMove, {200, -1}, Qt::NoButton, Qt::ShiftModifier);
    EXPECT_NEAR(context.range, 1.0e6 / 16.0, 1e-6);
    EXPECT_NE(context.follow, 0) << "zooming is no drag of the map";
}

TEST_F(MapWidget, ControlSTogglesTheShadingOncePerPress)
{
    QTest::keyPress(widget.get(), Qt::Key_Control);
    QTest::keyPress(widget.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(context.shading);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier, QString(), true);
    QApplication::sendEvent(widget.get(), &repeat);
    EXPECT_FALSE(context.shading);
    QTest::keyRelease(widget.get(), Qt::Key_Control);
    QTest::keyPress(widget.get(), Qt::Key_S);
    EXPECT_FALSE(context.shading) << "without Control, S does nothing";
}

// The home's terrain directory holds a ridge before the widget is made.
class MapWidgetOverTerrain : public MapWidget {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        setenv("HOME", home.path().toUtf8().constData(), 1);
        DataHandler::resetForTests();  // the data path of this home
        const QString terrain = QString::fromStdString(DataHandler::instance().dataPath()) + "/terrain";
        ASSERT_TRUE(QDir().mkpath(terrain));
        ASSERT_TRUE(terraintest::writeFile((terrain + "/N48E012.DT1").toStdString(),
                                           terraintest::dtedBytes(terraintest::ridgeDtedGrid(48, 12))));
        MapWidget::SetUp();
    }

    // Frames until the relief of the view has come (bounded).
    QImage settledFrame()
    {
        QImage image = frame();
        for (int i = 0; i < 2000 && widget->tileMap().nrLoadingTiles() > 0; ++i) {
            QTest::qWait(5);
            image = frame();
        }
        EXPECT_EQ(widget->tileMap().nrLoadingTiles(), 0);
        return image;
    }

    void pressControlS()
    {
        QTest::keyPress(widget.get(), Qt::Key_Control);
        QTest::keyPress(widget.get(), Qt::Key_S, Qt::ControlModifier);
        QTest::keyRelease(widget.get(), Qt::Key_S, Qt::ControlModifier);
        QTest::keyRelease(widget.get(), Qt::Key_Control);
    }

    // Brightness (0..255) of the picture where a place lies.
    int brightnessAt(const QImage& image, double latitude, double longitude)
    {
        double x = 0, y = 0;
        EXPECT_TRUE(widget->tileMap().latLong2Window(latitude, longitude, x, y));
        const QRgb p = image.pixel(windowToImage(x, y));
        return (qRed(p) + qGreen(p) + qBlue(p)) / 3;
    }
};

TEST_F(MapWidgetOverTerrain, ControlSSwitchesTheTerrainShadingOfThePicture)
{
    look(48.52, 12.5, 30000.0);
    ASSERT_TRUE(context.shading);
    const QImage shaded = settledFrame();
    // The light from the north-west: the ridge's west flank lit, its east
    // flank in shade, level ground as unshaded.
    const int west = brightnessAt(shaded, 48.52, 12.475);
    const int east = brightnessAt(shaded, 48.52, 12.525);
    EXPECT_GT(west, east + 40);

    pressControlS();
    ASSERT_FALSE(context.shading);
    const QImage plain = frame();
    EXPECT_NE(plain, shaded);
    EXPECT_EQ(brightnessAt(plain, 48.52, 12.475), brightnessAt(plain, 48.52, 12.525)) << "no relief";
    EXPECT_NEAR(brightnessAt(plain, 48.52, 12.4), brightnessAt(shaded, 48.52, 12.4), 2);

    // On again: the relief is still there, the picture as before.
    pressControlS();
    ASSERT_TRUE(context.shading);
    EXPECT_EQ(frame(), shaded);
}

TEST_F(MapWidgetOverTerrain, AFirstStartWithTerrainAndNoTilesCreditsNoMapData)
{
    const QRect corner(kWidth - 260, kHeight - 25, 255, 24);
    // Zoomed in close enough for relief, no tile anywhere; the ridge's dark
    // flank, as grey as the text, lies left of the corner.
    look(48.52, 12.62, 30000.0);
    QImage image = settledFrame();
    ASSERT_GT(brightnessAt(image, 48.52, 12.475), brightnessAt(image, 48.52, 12.525) + 40) << "the relief is drawn";
    EXPECT_FALSE(widget->tileMap().tilesOnScreen());
    EXPECT_EQ(count(image, corner, isTextGrey), 0);

    // One white tile for the whole world: a widget made now credits it.
    const QString folder = home.path() + "/QARN/data//tiles/0/0";
    ASSERT_TRUE(QDir().mkpath(folder));
    QImage tile(256, 256, QImage::Format_RGB888);
    tile.fill(Qt::white);
    ASSERT_TRUE(tile.save(folder + "/0.png"));
    widget.reset();
    MapWidget::SetUp();
    look(48.52, 12.62, 30000.0);
    image = settledFrame();
    EXPECT_TRUE(widget->tileMap().tilesOnScreen());
    EXPECT_GT(count(image, corner, isTextGrey), 40);
}

TEST_F(MapWidget, WheelZoomsAboutThePointerAndDoubleClickAnimates)
{
    context.follow = 0;
    context.range = 1.0e6;
    frame();
    QWheelEvent wheel(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget.get(), &wheel);
    EXPECT_DOUBLE_EQ(context.range, 1.0e6 / 1.100000023841858);

    send(QEvent::MouseButtonDblClick, {300, 100}, Qt::LeftButton);
    EXPECT_TRUE(context.zoomAnimation && context.panAnimation);
    EXPECT_NEAR(context.targetRange, 1.0e6 / 1.100000023841858 / 4.0, 1e-6);
}

TEST_F(MapWidget, TwoFingersSpreadWidenTheRange)
{
    QTouchDevice* device = QTest::createTouchDevice();
    context.range = 1.0e5;
    QTest::touchEvent(widget.get(), device).press(0, QPoint(150, 150), widget.get()).press(1, QPoint(250, 150), widget.get());
    QTest::touchEvent(widget.get(), device).move(0, QPoint(150, 150), widget.get()).move(1, QPoint(250, 150), widget.get());
    QTest::touchEvent(widget.get(), device).move(0, QPoint(100, 150), widget.get()).move(1, QPoint(300, 150), widget.get());
    EXPECT_NEAR(context.range, 2.0e5, 1e-6);
    QTest::touchEvent(widget.get(), device).release(0, QPoint(100, 150), widget.get()).release(1, QPoint(300, 150), widget.get());
}

TEST_F(MapWidget, TouchpadTouchAndGestureEventsArePrinted)
{
    context.follow = 0;
    context.range = 1.0e6;
    testing::internal::CaptureStdout();
    // A mouse wheel says nothing.
    QWheelEvent wheel(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget.get(), &wheel);
    const QPointF global = widget->mapToGlobal(QPoint(120, 80));
    QWheelEvent begin(QPointF(120.4, 80.2), global, QPoint(), QPoint(), Qt::NoButton, Qt::NoModifier,
                      Qt::ScrollBegin, false, Qt::MouseEventSynthesizedBySystem);
    QApplication::sendEvent(widget.get(), &begin);
    QWheelEvent update(QPointF(120.4, 80.2), global, QPoint(5, -3), QPoint(10, -6), Qt::LeftButton,
                       Qt::NoModifier, Qt::ScrollUpdate, true, Qt::MouseEventSynthesizedBySystem);
    QApplication::sendEvent(widget.get(), &update);

    QTouchDevice* device = QTest::createTouchDevice();
    QTest::touchEvent(widget.get(), device).press(0, QPoint(150, 150), widget.get());
    QTest::touchEvent(widget.get(), device).move(0, QPoint(160, 150), widget.get());
    QTest::touchEvent(widget.get(), device).release(0, QPoint(160, 150), widget.get());

    const double range = context.range;
    QNativeGestureEvent zoom(Qt::ZoomNativeGesture, device, QPointF(200, 150), QPointF(200, 150),
                             widget->mapToGlobal(QPoint(200, 150)), 0.25, 0, 0);
    QApplication::sendEvent(widget.get(), &zoom);
    const std::string out = testing::internal::GetCapturedStdout();

    const std::string g = std::to_string(global.toPoint().x()) + " " + std::to_string(global.toPoint().y());
    EXPECT_EQ(out, "wheelEvent phase 1\n"
                   "wheelEvent globalPos " + g + "\n"
                   "wheelEvent pos 120 80\n"
                   "wheelEvent pixelDelta 0 0\n"
                   "wheelEvent angleDelta 0 0\n"
                   "wheelEvent mouseButtons 0x0\n"
                   "wheelEvent inverted 0\n"
                   "wheelEvent phase 2\n"
                   "wheelEvent globalPos " + g + "\n"
                   "wheelEvent pos 120 80\n"
                   "wheelEvent pixelDelta 5 -3\n"
                   "wheelEvent angleDelta 10 -6\n"
                   "wheelEvent mouseButtons 0x1\n"
                   "wheelEvent inverted 1\n"
                   "BEGIN 194\n"
                   "END 196\n"
                   "Gesture 3 value 0.250000\n");
    EXPECT_NEAR(context.range, range / 1.25, 1e-6) << "the gesture zooms as before";
}

TEST_F(MapWidget, WhileTilesLoadTheWidgetKeepsAskingForFrames)
{
    // A few tiles of the start-up view in this test's tile directory.
    const QString tiles = home.path() + "/QARN/data//tiles/3";
    for (int x = 3; x <= 5; ++x)
        for (int y = 1; y <= 3; ++y) {
            QImage tile(256, 256, QImage::Format_RGB888);
            tile.fill(QColor(40 * x % 255, 40 * y % 255, 90));
            ASSERT_TRUE(QDir().mkpath(tiles + "/" + QString::number(x)));
            ASSERT_TRUE(tile.save(tiles + "/" + QString::number(x) + "/" + QString::number(y) + ".png"));
        }
    look(48.0, 11.0, 6.0e6);
    frame();
    EXPECT_TRUE(widget->repaintWanted());
    bool settled = false;
    for (int i = 0; i < 500 && !settled; ++i) {
        widget->slotTimeout();  // takes the wish: the flag is cleared
        EXPECT_FALSE(widget->repaintWanted());
        QTest::qWait(5);
        frame();
        settled = !widget->repaintWanted();
    }
    EXPECT_TRUE(settled);
    EXPECT_EQ(widget->tileMap().nrLoadingTiles(), 0);
}

} // namespace
