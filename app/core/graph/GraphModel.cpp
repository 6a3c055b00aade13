/*
 * Stores samples per parameter slot with a per-second lookup index, reduces them to
 * per-pixel-column frames for drawing, and keeps the time window. setTime supplies currentTime,
 * which putValue stamps on each sample, so no sample is accepted before the first setTime. Each
 * sample goes into entries and straight into frames. Window changes through setCursorPosition,
 * clear, or a mode change (at the next setTime) rebuild frames from entries via rebuildSlot.
 * calcFrame opens each paint by setting y ranges and, in automatic mode, carrying stale live
 * curves forward. frameSettled compares against the ranges calcFrame recorded.
 */
#include "GraphModel.h"

#include <algorithm>
#include <cmath>

namespace QARN {

namespace {

// Whole seconds of t relative to a slot's first second, as an index into
// its per-second table; false when t lies before it or beyond the table.
bool secondSlot(const GraphModel::ParStruct& slot, double t, std::size_t& index)
{
    // With firstSecond 100 and t 102.7, s is 2; that index is valid only while secondIndex has
    // more than 2 elements. The negated test also rejects NaN.
    const double s = std::trunc(t - static_cast<double>(slot.firstSecond));
    if (!(s >= 0.0) || s >= static_cast<double>(slot.secondIndex.size()))
        return false;
    index = static_cast<std::size_t>(s);
    return true;
}

} // namespace

GraphColor graphSlotColor(unsigned int index)
{
    static const GraphColor colors[6] = {
        {1.f, 0.f, 0.f}, {0.f, 0.7f, 0.f}, {0.f, 0.f, 0.7f},
        {0.5f, 0.5f, 0.f}, {0.f, 0.5f, 0.5f}, {0.5f, 0.f, 0.5f},
    };
    // Indices wrap modulo six, so slot 6 gets slot 0's red again.
    return colors[index % 6];
}

GraphColor graphContrastColor(const GraphColor& background)
{
    // Perceived brightness (ITU-R BT.601 weights).
    const float brightness = 0.299f * background.r + 0.587f * background.g + 0.114f * background.b;
    // A mid-grey background of 0.5, 0.5, 0.5 has brightness 0.5 and gets black.
    return brightness >= 0.5f ? GraphColor{0.f, 0.f, 0.f} : GraphColor{1.f, 1.f, 1.f};
}

GraphModel::GraphModel(std::size_t maxSamplesPerSlot)
    : m_maxSamples(maxSamplesPerSlot)
{
    // A new model starts with six slots, each with its own colour.
    setMaxParameters(6);
}

void GraphModel::setMaxParameters(unsigned int count)
{
    // The count is clamped to 1..50, so 0 gives one slot and 80 gives fifty. Clearing first drops
    // every existing slot's samples, names and active flags, not only those of the removed slots.
    count = std::min(std::max(count, 1u), kMaxSlots);
    m_slots.clear();
    m_slots.resize(count);
    for (unsigned int i = 0; i < count; ++i)
        m_slots[i].color = graphSlotColor(i);
}

const GraphModel::ParStruct* GraphModel::slot(unsigned int index) const
{
    return index < m_slots.size() ? &m_slots[index] : nullptr;
}

GraphModel::ParStruct* GraphModel::mutableSlot(unsigned int index)
{
    return index < m_slots.size() ? &m_slots[index] : nullptr;
}

void GraphModel::putValue(unsigned int index, double value, bool repeated)
{
    ParStruct* slot = mutableSlot(index);
    // Until the first setTime, samples are discarded.
    if (!slot || !timeValid)
        return;

    const double t = currentTime;  // held within 0..86400 by setTime
    // The first sample of an empty slot anchors the index at its whole second, with element 0
    // equal to 0.
    if (slot->entries.empty()) {
        slot->firstSecond = static_cast<uint32_t>(t);
        slot->secondIndex.assign(1, 0);
    }
    // A time before firstSecond is clamped onto element 0.
    double d = std::trunc(t) - static_cast<double>(slot->firstSecond);
    if (d < 0.0)
        d = 0.0;
    const std::size_t wanted = static_cast<std::size_t>(d) + 1;
    // Missing seconds up to the sample's own second are filled with the current entry count. With
    // firstSecond 100, one element and 5 entries, a sample at 103.4 wants 4 elements, so it pushes
    // 5 three times.
    while (slot->secondIndex.size() < wanted)
        slot->secondIndex.push_back(static_cast<uint32_t>(slot->entries.size()));

    const EntryType sample{t, value, repeated};
    slot->entries.push_back(sample);
    slot->lastTime = std::max(slot->lastTime, t);
    // Once a slot holds m_maxSamples entries, each newest sample is removed again, so older
    // samples are kept and new ones are lost.
    if (slot->entries.size() > m_maxSamples)
        slot->entries.pop_back();  // still drawn below, just not kept

    // Appending to frames directly lets live data show without a rebuild.
    addToFrameBuffer(*slot, sample);
    // fresh tells calcFrame that this slot already has a value for the current time, so it needs
    // no carry-forward.
    slot->fresh = true;
    slot->lastValue = value;
}

void GraphModel::setActive(unsigned int index, bool on)
{
    ParStruct* slot = mutableSlot(index);
    if (!slot)
        return;
    slot->active = on;
    // Switching a slot off discards its samples and frames. The next first sample re-anchors
    // secondIndex.
    if (!on) {
        slot->entries.clear();
        slot->frames.clear();
    }
}

void GraphModel::setParameterName(unsigned int index, const std::string& name, const std::string& unit)
{
    ParStruct* slot = mutableSlot(index);
    if (!slot)
        return;
    slot->name = name;
    slot->unit = unit;
}

bool GraphModel::getValue(unsigned int index, double t, double& value) const
{
    value = 0.0;
    const ParStruct* slot = this->slot(index);
    if (!slot || slot->entries.empty())
        return false;
    // Times before the first sample or after lastTime yield false with value 0.
    if (t < slot->entries.front().time || t > slot->lastTime)
        return false;

    std::size_t k = 0;
    std::size_t second = 0;
    // The scan starts at the first sample of t's second when that second is indexed, otherwise at
    // sample 0. With samples at 100.2, 100.8 and 101.5, firstSecond 100 and index [0,2], t 101.6
    // starts at k 2 and ends at 3, so the result is 101.5's value.
    if (secondSlot(*slot, t, second)) {
        k = slot->secondIndex[second];
        if (k >= slot->entries.size())
            return false;
    }
    // The value that holds at t is the last sample's at or before t; at a
    // sample's own time that sample has arrived. Samples before index k
    // all lie in earlier seconds, so the search may start there.
    const std::size_t n = slot->entries.size();
    while (k < n && slot->entries[k].time <= t)
        ++k;
    if (k == 0)
        return false;
    value = slot->entries[k - 1].value;
    return true;
}

void GraphModel::setTime(double t)
{
    if (!(t >= 0.0))
        t = 0.0;  // also a time that is not a number
    if (t > kMaxTime)
        t = kMaxTime;
    // In automatic mode the window keeps its width and its right edge follows the time: a 60 s
    // window at t 500 becomes 440..500.
    if (graphMode == GraphAuto) {
        const double span = xMax - xMin;
        xMax = t;
        xMin = t - span;
    }
    timeValid = true;
    currentTime = t;
    // Every slot is marked stale, so calcFrame carries forward any slot that receives no putValue
    // at this time.
    for (ParStruct& slot : m_slots)
        slot.fresh = false;
    // A rebuild requested by setGraphMode is done here, once, with the new window.
    if (recalcOnTime) {
        recalcOnTime = false;
        recalcFrameBuffer();
    }
}

void GraphModel::clear()
{
    for (ParStruct& slot : m_slots) {
        slot.entries.clear();
        slot.frames.clear();
        slot.lastTime = 0.0;
        slot.fresh = false;
    }
    // Markers are reset, and the rebuild from now-empty entries leaves every active slot's frames
    // empty.
    markerStart = 0.0;
    markerEnd = 0.0;
    recalcFrameBuffer();
}

double GraphModel::frameSpan() const
{
    // A plot narrower than one pixel is taken as one pixel wide.
    const double span = (xMax - xMin) / std::max(plotWidth, 1.0);
    // The result is the time covered by one pixel column: 60 s over 600 px is 0.1 s. A non-finite
    // result, from non-finite edges, becomes 0.
    return std::isfinite(span) ? span : 0.0;
}

void GraphModel::addToFrameBuffer(ParStruct& slot, const EntryType& sample) const
{
    // A new frame starts for a slot's first sample, or when the sample lies more than one column's
    // span after the last frame's start. It opens with count 2 and the value in both of the first
    // two places.
    if (slot.frames.empty() || sample.time - slot.frames.back().time > frameSpan()) {
        FrameType frame{2, sample.time, {sample.value, sample.value, 0.0, 0.0},
                        slot.frames.empty() ? false : sample.repeated};
        slot.frames.push_back(frame);
        return;
    }
    FrameType& frame = slot.frames.back();
    // A frame stays repeated only while every sample it absorbed was a carry-forward.
    if (!sample.repeated)
        frame.repeated = false;
    if (frame.count == 2) {
        frame.count = 3;
        frame.values[2] = sample.value;
    } else {
        frame.count = 4;
        frame.values[3] = sample.value;
        frame.values[1] = std::min(frame.values[1], sample.value);
        frame.values[2] = std::max(frame.values[2], sample.value);
    }
}

void GraphModel::rebuildSlot(ParStruct& slot) const
{
    slot.frames.clear();
    const std::size_t n = slot.entries.size();
    if (n == 0)
        return;

    std::size_t k = 0;
    std::size_t second = 0;
    // The per-second index jumps to xMin's second; the loop below then steps to the first sample
    // at or after xMin.
    if (secondSlot(slot, xMin, second))
        k = std::min<std::size_t>(slot.secondIndex[second], n);
    while (k < n && slot.entries[k].time < xMin)
        ++k;
    if (k == n) {
        // Everything lies before the window: the last sample alone carries
        // the level, unless it is the only one.
        if (n == 1)
            return;
        k = n - 1;
    } else if (k >= 1) {
        // Stepping back one sample lets the curve enter at the left edge with the level that held
        // before the window.
        --k;  // start from the last sample before the window, also sample 0
    }
    for (; k < n; ++k) {
        addToFrameBuffer(slot, slot.entries[k]);
        // Stopping after the first sample at or past xMax lets the curve reach the right edge
        // without reducing samples beyond it.
        if (slot.entries[k].time >= xMax)
            break;
    }
}

void GraphModel::recalcFrameBuffer()
{
    // Inactive slots are skipped; their frames were already emptied by setActive.
    for (ParStruct& slot : m_slots)
        if (slot.active)
            rebuildSlot(slot);
}

void GraphModel::calcFrame()
{
    // With automatic scaling, the common range found by the previous paint's finishAutoRange
    // becomes the y range.
    if (autoScale) {
        yMin = autoYMin;
        yMax = autoYMax;
    }
    // The order is the common range, then each slot's shownMin and shownMax, as frameSettled
    // expects.
    m_framedRanges.clear();
    m_framedRanges.push_back(autoYMin);
    m_framedRanges.push_back(autoYMax);
    for (ParStruct& slot : m_slots) {
        m_framedRanges.push_back(slot.shownMin);
        m_framedRanges.push_back(slot.shownMax);
        if (autoScale) {
            // Each slot's range is padded by a tenth of its span, or by 0.0001 when the span is
            // below 0.001: shown 2..4 gives 1.8..4.2.
            const double r = slot.shownMax - slot.shownMin;
            const double m = r < 0.001 ? 0.0001 : 0.1 * r;
            slot.yMin = slot.shownMin - m;
            slot.yMax = slot.shownMax + m;
        } else {
            slot.yMin = yMin;
            slot.yMax = yMax;
        }
    }
    // Carrying forward appends the last value at currentTime, marked repeated, so a silent live
    // curve still extends to now.
    if (graphMode == GraphAuto) {
        for (unsigned int i = 0; i < m_slots.size(); ++i) {
            const ParStruct& slot = m_slots[i];
            // A slot that never had a sample has no last value to carry.
            if (slot.active && !slot.fresh && !slot.entries.empty())
                putValue(i, slot.lastValue, true);
        }
    }
}

bool GraphModel::frameSettled() const
{
    // Automatic mode never settles, since the window follows time and curves are carried forward.
    if (graphMode == GraphAuto)
        return false;
    // With fixed ranges, nothing the paint finds changes the next one.
    if (!autoScale)
        return true;
    // The ranges found by the paint are those the frame began with.
    if (m_framedRanges.size() != 2 + 2 * m_slots.size() || m_framedRanges[0] != autoYMin
        || m_framedRanges[1] != autoYMax)
        return false;
    for (std::size_t i = 0; i < m_slots.size(); ++i)
        if (m_framedRanges[2 + 2 * i] != m_slots[i].shownMin || m_framedRanges[3 + 2 * i] != m_slots[i].shownMax)
            return false;
    return true;
}

void GraphModel::setXrange(double range)
{
    // Automatic mode keeps the live right edge; manual mode keeps the left edge.
    if (graphMode == GraphAuto)
        xMin = xMax - range;
    else
        xMax = xMin + range;
}

void GraphModel::zoomToMarker()
{
    xMin = markerStart;
    // A marked span shorter than 1 µs, or reversed, becomes 1 µs wide so the window is never
    // empty. Manual mode stops setTime from moving it.
    xMax = markerEnd - markerStart < 0.000001 ? markerStart + 0.000001 : markerEnd;
    graphMode = GraphManual;
}

void GraphModel::setGraphMode(eGraphMode mode)
{
    graphMode = mode;
    // The frames are rebuilt at the next setTime, not here.
    recalcOnTime = true;
}

bool GraphModel::setCursorPosition(double t)
{
    cursorTime = t;
    // Only centre mode moves the window; the other modes just store the time.
    if (cursorMode != CursorCenter)
        return false;
    const double half = (xMax - xMin) / 2.0;
    xMin = t - half;
    xMax = t + half;
    recalcFrameBuffer();
    return true;
}

void GraphModel::wheelZoom(bool forward)
{
    // Each step scales the width by 0.9 or 1/0.9 about hoverTime, which keeps its pixel. With a
    // window of 0..60 and p 30, a forward step gives 3..57. Frames are not rebuilt here.
    const double f = forward ? 0.9 : 1.0 / 0.9;
    const double p = hoverTime;
    xMin = p - f * (p - xMin);
    xMax = p - f * (p - xMax);
}

void GraphModel::panTo(double startMin, double startMax, int pressX, int pointerX)
{
    // The shift is measured from the edges at the press, so repeated calls during one drag do not
    // accumulate. With a 60 s window over 600 px, a drag 100 px to the right gives -10 s, an
    // earlier window. Manual mode keeps live time from pulling it back.
    const double shift = (pressX - pointerX) * (xMax - xMin) / std::max(plotWidth, 1.0);
    xMin = startMin + shift;
    xMax = startMax + shift;
    graphMode = GraphManual;
}

} // namespace QARN
