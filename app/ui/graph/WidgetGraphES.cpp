#include "WidgetGraphES.h"

#include "OpenGL/GlHandler.h"
#include "OpenGL/MatrixStack.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <algorithm>

using ZOLT::Math::Vector2;
using ZOLT::Math::Vector4;

namespace {

Vector4<float> opaque(const QARN::GraphColor& c)
{
    return Vector4<float>(c.r, c.g, c.b, 1.f);
}

bool sameColor(const QARN::GraphColor& a, const QARN::GraphColor& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

bool samePoints(const std::vector<QARN::GraphVertex>& a, const std::vector<QARN::GraphVertex>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const QARN::GraphVertex& p, const QARN::GraphVertex& q) { return p.x == q.x && p.y == q.y; });
}

// Makes the widget's context current for GL clean-up and puts back whatever
// was current before, so that it can run from anywhere (another view's
// paint included). Nothing happens before the widget has a context: no
// batch has GL objects then.
class CleanUpContext {
public:
    explicit CleanUpContext(QOpenGLWidget* widget)
        : m_widget(widget)
        , m_previous(QOpenGLContext::currentContext())
        , m_previousSurface(m_previous ? m_previous->surface() : nullptr)
    {
        if (m_widget->context())
            m_widget->makeCurrent();
    }

    ~CleanUpContext()
    {
        if (!m_widget->context() || m_previous == m_widget->context())
            return;
        if (m_previous)
            m_previous->makeCurrent(m_previousSurface);
        else
            m_widget->doneCurrent();
    }

    CleanUpContext(const CleanUpContext&) = delete;
    CleanUpContext& operator=(const CleanUpContext&) = delete;

private:
    QOpenGLWidget* m_widget;
    QOpenGLContext* m_previous;
    QSurface* m_previousSurface;
};

} // namespace

void WidgetGraphES::Feed::add(double x, double y)
{
    wanted.push_back({static_cast<float>(x), static_cast<float>(y)});
}

template <typename Batch>
void WidgetGraphES::Feed::fill(Batch& batch, const std::vector<QARN::GraphVertex>& points)
{
    batch.clearVertex();
    for (const QARN::GraphVertex& v : points)
        batch.addVertex(Vector2<float>(v.x, v.y));
}

template <typename Batch>
bool WidgetGraphES::Feed::handTo(Batch& batch)
{
    const bool changed = !samePoints(wanted, held);
    if (changed) {
        fill(batch, wanted);
        held.swap(wanted);
    }
    wanted.clear();
    return changed;
}

template <typename Batch>
bool WidgetGraphES::Feed::handTo(Batch& batch, const std::vector<QARN::GraphVertex>& points)
{
    if (samePoints(points, held))
        return false;
    fill(batch, points);
    held.assign(points.begin(), points.end());
    return true;
}

bool WidgetGraphES::LayerStep::operator==(const LayerStep& o) const
{
    return kind == o.kind && axis == o.axis && slot == o.slot && sameColor(color, o.color);
}

bool WidgetGraphES::LayerKey::operator==(const LayerKey& o) const
{
    return width == o.width && height == o.height && sameColor(clear, o.clear) && plotX == o.plotX &&
           plotY == o.plotY && plotWidth == o.plotWidth && plotHeight == o.plotHeight &&
           backgroundSize == o.backgroundSize && steps == o.steps && labels == o.labels &&
           std::equal(dots.begin(), dots.end(), o.dots.begin(), o.dots.end(), samePoints);
}

WidgetGraphES::WidgetGraphES(QWidget* parent)
    : WidgetGraphBase(parent)
{
    // A resize before the first paint lays the plot out as if a value axis
    // had been drawn.
    m_model.yLabelWidth = 60;
    slotsRemade();
}

WidgetGraphES::~WidgetGraphES()
{
    disconnect(m_contextGone);
    releaseGl();
}

void WidgetGraphES::releaseGl()
{
    CleanUpContext current(this);
    m_layer.release();
    m_layerHolds = false;
    for (ZOLT::OpenGL::Lines* lines : {&m_commonTicks, &m_timeTicks, &m_grid, &m_cursorTime, &m_cursorValue})
        lines->clear();
    m_background.clear();
    m_span.clear();
    for (std::unique_ptr<SlotDrawing>& slot : m_slotDrawings) {
        slot->axis.clear();
        slot->curve.clear();
    }
}

void WidgetGraphES::slotsRemade()
{
    {
        CleanUpContext current(this);
        m_slotDrawings.clear();
    }
    m_slotDrawings.resize(m_model.slotCount());
    for (std::unique_ptr<SlotDrawing>& slot : m_slotDrawings)
        slot = std::make_unique<SlotDrawing>();
}

void WidgetGraphES::loadMatrix()
{
    const float w = static_cast<float>(width());
    const float h = static_cast<float>(height());
    ZOLT::Math::Matrix4<float> m;
    m.m[0] = 2.f / w;
    m.m[5] = 2.f / h;
    m.m[10] = 0.001f;
    m.m[12] = -1.f;
    m.m[13] = -1.f;
    m.m[15] = 1.f;
    ZOLT::OpenGL::MatrixSet(m);
}

void WidgetGraphES::glSetup()
{
    // The first call makes the handler, its function loading and its
    // programs in the context current now: this widget's.
    ZOLT::OpenGL::GlHandler* gl = ZOLT::OpenGL::GlHandler::instance();
    WidgetGraphBase::glSetup();
    loadMatrix();
    // The line programs widen lines in device pixels.
    const qreal ratio = devicePixelRatioF();
    gl->setViewPort(Vector2<float>(static_cast<float>(width() * ratio), static_cast<float>(height() * ratio)));
}

void WidgetGraphES::prepareForPainter()
{
    // The batches leave their last vertex buffer bound, where the painter
    // would read its own vertices from memory.
    context()->functions()->glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void WidgetGraphES::initializeGL()
{
    WidgetGraphBase::initializeGL();
    // A context goes with its GL objects when the widget moves to another
    // window; the batches make new ones in the next context.
    disconnect(m_contextGone);
    m_contextGone = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] { releaseGl(); },
                            Qt::DirectConnection);
}

void WidgetGraphES::resizeGL(int w, int h)
{
    m_model.plotX = m_model.yLabelWidth + 20;
    m_model.plotWidth = w - m_model.plotX;
    WidgetGraphBase::resizeGL(w, h);
    m_background.setRect(static_cast<unsigned int>(std::max(0.0, m_model.plotWidth)),
                         static_cast<unsigned int>(std::max(0.0, m_model.plotHeight)));
    ++m_resizes;
}

void WidgetGraphES::initGL()
{
    m_timeTicks.setAntiAlias(false);
}

void WidgetGraphES::beginPaint()
{
    m_background.setColor(opaque(m_model.backColor));
    m_grid.setColor(Vector4<float>(m_model.gridColor.r, m_model.gridColor.g, m_model.gridColor.b, 0.7f));
    m_grid.setStipple(0xAAAA);
    m_grid.setAntiAlias(false);
    m_grid.setLineWidth(1.2f);
    m_gridFeed.wanted.clear();
    m_timeFeed.wanted.clear();
    if (!m_glInitialised) {
        initGL();
        m_glInitialised = true;
    }
    m_wanted.steps.clear();
    m_wanted.dots.clear();
    m_verticesChanged = false;
    m_collecting = true;
}

void WidgetGraphES::clearFrame()
{
    // Nothing is drawn before the layer is complete: curvesDone() clears
    // or covers the frame.
}

void WidgetGraphES::drawBackground()
{
    m_wanted.steps.push_back({LayerStep::Background, nullptr, 0, m_model.backColor});
}

void WidgetGraphES::beginAxis(Axis axis, unsigned int slot)
{
    switch (axis) {
    case Axis::Common:
        m_axis = &m_commonTicks;
        m_axisFeed = &m_commonFeed;
        break;
    case Axis::Time:
        m_axis = &m_timeTicks;
        m_axisFeed = &m_timeFeed;
        break;
    case Axis::Slot:
        m_axis = &m_slotDrawings[slot]->axis;
        m_axisFeed = &m_slotDrawings[slot]->axisFeed;
        break;
    }
    // The time axis lost its smoothing at the first paint.
    if (axis != Axis::Time)
        m_axis->setAntiAlias(false);
    m_axisFeed->wanted.clear();
    m_axisColor = m_model.labelColor;
}

void WidgetGraphES::addTick(double x0, double y0, double x1, double y1, const QARN::GraphColor& color)
{
    m_axis->setColor(opaque(color));
    m_axisColor = color;
    m_axisFeed->add(x0, y0);
    m_axisFeed->add(x1, y1);
}

void WidgetGraphES::addGridLine(double x0, double y0, double x1, double y1)
{
    m_gridFeed.add(x0, y0);
    m_gridFeed.add(x1, y1);
}

void WidgetGraphES::endAxis()
{
    m_verticesChanged |= m_axisFeed->handTo(*m_axis);
    m_wanted.steps.push_back({LayerStep::Axis, m_axis, 0, m_axisColor});
}

void WidgetGraphES::drawCurve(unsigned int slot, const std::vector<QARN::GraphVertex>& strip,
                              const std::vector<QARN::GraphVertex>& dots)
{
    SlotDrawing& drawing = *m_slotDrawings[slot];
    const bool changed = drawing.curveFeed.handTo(drawing.curve, strip);
    drawing.curve.setAntiAlias(false);
    const QARN::GraphColor color = m_model.slot(slot)->color;
    drawing.curve.setColor(opaque(color));
    if (m_collecting) {
        m_verticesChanged |= changed;
        m_wanted.steps.push_back({LayerStep::Curve, nullptr, slot, color});
        m_wanted.dots.push_back(dots);
        return;
    }
    // A curve after the layer (the one being moved) is drawn at once.
    drawStrip(drawing.curve, dots);
}

void WidgetGraphES::drawStrip(ZOLT::OpenGL::LineStripsSimple& curve, const std::vector<QARN::GraphVertex>& dots)
{
    clipToPlot(true);
    // The curve lies over its dots.
    drawDots(dots);
    // The strip applies no width of its own: GL's would be what the cursor
    // lines left (2).
    context()->functions()->glLineWidth(1.f);
    curve.render(-1);
    clipToPlot(false);
}

void WidgetGraphES::curvesDone()
{
    m_verticesChanged |= m_gridFeed.handTo(m_grid);
    m_wanted.steps.push_back({LayerStep::Grid, nullptr, 0, m_model.gridColor});
    m_collecting = false;

    const qreal ratio = devicePixelRatioF();
    LayerKey& key = m_wanted;
    key.width = static_cast<int>(width() * ratio);
    key.height = static_cast<int>(height() * ratio);
    key.clear = m_model.labelBackColor;
    key.plotX = m_model.plotX;
    key.plotY = m_model.plotY;
    key.plotWidth = m_model.plotWidth;
    key.plotHeight = m_model.plotHeight;
    key.backgroundSize = m_resizes;

    key.labels = pendingTexts();

    const bool unchanged = !m_verticesChanged && key == m_held;
    if (unchanged && m_layerHolds) {
        m_lastPaint = Paint::LayerCopied;
        dropTexts();  // the layer holds them
        m_layer.copyToDefault();
        return;
    }
    // A frame that differs from the one before is drawn straight into the
    // widget: drawing it into the layer and copying costs more, and the next
    // frame (the window moving on in a replay) would differ again. The layer
    // is drawn once the frame stays.
    if (unchanged && layerWanted() && m_layer.prepare(key.width, key.height)) {
        m_lastPaint = Paint::LayerDrawn;
        m_layer.bind();
        WidgetGraphBase::clearFrame();
        drawLayerSteps();
        // Hands the geometry to the renderer before the painter starts: the
        // software renderer took several times longer with both in one go.
        context()->functions()->glFlush();
        flushTexts();
        m_layer.copyToDefault();
        m_layerHolds = true;
        return;
    }
    m_lastPaint = Paint::Direct;
    WidgetGraphBase::clearFrame();
    drawLayerSteps();
    // The axis labels lie under the marked span as they do in the layer.
    flushTexts();
    m_layerHolds = false;
    std::swap(m_held, m_wanted);
}

void WidgetGraphES::drawLayerSteps()
{
    std::size_t dots = 0;
    for (const LayerStep& step : m_wanted.steps) {
        switch (step.kind) {
        case LayerStep::Background:
            ZOLT::OpenGL::MatrixPush();
            ZOLT::OpenGL::MatrixTranslate(m_model.plotX, m_model.plotY, 0.0);
            m_background.render();
            ZOLT::OpenGL::MatrixPop();
            break;
        case LayerStep::Axis:
            step.axis->render();
            break;
        case LayerStep::Curve:
            drawStrip(m_slotDrawings[step.slot]->curve, m_wanted.dots[dots++]);
            break;
        case LayerStep::Grid:
            // Every grid line of the paint lies over the curves.
            m_grid.render();
            break;
        }
    }
}

bool WidgetGraphES::layerWanted() const
{
    // A multisampled frame buffer takes no plain copy.
    return format().samples() <= 0;
}

void WidgetGraphES::drawSpan(double x0, double x1)
{
    const QARN::GraphModel& m = m_model;
    m_spanFeed.add(x0, m.plotY);
    m_spanFeed.add(x0, m.plotY + m.plotHeight);
    m_spanFeed.add(x1, m.plotY);
    m_spanFeed.add(x1, m.plotY + m.plotHeight);
    m_spanFeed.handTo(m_span);
    m_span.setColor(Vector4<float>(1.f, 1.f, 0.f, 0.3f));
    m_span.render();
}

void WidgetGraphES::drawCursorTimeLine(double x)
{
    const QARN::GraphModel& m = m_model;
    m_cursorTimeFeed.add(x, m.plotY - 10);
    m_cursorTimeFeed.add(x, m.plotY + m.plotHeight);
    m_cursorTimeFeed.handTo(m_cursorTime);
    m_cursorTime.setColor(Vector4<float>(1.f, 0.f, 1.f, 1.f));
    m_cursorTime.setLineWidth(2.f);
    m_cursorTime.render();
}

void WidgetGraphES::drawCursorValueLine(double y, const QARN::GraphColor& color)
{
    const QARN::GraphModel& m = m_model;
    m_cursorValueFeed.add(m.plotX - 10, y);
    m_cursorValueFeed.add(m.plotX + m.plotWidth, y);
    m_cursorValueFeed.handTo(m_cursorValue);
    m_cursorValue.setColor(opaque(color));
    m_cursorValue.setLineWidth(2.f);
    m_cursorValue.render();
}
