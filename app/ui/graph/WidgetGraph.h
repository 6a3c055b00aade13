#pragma once
// The oscilloscope-style time-series plot: curves of up to fifty parameter
// slots over a time window, on one common axis or in bands of their own.
// The widget knows nothing of records or profiles: a caller sets the time
// and puts samples into numbered slots. Drawing uses fixed-function GL and
// texts go through a painter on the same widget.

#include "GraphModel.h"

#include <QElapsedTimer>
#include <QFont>
#include <QOpenGLWidget>
#include <QTimer>

#include <string>
#include <vector>

class QColor;

class WidgetGraph : public QOpenGLWidget {
    Q_OBJECT
public:
    using EntryType = QARN::GraphModel::EntryType;
    using FrameType = QARN::GraphModel::FrameType;
    using ParStruct = QARN::GraphModel::ParStruct;
    using eGraphMode = QARN::eGraphMode;
    using eDisplayMode = QARN::eDisplayMode;
    using eCursorMode = QARN::eCursorMode;

    explicit WidgetGraph(QWidget* parent = nullptr);
    ~WidgetGraph() override;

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

private:
    void glSetup();
    void windowChanged();
    void drawGraph();
    void drawTicksX();
    void drawTicksY(const QARN::GraphColor& color, const ParStruct* slot);
    bool drawParameter(unsigned int slot, double offset, double& lo, double& hi);
    void drawMarker();
    void drawCursor();
    void drawLabels();
    void drawMover();
    void renderText(double x, double y, double z, const QString& text, const QFont& font, const QColor& color);
    int fontHeight() const;
    int textWidth(const QString& text) const;
    void moveMarkerEdge(double t);
    void cursorMoved();

    QARN::GraphModel m_model;
    int m_recalcCount = 0;
    QTimer m_repaintTimer;
    QTimer m_recalcTimer;
    QTimer m_cursorTimer;
    QElapsedTimer m_sinceRepaint;
    QFont m_textFont;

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
