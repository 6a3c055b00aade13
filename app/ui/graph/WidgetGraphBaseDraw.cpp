// The paint of the graph as both widgets run it: layout, axes, curves,
// marked span, cursor, legend and move feedback in this order, with the
// geometry that differs left to the widget's hooks. Texts, the legend box,
// sample dots and the move target line are drawn here, in fixed-function GL
// and through a painter.
#include "WidgetGraphBase.h"

#include "GraphGl.h"
#include "GraphScale.h"

#include <QFontMetrics>
#include <QOpenGLPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cstdio>

namespace {

// Runs the paint that both graph widgets share. paintGL calls beginPaint, glSetup and clearFrame
// and lets the model compute its frame. drawGraph then draws background, axes, curves, marked
// span, cursor and legend through the widget's hooks, drawMover adds drag feedback, and a last
// flushTexts paints what is still queued. renderText only queues a text with a top-down y;
// flushTexts paints the whole queue through one painter and re-runs glSetup. drawGraph flushes at
// fixed points so that cursor lines and the legend box cover texts queued before them, and it
// derives the next paint's plot left edge from the value-label width.
QColor textColor(const QARN::GraphColor& c)
{
    // Each channel is scaled from 0..1 to 0..255 and truncated, so 0.5 gives 127, not 128.
    return QColor(static_cast<int>(c.r * 255.f), static_cast<int>(c.g * 255.f), static_cast<int>(c.b * 255.f));
}

QString printed(const char* format, double value)
{
    // Output longer than 63 characters is cut by snprintf, and the bytes are read as Latin-1.
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return QString::fromLatin1(text);
}

} // namespace

void WidgetGraphBase::glSetup()
{
    // The clear colour is the label background; drawBackground is left to give the plot area its
    // own colour over it.
    const QARN::GraphColor& back = m_model.labelBackColor;
    glClearColor(back.r, back.g, back.b, 1.f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The viewport is in device pixels while the projection stays in logical pixels: on a 2x
    // screen a 400-pixel-wide widget gets an 800-pixel viewport, but coordinates still run 0..400.
    const qreal ratio = devicePixelRatioF();
    glViewport(0, 0, static_cast<GLsizei>(width() * ratio), static_cast<GLsizei>(height() * ratio));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Origin at the bottom left with y growing upward; all geometry here uses this, and only
    // renderText flips y for the painter.
    glOrtho(0.0, width(), 0.0, height(), -7000.0, 7000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void WidgetGraphBase::initializeGL()
{
    glSetup();
}

void WidgetGraphBase::resizeGL(int w, int h)
{
    Q_UNUSED(w);
    // The bottom 20 logical pixels stay free for time labels; with h = 300 the plot spans y
    // 20..300, so plotY + plotHeight equals the widget height after every resize.
    m_model.plotY = 20;
    m_model.plotHeight = h - 20;
    glSetup();
    recalcFrameBuffer();
    update();
}

void WidgetGraphBase::paintGL()
{
    beginPaint();
    glSetup();
    clearFrame();
    // The frame is computed before drawGraph reads the window and ranges.
    m_model.calcFrame();
    drawGraph();
    // drawMover comes after drawGraph so the target line and the dragged curve lie over everything
    // else.
    drawMover();
    // Paints what drawLabels queued last; no later geometry covers it.
    flushTexts();
    // A paint that settled automatic ranges leaves the next one to show them.
    m_changed = !m_model.frameSettled();
}

void WidgetGraphBase::clearFrame()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void WidgetGraphBase::clipToPlot(bool on)
{
    if (!on) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    glEnable(GL_SCISSOR_TEST);
    // glScissor takes device pixels, unlike the projection, hence the ratio: with ratio 2 and
    // plotX 80 the box starts at 160. The +1 keeps the right and top edge lines inside, and
    // max(0.0, …) keeps the size from going negative, which GL rejects.
    glScissor(static_cast<GLint>(m_model.plotX * ratio), static_cast<GLint>(m_model.plotY * ratio),
              static_cast<GLsizei>(std::max(0.0, m_model.plotWidth) * ratio) + 1,
              static_cast<GLsizei>(std::max(0.0, m_model.plotHeight) * ratio) + 1);
}

void WidgetGraphBase::drawDots(const std::vector<QARN::GraphVertex>& dots)
{
    if (dots.empty())
        return;
    // Dots take the contrast colour of the plot background, the same for every slot, so they stand
    // out against any curve colour.
    graphgl::color(QARN::graphContrastColor(m_model.backColor));
    glPointSize(4.f);
    glBegin(GL_POINTS);
    for (const QARN::GraphVertex& v : dots)
        glVertex2f(v.x, v.y);
    glEnd();
}

int WidgetGraphBase::fontHeight() const
{
    // Metrics come from the widget's font, while flushTexts paints with m_textFont.
    return QFontMetrics(font()).height();
}

int WidgetGraphBase::textWidth(const QString& text) const
{
    return QFontMetrics(font()).horizontalAdvance(text);
}

void WidgetGraphBase::renderText(double x, double y, double z, const QString& text, const QFont& font,
                                 const QColor& color)
{
    Q_UNUSED(z);
    Q_UNUSED(font);  // every text of the graph is in m_textFont
    // Converts bottom-up y into the painter's top-down y from the plot top; since resizeGL makes
    // plotY + plotHeight the widget height, y = 50 in a 300-pixel widget becomes 250. Coordinates
    // are truncated to whole pixels.
    m_texts.push_back({static_cast<int>(x), static_cast<int>(m_model.plotY + m_model.plotHeight - y), text, color});
}

void WidgetGraphBase::flushTexts()
{
    if (m_texts.empty())
        return;
    // The widget's hook runs first to put GL into a state the painter accepts; blending is set
    // again for the antialiased text's alpha.
    prepareForPainter();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Painting into the frame buffer bound now rather than onto the widget:
    // while the widget is rendered into a pixmap (a snapshot), a painter on
    // the widget would be redirected there and the text lost under the
    // grabbed frame. One painter for the whole batch: opening one costs far
    // more than the text it draws.
    const qreal ratio = devicePixelRatioF();
    QOpenGLPaintDevice device(size() * ratio);
    device.setDevicePixelRatio(ratio);
    QPainter painter(&device);
    painter.setFont(m_textFont);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    for (const PendingText& t : m_texts) {
        painter.setPen(t.color);
        // drawText treats (x, y) as the left end of the baseline, so every queued y is a baseline.
        painter.drawText(t.x, t.y, t.text);
    }
    painter.end();
    // Emptying the queue keeps a later flush in the same paint from painting these texts again.
    m_texts.clear();
    // The painter leaves its own GL state behind.
    glSetup();
}

void WidgetGraphBase::drawGraph()
{
    QARN::GraphModel& m = m_model;
    // Layout runs before anything reads band geometry; yLabelWidth is reset so it ends at 60 only
    // if a value axis is drawn in this paint.
    m.layout();
    m.yLabelWidth = 0;

    drawBackground();

    bool anyShown = false;
    double lo = 0.0;
    double hi = 0.0;
    // Merges the ranges of all shown slots: the first shown slot seeds lo and hi and later ones
    // widen them, so 0..5 and -2..3 give -2..5. A slot reporting nothing shown leaves both
    // untouched.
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
        // Single mode draws one shared value axis from the model's yMin and yMax in the label
        // colour, then the time axis, then every active curve.
        drawTicksY(m.labelColor, 0, nullptr);
        drawTicksX();
        for (unsigned int i = 0; i < m.slotCount(); ++i)
            if (m.slot(i)->active)
                curve(i);
    } else {
        // Split mode draws the time axis once, then for each active slot its own axis in the slot
        // colour, followed at once by that slot's curve.
        drawTicksX();
        for (unsigned int i = 0; i < m.slotCount(); ++i) {
            const ParStruct* slot = m.slot(i);
            if (!slot->active)
                continue;
            drawTicksY(slot->color, i, slot);
            curve(i);
        }
    }
    // Called once after the last curve, including when no slot is active.
    curvesDone();

    drawMarker();
    // The cursor line reaches down into the time labels.
    flushTexts();
    drawCursor();
    // With no curve shown, anyShown is false while lo and hi stay 0, so the model can tell an
    // empty frame from a 0..0 range.
    m.finishAutoRange(anyShown, lo, hi);
    // The legend box lies over the cursor read-outs.
    flushTexts();
    drawLabels();

    // The next paint's plot starts right of the value labels: 60 + 20 = 80 pixels when a value
    // axis was drawn, 20 when split mode had no active slot. This frame used the previous plotX
    // and plotWidth.
    m.plotX = m.yLabelWidth + 20;
    m.plotWidth = width() - m.plotX;
}

void WidgetGraphBase::drawTicksX()
{
    const QARN::GraphModel& m = m_model;
    // Ticks are chosen for the plot's pixel width, with 70.0 as getAutoPara's last argument; minor
    // ticks get 4-pixel marks, major ticks 8-pixel marks, a grid line and a label.
    const QARN::GraphTickStep step = QARN::getAutoPara(m.xMin, m.xMax, m.plotWidth, 70.0);
    const int fh = fontHeight();
    beginAxis(Axis::Time, 0);
    for (const QARN::GraphTick& tick : QARN::graphTicks(m.xMin, m.xMax, step, false)) {
        const double x = m.xToViewport(tick.value);
        if (!tick.major) {
            addTick(x, m.plotY - 4, x, m.plotY, m.labelColor);
            continue;
        }
        addTick(x, m.plotY - 8, x, m.plotY, m.labelColor);
        if (m.gridOn)
            addGridLine(x, m.plotY, x, m.plotY + m.plotHeight);
        // Negative times get a mark and grid line but no label.
        if (tick.value >= 0.0) {
            const QString label = QString::fromStdString(QARN::formatAxisTime(tick.value));
            // The label is centred under its tick, in the 20-pixel strip resizeGL keeps below the
            // plot.
            renderText(x - textWidth(label) / 2.0, m.plotY - 8 - fh + 6, 0, label, m_textFont,
                       textColor(m.labelColor));
        }
    }
    endAxis();
}

void WidgetGraphBase::drawTicksY(const QARN::GraphColor& color, unsigned int slotIndex, const ParStruct* slot)
{
    QARN::GraphModel& m = m_model;
    const double min = slot ? slot->yMin : m.yMin;
    const double max = slot ? slot->yMax : m.yMax;
    // In split mode the scale fits the slot's own range and band height, so every band gets its
    // own tick density.
    const double length = slot ? slot->bandHeight : m.plotHeight;
    const QARN::GraphTickStep step = QARN::getAutoPara(min, max, length, 25.0);
    // A step of zero or less has no format of its own, so labels fall back to whole numbers.
    const std::string format = step.step > 0 ? QARN::getAutoFormat(step.step) : std::string("%.0f");
    const double x0 = m.xToViewport(m.xMin);
    const double x1 = m.xToViewport(m.xMax);
    const int fh = fontHeight();
    beginAxis(slot ? Axis::Slot : Axis::Common, slotIndex);
    for (const QARN::GraphTick& tick : QARN::graphTicks(min, max, step, true)) {
        const double y = slot ? m.yToViewport(*slot, tick.value) : m.yToViewport(tick.value);
        if (!tick.major) {
            addTick(x0 - 5, y, x0, y, color);
            continue;
        }
        addTick(x0 - 10, y, x0, y, color);
        if (m.gridOn)
            addGridLine(x0, y, x1, y);
        const QString label = QString::fromStdString(QARN::formatNumber(format, tick.value));
        // Labels are right-aligned 15 pixels left of the axis and lowered by 0.4 of the font
        // height to sit about centred on their tick.
        renderText(x0 - 15 - textWidth(label), y - 0.4 * fh, 0, label, m_textFont, textColor(color));
    }
    endAxis();
    // A fixed width rather than a measured one; drawGraph turns it into plotX for the next paint.
    m.yLabelWidth = 60;
}

bool WidgetGraphBase::drawParameter(unsigned int index, double offset, double& lo, double& hi)
{
    // The curve is built before the null check; for a missing slot nothing is drawn, false is
    // returned and lo and hi stay unchanged.
    const bool shown = m_model.buildCurve(index, offset, m_strip, &m_dots);
    const ParStruct* slot = m_model.slot(index);
    if (!slot)
        return false;
    // The curve is drawn whether or not buildCurve reported it shown; only the return value
    // decides if its range counts.
    drawCurve(index, m_strip, m_dots);
    lo = slot->shownMin;
    hi = slot->shownMax;
    return shown;
}

void WidgetGraphBase::drawMarker()
{
    const QARN::GraphModel& m = m_model;
    const double left = m.plotX;
    const double right = m.plotX + m.plotWidth;
    // Both edges are clamped to the plot, so a span wholly outside the window shrinks to zero
    // width at one edge instead of reaching the labels.
    const double x0 = std::min(std::max(m.xToViewport(m.markerStart), left), right);
    const double x1 = std::min(std::max(m.xToViewport(m.markerEnd), left), right);
    drawSpan(x0, x1);

    // While the left button is held, the span's length is printed at the cursor point with six
    // significant digits.
    if (m_leftHeld) {
        const QString text = QStringLiteral("dt = %1 s").arg(m.markerEnd - m.markerStart, 0, 'g', 6);
        renderText(m.xToViewport(m.cursorTime) + 5, m.yToViewport(m.cursorValue) + 5, 0, text, m_textFont,
                   textColor(QARN::graphContrastColor(m.backColor)));
    }
}

void WidgetGraphBase::drawCursor()
{
    const QARN::GraphModel& m = m_model;
    if (!m.cursorOn)
        return;
    const double x = m.xToViewport(m.cursorTime);
    const ParStruct* cursorSlot = m.slot(m.cursorSlot);
    // The value line uses the cursor slot's band scale only in split mode and only when that slot
    // exists; otherwise the common scale.
    const bool split = m.displayMode == QARN::DisplaySplit && cursorSlot;
    const double y = split ? m.yToViewport(*cursorSlot, m.cursorValue) : m.yToViewport(m.cursorValue);

    // Each line is drawn only inside the plot, but the read-outs below are queued even when the
    // cursor lies outside.
    if (x >= m.plotX && x <= m.plotX + m.plotWidth)
        drawCursorTimeLine(x);
    const QARN::GraphColor contrast = QARN::graphContrastColor(m.backColor);
    if (y >= m.plotY && y <= m.plotY + m.plotHeight)
        drawCursorValueLine(y, contrast);

    if (!m.showCursorValues)
        return;
    const QString head = QString::fromStdString(QARN::formatTimeOfDay(m.cursorTime)) + QLatin1Char('/') +
                         printed("%.2f", m.cursorValue);
    renderText(x + 5, y + 5, 0, head, m_textFont, textColor(contrast));
    // Every active slot with a value at the cursor time gets it printed at that value's height on
    // its own band scale, in the slot's colour.
    for (unsigned int i = 0; i < m.slotCount(); ++i) {
        const ParStruct* slot = m.slot(i);
        double value = 0.0;
        if (!slot->active || !m.getValue(i, m.cursorTime, value))
            continue;
        renderText(x + 5, m.yToViewport(*slot, value), 0, printed("%.2f", value), m_textFont,
                   textColor(slot->color));
    }
}

void WidgetGraphBase::drawLabels()
{
    QARN::GraphModel& m = m_model;
    if (!m.legendOn)
        return;
    // Averages are refreshed just before the legend reads lastValue and average.
    m.updateAverages();

    std::vector<unsigned int> active;
    for (unsigned int i = 0; i < m.slotCount(); ++i)
        if (m.slot(i)->active)
            active.push_back(i);

    const bool single = m.displayMode == QARN::DisplaySingle;
    const int fh = fontHeight();
    // Single mode stacks one font-height line per active slot; split mode gives each a band of
    // plotHeight / activeCount, or 0 when none is active.
    const double lineHeight = single ? fh : (m.activeCount ? m.plotHeight / m.activeCount : 0.0);

    if (single) {
        // The box width comes from the longest name plus the longest "last average [unit]" text,
        // 10 pixels after the names; with 3 active slots and fh = 15 it is 3 · 15 + 5 = 50 pixels
        // tall, 5 below the plot top.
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
        // Blending is set here so the 90 % opaque white box blends whatever state the hooks left.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(1.f, 1.f, 1.f, 0.9f);
        graphgl::quad(left, bottom, right, top, GL_QUADS);
        glColor4f(0.6f, 0.6f, 0.6f, 1.f);
        glLineWidth(1.f);
        graphgl::quad(left, bottom, right, top, GL_LINE_LOOP);
    }

    const double x = m.plotX + 5;
    double baseline = m.plotY + m.plotHeight - fh - 5;
    for (unsigned int i : active) {
        const ParStruct* slot = m.slot(i);
        // In single mode lines step down by lineHeight from the top; in split mode each label sits
        // near the top of its slot's band and baseline goes unused.
        const double y = single ? baseline : slot->bandY + slot->bandHeight - fh - 5;
        baseline -= lineHeight;

        const QString name = QString::fromStdString(slot->name);
        double value = 0.0;
        // The legend shows the value at the cursor time, or "---" when getValue finds none.
        QString text = m.getValue(i, m.cursorTime, value) ? name + QStringLiteral("   ") + printed("%f", value)
                                                          : name + QStringLiteral("   ---");
        if (!slot->unit.empty())
            text += QStringLiteral(" [%1]").arg(QString::fromStdString(slot->unit));
        const QColor color = textColor(slot->color);
        // Name and full text are queued at the same point in the same colour.
        renderText(x, y, 0, name, m_textFont, color);
        renderText(x, y, 0, text, m_textFont, color);
    }
}

void WidgetGraphBase::drawMover()
{
    const QARN::GraphModel& m = m_model;
    // A move must be under way with a moved slot and at least one active band; the last check also
    // keeps the division below from dividing by zero.
    if (!m_moving || m.activeCount == 0 || m_movedSlot < 0)
        return;
    // The target line and the moved curve lie over the legend's texts.
    flushTexts();
    const double h = m.plotHeight / m.activeCount;
    // Bands count from the widget top: height 300, plotHeight 280 and 4 active slots give h = 70,
    // so target band 1 puts the line at y = 230.
    const double y = height() - m_targetBand * h;
    // Stipple is switched off so the 5-pixel target line is solid whatever state earlier drawing
    // left.
    glDisable(GL_LINE_STIPPLE);
    glLineWidth(5.f);
    glColor4f(0.f, 1.f, 1.f, 1.f);
    graphgl::line(m.plotX, y, m.plotX + m.plotWidth, y);
    glLineWidth(1.f);
    double lo = 0.0;
    double hi = 0.0;
    // The moved slot is drawn again, shifted by m_moveOffset, over the bands; its range result is
    // discarded.
    drawParameter(static_cast<unsigned int>(m_movedSlot), m_moveOffset, lo, hi);
}
