#pragma once
// The moving map: the map library draws the globe with its tiles into this
// widget's GL context, over which the widget draws the loaded record's
// flight path in red, the aircraft at the replay position turned to its
// track, and, while tiles are on screen, their data's attribution. Held
// keys, drags, the wheel, touchpad scrolling, pinches and zoom gestures move
// the view (touchpad, touch and gesture events are also printed, for
// diagnosing devices); a follow mode keeps the aircraft in the centre; a new
// record animates the view to fit its path. What moves the view lives in
// MapMotion; this class turns events and frames into its calls. GUI thread
// only.
#include "MapContext.h"
#include "MapMotion.h"
#include "MapPath.h"
#include "RecordData.h"

#include <QOpenGLWidget>
#include <QPointF>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

namespace Tilvane {
class TilvaneMap;
}
namespace ZOLT {
namespace OpenGL {
class Texture;
class TextureFont;
} // namespace OpenGL
} // namespace ZOLT

namespace QARN {

class WidgetMap : public QOpenGLWidget {
    Q_OBJECT
public:
    // Without a server address in the settings, tiles come only from the
    // tile directory: a fresh start contacts no one.
    static constexpr const char* kDefaultTileServer = "";
    // The tile source named in the corner (Latin-1 for the texture font).
    static constexpr const char* kAttribution = "\xA9 OpenStreetMap contributors";
    static constexpr int kRepaintMs = 20;
    static constexpr double kRestingRepaint = 1.0;  // seconds

    WidgetMap(QWidget* parent, MapContext& context);
    ~WidgetMap() override;

    // The record whose path is drawn (not owned); rebuilt at once when the
    // GL side is ready, else at the first frame.
    void setRecordData(RecordData* record);
    // The aircraft's position; schedules a repaint.
    void setAcPosition(FlightPathPoint position);

    const FlightPathPoint& acPosition() const { return m_aircraft; }
    Tilvane::TilvaneMap& tileMap() { return *m_map; }
    bool repaintWanted() const { return m_repaintWanted; }

signals:
    // A drag switched follow mode off.
    void signalUpdateMode();

public slots:
    void slotTimeout();
    void slotTimeoutResize();

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void init();
    void redrawFlightPath();
    void setViewPort();
    void setViewPortOrtho();
    void drawAircraft();
    // A widget position as a window point: device pixels, origin lower left.
    QPointF windowPoint(const QPointF& position) const;
    void setMousePosition(const QPointF& position);
    bool touchEvent(QEvent* event);

    MapContext& m_context;
    RecordData* m_record = nullptr;
    FlightPathPoint m_aircraft;
    bool m_pathOutdated = false;
    double m_width = 0.0;
    double m_height = 0.0;
    double m_ratio = 1.0;

    MapMotion::Keys m_keys;
    bool m_shift = false;
    bool m_control = false;
    bool m_alt = false;

    bool m_drag = false;
    QPointF m_press;     // window points
    QPointF m_mouse;
    double m_pressLatitude = 0.0;
    double m_pressLongitude = 0.0;
    double m_mouseLatitude = 0.0;
    double m_mouseLongitude = 0.0;
    double m_centreLatitude = 0.0;  // the map centre at the press
    double m_centreLongitude = 0.0;
    double m_rangeAtPress = 0.0;
    QPointF m_scroll;  // touchpad, window point

    bool m_pinch = false;
    double m_pinchRange = 0.0;
    double m_pinchDistance = 0.0;

    bool m_repaintWanted = false;
    double m_lastRequest = 0.0;
    bool m_initialised = false;

    std::unique_ptr<ZOLT::OpenGL::TextureFont> m_font;
    MapPath m_path;
    std::unique_ptr<ZOLT::OpenGL::Texture> m_icon;
    std::unique_ptr<Tilvane::TilvaneMap> m_map;
    MapMotion m_motion;
    QTimer m_timer;
    QTimer m_resizeTimer;
};

} // namespace QARN
