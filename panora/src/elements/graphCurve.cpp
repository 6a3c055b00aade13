/*
 * Samples the values of graph actions into fixed-size rings and draws them as GL line strips. Each
 * action has two rings. fillGraph pushes into `ring` once per sample period that has come due;
 * unless the graph is halted, transfer then drains `ring` into `ring2`, and `ring2` is the only
 * ring that autoscaling and drawing read. A time graph's x axis starts at the new-sample ring's
 * startTime, while an x-y graph places each sample by its second value. Drawing runs
 * drawAllGraphValues, then graphAutoScale, clipToPlot, and drawGraphValue or drawGraphValueX, then
 * drawCurve. There a Curve holds the open strip and the band state from one sample to the next,
 * and closes the strip when it goes out of scope.
 */
#include "elements/graphCurve.h"

#include "actions/runaction.h"
#include "elements/elementType.h"
#include "sources/elementWalk.h"
#include "sources/valueConvert.h"
#include "view/glLayer.h"

#include <GL/gl.h>

#include <cmath>
#include <cstring>

namespace {

// Rates above this would push more samples a pass than a ring can show.
constexpr double kMaxRate = 1000.0;
// Points and crossings this far out are not drawn.
constexpr double kFar = 1e10;

bool isGraphAction(const ACTION_STRUCT* a)
{
    return a->type == ACTION_GRAPH;
}

// A ring can be indexed only when both arrays exist and its size is positive; callers check this
// before they push, walk or read it.
bool hasRing(const GRAPH_RING& ring)
{
    return ring.y && ring.x && ring.size > 0;
}

int nextSlot(const GRAPH_RING& ring, int slot)
{
    // Wraps to slot 0 at the end: with size 4, slot 3 is followed by slot 0.
    return slot + 1 >= ring.size ? 0 : slot + 1;
}

// One push; true when the ring was already full.
bool push(GRAPH_RING& ring, float y, float x)
{
    // This is tested before the write, so the push that fills the last free slot returns false;
    // only the pushes after it return true.
    const bool full = ring.count >= ring.size;
    ring.y[ring.tail] = y;
    ring.x[ring.tail] = x;
    ring.tail = nextSlot(ring, ring.tail);
    // When the write catches up with head, head jumps one past the new tail. With size 3, the
    // third push writes slot 2, tail wraps to 0 (equal to head), and head moves to 1. The walk
    // from head to tail then covers slots 1 and 2, and slot 0 is the next one overwritten.
    if (ring.tail == ring.head)
        ring.head = nextSlot(ring, ring.tail);
    // count stops at size, so it can tell whether the ring has ever filled.
    if (ring.count < ring.size)
        ++ring.count;
    return full;
}

// Pushes the value into every period that came due by t, at most a ring's
// size; later periods are skipped (a stalled pass or a jump of the clock).
void sample(GRAPH_RING& ring, float v, float u, double t, double period, bool moveStart)
{
    // Each push moves nextTime on by one period. At rate 10 (period 0.1), with nextTime 1.0 and t
    // 1.25, pushes are made for 1.0, 1.1 and 1.2, which leaves nextTime at 1.3.
    for (int pushes = 0; t > ring.nextTime; ++pushes) {
        if (pushes == ring.size) {
            // The periods still owed are skipped in one step, rounded up so that nextTime lands
            // past t. For example, 0.25 s left at period 0.1 skips 3 periods.
            const double skipped = std::ceil((t - ring.nextTime) / period);
            ring.nextTime += skipped * period;
            if (moveStart)
                ring.startTime += skipped * period;
            return;
        }
        const bool full = push(ring, v, u);
        ring.nextTime += period;
        // startTime moves only for pushes into a full ring, so in a time graph it trails the
        // newest sample by the span the ring holds.
        if (full && moveStart)
            ring.startTime += period;
    }
}

// The new samples into the shown ring.
void transfer(GRAPH_RING& from, GRAPH_RING& to)
{
    if (!hasRing(from) || !hasRing(to))
        return;
    // from.head moves along with each copied slot, so after the loop head equals tail and the next
    // pass copies only samples that arrive later. from.count is not lowered, so once the ring has
    // filled, every later push into it reports full.
    for (int slot = from.head; slot != from.tail; slot = nextSlot(from, slot)) {
        push(to, from.y[slot], from.x[slot]);
        from.head = nextSlot(from, slot);
    }
}

void emptyRing(GRAPH_RING& ring, double t)
{
    // Both rings restart empty, with their sampling clock at t.
    ring.head = ring.tail = ring.count = 0;
    ring.startTime = ring.nextTime = t;
    if (hasRing(ring)) {
        std::memset(ring.y, 0, sizeof(float) * static_cast<size_t>(ring.size));
        std::memset(ring.x, 0, sizeof(float) * static_cast<size_t>(ring.size));
    }
}

// Shown samples from the oldest on.
int heldSamples(const GRAPH_RING& ring)
{
    if (!hasRing(ring) || ring.count <= 0)
        return 0;
    // A full ring shows size - 1 samples, because the slot at tail lies outside the head..tail
    // walk (see push).
    return ring.count < ring.size ? ring.count : ring.size - 1;
}

// found stays false until the first finite value, so a range with no samples keeps min = max = 0.
struct Range {
    bool found = false;
    double min = 0.0, max = 0.0;
    void add(float v)
    {
        // One non-finite sample would hold the range for good.
        if (!std::isfinite(v))
            return;
        // The first finite value sets both ends of the range.
        if (!found || v < min)
            min = v;
        if (!found || v > max)
            max = v;
        found = true;
    }
};

// Moves lo..hi a third of the way toward the samples' range plus the margin.
void scaleAxis(Range r, float minSpread, double margin, float& smoothLo, float& smoothHi, float& lo, float& hi)
{
    // r is a copy, so widening it here leaves the caller's samples untouched.
    const double spread = double(minSpread) / 1.2;
    // A range narrower than minSpread / 1.2 is widened evenly. With minSpread 1.2 and samples in
    // [2, 2.4], d = 0.3 and the range becomes [1.7, 2.7].
    if (std::fabs(r.max - r.min) < spread) {
        const double d = (spread - (r.max - r.min)) * 0.5;
        r.min -= d;
        r.max += d;
    }
    // Equal ends (for instance no samples and no smallest span) give a fixed two-unit range and
    // leave the smoothed ends as they were.
    if (r.min == r.max) {
        lo = static_cast<float>(r.min - 1.0);
        hi = static_cast<float>(r.max + 1.0);
        return;
    }
    const float m = static_cast<float>((r.max - r.min) * margin);
    // This is target / 3 + previous * 2 / 3. With a previous smoothLo of 0 and a target of -3, the
    // new lo is -1.
    smoothLo = ((static_cast<float>(r.min) - m) * 0.1f + smoothLo * 0.2f) / 0.3f;
    smoothHi = ((static_cast<float>(r.max) + m) * 0.1f + smoothHi * 0.2f) / 0.3f;
    lo = smoothLo;
    hi = smoothHi;
}

void relabel(GRAPH_STRUCT* g)
{
    // An axis with fixed labels keeps its label format.
    if (!g->labelFixx)
        PGraphSetXLabel(g, g->xmin, g->xmax);
    if (!g->labelFixy)
        PGraphSetYLabel(g, g->ymin, g->ymax);
}

// Data value -> plot y: y = sy v + oy.
void yAxis(const GRAPH_STRUCT& g, double& sy, double& oy)
{
    // ymin maps to 0 and ymax to height. With height 200 and ymin, ymax at -1 and 1, sy = 100 and
    // oy = 100, so v = 0 lands at 100.
    sy = double(g.height) / std::fabs(double(g.ymax) - double(g.ymin));
    oy = -sy * g.ymin;
}

bool near(double a, double b)
{
    // Values with a magnitude of 1e10 or more give no vertex.
    return std::fabs(a) < kFar && std::fabs(b) < kFar;
}

// The strip of one curve and the band rules that colour and split it.
class Curve
{
public:
    // sy, oy: data value -> plot y.
    Curve(const GRAPH_STRUCT& g, const ACTION_STRUCT& a, double sy, double oy) : m_sy(sy), m_oy(oy), m_action(a)
    {
        // The strip starts in the colour of the first colour band, or in the graph's outline
        // colour when there are no bands. add resets it from the first sample's band.
        const TH_STRUCT* colour = a.thColor.list;
        if (colour)
            setColour(colour->r, colour->g, colour->b);
        else
            setColour(g.outlineColor[0], g.outlineColor[1], g.outlineColor[2]);
        const TH_STRUCT* width = a.thLineWidth.list;
        zuLineWidth(width ? width->value : 1);
        // Each segment takes its end's colour: a band's colour starts at
        // the crossing vertex, not blended across the segment.
        glGetIntegerv(GL_SHADE_MODEL, &m_shadeModel);
        glShadeModel(GL_FLAT);
        // The strip is begun here and ended by the destructor, so a Curve must go out of scope
        // before the matrix it draws under is popped.
        zuBegin(GL_LINE_STRIP);
    }
    ~Curve()
    {
        zuEnd();
        // Restores the shade model that was saved before GL_FLAT was set.
        glShadeModel(static_cast<GLenum>(m_shadeModel));
    }

    // Sample v at (x, y): n counts the samples of the curve.
    void add(int n, float v, double x, double y)
    {
        // The band entries chosen for this sample's value; the comparisons against m_colour and
        // m_width below check which entries were chosen.
        TH_STRUCT* colour = pxiSelectThreshold(m_action.thColor.list, v);
        TH_STRUCT* width = pxiSelectThreshold(m_action.thLineWidth.list, v);
        // The first sample ends the empty strip opened by the constructor and opens a new one at
        // the band's width.
        if (n == 0) {
            if (colour)
                setColour(colour->r, colour->g, colour->b);
            restart(width);
        } else {
            // The crossing vertex, sent while the old colour is still set, ends the segment in the
            // old band. The sample vertex, sent after setColour, gives the segment from the
            // crossing onward the new colour.
            if (colour != m_colour) {
                double xc = 0, yc = 0, c = 0;
                crossing(colour, v, x, y, xc, yc, c);
                if (near(xc, c))
                    glVertex2d(xc, yc);
                setColour(colour->r, colour->g, colour->b);
                if (near(x, y))
                    glVertex2d(x, y);
            }
            if (width != m_width) {
                double xc = 0, yc = 0, c = 0;
                crossing(width, v, x, y, xc, yc, c);
                const bool drawn = near(xc, c);
                if (drawn)
                    glVertex2d(xc, yc);
                // Between the two copies of the crossing vertex, the old strip ends there and the
                // new strip, at the new width, starts from the same point.
                restart(width);
                if (drawn)
                    glVertex2d(xc, yc);
                if (near(x, y))
                    glVertex2d(x, y);
            }
        }
        // These are kept as the previous sample, which crossing interpolates from at the next
        // call.
        m_colour = colour;
        m_width = width;
        m_vp = v;
        m_xp = x;
        m_yp = y;
        // One vertex per integer position of the plot.
        const int64_t ix = pxiDoubleToInt64(x), iy = pxiDoubleToInt64(y);
        // Vertices are thinned by position. Two samples at x 10.2 and 10.4 with the same y, which
        // convert to the same integers, send only the first.
        if (near(x, y) && (ix != m_lastX || iy != m_lastY)) {
            glVertex2d(x, y);
            m_lastX = ix;
            m_lastY = iy;
        }
    }

    // The colour the strip had at its last sample. drawCurve copies it out as the colour of the
    // x-y marker.
    const float* colour() const { return m_rgb; }

private:
    void setColour(float r, float g, float b)
    {
        m_rgb[0] = r;
        m_rgb[1] = g;
        m_rgb[2] = b;
        pkColor4f(r, g, b, 1.0f);
    }
    // The width is set between strips, with the current strip ended before it and a new one begun
    // after it.
    void restart(const TH_STRUCT* width)
    {
        zuEnd();
        zuLineWidth(width ? width->value : 1);
        zuBegin(GL_LINE_STRIP);
    }
    // Where the segment from the previous point crosses into the band: its
    // low when rising, its high when falling.
    void crossing(const TH_STRUCT* band, float v, double x, double y, double& xc, double& yc, double& c) const
    {
        // The band edge entered: low when rising, high when falling. With the previous point at
        // (10, 50), this one at (20, 150) and the edge at plot y 100, xc is 15.
        c = v > m_vp ? band->low : band->high;
        yc = m_sy * c + m_oy;
        float out = 0.0f;
        getIpol(&out, float(m_xp), float(m_yp), float(x), float(y), float(yc));
        xc = out;
    }

    const double m_sy, m_oy;
    const ACTION_STRUCT& m_action;
    const TH_STRUCT* m_colour = nullptr;
    const TH_STRUCT* m_width = nullptr;
    float m_rgb[3] = {};
    float m_vp = 0;
    double m_xp = 0, m_yp = 0;
    int64_t m_lastX = 0, m_lastY = 0;
    GLint m_shadeModel = GL_SMOOTH;
};

// The shown samples as one curve in the plot's frame, the n-th sample of
// ring slot `slot` at x = xOf(n, slot). Returns the number of samples and
// the colour the curve set last.
template <class XOf>
int drawCurve(const GRAPH_STRUCT& g, const ACTION_STRUCT& a, XOf xOf, float (&last)[3])
{
    double sy, oy;
    yAxis(g, sy, oy);
    const GRAPH_RING& r = a.ring2;
    const int held = heldSamples(r);
    zuPushMatrix();
    // The element is drawn centred on its origin. This shift puts (0, 0) at the plot's lower-left
    // corner, the frame that yAxis and the x mappings produce.
    glTranslatef(-g.width / 2.0f, -g.height / 2.0f, 0.0f);
    zuLineStipple(1, 0xFFFF);
    {
        Curve curve(g, a, sy, oy);
        for (int n = 0, slot = r.head; n < held; ++n, slot = nextSlot(r, slot))
            curve.add(n, r.y[slot], xOf(n, slot), sy * r.y[slot] + oy);
        // The colour is copied while the Curve still exists.
        std::memcpy(last, curve.colour(), sizeof last);
    }
    zuPopMatrix();
    return held;
}

// The plot rectangle as the scissor box, from the current matrices.
void clipToPlot(const GRAPH_STRUCT& g)
{
    zuPushMatrix();
    glTranslatef(-g.width / 2.0f, -g.height / 2.0f, 0.0f);
    // The Projection is built while the shift is in place, so it maps the plot's own corners.
    const Projection p;
    zuPopMatrix();
    double x0, y0, x1, y1, x2, y2;
    p.window(0, 0, x0, y0);
    p.window(g.width, 0, x1, y1);
    p.window(0, g.height, x2, y2);
    int x = pxiDoubleToInt32(x0), y = pxiDoubleToInt32(y0);
    int w = pxiDoubleToInt32(x1 - x0), h = pxiDoubleToInt32(y2 - y0);
    // GL refuses a negative box: a mirrored plot clips from its other side.
    if (w < 0) {
        // With x0 at 300 and x1 at 100, w is -200; the box becomes x 100, w 200.
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
}

} // namespace

bool graphActionShown(const ACTION_STRUCT* action)
{
    // An action takes part only if it is a graph action, has a bound value and is not disabled.
    return isGraphAction(action) && action->value && !action->disabled;
}

void graphAutoScale(ELEMENT_STRUCT* element, GRAPH_STRUCT* g)
{
    if (g->autoscale) {
        Range r;
        // Slots are read raw from 0 to count, because their order does not matter for a range.
        for (const ACTION_STRUCT* a = element->actions; a; a = a->next)
            if (graphActionShown(a) && hasRing(a->ring2))
                for (int i = 0; i < a->ring2.count && i < a->ring2.size; ++i)
                    r.add(a->ring2.y[i]);
        // A 10% margin keeps the curve off the top and bottom edges.
        scaleAxis(r, g->minspready, 0.1, g->autoYmin, g->autoYmax, g->ymin, g->ymax);
        relabel(g);
    }
    // The x range is scaled only in x-y graphs with autoscalex, and only from actions whose second
    // value is bound.
    if (g->type == GRAPH_XY && g->autoscalex) {
        Range r;
        for (const ACTION_STRUCT* a = element->actions; a; a = a->next)
            if (graphActionShown(a) && a->value2 && hasRing(a->ring2))
                for (int i = 0; i < a->ring2.count && i < a->ring2.size; ++i)
                    r.add(a->ring2.x[i]);
        scaleAxis(r, g->minspreadx, 0.001, g->autoXmin, g->autoXmax, g->xmin, g->xmax);
        relabel(g);
    }
}

extern "C" {

int getIpol(float* out, float x1, float y1, float x2, float y2, float y)
{
    // With the line through (0, 0) and (10, 20), y = 5 gives x 2.5.
    if (out)
        *out = (x2 - x1) / (y2 - y1) * (y - y1) + x1;
    return 0;
}

int fillGraph(ELEMENT_STRUCT* element, GRAPH_STRUCT* g, int halt, double t)
{
    if (!element || !g)
        return -1;
    // dt is taken before lastTime moves, so it is the gap since the previous pass.
    const float dt = static_cast<float>(t - g->lastTime);
    g->lastTime = t;
    // The rate is checked before it is used as a divisor. NaN, zero, negative and too-high rates
    // all stop here, after lastTime has been updated.
    if (!(std::isfinite(g->rate) && g->rate > 0.0f && g->rate <= kMaxRate))
        return 0;
    const double period = 1.0 / g->rate;
    const bool xy = g->type == GRAPH_XY;
    for (ACTION_STRUCT* a = element->actions; a; a = a->next) {
        if (!isGraphAction(a) || !a->value || !hasRing(a->ring))
            continue;
        // The filtered value is mapped through the action's linear factors a and b; the second
        // value uses a2 and b2.
        const float v = static_cast<float>(a->a + a->b * getActionFloatData(a, 1, dt));
        const float u = xy ? static_cast<float>(a->a2 + a->b2 * getActionFloatData(a, 2, dt)) : 0.0f;
        sample(a->ring, v, u, t, period, !xy);
    }
    // While the graph is halted, samples still gather in `ring`. On resume, one transfer moves at
    // most size - 1 of them.
    if (halt)
        return 0;
    for (ACTION_STRUCT* a = element->actions; a; a = a->next) {
        if (!isGraphAction(a))
            continue;
        transfer(a->ring, a->ring2);
        // Each graph action sets xmin, so in a time graph the last action in the list wins.
        if (!xy)
            g->xmin = static_cast<float>(a->ring.startTime);
    }
    return 0;
}

int resetAllGraphs(ELEMENT_STRUCT* first, double t)
{
    pxiForEachElement(first, [t](ELEMENT_STRUCT* e) {
        if (auto* g = e->type == ELEMENT_GRAPH ? static_cast<GRAPH_STRUCT*>(e->typeRecord) : nullptr) {
            if (g->type == GRAPH_TIME)
                g->xmin = static_cast<float>(t);
            g->resetTime = g->lastTime = t;
            PGraphSetXLabel(g, g->xmin, g->xmax);
            PGraphSetYLabel(g, g->ymin, g->ymax);
        }
        for (ACTION_STRUCT* a = e->actions; a; a = a->next) {
            // Every action's rings are emptied, whatever the element's type.
            emptyRing(a->ring, t);
            emptyRing(a->ring2, t);
        }
    });
    return 0;
}

int graphSetTime(ELEMENT_STRUCT* first, double t)
{
    pxiForEachElement(first, [t](ELEMENT_STRUCT* e) {
        auto* g = e->type == ELEMENT_GRAPH ? static_cast<GRAPH_STRUCT*>(e->typeRecord) : nullptr;
        if (g && g->type == GRAPH_TIME)
            g->xmin = static_cast<float>(t);
    });
    return 0;
}

int drawAllGraphValues(ELEMENT_STRUCT* element, GRAPH_STRUCT* g)
{
    if (!element || !g)
        return -1;
    // Scaling runs before clipping, because the axis ranges it sets are what drawCurve maps with.
    graphAutoScale(element, g);
    clipToPlot(*g);
    for (ACTION_STRUCT* a = element->actions; a; a = a->next) {
        if (!graphActionShown(a))
            continue;
        if (g->type == GRAPH_XY)
            drawGraphValueX(g, a);
        else
            drawGraphValue(g, a);
    }
    // The scissor test that clipToPlot enabled is turned off again after the last curve.
    glDisable(GL_SCISSOR_TEST);
    return 0;
}

int drawGraphValue(GRAPH_STRUCT* g, ACTION_STRUCT* a)
{
    if (!g || !a)
        return -1;
    // The time span is samples / rate: 500 samples at rate 50 give 10 s, and sx is width / 10 per
    // second.
    g->xmax = g->xmin + float(g->samples) / g->rate;
    const double sx = double(g->width) / std::fabs(double(g->xmax) - double(g->xmin));
    const double step = 1.0 / double(g->rate);
    float last[3];
    // The n-th sample held lies n periods to the right of the left edge. Its ring slot plays no
    // part.
    drawCurve(*g, *a, [&](int n, int) { return n * step * sx; }, last);
    return 0;
}

int drawGraphValueX(GRAPH_STRUCT* g, ACTION_STRUCT* a)
{
    if (!g || !a)
        return -1;
    const double sx = double(g->width) / std::fabs(double(g->xmax) - double(g->xmin));
    // xmin maps to 0 and xmax to width.
    const double ox = -sx * g->xmin;
    const GRAPH_RING& r = a->ring2;
    float marker[3];
    const int held = drawCurve(*g, *a, [&](int, int slot) { return sx * r.x[slot] + ox; }, marker);
    double sy, oy;
    yAxis(*g, sy, oy);
    if (held == 0)
        return 0;
    // The newest sample, kept on the plot's edge when it lies outside.
    const int newest = r.tail == 0 ? r.size - 1 : r.tail - 1;
    double x = sx * r.x[newest] + ox, y = sy * r.y[newest] + oy;
    if (std::isnan(x) || std::isnan(y))
        return 0;
    // A sample outside the plot puts its cross on the nearest edge or corner.
    x = std::fmin(std::fmax(x, 0.0), g->width);
    y = std::fmin(std::fmax(y, 0.0), g->height);
    // Clipping is off while the cross is drawn, so a cross on an edge is drawn whole. It is turned
    // back on for the next curve.
    glDisable(GL_SCISSOR_TEST);
    zuLineWidth(2);
    zuAliasBlend(1, 1.0f);
    zuPushMatrix();
    glTranslatef(-g->width / 2.0f, -g->height / 2.0f, 0.0f);
    glTranslated(x, y, 0.0);
    pkColor4f(marker[0], marker[1], marker[2], 1.0f);
    zuBegin(GL_LINES);
    // Two diagonals 10 units across, centred on the sample.
    glVertex2f(-5, -5);
    glVertex2f(5, 5);
    glVertex2f(-5, 5);
    glVertex2f(5, -5);
    zuEnd();
    zuPopMatrix();
    glEnable(GL_SCISSOR_TEST);
    return 0;
}

} // extern "C"
