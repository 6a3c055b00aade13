// Geometry of the graph: transforms, bands, curves and the arithmetic of
// the pointer and key gestures.
#include "GraphModel.h"

#include <algorithm>
#include <cmath>

namespace QARN {

namespace {

// A zero span (a window zoomed to nothing, a flat range) maps everything
// onto the edge instead of producing infinities.
double ratio(double num, double den)
{
    const double r = num / den;
    return std::isfinite(r) ? r : 0.0;
}

} // namespace

double GraphModel::xToViewport(double t) const
{
    // With xMin 0, xMax 60, plotWidth 600 and plotX 50, t 30 maps to 350.
    return (t - xMin) * ratio(plotWidth, xMax - xMin) + plotX;
}

double GraphModel::viewportToX(double x) const
{
    // This is the inverse of xToViewport: with the same numbers, x 350 gives 30.
    return (x - plotX) * ratio(xMax - xMin, plotWidth) + xMin;
}

double GraphModel::yToViewport(double v) const
{
    return (v - yMin) * ratio(plotHeight, yMax - yMin) + plotY;
}

double GraphModel::viewportToY(double y) const
{
    return (y - plotY) * ratio(yMax - yMin, plotHeight) + yMin;
}

double GraphModel::yToViewport(const ParStruct& slot, double v) const
{
    // Uses the slot's own band and y range; in single mode, layout sets these to the whole plot
    // and the common range.
    return (v - slot.yMin) * ratio(slot.bandHeight, slot.yMax - slot.yMin) + slot.bandY;
}

double GraphModel::viewportToY(const ParStruct& slot, double y) const
{
    return (y - slot.bandY) * ratio(slot.yMax - slot.yMin, slot.bandHeight) + slot.yMin;
}

void GraphModel::layout()
{
    // In single mode every slot shares the common range and the whole plot height.
    if (displayMode == DisplaySingle) {
        for (ParStruct& slot : m_slots) {
            slot.yMin = yMin;
            slot.yMax = yMax;
            slot.bandY = plotY;
            slot.bandHeight = plotHeight;
        }
        return;
    }
    // activeCount is only recounted in split mode; single mode leaves the last count, which
    // bandHeightForHandles still uses.
    activeCount = 0;
    for (const ParStruct& slot : m_slots)
        if (slot.active)
            ++activeCount;
    if (activeCount == 0)
        return;
    // Bands are stacked from the top in GL coordinates: with plotY 0, height 300 and three active
    // slots, h is 100 and the first active slot gets 200..300. Split mode leaves each slot's y
    // range as calcFrame set it.
    const double h = plotHeight / activeCount;
    unsigned int k = 0;
    for (ParStruct& slot : m_slots) {
        if (!slot.active)
            continue;
        ++k;
        slot.bandY = plotY + plotHeight - k * h;
        slot.bandHeight = h;
    }
}

bool GraphModel::buildCurve(unsigned int index, double offset, std::vector<GraphVertex>& strip,
                            std::vector<GraphVertex>* dots)
{
    strip.clear();
    if (dots)
        dots->clear();
    ParStruct* slot = mutableSlot(index);
    if (!slot)
        return false;
    const auto& frames = slot->frames;

    // Only the frames in the window and the one on either side of it: the
    // cost follows the plot width even when live frames pile up to the left.
    auto begin = std::partition_point(frames.begin(), frames.end(),
                                      [this](const FrameType& f) { return f.time < xMin; });
    // Including one frame before and one after the window lets the line reach both edges.
    if (begin != frames.begin())
        --begin;
    auto end = std::partition_point(begin, frames.end(),
                                    [this](const FrameType& f) { return f.time < xMax; });
    if (end != frames.end())
        ++end;

    const bool withDots = dots && (xMax - xMin) < 3.0;
    bool any = false;
    double lo = 0.0;
    double hi = 0.0;
    for (auto it = begin; it != end; ++it) {
        const FrameType& frame = *it;
        if (frame.count == 0)
            continue;
        const float x = static_cast<float>(xToViewport(frame.time));
        // The count is capped at four because a frame holds at most four values.
        const uint32_t count = std::min<uint32_t>(frame.count, 4);
        for (uint32_t i = 0; i < count; ++i) {
            const double v = frame.values[i];
            if (!any) {
                lo = hi = v;
                any = true;
            } else {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
            const float y = static_cast<float>(yToViewport(*slot, v) + offset);
            strip.push_back({x, y});
            // Dots skip each frame's first value and any frame made only of carried-forward
            // samples.
            if (withDots && i >= 1 && !frame.repeated)
                dots->push_back({x, y});
        }
    }
    // When nothing was visited, the previous shown range is kept.
    if (any) {
        slot->shownMin = lo;
        slot->shownMax = hi;
    }
    return any;
}

void GraphModel::finishAutoRange(bool anyShown, double lo, double hi)
{
    // With nothing shown, the range is ±0.0001 around zero. A flat 3..3 becomes 2.9999..3.0001,
    // and 2..4 becomes 1.8..4.2.
    if (!anyShown) {
        lo = -0.0001;
        hi = 0.0001;
    } else {
        const double r = hi - lo;
        if (r < 0.001) {
            lo -= 0.0001;
            hi += 0.0001;
        } else {
            lo -= 0.1 * r;
            hi += 0.1 * r;
        }
    }
    // The padded range is computed either way but stored only when scaling is automatic.
    if (autoScale) {
        autoYMin = lo;
        autoYMax = hi;
    }
}

void GraphModel::updateAverages()
{
    for (ParStruct& slot : m_slots) {
        if (!slot.active)
            continue;
        double sum = 0.0;
        std::size_t n = 0;
        // Walks from the newest sample and stops at the first one more than 5 s old. At
        // currentTime 100, samples at 94, 96 and 99 average the last two.
        for (auto it = slot.entries.rbegin(); it != slot.entries.rend(); ++it) {
            if (currentTime - it->time > 5.0)
                break;
            sum += it->value;
            ++n;
        }
        // No sample in the last 5 s: nothing to average, show zero.
        slot.average = n ? sum / static_cast<double>(n) : 0.0;
    }
}

double GraphModel::bandHeightForHandles() const
{
    return activeCount ? plotHeight / activeCount : 0.0;
}

int GraphModel::pickMover(double x, double yTopDown) const
{
    const double h = bandHeightForHandles();
    // No height means no split bands yet, or no active slot, so no handle can be hit.
    if (!(h > 0.0))
        return -1;
    int found = -1;
    for (std::size_t k = 0; k < m_slots.size(); ++k) {
        // The handles sit at x 10, centred in each band counted from the top. A hit needs a
        // distance under √1500, about 38.7 px, and on overlap the later slot wins.
        const double dx = x - 10.0;
        const double dy = yTopDown - (k * h + h / 2.0);
        if (dx * dx + dy * dy < 1500.0)
            found = static_cast<int>(k);
    }
    return found;
}

int GraphModel::targetBand(double yTopDown) const
{
    const double h = bandHeightForHandles();
    if (!(h > 0.0))
        return 0;
    // Gives the band under a top-down y: with h 100, y 250 gives band 2. Clamping keeps the int
    // conversion in range.
    const double band = std::trunc(yTopDown / h);
    return static_cast<int>(std::max(-1.0e6, std::min(band, 1.0e6)));
}

unsigned int GraphModel::getParaFromPos(double glY) const
{
    std::vector<unsigned int> active;
    for (unsigned int i = 0; i < m_slots.size(); ++i)
        if (m_slots[i].active)
            active.push_back(i);
    if (active.empty())
        return 0;
    // Bands are counted from the bottom here, so the bottom band maps to the last active slot, as
    // in layout. A y outside every band gives slot 0.
    const double h = plotHeight / active.size();
    const std::size_t n = active.size();
    for (std::size_t k = 0; k < n; ++k) {
        const double low = plotY + k * h;
        if (glY >= low && glY <= low + h)
            return active[n - 1 - k];  // counted from the bottom band
    }
    return 0;
}

void GraphModel::placeCursor(double x, double glY)
{
    cursorTime = viewportToX(x);
    if (displayMode == DisplaySplit) {
        // In split mode the value is read with the range of the slot under the pointer.
        cursorSlot = getParaFromPos(glY);
        cursorValue = viewportToY(m_slots[cursorSlot], glY);
    } else {
        cursorValue = viewportToY(glY);
    }
}

void GraphModel::moveCursorTime(int steps, double widgetWidth)
{
    // One step moves the cursor by the time of one widget-width pixel.
    cursorTime += steps * ratio(xMax - xMin, widgetWidth);
}

void GraphModel::moveCursorPixels(int pixels)
{
    // In split mode the cursor moves by pixels inside its band and may cross into a neighbouring
    // band; the value is then re-read with that slot's range.
    if (displayMode == DisplaySplit && cursorSlot < m_slots.size()) {
        const double y = yToViewport(m_slots[cursorSlot], cursorValue) + pixels;
        cursorSlot = getParaFromPos(y);
        cursorValue = viewportToY(m_slots[cursorSlot], y);
    } else {
        cursorValue = viewportToY(yToViewport(cursorValue) + pixels);
    }
}

double GraphModel::repaintInterval() const
{
    // At 0.1 s per column, the repaint interval is 0.07 s.
    return 0.7 * frameSpan();
}

} // namespace QARN
