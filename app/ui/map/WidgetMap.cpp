/*
 * Renders the moving map in a QOpenGLWidget. Each frame syncs the map library with the shared
 * MapContext, then renders the globe, the path, the aircraft icon and, while tiles are on screen,
 * the attribution. A 20 ms timer repaints only when something asked for it, an animation runs, or
 * a second has passed; paintGL itself asks again while tiles load. Input handlers turn pointer
 * positions into window points (device pixels, origin lower left) and pass them to MapMotion,
 * which changes the context. GL objects are made in the first paintGL through init and freed in
 * the destructor with the context current. GLEW's header comes first because it must precede any
 * other GL header.
 */
#include <GL/glew.h>

#include "WidgetMap.h"

#include "DataHandler.h"
#include "EmbeddedImages.h"
#include "MapProjection.h"
#include "Property.h"

#include "Geodetic/Geodetic.h"
#include "Misc/Timer.h"
#include "OpenGL/GlHandler.h"
#include "OpenGL/MatrixStack.h"
#include "OpenGL/Texture.h"
#include "OpenGL/TextureFont.h"
#include "TilvaneMap.h"

#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QTouchEvent>
#include <QWheelEvent>

#include <cmath>
#include <cstdio>

namespace QARN {

using ZOLT::Math::Vector2;
using ZOLT::Math::Vector4;

namespace {

constexpr int kFontPixels = 14;
constexpr double kPathWidth = 3.0;
constexpr double kTextMargin = 5.0;
constexpr int kResizeNudgeMs = 10;

// Halves upwards, as the pointer positions are rounded.
double roundHalfUp(double v)
{
    // For example, 2.5 becomes 3 and -2.5 becomes -2.
    return std::floor(v + 0.5);
}

} // namespace

WidgetMap::WidgetMap(QWidget* parent, MapContext& context)
    : QOpenGLWidget(parent)
    , m_context(context)
    , m_font(std::make_unique<ZOLT::OpenGL::TextureFont>())
    , m_icon(std::make_unique<ZOLT::OpenGL::Texture>())
    , m_map(std::make_unique<Tilvane::TilvaneMap>())
    , m_motion(context, *m_map)
{
    // Tracking makes moves without a pressed button update the pointer's latitude and longitude
    // too.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setMinimumSize(100, 100);

    connect(&m_timer, &QTimer::timeout, this, &WidgetMap::slotTimeout);
    m_timer.start(kRepaintMs);
    m_resizeTimer.setSingleShot(true);
    connect(&m_resizeTimer, &QTimer::timeout, this, &WidgetMap::slotTimeoutResize);

    const DataHandler& paths = DataHandler::instance();
    const std::string tiles = paths.hasDataPath() ? paths.dataPath() + "/tiles/" : std::string();
    const std::string terrain = paths.hasDataPath() ? paths.dataPath() + "/terrain/" : std::string();
    m_map->setTileDirectory(tiles.c_str());
    m_map->setProjection(Tilvane::ProjectionOrthographic);
    m_map->setTileServer(Property::instance().getString("TileServer", kDefaultTileServer).c_str());
    m_map->setTerrainPath(terrain.c_str());

    // Remembered so paintGL can notice when the widget moves to a screen with another ratio.
    m_ratio = devicePixelRatio();
}

WidgetMap::~WidgetMap()
{
    // The GL objects go with the context they were made in.
    makeCurrent();
    // The icon is only loaded in init, so its GL data exists only after the first frame.
    if (m_initialised)
        m_icon->clear();
    m_icon.reset();
    m_font.reset();
    m_path.clear();
    m_map.reset();
    doneCurrent();
}

void WidgetMap::setRecordData(RecordData* record)
{
    m_record = record;
    // With the GL side ready, the path is rebuilt now under this widget's context. Otherwise the
    // first paintGL rebuilds it.
    if (m_initialised) {
        makeCurrent();
        redrawFlightPath();
        doneCurrent();
    } else {
        m_pathOutdated = true;
    }
}

void WidgetMap::setAcPosition(FlightPathPoint position)
{
    m_aircraft = position;
    update();
}

void WidgetMap::slotTimeout()
{
    const double now = ZOLT::Misc::Timer::getTime();
    // Checked every 20 ms. Even with nothing wanted, a repaint goes out at least once per second
    // of idle time.
    if (m_repaintWanted || now - m_lastRequest > kRestingRepaint || m_context.zoomAnimation
        || m_context.panAnimation) {
        m_repaintWanted = false;
        m_lastRequest = now;
        update();
    }
}

void WidgetMap::slotTimeoutResize()
{
    // Growing the widget by one pixel forces a resize, so resizeGL and the map pick up the new
    // device pixel ratio that paintGL noticed.
    resize(width() + 1, height());
}

// Left empty; GL setup waits for init in the first paintGL.
void WidgetMap::initializeGL() {}

void WidgetMap::resizeGL(int w, int h)
{
    // The sizes are kept in logical pixels, while the viewport and the map window use device
    // pixels. For example, 800 by 600 at ratio 2 gives 1600 by 1200.
    m_width = w;
    m_height = h;
    m_motion.setWindow(w, h);
    setViewPort();
    const double ratio = devicePixelRatio();
    glViewport(0, 0, static_cast<GLsizei>(w * ratio), static_cast<GLsizei>(h * ratio));
    m_map->setWindowSize(static_cast<int>(w * ratio), static_cast<int>(h * ratio));
    m_motion.updateRange();
}

void WidgetMap::setViewPort()
{
    ZOLT::OpenGL::MatrixSet(
        earthProjection(m_context.range, m_context.rangeY, m_context.latitude, m_context.longitude));
}

void WidgetMap::setViewPortOrtho()
{
    ZOLT::OpenGL::MatrixSet(pixelProjection(m_width, m_height));
}

void WidgetMap::init()
{
    m_initialised = true;
    m_icon->load(imageAircraft, GL_RGBA);
    QFile font(QStringLiteral(":monofont.ttf"));
    if (font.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = font.readAll();
        // The font's pixel size follows the ratio, so 14 becomes 28 at ratio 2.
        m_font->loadData("mononfont", bytes.constData(), bytes.size(), static_cast<int>(kFontPixels * m_ratio));
        m_font->setColor({0.4f, 0.4f, 0.4f, 1.0f});
    }
}

void WidgetMap::redrawFlightPath()
{
    m_path.clear();
    if (m_record) {
        // The line width is in device pixels: 3 at ratio 1, 6 at ratio 2.
        m_path.build(m_record->flightPath, static_cast<float>(kPathWidth * m_ratio));
        // A record without positions leaves the view where it is.
        if (const auto target = MapMotion::fitTarget(m_record->flightPath, m_width, m_height))
            m_motion.animateTo(*target);
    }
    // Cleared even without a record, so paintGL does not rebuild on every frame.
    m_pathOutdated = false;
}

void WidgetMap::paintGL()
{
    const double ratio = devicePixelRatio();
    if (std::fabs(ratio - m_ratio) > 1e-6) {
        m_ratio = ratio;
        m_resizeTimer.start(kResizeNudgeMs);
    }
    ZOLT::OpenGL::GlHandler* handler = ZOLT::OpenGL::GlHandler::instance();
    glViewport(0, 0, static_cast<GLsizei>(m_width * m_ratio), static_cast<GLsizei>(m_height * m_ratio));
    m_map->setVisibleRange(m_context.range, m_context.rangeY);
    // Called each frame so the viewport, projection and range follow the stored size.
    resizeGL(static_cast<int>(m_width), static_cast<int>(m_height));
    if (m_pathOutdated)
        redrawFlightPath();
    // Refreshed because the view may have moved under a pointer that stayed still.
    m_map->window2LatLong(m_mouse.x(), m_mouse.y(), m_mouseLatitude, m_mouseLongitude);

    // While held keys keep moving the view, further frames are requested.
    if (m_motion.stepKeys(m_keys))
        m_repaintWanted = true;
    handler->setViewPort(Vector2<float>(static_cast<float>(m_width * m_ratio), static_cast<float>(m_height * m_ratio)));
    // Follow mode takes the aircraft's position before the animations step and the range is
    // updated.
    if (m_context.follow != 0) {
        m_context.latitude = m_aircraft.latitude;
        m_context.longitude = m_aircraft.longitude;
    }
    m_motion.stepAnimations();
    m_motion.updateRange();
    // The GL objects are made here, on the first frame, once the context is current.
    if (!m_initialised)
        init();

    glEnable(GL_MULTISAMPLE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    m_map->setBrightness(1.0);
    m_map->setPosition(m_context.latitude, m_context.longitude, 0.0);
    m_map->setLightDirection(m_context.lightDirection[0], m_context.lightDirection[1], m_context.lightDirection[2]);
    m_map->setShading(m_context.shading);
    m_map->setMapType(Tilvane::MapStandard);
    // Rebuilt because follow mode and the animations changed the context after resizeGL set the
    // projection.
    setViewPort();
    m_map->render();
    // Given in device pixels to match the window size the map's latLong2Window works in.
    m_path.draw(m_context, *m_map, m_width * m_ratio, m_height * m_ratio);

    // A pixel projection for the icon and the text.
    setViewPortOrtho();
    drawAircraft();
    // The attribution belongs to the tiles' data: the plain globe has none.
    if (m_map->tilesOnScreen())
        m_font->renderFont(m_width - kTextMargin, kTextMargin, kAttribution,
                           ZOLT::OpenGL::TextureFont::RightBaseline);

    // Frames keep coming while tiles load, so each tile appears as it arrives.
    if (m_map->nrLoadingTiles() > 0)
        m_repaintWanted = true;
}

void WidgetMap::drawAircraft()
{
    double x = 0.0, y = 0.0;
    // On the far side of the globe the aircraft is hidden, not mirrored.
    if (!m_map->latLong2Window(m_aircraft.latitude, m_aircraft.longitude, x, y))
        return;
    ZOLT::OpenGL::MatrixPush();
    // latLong2Window gives device pixels; dividing by the ratio converts them to the pixel
    // projection's logical units. The two pushes are undone by the pops, so the ortho matrix is
    // left as it was.
    ZOLT::OpenGL::MatrixTranslate(x / m_ratio, y / m_ratio, 0.0);
    ZOLT::OpenGL::MatrixPush();
    ZOLT::OpenGL::MatrixRotate(-m_aircraft.track, 0.0, 0.0, 1.0);
    m_icon->setColor({0.0f, 0.0f, 0.0f, 1.0f});
    m_icon->render();
    ZOLT::OpenGL::MatrixPop();
    ZOLT::OpenGL::MatrixPop();
}

QPointF WidgetMap::windowPoint(const QPointF& position) const
{
    // For example, a 600-high widget at ratio 2 turns (100.4, 200.6) into (200, 798).
    return QPointF(roundHalfUp(position.x()) * m_ratio, (height() - roundHalfUp(position.y())) * m_ratio);
}

void WidgetMap::setMousePosition(const QPointF& position)
{
    m_mouse = windowPoint(position);
    // Latitude and longitude follow the pointer at once rather than at the next frame.
    m_map->window2LatLong(m_mouse.x(), m_mouse.y(), m_mouseLatitude, m_mouseLongitude);
}

void WidgetMap::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Plus: m_keys.zoomIn = true; break;
    case Qt::Key_Minus: m_keys.zoomOut = true; break;
    case Qt::Key_Up: m_keys.up = true; break;
    case Qt::Key_Down: m_keys.down = true; break;
    case Qt::Key_Left: m_keys.left = true; break;
    case Qt::Key_Right: m_keys.right = true; break;
    case Qt::Key_Escape: break;
    // Modifier presses are only tracked; they return before asking for a repaint.
    case Qt::Key_Shift: m_shift = true; return;
    case Qt::Key_Control: m_control = true; return;
    case Qt::Key_Alt: m_alt = true; return;
    case Qt::Key_S:
        // Auto-repeat is ignored, so one press of Ctrl+S toggles shading once.
        if (m_control && !event->isAutoRepeat())
            m_context.shading = !m_context.shading;
        return;
    default:
        // Ignored keys go on to the parent widget.
        event->ignore();
        return;
    }
    m_repaintWanted = true;
}

void WidgetMap::keyReleaseEvent(QKeyEvent* event)
{
    // Any key release clears every held movement key, not just the one released.
    m_keys = MapMotion::Keys();
    switch (event->key()) {
    case Qt::Key_Shift: m_shift = false; break;
    case Qt::Key_Control: m_control = false; break;
    case Qt::Key_Alt: m_alt = false; break;
    default: break;
    }
}

void WidgetMap::leaveEvent(QEvent* event)
{
    // Modifier releases may go to another widget once the pointer leaves, so the flags are
    // forgotten here.
    m_shift = m_control = m_alt = false;
    QOpenGLWidget::leaveEvent(event);
}

void WidgetMap::mousePressEvent(QMouseEvent* event)
{
    setMousePosition(event->localPos());
    m_press = m_mouse;
    // The press point, its latitude and longitude, and the range are all kept for the shift zoom
    // and the pan that follow. Only the left button starts a drag.
    m_rangeAtPress = m_context.range;
    m_map->window2LatLong(m_press.x(), m_press.y(), m_pressLatitude, m_pressLongitude);
    setCursor(Qt::ClosedHandCursor);
    if (event->button() == Qt::LeftButton) {
        m_drag = true;
        m_centreLatitude = m_context.latitude;
        m_centreLongitude = m_context.longitude;
    }
}

void WidgetMap::mouseMoveEvent(QMouseEvent* event)
{
    setMousePosition(event->localPos());
    m_repaintWanted = true;
    if (!m_drag)
        return;
    if (m_shift || (event->modifiers() & Qt::ShiftModifier)) {
        // With shift held, the vertical travel since the press changes the range, measured from
        // the range at the press.
        m_motion.shiftDrag(m_rangeAtPress, m_press.y(), m_mouse.y());
        update();
        return;
    }
    if (m_context.follow != 0) {
        // A pan ends follow mode, and the page unchecks its button through the signal.
        m_context.follow = 0;
        emit signalUpdateMode();
    }
    // Works from the press point's latitude and longitude and the centre at the press, so the spot
    // grabbed stays under the pointer.
    m_motion.pan(m_mouse.x(), m_mouse.y(), m_pressLatitude, m_pressLongitude, m_centreLatitude, m_centreLongitude);
    update();
}

void WidgetMap::mouseReleaseEvent(QMouseEvent* event)
{
    setCursor(Qt::ArrowCursor);
    // The cursor comes back for any button, but only the left one ends the drag.
    if (event->button() == Qt::LeftButton) {
        m_drag = false;
        m_repaintWanted = true;
    }
}

void WidgetMap::mouseDoubleClickEvent(QMouseEvent* event)
{
    setMousePosition(event->localPos());
    m_motion.doubleClick(m_mouse.x(), m_mouse.y());
}

void WidgetMap::wheelEvent(QWheelEvent* event)
{
    // A real wheel zooms at the pointer; system-synthesized wheel events, as from a touchpad, pan.
    if (event->source() != Qt::MouseEventSynthesizedBySystem) {
        setMousePosition(event->position());
        m_motion.wheel(event->angleDelta().y() > 0, m_mouse.x(), m_mouse.y());
        update();
        return;
    }
    // A touchpad scrolls the map like a drag.
    const QPoint global = event->globalPosition().toPoint();
    const QPoint at = event->position().toPoint();
    std::printf("wheelEvent phase %d\n", static_cast<int>(event->phase()));
    std::printf("wheelEvent globalPos %d %d\n", global.x(), global.y());
    std::printf("wheelEvent pos %d %d\n", at.x(), at.y());
    std::printf("wheelEvent pixelDelta %d %d\n", event->pixelDelta().x(), event->pixelDelta().y());
    std::printf("wheelEvent angleDelta %d %d\n", event->angleDelta().x(), event->angleDelta().y());
    std::printf("wheelEvent mouseButtons 0x%x\n", static_cast<unsigned int>(event->buttons()));
    std::printf("wheelEvent inverted %d\n", event->inverted() ? 1 : 0);
    if (event->phase() == Qt::ScrollBegin) {
        // The scroll point starts at the pointer and acts as a virtual drag point from then on.
        m_scroll = windowPoint(event->position());
        m_press = m_scroll;
        m_map->window2LatLong(m_scroll.x(), m_scroll.y(), m_pressLatitude, m_pressLongitude);
        m_centreLatitude = m_context.latitude;
        m_centreLongitude = m_context.longitude;
    } else if (event->phase() == Qt::ScrollUpdate) {
        // Deltas are scaled to device pixels and given signs by inverted. For example, (4, -2) at
        // ratio 2, not inverted, moves the point by (-8, -4).
        const QPointF delta = QPointF(event->pixelDelta()) * m_ratio;
        if (event->inverted())
            m_scroll += QPointF(delta.x(), -delta.y());
        else
            m_scroll += QPointF(-delta.x(), delta.y());
        m_motion.pan(m_scroll.x(), m_scroll.y(), m_pressLatitude, m_pressLongitude, m_centreLatitude,
                     m_centreLongitude);
        update();
    }
    // Stopped on any wheel event so a running animation does not pull the view away from the
    // user's move.
    m_motion.stopAnimations();
}

bool WidgetMap::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::NativeGesture:
        return touchEvent(event);
    default:
        return QOpenGLWidget::event(event);
    }
}

bool WidgetMap::touchEvent(QEvent* event)
{
    if (event->type() == QEvent::TouchBegin) {
        std::printf("BEGIN %d\n", static_cast<int>(event->type()));
    } else if (event->type() == QEvent::TouchUpdate) {
        const QList<QTouchEvent::TouchPoint> points = static_cast<QTouchEvent*>(event)->touchPoints();
        // Only two-point updates pinch. The first records the range and finger distance; later
        // ones zoom against that baseline. Clearing the drag keeps a finger's move from also
        // panning.
        if (points.size() == 2) {
            const QPointF between = points[0].pos() - points[1].pos();
            const double distance = std::hypot(between.x(), between.y());
            if (!m_pinch) {
                m_pinch = true;
                m_drag = false;
                m_pinchRange = m_context.range;
                m_pinchDistance = distance;
            } else {
                m_motion.pinch(m_pinchRange, m_pinchDistance, distance);
                update();
            }
        }
    } else if (event->type() == QEvent::TouchEnd) {
        // Reset so the next two-finger contact takes a new baseline.
        m_pinch = false;
        std::printf("END %d\n", static_cast<int>(event->type()));
    } else if (event->type() == QEvent::NativeGesture) {
        const auto* gesture = static_cast<QNativeGestureEvent*>(event);
        std::printf("Gesture %d value %f\n", static_cast<int>(gesture->gestureType()), gesture->value());
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // Zooms about the pointer's last window point.
            m_motion.nativeZoom(gesture->value(), m_mouse.x(), m_mouse.y());
            update();
        }
    }
    // Taken as handled: a touch sequence whose beginning is not accepted
    // sends the widget none of its later points, and a pinch needs them.
    event->accept();
    return true;
}

} // namespace QARN
