#pragma once
// The oscilloscope-style time-series plot: curves of up to fifty parameter
// slots over a time window, on one common axis or in bands of their own.
// This one draws its geometry with fixed-function GL (immediate mode, line
// stipple); data, gestures and texts are those of WidgetGraphBase.

#include "WidgetGraphBase.h"

class WidgetGraph : public WidgetGraphBase {
    Q_OBJECT
public:
    explicit WidgetGraph(QWidget* parent = nullptr);
    ~WidgetGraph() override;

protected:
    void drawBackground() override;
    void beginAxis(Axis axis, unsigned int slot) override;
    void addTick(double x0, double y0, double x1, double y1, const QARN::GraphColor& color) override;
    void addGridLine(double x0, double y0, double x1, double y1) override;
    void endAxis() override;
    void drawCurve(unsigned int slot, const std::vector<QARN::GraphVertex>& strip,
                   const std::vector<QARN::GraphVertex>& dots) override;
    void drawSpan(double x0, double x1) override;
    void drawCursorTimeLine(double x) override;
    void drawCursorValueLine(double y, const QARN::GraphColor& color) override;
};
