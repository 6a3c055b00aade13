#pragma once
// The oscilloscope graph drawn through the SDK's vertex batches: background,
// ticks, grid, curves, marked span and cursor lines each collected into one
// batch and drawn in one call, from buffers that are uploaded again only
// when their vertices changed. Data, gestures, texts, legend, sample dots
// and move feedback are those of WidgetGraphBase, so a page can hold either
// widget.
//
// What a paint draws before the marked span (background, ticks, sample
// dots, curves, grid and the axis labels) is collected first. A frame that
// differs from the paint before is drawn straight into the widget; one that
// stays is drawn once into an offscreen layer, and later paints copy it. A
// replay tick that only moves the cursor therefore costs a copy, the legend
// and the cursor, however many curves the graph holds.
//
// The batches are made with the widget and the slots without GL; their GL
// objects come into being at their first draw in this widget's context and
// are deleted with that context current (when the widget or a slot goes, and
// when the context itself is about to go).

#include "GraphLayer.h"
#include "WidgetGraphBase.h"

#include "OpenGL/LineStrips.h"
#include "OpenGL/Lines.h"
#include "OpenGL/TriangleStrip.h"

#include <QMetaObject>

#include <memory>
#include <vector>

class WidgetGraphES : public WidgetGraphBase {
    Q_OBJECT
public:
    explicit WidgetGraphES(QWidget* parent = nullptr);
    ~WidgetGraphES() override;

    // How the last paint drew what lies under the marked span: straight
    // into the widget (a frame that differs from the one before), into the
    // layer (the frame stayed) or as a copy of the layer (for tests and the
    // benchmark).
    enum class Paint { Direct, LayerDrawn, LayerCopied };
    Paint lastPaint() const { return m_lastPaint; }

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void glSetup() override;
    void prepareForPainter() override;

    void slotsRemade() override;
    void beginPaint() override;
    void clearFrame() override;
    void drawBackground() override;
    void beginAxis(Axis axis, unsigned int slot) override;
    void addTick(double x0, double y0, double x1, double y1, const QARN::GraphColor& color) override;
    void addGridLine(double x0, double y0, double x1, double y1) override;
    void endAxis() override;
    void drawCurve(unsigned int slot, const std::vector<QARN::GraphVertex>& strip,
                   const std::vector<QARN::GraphVertex>& dots) override;
    void curvesDone() override;
    void drawSpan(double x0, double x1) override;
    void drawCursorTimeLine(double x) override;
    void drawCursorValueLine(double y, const QARN::GraphColor& color) override;

private:
    // The points a paint gives one batch, beside the points the batch holds:
    // the batch is refilled (and so uploaded again) only when they differ.
    struct Feed {
        std::vector<QARN::GraphVertex> wanted;
        std::vector<QARN::GraphVertex> held;

        void add(double x, double y);
        // True when the batch had to be refilled.
        template <typename Batch>
        bool handTo(Batch& batch);
        // The same for points the paint already holds elsewhere: they are
        // compared where they are and copied only when they differ.
        template <typename Batch>
        bool handTo(Batch& batch, const std::vector<QARN::GraphVertex>& points);
        template <typename Batch>
        static void fill(Batch& batch, const std::vector<QARN::GraphVertex>& points);
    };

    // The drawing objects of one slot.
    struct SlotDrawing {
        ZOLT::OpenGL::Lines axis;
        Feed axisFeed;
        ZOLT::OpenGL::LineStripsSimple curve;
        Feed curveFeed;
    };

    // One step of the layer in drawing order, with what else decides its
    // pixels besides the vertices.
    struct LayerStep {
        enum Kind { Background, Axis, Curve, Grid } kind;
        ZOLT::OpenGL::Lines* axis;  // of an axis step
        unsigned int slot;          // of a curve step
        QARN::GraphColor color;
        bool operator==(const LayerStep& o) const;
    };

    // Everything else a layer depends on.
    struct LayerKey {
        int width = 0;  // device pixels
        int height = 0;
        QARN::GraphColor clear{0.f, 0.f, 0.f};
        double plotX = 0, plotY = 0, plotWidth = 0, plotHeight = 0;
        unsigned int backgroundSize = 0;  // resizes so far
        std::vector<LayerStep> steps;
        // The sample dots of each curve step, in step order.
        std::vector<std::vector<QARN::GraphVertex>> dots;
        // The axis labels, painted over the grid.
        std::vector<PendingText> labels;
        bool operator==(const LayerKey& o) const;
    };

    // Runs once, at the first paint.
    void initGL();
    // Replaces the SDK's current matrix by the map from logical widget
    // pixels to clip space.
    void loadMatrix();
    void drawLayerSteps();
    // One curve over its sample dots, inside the plot.
    void drawStrip(ZOLT::OpenGL::LineStripsSimple& curve, const std::vector<QARN::GraphVertex>& dots);
    // Deletes every batch's GL objects (a later draw makes new ones).
    void releaseGl();
    bool layerWanted() const;

    ZOLT::OpenGL::Lines m_commonTicks;
    ZOLT::OpenGL::Lines m_timeTicks;
    ZOLT::OpenGL::Lines m_grid;
    ZOLT::OpenGL::Lines m_cursorTime;
    ZOLT::OpenGL::Lines m_cursorValue;
    ZOLT::OpenGL::TriangleStrip m_background;
    ZOLT::OpenGL::TriangleStrip m_span;
    Feed m_commonFeed;
    Feed m_timeFeed;
    Feed m_gridFeed;
    Feed m_cursorTimeFeed;
    Feed m_cursorValueFeed;
    Feed m_spanFeed;
    std::vector<std::unique_ptr<SlotDrawing>> m_slotDrawings;

    // The axis being collected.
    ZOLT::OpenGL::Lines* m_axis = nullptr;
    Feed* m_axisFeed = nullptr;
    QARN::GraphColor m_axisColor{0.f, 0.f, 0.f};

    // The paint's frame as it is collected, and the one of the paint before.
    LayerKey m_wanted;
    LayerKey m_held;
    // The layer shows m_held.
    bool m_layerHolds = false;
    bool m_verticesChanged = false;
    bool m_collecting = false;
    Paint m_lastPaint = Paint::Direct;
    unsigned int m_resizes = 0;
    GraphLayer m_layer;

    bool m_glInitialised = false;
    QMetaObject::Connection m_contextGone;
};
