#pragma once
// What the two oscilloscope graph widgets share: the data (GraphModel), the
// public operations, signals and slots, the timers, the pointer, wheel and
// key gestures, the layout, texts, legend, sample dots and move feedback,
// and the order in which a paint draws. The widgets differ only in how they
// draw background, ticks, grid, curves, marked span and cursor lines: see
// the hooks below (WidgetGraph: fixed-function GL; WidgetGraphES: the SDK's
// vertex batches).
//
// The widget knows nothing of records or profiles: a caller sets the time
// and puts samples into numbered slots.

#include "GraphModel.h"

#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QOpenGLWidget>
#include <QString>
#include <QTimer>

#include <string>
#include <vector>

class WidgetGraphBase : public QOpenGLWidget {
    Q_OBJECT
public:
    using EntryType = QARN::GraphModel::EntryType;
    using FrameType = QARN::GraphModel::FrameType;
    using ParStruct = QARN::GraphModel::ParStruct;
    using eGraphMode = QARN::eGraphMode;
    using eDisplayMode = QARN::eDisplayMode;
    using eCursorMode = QARN::eCursorMode;

    // The repaint timer's period; it rests while the widget is hidden.
    static constexpr int kRepaintMs = 30;

    ~WidgetGraphBase() override;

    void setMaxParameters(unsigned int count);
    void putValue(unsigned int slot, double value, bool repeated);
    void setActive(unsigned int slot, bool on);
    void setParameterName(unsigned int slot, const std::string& name, const std::string& unit);
    bool getValue(unsigned int slot, double t, double& value) const;
    void setTime(double t);
    void setCursorPosition(double t);

    // Window edges pass through single precision, as every caller's do.
    void setXmin(float value);
    void setXmax(float value);
    void setYmin(float value);
    void setYmax(float value);
    void setXrange(float range);
    void zoomToMarker();
    void clear();

    void setGraphMode(eGraphMode mode);
    void setDisplayMode(eDisplayMode mode);
    void setCursorMode(eCursorMode mode);
    void setBackColor(float r, float g, float b);
    void setGridColor(float r, float g, float b);
    void setLabelColor(float r, float g, float b);
    void setLabelBackColor(float r, float g, float b);
    void activateGrid(bool on);
    void activateCursor(bool on);
    void activateLegend(bool on);
    void setAutoScaleY(bool on);

    void recalcFrameBuffer();
    void startRecalc();

    // Read access for owners and tests.
    const QARN::GraphModel& model() const { return m_model; }
    double xMin() const { return m_model.xMin; }
    double xMax() const { return m_model.xMax; }
    eGraphMode graphMode() const { return m_model.graphMode; }
    eDisplayMode displayMode() const { return m_model.displayMode; }

signals:
    void signalCursor(float time, double value);
    void signalMarker(float start, float end);
    void signalManMode();
    void signalMoveParameter(int slot, int band);
    void signalMoveCursorFinished();

public slots:
    void slotTimeout();
    void slotTimeoutRecalc();
    void slotTimeoutCursor();

protected:
    explicit WidgetGraphBase(QWidget* parent);

    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

    // --- what the widgets draw differently ---------------------------------
    // The axes a paint draws, in this order: the common value axis (single
    // graph), the time axis, then each active slot's value axis (split).
    enum class Axis { Common, Time, Slot };

    // After setMaxParameters has made the slots afresh.
    virtual void slotsRemade() {}
    // Runs before the GL set-up of every paint.
    virtual void beginPaint() {}
    // Clears colour and depth after the GL set-up of a paint.
    virtual void clearFrame();
    virtual void drawBackground() = 0;
    virtual void beginAxis(Axis axis, unsigned int slot) = 0;
    virtual void addTick(double x0, double y0, double x1, double y1, const QARN::GraphColor& color) = 0;
    virtual void addGridLine(double x0, double y0, double x1, double y1) = 0;
    virtual void endAxis() = 0;
    // One slot's curve (points already placed, with any drag offset) and
    // its sample dots (empty unless the window is shorter than 3 s).
    virtual void drawCurve(unsigned int slot, const std::vector<QARN::GraphVertex>& strip,
                           const std::vector<QARN::GraphVertex>& dots) = 0;
    // After the last curve of a paint.
    virtual void curvesDone() {}
    // The marked span from x0 to x1 over the plot's height.
    virtual void drawSpan(double x0, double x1) = 0;
    virtual void drawCursorTimeLine(double x) = 0;
    virtual void drawCursorValueLine(double y, const QARN::GraphColor& color) = 0;

    // Before a text batch: GL state the painter cannot take as it is.
    virtual void prepareForPainter() {}

    // --- shared GL steps ------------------------------------------------------
    // Clear colour, blending, viewport and the fixed-function projection of
    // logical pixels; repeated after every text batch.
    virtual void glSetup();
    // Curves and dots stay inside the plot: the frame before the window
    // would otherwise reach into the label area.
    void clipToPlot(bool on);
    void drawDots(const std::vector<QARN::GraphVertex>& dots);

    QARN::GraphModel m_model;

    // Texts are queued and painted together by flushTexts, at the points of
    // a paint where later geometry could cover them.
    struct PendingText {
        int x;
        int y;  // top-down
        QString text;
        QColor color;
        bool operator==(const PendingText& o) const
        {
            return x == o.x && y == o.y && text == o.text && color == o.color;
        }
    };
    const std::vector<PendingText>& pendingTexts() const { return m_texts; }
    // Paints the queued texts into the bound frame buffer.
    void flushTexts();
    void dropTexts() { m_texts.clear(); }

private:
    void windowChanged();
    void drawGraph();
    void drawTicksX();
    void drawTicksY(const QARN::GraphColor& color, unsigned int slotIndex, const ParStruct* slot);
    bool drawParameter(unsigned int slot, double offset, double& lo, double& hi);
    void drawMarker();
    void drawCursor();
    void drawLabels();
    void drawMover();
    // Queues one text.
    void renderText(double x, double y, double z, const QString& text, const QFont& font, const QColor& color);
    int fontHeight() const;
    int textWidth(const QString& text) const;
    void moveMarkerEdge(double t);
    void cursorMoved();

    int m_recalcCount = 0;
    QTimer m_repaintTimer;
    QTimer m_recalcTimer;
    QTimer m_cursorTimer;
    QElapsedTimer m_sinceRepaint;
    // Samples, time or slots changed since the last paint (the calls that
    // change anything else ask for a repaint themselves).
    bool m_changed = true;
    QFont m_textFont;
    std::vector<PendingText> m_texts;

    // Pointer and key state.
    bool m_leftHeld = false;
    bool m_middleHeld = false;
    bool m_panning = false;
    bool m_shiftHeld = false;
    bool m_ctrlHeld = false;
    int m_panPressX = 0;
    double m_panXMin = 0.0;
    double m_panXMax = 0.0;
    bool m_moving = false;
    int m_moverSlot = -1;
    int m_movedSlot = -1;
    int m_targetBand = 0;
    int m_movePressY = 0;
    int m_moveOffset = 0;

    // Scratch buffers reused by every paint.
    std::vector<QARN::GraphVertex> m_strip;
    std::vector<QARN::GraphVertex> m_dots;
};
