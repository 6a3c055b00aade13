// Drawing of the graph: fixed-function GL for the geometry, a painter on the
// widget for every text.
#include "WidgetGraph.h"

#include "GraphScale.h"

#include <QColor>
#include <QFontMetrics>
#include <QOpenGLPaintDevice>
#include <QPainter>

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>

namespace {

// Draws the whole graph in fixed-function GL, in a bottom-up projection of logical pixels. paintGL
// sets up GL, clears, lets the model compute its frame, then drawGraph draws layout, background,
// axes with curves, marked span, cursor and legend, and drawMover adds drag feedback last. Each
// text is painted at once through its own painter on a frame-buffer paint device, after which
// glSetup restores the projection, so texts land in paint order and later geometry may cover them.
// drawGraph ends by deriving plotX and plotWidth from the value-label width, which the next paint
// uses; the model's ranges, slots and colours feed every step.
void glColor(const QARN::GraphColor& c, float alpha = 1.f)
{
    // Opaque unless an alpha is given; the translucent marker and legend box set their colours
    // with glColor4f directly.
    glColor4f(c.r, c.g, c.b, alpha);
}

void line(double x0, double y0, double x1, double y1)
{
    // Each call is its own begin/end pair in the current colour and line width.
    glBegin(GL_LINES);
    glVertex2f(static_cast<float>(x0), static_cast<float>(y0));
    glVertex2f(static_cast<float>(x1), static_cast<float>(y1));
    glEnd();
}

void stippledLine(double x0, double y0, double x1, double y1)
{
    // Stipple is on only around this one line and switched off after, so grid lines are dashed
    // while ticks and curves stay solid.
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(1, 0xAAAA);
    line(x0, y0, x1, y1);
    glDisable(GL_LINE_STIPPLE);
}

void quad(double x0, double y0, double x1, double y1, GLenum mode)
{
    // Corners go (x0,y0), (x1,y0), (x1,y1), (x0,y1), so the same call fills with GL_QUADS or
    // outlines with GL_LINE_LOOP.
    glBegin(mode);
    glVertex2f(static_cast<float>(x0), static_cast<float>(y0));
    glVertex2f(static_cast<float>(x1), static_cast<float>(y0));
    glVertex2f(static_cast<float>(x1), static_cast<float>(y1));
    glVertex2f(static_cast<float>(x0), static_cast<float>(y1));
    glEnd();
}

QColor textColor(const QARN::GraphColor& c)
{
    // Channels scale from 0..1 to 0..255 and truncate: 0.5 gives 127.
    return QColor(static_cast<int>(c.r * 255.f), static_cast<int>(c.g * 255.f), static_cast<int>(c.b * 255.f));
}

QString printed(const char* format, double value)
{
    // Output past 63 characters is cut; the bytes are read as Latin-1.
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return QString::fromLatin1(text);
}

} // namespace

void WidgetGraph::glSetup()
{
    // The clear colour is the label background; drawGraph fills only the plot area with backColor.
    const QARN::GraphColor& back = m_model.labelBackColor;
    glClearColor(back.r, back.g, back.b, 1.f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const qreal ratio = devicePixelRatioF();
    // Viewport in device pixels, projection below in logical pixels, so on a 2x screen 400 logical
    // pixels fill an 800-pixel viewport.
    glViewport(0, 0, static_cast<GLsizei>(width() * ratio), static_cast<GLsizei>(height() * ratio));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom-left origin, y up; renderText flips y for the painter.
    glOrtho(0.0, width(), 0.0, height(), -7000.0, 7000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void WidgetGraph::initializeGL()
{
    glSetup();
}

void WidgetGraph::resizeGL(int w, int h)
{
    Q_UNUSED(w);
    // The bottom 20 pixels stay for time labels; with h = 300 the plot spans 20..300, so plotY +
    // plotHeight equals the widget height.
    m_model.plotY = 20;
    m_model.plotHeight = h - 20;
    glSetup();
    recalcFrameBuffer();
    update();
}

void WidgetGraph::paintGL()
{
    glSetup();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The frame is computed before drawGraph reads window and ranges.
    m_model.calcFrame();
    drawGraph();
    // Drag feedback is drawn last so it lies over legend and curves.
    drawMover();
}

int WidgetGraph::fontHeight() const
{
    // Measures with the widget's font, while texts are painted with the font each caller passes.
    return QFontMetrics(font()).height();
}

int WidgetGraph::textWidth(const QString& text) const
{
    return QFontMetrics(font()).horizontalAdvance(text);
}

void WidgetGraph::renderText(double x, double y, double z, const QString& text, const QFont& font,
                             const QColor& color)
{
    Q_UNUSED(z);
    const int px = static_cast<int>(x);
    // Turns bottom-up y into top-down y from the plot top: y = 50 in a 300-pixel widget gives 250;
    // both are truncated to whole pixels.
    const int py = static_cast<int>(m_model.plotY + m_model.plotHeight - y);
    // Painting into the frame buffer bound now rather than onto the widget:
    // while the widget is rendered into a pixmap (a snapshot), a painter on
    // the widget would be redirected there and the text lost under the
    // grabbed frame.
    const qreal ratio = devicePixelRatioF();
    QOpenGLPaintDevice device(size() * ratio);
    device.setDevicePixelRatio(ratio);
    // One painter per text: each appears at once, in call order, and any geometry drawn after it
    // may cover it.
    QPainter painter(&device);
    painter.setPen(color);
    painter.setFont(font);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // (px, py) is the left end of the baseline.
    painter.drawText(px, py, text);
    painter.end();
    // The painter leaves its own GL state behind.
    glSetup();
}

void WidgetGraph::drawGraph()
{
    QARN::GraphModel& m = m_model;
    // Layout runs first; yLabelWidth is reset so it reaches 60 only if a value axis is drawn now.
    m.layout();
    m.yLabelWidth = 0;

    // The plot is filled in backColor over the label-coloured clear.
    glColor(m.backColor);
    quad(m.plotX, m.plotY, m.plotX + m.plotWidth, m.plotY + m.plotHeight, GL_QUADS);

    bool anyShown = false;
    double lo = 0.0;
    double hi = 0.0;
    // Merges shown ranges: the first shown slot seeds lo and hi, later ones widen them, so 0..5
    // and -2..3 give -2..5.
    auto curve = [&](unsigned int slot) {
        double slotLo = 0.0;
        double slotHi = 0.0;
        if (!drawParameter(slot, 0.0, slotLo, slotHi))
            return;
        lo = anyShown ? std::min(lo, slotLo) : slotLo;
        hi = anyShown ? std::max(hi, slotHi) : slotHi;
        anyShown = true;
    };

    if (m.displayMode == QARN::DisplaySingle) {
        // Single mode: one shared value axis from yMin and yMax in the label colour, the time
        // axis, then every active curve.
        drawTicksY(m.labelColor, nullptr);
        drawTicksX();
        for (unsigned int i = 0; i < m.slotCount(); ++i)
            if (m.slot(i)->active)
                curve(i);
    } else {
        // Grid first, so that the curves lie above it.
        drawTicksX();
        for (unsigned int i = 0; i < m.slotCount(); ++i) {
            const ParStruct* slot = m.slot(i);
            if (!slot->active)
                continue;
            // Each active slot gets its own axis in its colour within its band, followed at once
            // by its curve.
            drawTicksY(slot->color, slot);
            curve(i);
        }
    }

    // Span after the curves so its 30 % yellow tints them; cursor after the span.
    drawMarker();
    drawCursor();
    // With no curve shown, anyShown is false and lo and hi stay 0.
    m.finishAutoRange(anyShown, lo, hi);
    // The legend comes last in drawGraph so its box covers earlier lines and texts.
    drawLabels();

    // The next paint's plot starts at 60 + 20 = 80 pixels when a value axis was drawn, 20
    // otherwise; this frame used the previous values.
    m.plotX = m.yLabelWidth + 20;
    m.plotWidth = width() - m.plotX;
}

void WidgetGraph::drawTicksX()
{
    const QARN::GraphModel& m = m_model;
    // Ticks fit the plot's pixel width, with 70.0 as getAutoPara's last argument; minor ticks get
    // 4-pixel marks, major ones 8-pixel marks, grid and label.
    const QARN::GraphTickStep step = QARN::getAutoPara(m.xMin, m.xMax, m.plotWidth, 70.0);
    const int fh = fontHeight();
    glLineWidth(1.f);
    for (const QARN::GraphTick& tick : QARN::graphTicks(m.xMin, m.xMax, step, false)) {
        const double x = m.xToViewport(tick.value);
        // Reset every tick because a grid line leaves gridColor current.
        glColor(m.labelColor);
        if (!tick.major) {
            line(x, m.plotY - 4, x, m.plotY);
            continue;
        }
        line(x, m.plotY - 8, x, m.plotY);
        if (m.gridOn) {
            glColor(m.gridColor);
            stippledLine(x, m.plotY, x, m.plotY + m.plotHeight);
        }
        // Negative times get marks but no label.
        if (tick.value >= 0.0) {
            const QString label = QString::fromStdString(QARN::formatAxisTime(tick.value));
            // Centred under the tick, in the strip below the plot.
            renderText(x - textWidth(label) / 2.0, m.plotY - 8 - fh + 6, 0, label, m_textFont,
                       textColor(m.labelColor));
        }
    }
}

void WidgetGraph::drawTicksY(const QARN::GraphColor& color, const ParStruct* slot)
{
    QARN::GraphModel& m = m_model;
    const double min = slot ? slot->yMin : m.yMin;
    const double max = slot ? slot->yMax : m.yMax;
    // In split mode each band's scale fits its own range and height.
    const double length = slot ? slot->bandHeight : m.plotHeight;
    const QARN::GraphTickStep step = QARN::getAutoPara(min, max, length, 25.0);
    // A step of zero or less falls back to whole-number labels.
    const std::string format = step.step > 0 ? QARN::getAutoFormat(step.step) : std::string("%.0f");
    const double x0 = m.xToViewport(m.xMin);
    const double x1 = m.xToViewport(m.xMax);
    const int fh = fontHeight();
    glLineWidth(1.f);
    for (const QARN::GraphTick& tick : QARN::graphTicks(min, max, step, true)) {
        const double y = slot ? m.yToViewport(*slot, tick.value) : m.yToViewport(tick.value);
        // Reset every tick because a grid line leaves gridColor current.
        glColor(color);
        if (!tick.major) {
            line(x0 - 5, y, x0, y);
            continue;
        }
        line(x0 - 10, y, x0, y);
        if (m.gridOn) {
            glColor(m.gridColor);
            stippledLine(x0, y, x1, y);
        }
        const QString label = QString::fromStdString(QARN::formatNumber(format, tick.value));
        // Right-aligned 15 pixels left of the axis, lowered by 0.4 of the font height to sit about
        // centred on the tick.
        renderText(x0 - 15 - textWidth(label), y - 0.4 * fh, 0, label, m_textFont, textColor(color));
    }
    // A fixed width, turned into plotX for the next paint.
    m.yLabelWidth = 60;
}

bool WidgetGraph::drawParameter(unsigned int index, double offset, double& lo, double& hi)
{
    // The curve is built before the null check; a missing slot draws nothing and returns false
    // with lo and hi unchanged.
    const bool shown = m_model.buildCurve(index, offset, m_strip, &m_dots);
    const ParStruct* slot = m_model.slot(index);
    if (!slot)
        return false;

    // Curves stay inside the plot: the frame before the window would
    // otherwise reach into the label area.
    const qreal ratio = devicePixelRatioF();
    // Scissor box in device pixels: ratio 2 and plotX 80 start it at 160. The +1 keeps the edge
    // lines, and max(0.0, …) keeps sizes from going negative, which GL rejects.
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(m_model.plotX * ratio), static_cast<GLint>(m_model.plotY * ratio),
              static_cast<GLsizei>(std::max(0.0, m_model.plotWidth) * ratio) + 1,
              static_cast<GLsizei>(std::max(0.0, m_model.plotHeight) * ratio) + 1);
    glColor(slot->color);
    glLineWidth(1.f);
    glBegin(GL_LINE_STRIP);
    for (const QARN::GraphVertex& v : m_strip)
        glVertex2f(v.x, v.y);
    glEnd();
    if (!m_dots.empty()) {
        // Dots take the background's contrast colour, the same for every slot.
        glColor(QARN::graphContrastColor(m_model.backColor));
        glPointSize(4.f);
        glBegin(GL_POINTS);
        for (const QARN::GraphVertex& v : m_dots)
            glVertex2f(v.x, v.y);
        glEnd();
    }
    // Scissor off again so the marker, cursor and legend may reach the label area.
    glDisable(GL_SCISSOR_TEST);

    // The curve was drawn even when buildCurve reported it not shown; only the return value
    // decides if its range counts.
    lo = slot->shownMin;
    hi = slot->shownMax;
    return shown;
}

void WidgetGraph::drawMarker()
{
    const QARN::GraphModel& m = m_model;
    const double left = m.plotX;
    const double right = m.plotX + m.plotWidth;
    // Edges are clamped to the plot, so a span wholly outside collapses to zero width.
    const double x0 = std::min(std::max(m.xToViewport(m.markerStart), left), right);
    const double x1 = std::min(std::max(m.xToViewport(m.markerEnd), left), right);
    glColor4f(1.f, 1.f, 0.f, 0.3f);
    quad(x0, m.plotY, x1, m.plotY + m.plotHeight, GL_QUADS);

    // While the left button is held, the span length is printed at the cursor point with six
    // significant digits.
    if (m_leftHeld) {
        const QString text = QStringLiteral("dt = %1 s").arg(m.markerEnd - m.markerStart, 0, 'g', 6);
        renderText(m.xToViewport(m.cursorTime) + 5, m.yToViewport(m.cursorValue) + 5, 0, text, m_textFont,
                   textColor(QARN::graphContrastColor(m.backColor)));
    }
}

void WidgetGraph::drawCursor()
{
    const QARN::GraphModel& m = m_model;
    if (!m.cursorOn)
        return;
    const double x = m.xToViewport(m.cursorTime);
    const ParStruct* cursorSlot = m.slot(m.cursorSlot);
    // The slot's band scale applies only in split mode with an existing cursor slot.
    const bool split = m.displayMode == QARN::DisplaySplit && cursorSlot;
    const double y = split ? m.yToViewport(*cursorSlot, m.cursorValue) : m.yToViewport(m.cursorValue);

    // The time line is 2 pixels wide and reaches 10 pixels below the plot into the time labels;
    // both lines are drawn only inside the plot.
    if (x >= m.plotX && x <= m.plotX + m.plotWidth) {
        glLineWidth(2.f);
        glColor4f(1.f, 0.f, 1.f, 1.f);
        line(x, m.plotY - 10, x, m.plotY + m.plotHeight);
    }
    const QARN::GraphColor contrast = QARN::graphContrastColor(m.backColor);
    glLineWidth(1.f);
    if (y >= m.plotY && y <= m.plotY + m.plotHeight) {
        glColor(contrast);
        line(m.plotX - 10, y, m.plotX + m.plotWidth, y);
    }

    if (!m.showCursorValues)
        return;
    const QString head = QString::fromStdString(QARN::formatTimeOfDay(m.cursorTime)) + QLatin1Char('/') +
                         printed("%.2f", m.cursorValue);
    renderText(x + 5, y + 5, 0, head, m_textFont, textColor(contrast));
    // Every active slot with a value at the cursor time gets it printed at that value's height on
    // its band scale.
    for (unsigned int i = 0; i < m.slotCount(); ++i) {
        const ParStruct* slot = m.slot(i);
        double value = 0.0;
        if (!slot->active || !m.getValue(i, m.cursorTime, value))
            continue;
        renderText(x + 5, m.yToViewport(*slot, value), 0, printed("%.2f", value), m_textFont,
                   textColor(slot->color));
    }
}

void WidgetGraph::drawLabels()
{
    QARN::GraphModel& m = m_model;
    if (!m.legendOn)
        return;
    // Averages are refreshed just before the legend reads them.
    m.updateAverages();

    std::vector<unsigned int> active;
    for (unsigned int i = 0; i < m.slotCount(); ++i)
        if (m.slot(i)->active)
            active.push_back(i);

    const bool single = m.displayMode == QARN::DisplaySingle;
    const int fh = fontHeight();
    // Split mode's band height is 0 with no active slot, which avoids dividing by zero.
    const double lineHeight = single ? fh : (m.activeCount ? m.plotHeight / m.activeCount : 0.0);

    if (single) {
        // Box width from the longest name and the longest "last average [unit]" text; 3 slots at
        // fh = 15 make it 50 pixels tall.
        double nameEnd = m.plotX + 5;
        for (unsigned int i : active)
            nameEnd = std::max(nameEnd, m.plotX + 2 + textWidth(QString::fromStdString(m.slot(i)->name)));
        const double valueStart = nameEnd + 10;
        double valueEnd = m.plotX + 5;
        for (unsigned int i : active) {
            const ParStruct* slot = m.slot(i);
            char text[128];
            std::snprintf(text, sizeof text, "%8.2f %8.2f [%s]", slot->lastValue, slot->average, slot->unit.c_str());
            valueEnd = std::max(valueEnd, valueStart + textWidth(QString::fromUtf8(text)));
        }
        const double left = m.plotX + 2;
        const double right = valueEnd + 10;
        const double top = m.plotY + m.plotHeight - 5;
        const double bottom = top - (active.size() * lineHeight + 5);
        // 90 % opaque white fill, then a grey outline.
        glColor4f(1.f, 1.f, 1.f, 0.9f);
        quad(left, bottom, right, top, GL_QUADS);
        glColor4f(0.6f, 0.6f, 0.6f, 1.f);
        glLineWidth(1.f);
        quad(left, bottom, right, top, GL_LINE_LOOP);
    }

    const double x = m.plotX + 5;
    double baseline = m.plotY + m.plotHeight - fh - 5;
    for (unsigned int i : active) {
        const ParStruct* slot = m.slot(i);
        // Single mode steps down by lineHeight; split mode puts each label near its band's top.
        const double y = single ? baseline : slot->bandY + slot->bandHeight - fh - 5;
        baseline -= lineHeight;

        const QString name = QString::fromStdString(slot->name);
        double value = 0.0;
        // Value at the cursor time, or "---" when there is none.
        QString text = m.getValue(i, m.cursorTime, value) ? name + QStringLiteral("   ") + printed("%f", value)
                                                          : name + QStringLiteral("   ---");
        if (!slot->unit.empty())
            text += QStringLiteral(" [%1]").arg(QString::fromStdString(slot->unit));
        const QColor color = textColor(slot->color);
        // Name and full text are painted at the same point in the same colour.
        renderText(x, y, 0, name, m_textFont, color);
        renderText(x, y, 0, text, m_textFont, color);
    }
}

void WidgetGraph::drawMover()
{
    const QARN::GraphModel& m = m_model;
    // The activeCount check also keeps the division below from dividing by zero.
    if (!m_moving || m.activeCount == 0 || m_movedSlot < 0)
        return;
    const double h = m.plotHeight / m.activeCount;
    // Bands count from the top: height 300, plotHeight 280, 4 slots give h = 70, so band 1 puts
    // the line at y = 230.
    const double y = height() - m_targetBand * h;
    // Stipple off so the 5-pixel target line is solid.
    glDisable(GL_LINE_STIPPLE);
    glLineWidth(5.f);
    glColor4f(0.f, 1.f, 1.f, 1.f);
    line(m.plotX, y, m.plotX + m.plotWidth, y);
    glLineWidth(1.f);
    double lo = 0.0;
    double hi = 0.0;
    // The moved slot is drawn again, shifted by m_moveOffset and clipped to the plot; its range is
    // discarded.
    drawParameter(static_cast<unsigned int>(m_movedSlot), m_moveOffset, lo, hi);
}
