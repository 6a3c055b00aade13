/*
 * Holds the behaviour the graph widgets share. Setters write into m_model and then either ask for
 * a paint at once, for display settings, or set m_changed, for data. The repaint timer turns
 * m_changed into a paint no more often than the model's repaint interval allows. Window changes
 * also rebuild the model's frame buffer at once and a few more times through the single-shot
 * recalc timer. Mouse and key handlers turn gestures into marker, cursor, pan, zoom and
 * parameter-move edits of the model and report them by signals, while subclasses do the drawing.
 */
#include "WidgetGraphBase.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>

WidgetGraphBase::WidgetGraphBase(QWidget* parent)
    : QOpenGLWidget(parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // A default of six slots; DialogDataGraph raises it to thirty.
    setMaxParameters(6);

    // Texts use a bold fixed-pitch font based on the widget's own.
    m_textFont = font();
    m_textFont.setFamily(QStringLiteral("Monospace"));
    m_textFont.setStyleHint(QFont::TypeWriter);
    m_textFont.setFixedPitch(true);
    m_textFont.setBold(true);

    connect(&m_repaintTimer, &QTimer::timeout, this, &WidgetGraphBase::slotTimeout);
    m_repaintTimer.start(kRepaintMs);
    // Single-shot: slotTimeoutRecalc restarts it itself while rebuilds are still due.
    m_recalcTimer.setSingleShot(true);
    connect(&m_recalcTimer, &QTimer::timeout, this, &WidgetGraphBase::slotTimeoutRecalc);
    m_cursorTimer.setSingleShot(true);
    connect(&m_cursorTimer, &QTimer::timeout, this, &WidgetGraphBase::slotTimeoutCursor);
}

WidgetGraphBase::~WidgetGraphBase() = default;

void WidgetGraphBase::setMaxParameters(unsigned int count)
{
    m_model.setMaxParameters(count);
    slotsRemade();
    m_changed = true;
}

void WidgetGraphBase::putValue(unsigned int slot, double value, bool repeated)
{
    m_model.putValue(slot, value, repeated);
    // Data changes only mark the widget, and the repaint timer throttles the paint.
    m_changed = true;
}

void WidgetGraphBase::setActive(unsigned int slot, bool on)
{
    m_model.setActive(slot, on);
    m_changed = true;
}

void WidgetGraphBase::setParameterName(unsigned int slot, const std::string& name, const std::string& unit)
{
    m_model.setParameterName(slot, name, unit);
    m_changed = true;
}

bool WidgetGraphBase::getValue(unsigned int slot, double t, double& value) const
{
    return m_model.getValue(slot, t, value);
}

void WidgetGraphBase::setTime(double t)
{
    m_model.setTime(t);
    m_changed = true;
}

void WidgetGraphBase::setCursorPosition(double t)
{
    m_model.setCursorPosition(t);
    // Cursor moves paint at once instead of waiting for the timer.
    update();
}

void WidgetGraphBase::windowChanged()
{
    // One rebuild now, and more through the recalc timer.
    startRecalc();
    recalcFrameBuffer();
    update();
}

void WidgetGraphBase::setXmin(float value)
{
    m_model.xMin = value;
    windowChanged();
}

void WidgetGraphBase::setXmax(float value)
{
    m_model.xMax = value;
    windowChanged();
}

void WidgetGraphBase::setYmin(float value)
{
    m_model.yMin = value;
    windowChanged();
}

void WidgetGraphBase::setYmax(float value)
{
    m_model.yMax = value;
    windowChanged();
}

void WidgetGraphBase::setXrange(float range)
{
    m_model.setXrange(range);
    windowChanged();
}

void WidgetGraphBase::zoomToMarker()
{
    m_model.zoomToMarker();
    windowChanged();
}

void WidgetGraphBase::clear()
{
    m_model.clear();
    update();
}

void WidgetGraphBase::setGraphMode(eGraphMode mode)
{
    m_model.setGraphMode(mode);
    update();
}

void WidgetGraphBase::setDisplayMode(eDisplayMode mode)
{
    m_model.displayMode = mode;
    update();
}

void WidgetGraphBase::setCursorMode(eCursorMode mode)
{
    m_model.cursorMode = mode;
    update();
}

void WidgetGraphBase::setBackColor(float r, float g, float b)
{
    m_model.backColor = {r, g, b};
    update();
}

void WidgetGraphBase::setGridColor(float r, float g, float b)
{
    m_model.gridColor = {r, g, b};
    update();
}

void WidgetGraphBase::setLabelColor(float r, float g, float b)
{
    m_model.labelColor = {r, g, b};
    update();
}

void WidgetGraphBase::setLabelBackColor(float r, float g, float b)
{
    // Becomes the clear colour at the next GL set-up, which every paint
    // starts with.
    m_model.labelBackColor = {r, g, b};
    update();
}

void WidgetGraphBase::activateGrid(bool on)
{
    m_model.gridOn = on;
    update();
}

void WidgetGraphBase::activateCursor(bool on)
{
    m_model.cursorOn = on;
    update();
}

void WidgetGraphBase::activateLegend(bool on)
{
    m_model.legendOn = on;
    update();
}

void WidgetGraphBase::setAutoScaleY(bool on)
{
    m_model.autoScale = on;
    m_changed = true;
}

void WidgetGraphBase::recalcFrameBuffer()
{
    m_model.recalcFrameBuffer();
    m_changed = true;
}

// Example: a count of 3 gives rebuilds at 50, 100, 150 and 200 ms, as the post-decrement is tested
// before each restart.
void WidgetGraphBase::startRecalc()
{
    m_recalcTimer.start(50);
    m_recalcCount = 3;
}

void WidgetGraphBase::slotTimeoutRecalc()
{
    recalcFrameBuffer();
    update();
    // A timer started elsewhere without resetting the count, e.g. after a count of -1, rebuilds
    // only once.
    if (m_recalcCount-- > 0)
        m_recalcTimer.start(50);
}

void WidgetGraphBase::slotTimeoutCursor()
{
    m_model.showCursorValues = false;
    update();
}

void WidgetGraphBase::slotTimeout()
{
    // A hidden widget has nothing to repaint: the timer rests until it is
    // shown again.
    if (!isVisible()) {
        m_repaintTimer.stop();
        return;
    }
    // With nothing changed since the last paint, another would draw the
    // same picture.
    if (!m_changed)
        return;
    // Redraw no more often than the window moves by most of a pixel column.
    if (!m_sinceRepaint.isValid() || m_sinceRepaint.elapsed() / 1000.0 > m_model.repaintInterval()) {
        update();
        m_sinceRepaint.restart();
    }
}

void WidgetGraphBase::resizeEvent(QResizeEvent* event)
{
    QOpenGLWidget::resizeEvent(event);
    // Each resize restarts the 100 ms delay, so a drag-resize rebuilds once the size stops
    // changing.
    m_recalcTimer.start(100);
}

void WidgetGraphBase::showEvent(QShowEvent* event)
{
    QOpenGLWidget::showEvent(event);
    // Wakes the repaint timer that slotTimeout stopped while the widget was hidden.
    if (!m_repaintTimer.isActive())
        m_repaintTimer.start(kRepaintMs);
    m_recalcTimer.start(50);
}

// --- pointer and keys ----------------------------------------------------------

namespace {

struct Pointer {
    int x;
    int y;  // top-down, as the event gives it
};

Pointer pointerOf(const QMouseEvent* event)
{
    // Event positions are rounded to whole pixels.
    return {qRound(event->localPos().x()), qRound(event->localPos().y())};
}

} // namespace

// Example: with the marker at 10..20, t = 12 moves the start to 12, and t = 18 moves the end to
// 18.
void WidgetGraphBase::moveMarkerEdge(double t)
{
    // The edge nearer to the pointer follows it.
    if (t < (m_model.markerStart + m_model.markerEnd) / 2.0)
        m_model.markerStart = t;
    else
        m_model.markerEnd = t;
}

void WidgetGraphBase::mousePressEvent(QMouseEvent* event)
{
    // The modifiers of the event itself: a Shift pressed while another
    // widget had the focus still counts.
    m_shiftHeld = event->modifiers() & Qt::ShiftModifier;
    m_ctrlHeld = event->modifiers() & Qt::ControlModifier;
    const Pointer p = pointerOf(event);
    const double t = m_model.viewportToX(p.x);
    // Flips the event's top-down y into the model's bottom-up coordinates.
    const double glY = height() - p.y;

    switch (event->button()) {
    case Qt::LeftButton: {
        m_leftHeld = true;
        const int handle = m_model.pickMover(p.x, p.y);
        // A negative result means no move handle is under the pointer.
        if (handle >= 0) {
            m_moving = true;
            m_movedSlot = handle;
            m_targetBand = m_model.targetBand(p.y);
            m_movePressY = p.y;
            m_moveOffset = 0;
        }
        if (m_shiftHeld) {
            moveMarkerEdge(t);
            emit signalMarker(m_model.markerStart, m_model.markerEnd);
            // Shift-left also stores the window and x at the press, since dragging with Shift held
            // pans.
            m_panXMin = m_model.xMin;
            m_panXMax = m_model.xMax;
            m_panPressX = p.x;
        } else if (m_ctrlHeld) {
            m_model.showCursorValues = true;
            m_model.placeCursor(p.x, glY);
            emit signalCursor(m_model.cursorTime, m_model.cursorValue);
        } else {
            // A plain left press collapses the marker to a single time at the pointer.
            m_model.markerStart = t;
            m_model.markerEnd = t;
            emit signalMarker(m_model.markerStart, m_model.markerEnd);
        }
        break;
    }
    case Qt::MiddleButton:
        m_middleHeld = true;
        m_model.showCursorValues = true;
        m_model.placeCursor(p.x, glY);
        emit signalCursor(m_model.cursorTime, m_model.cursorValue);
        break;
    case Qt::RightButton:
        m_panning = true;
        m_panXMin = m_model.xMin;
        m_panXMax = m_model.xMax;
        m_panPressX = p.x;
        break;
    default:
        break;
    }
}

void WidgetGraphBase::mouseMoveEvent(QMouseEvent* event)
{
    m_shiftHeld = event->modifiers() & Qt::ShiftModifier;
    m_ctrlHeld = event->modifiers() & Qt::ControlModifier;
    const Pointer p = pointerOf(event);
    const double t = m_model.viewportToX(p.x);
    const double glY = height() - p.y;
    // The hover time follows every move, whatever is pressed.
    m_model.hoverTime = t;

    if (m_moving) {
        m_targetBand = m_model.targetBand(p.y);
        // Pixels from the press, positive upward.
        m_moveOffset = m_movePressY - p.y;
    } else {
        const int handle = m_model.pickMover(p.x, p.y);
        // Repaints only when the handle under the pointer changes.
        if (handle != m_moverSlot) {
            m_moverSlot = handle;
            update();
        }
    }

    if (m_leftHeld && !m_ctrlHeld) {
        m_model.cursorTime = t;
        m_model.cursorValue = m_model.viewportToY(glY);
        moveMarkerEdge(t);
        emit signalMarker(m_model.markerStart, m_model.markerEnd);
        emit signalCursor(m_model.cursorTime, m_model.cursorValue);
        update();
        emit signalMarker(m_model.markerStart, m_model.markerEnd);
    }
    if (m_middleHeld || (m_leftHeld && m_ctrlHeld)) {
        m_model.placeCursor(p.x, glY);
        update();
        emit signalCursor(m_model.cursorTime, m_model.cursorValue);
    }
    if (m_panning || (m_leftHeld && m_shiftHeld)) {
        // Computed from the window and x at the press, so each move sets the whole pan afresh
        // instead of adding to the last one.
        m_model.panTo(m_panXMin, m_panXMax, m_panPressX, p.x);
        emit signalManMode();
        update();
    }
}

void WidgetGraphBase::mouseReleaseEvent(QMouseEvent* event)
{
    switch (event->button()) {
    case Qt::LeftButton:
        // The parameter move is reported only when the left button is released.
        if (m_moving)
            emit signalMoveParameter(m_movedSlot, m_targetBand);
        m_moving = false;
        m_moveOffset = 0;
        // A drag to the left may leave the start past the end; swapping keeps start ≤ end.
        if (m_model.markerStart > m_model.markerEnd)
            std::swap(m_model.markerStart, m_model.markerEnd);
        m_leftHeld = false;
        break;
    case Qt::MiddleButton:
        m_middleHeld = false;
        m_model.showCursorValues = false;
        emit signalMoveCursorFinished();
        break;
    case Qt::RightButton:
        // Rebuilds now and once more after 50 ms; the rebuild count is left as it is.
        recalcFrameBuffer();
        update();
        m_recalcTimer.start(50);
        m_panning = false;
        break;
    default:
        break;
    }
    update();
}

void WidgetGraphBase::wheelEvent(QWheelEvent* event)
{
    m_shiftHeld = event->modifiers() & Qt::ShiftModifier;
    // The wheel does nothing while Shift is held.
    if (m_shiftHeld)
        return;
    // Only the sign of the vertical delta matters, not its size.
    m_model.wheelZoom(event->angleDelta().y() > 0);
    // The view follows with the first delayed rebuild.
    if (!m_recalcTimer.isActive())
        startRecalc();
}

void WidgetGraphBase::cursorMoved()
{
    m_model.showCursorValues = true;
    // Cursor values show for five seconds after the last key move; then slotTimeoutCursor hides
    // them.
    m_cursorTimer.start(5000);
    update();
    emit signalCursor(m_model.cursorTime, m_model.cursorValue);
}

void WidgetGraphBase::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // Shift makes each arrow-key step ten times larger.
    const int factor = shift ? 10 : 1;
    switch (event->key()) {
    case Qt::Key_Left:
        m_model.moveCursorTime(-factor, width());
        cursorMoved();
        break;
    case Qt::Key_Right:
        m_model.moveCursorTime(factor, width());
        cursorMoved();
        break;
    case Qt::Key_Up:
        m_model.moveCursorPixels(factor);
        cursorMoved();
        break;
    case Qt::Key_Down:
        m_model.moveCursorPixels(-factor);
        cursorMoved();
        break;
    case Qt::Key_Shift:
        m_shiftHeld = true;
        break;
    case Qt::Key_Control:
        m_ctrlHeld = true;
        break;
    default:
        break;
    }
    // The event is passed on to the base class for every key.
    QOpenGLWidget::keyPressEvent(event);
}

void WidgetGraphBase::keyReleaseEvent(QKeyEvent* event)
{
    // Only Shift and Control releases clear a held flag.
    if (event->key() == Qt::Key_Shift)
        m_shiftHeld = false;
    else if (event->key() == Qt::Key_Control)
        m_ctrlHeld = false;
    QOpenGLWidget::keyReleaseEvent(event);
}
