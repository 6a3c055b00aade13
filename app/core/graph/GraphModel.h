#pragma once
// The data side of the oscilloscope graph: parameter slots with their
// samples, the per-pixel frame buffer, the time window and y ranges, and the
// geometry that the widget draws from. Plain C++: no GL, no widgets, so all
// of it can be tested without a window.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace QARN {

enum eGraphMode { GraphManual = 0, GraphAuto = 1 };
enum eDisplayMode { DisplaySingle = 0, DisplaySplit = 1 };
enum eCursorMode { CursorFloating = 0, CursorCenter = 1, CursorEnd = 2 };

struct GraphColor {
    float r;
    float g;
    float b;
};

struct GraphVertex {
    float x;
    float y;
};

class GraphModel {
public:
    struct EntryType {
        double time;
        double value;
        bool repeated;  // only carries the previous value forward
    };

    // The samples of one slot within one pixel column, reduced to the first
    // value, the low and high values and the latest value.
    struct FrameType {
        uint32_t count;
        double time;
        double values[4];
        bool repeated;
    };

    struct ParStruct {
        std::deque<EntryType> entries;
        std::deque<FrameType> frames;
        uint32_t firstSecond = 0;
        // Element s: samples stored before the first one whose whole second
        // lies s or more seconds after firstSecond.
        std::vector<uint32_t> secondIndex;
        bool active = false;
        bool fresh = false;
        double lastValue = 0.0;
        double average = 0.0;
        double shownMin = 0.0;
        double shownMax = 0.0;
        double yMin = 0.0;
        double yMax = 1.0;
        double lastTime = 0.0;
        double bandY = 0.0;
        double bandHeight = 0.0;
        GraphColor color{0.f, 0.f, 0.f};
        std::string name = "NoName";
        std::string unit = "-";
    };

    static constexpr unsigned kMaxSlots = 50;
    static constexpr std::size_t kMaxSamplesPerSlot = 500000000;
    static constexpr double kMaxTime = 86400.0;

    // The sample limit per slot is a parameter so that it can be exercised
    // without gigabytes of samples.
    explicit GraphModel(std::size_t maxSamplesPerSlot = kMaxSamplesPerSlot);

    // --- slots and samples ------------------------------------------------
    void setMaxParameters(unsigned int count);
    std::size_t slotCount() const { return m_slots.size(); }
    // Null for an index out of range.
    const ParStruct* slot(unsigned int index) const;

    void putValue(unsigned int slot, double value, bool repeated);
    void setActive(unsigned int slot, bool on);
    void setParameterName(unsigned int slot, const std::string& name, const std::string& unit);
    bool getValue(unsigned int slot, double t, double& value) const;
    void setTime(double t);
    void clear();

    // --- frames -----------------------------------------------------------
    double frameSpan() const;
    void recalcFrameBuffer();
    // Run at the start of every paint: y ranges and the carry-forward of
    // live curves.
    void calcFrame();
    // Whether the next paint would show what the last one did: with
    // automatic ranges, those the last paint found are those it began with;
    // no live curve is carried forward (automatic mode).
    bool frameSettled() const;

    // --- window -----------------------------------------------------------
    void setXrange(double range);
    void zoomToMarker();
    void setGraphMode(eGraphMode mode);
    // Cursor mode 1 centres the window on t and rebuilds the frames; returns
    // whether it did.
    bool setCursorPosition(double t);
    // Both edges move towards (forward) or away from the time under the
    // pointer.
    void wheelZoom(bool forward);
    void panTo(double startMin, double startMax, int pressX, int pointerX);

    // --- transforms (logical pixels, origin bottom left) -------------------
    double xToViewport(double t) const;
    double viewportToX(double x) const;
    double yToViewport(double v) const;
    double viewportToY(double y) const;
    double yToViewport(const ParStruct& slot, double v) const;
    double viewportToY(const ParStruct& slot, double y) const;

    // --- drawing support --------------------------------------------------
    // Bands of the slots; the number of active slots in split mode.
    void layout();
    // The connected points of one slot's frames in the window, with the
    // vertical offset added; also tracks shownMin/shownMax. Sample dots are
    // gathered when the window is shorter than 3 s and dots is given.
    // Returns whether any frame value was visited.
    bool buildCurve(unsigned int slot, double offset, std::vector<GraphVertex>& strip,
                    std::vector<GraphVertex>* dots);
    // The automatic common range from the curves just drawn.
    void finishAutoRange(bool anyShown, double lo, double hi);
    // Mean of every active slot's samples of the last 5 s before currentTime.
    void updateAverages();
    double bandHeightForHandles() const;
    int pickMover(double x, double yTopDown) const;
    int targetBand(double yTopDown) const;
    unsigned int getParaFromPos(double glY) const;
    // Cursor placed at a pointer position (GL y); in split mode the band
    // under the pointer gives cursorSlot and the value.
    void placeCursor(double x, double glY);
    // Arrow-key moves of the cursor; widgetWidth is the whole widget width.
    void moveCursorTime(int steps, double widgetWidth);
    void moveCursorPixels(int pixels);
    // Wall time after which the repaint timer redraws: seventy per cent of
    // one pixel column's time.
    double repaintInterval() const;

    // --- state the widget reads and sets directly -------------------------
    double currentTime = 0.0;
    bool timeValid = false;
    double xMin = 0.0;
    double xMax = 60.0;
    double yMin = -0.5;
    double yMax = 1.5;
    double markerStart = 0.0;
    double markerEnd = 0.0;
    double cursorTime = 0.0;
    double cursorValue = 0.0;
    unsigned int cursorSlot = 0;
    bool showCursorValues = false;
    double plotX = 0.0;
    double plotY = 0.0;
    double plotWidth = 10.0;
    double plotHeight = 0.0;
    double hoverTime = 0.0;
    eCursorMode cursorMode = CursorFloating;
    eGraphMode graphMode = GraphAuto;
    eDisplayMode displayMode = DisplaySingle;
    unsigned int activeCount = 0;
    GraphColor backColor{1.f, 1.f, 1.f};
    GraphColor gridColor{1.f, 0.3f, 0.3f};
    GraphColor labelColor{0.f, 0.f, 0.f};
    GraphColor labelBackColor{0.8f, 0.8f, 0.8f};
    bool gridOn = true;
    bool cursorOn = true;
    bool legendOn = true;
    bool autoScale = true;
    double autoYMin = 0.0;
    double autoYMax = 1.0;
    bool recalcOnTime = false;
    int yLabelWidth = 0;

private:
    void addToFrameBuffer(ParStruct& slot, const EntryType& sample) const;
    void rebuildSlot(ParStruct& slot) const;
    ParStruct* mutableSlot(unsigned int index);

    std::vector<ParStruct> m_slots;
    std::size_t m_maxSamples;
    // What the last calcFrame took its ranges from: the automatic common
    // range, then each slot's shown minimum and maximum.
    std::vector<double> m_framedRanges;
};

// Slot colour by index (cycles through six).
GraphColor graphSlotColor(unsigned int index);

// Black on a light background, white on a dark one: the colour of what the
// plot draws in no colour of its own (cursor line and read-outs, the marked
// span's text, sample dots), so they stay visible whatever background the
// user chose.
GraphColor graphContrastColor(const GraphColor& background);

} // namespace QARN
