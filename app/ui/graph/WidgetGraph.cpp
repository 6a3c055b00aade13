// The graph's geometry in fixed-function GL: every element drawn as it is
// reached, the grid stippled by GL's line stipple.
#include "WidgetGraph.h"

#include "GraphGl.h"

WidgetGraph::WidgetGraph(QWidget* parent)
    : WidgetGraphBase(parent)
{
}

WidgetGraph::~WidgetGraph() = default;

// Fills only the plot rectangle; the area around it keeps the clear colour.
void WidgetGraph::drawBackground()
{
    const QARN::GraphModel& m = m_model;
    graphgl::color(m.backColor);
    graphgl::quad(m.plotX, m.plotY, m.plotX + m.plotWidth, m.plotY + m.plotHeight, GL_QUADS);
}

void WidgetGraph::beginAxis(Axis, unsigned int)
{
    glLineWidth(1.f);
}

void WidgetGraph::addTick(double x0, double y0, double x1, double y1, const QARN::GraphColor& color)
{
    graphgl::color(color);
    graphgl::line(x0, y0, x1, y1);
}

void WidgetGraph::addGridLine(double x0, double y0, double x1, double y1)
{
    graphgl::color(m_model.gridColor);
    // Stipple is switched off again straight away, so ticks and curves stay solid lines.
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(1, 0xAAAA);
    graphgl::line(x0, y0, x1, y1);
    glDisable(GL_LINE_STIPPLE);
}

void WidgetGraph::endAxis() {}

void WidgetGraph::drawCurve(unsigned int slot, const std::vector<QARN::GraphVertex>& strip,
                            const std::vector<QARN::GraphVertex>& dots)
{
    // Curve and dots are both clipped to the plot rectangle, and the clip is lifted afterwards.
    clipToPlot(true);
    graphgl::color(m_model.slot(slot)->color);
    glLineWidth(1.f);
    glBegin(GL_LINE_STRIP);
    for (const QARN::GraphVertex& v : strip)
        glVertex2f(v.x, v.y);
    glEnd();
    drawDots(dots);
    clipToPlot(false);
}

void WidgetGraph::drawSpan(double x0, double x1)
{
    const QARN::GraphModel& m = m_model;
    // Alpha 0.3 over the full plot height between the two times.
    glColor4f(1.f, 1.f, 0.f, 0.3f);
    graphgl::quad(x0, m.plotY, x1, m.plotY + m.plotHeight, GL_QUADS);
}

void WidgetGraph::drawCursorTimeLine(double x)
{
    const QARN::GraphModel& m = m_model;
    glLineWidth(2.f);
    glColor4f(1.f, 0.f, 1.f, 1.f);
    // Reaches 10 px past the plotY edge, into the axis area.
    graphgl::line(x, m.plotY - 10, x, m.plotY + m.plotHeight);
    // Put back to 1 after the wider cursor line.
    glLineWidth(1.f);
}

void WidgetGraph::drawCursorValueLine(double y, const QARN::GraphColor& color)
{
    const QARN::GraphModel& m = m_model;
    glLineWidth(1.f);
    graphgl::color(color);
    graphgl::line(m.plotX - 10, y, m.plotX + m.plotWidth, y);
}
