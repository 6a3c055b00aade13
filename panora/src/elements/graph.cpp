#include "elements/graph.h"

#include "elements/elementType.h"
#include "elements/record.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

void graphDefaults(GRAPH_STRUCT& g)
{
    g.type = GRAPH_TIME;
    g.x = 200.0f;
    g.y = 600.0f;
    g.width = 500.0f;
    g.height = 200.0f;
    g.ymin = -100.0f;
    g.ymax = 100.0f;
    g.xmin = 0.0f;
    g.xmax = 100.0f;
    g.rate = 10.0f;
    g.samples = 500;
    g.autoscale = g.autoscalex = 1;
    setColor(g.outlineColor, 1.0f, 1.0f, 1.0f, 1.0f);
    g.outlineWidth = 1.0f;
    setColor(g.backgroundColor, 0.0f, 0.0f, 0.0f, 0.0f);
    g.gridx = g.gridy = g.gridxAuto = g.gridyAuto = 1;
    g.gridxSpace = 10.0f;
    g.gridySpace = 1.0f;
    g.gridStippleFactor = 1;
    g.gridStipplePattern = 0xFFFF;
    g.gridLineStyle = 1;
    setColor(g.gridColor, 0.5f, 0.25f, 0.25f, 1.0f);
    g.labelx = g.labely = 1;
    g.labelXmax = g.labelYmax = 100.0f;
    g.tickx = g.ticky = 1;
    g.tickxAuto = g.tickyAuto = 1;
    g.tickxSpace = g.tickySpace = 2.0f;
    g.tickxSub = g.tickySub = 5;
    std::snprintf(g.fontFamily, sizeof g.fontFamily, "%s", "Helvetica [fixed]");
    g.fontStyle = 1;
    g.fontSize = 10;
    g.autoYmin = -100.0f;
    g.autoYmax = 100.0f;
    g.autoXmin = 0.0f;
    g.autoXmax = 100.0f;
    PGraphSetXLabel(&g, g.xmin, g.xmax);
    PGraphSetYLabel(&g, g.ymin, g.ymax);
}

// "%<width>.<decimals>f" for labels of values lo..hi on ticks `spacing` apart.
void labelFormat(char (&format)[32], float spacing, float lo, float hi)
{
    const float e = std::log10(std::fabs(spacing));
    const int decimals = e < 0.0f ? static_cast<int>(std::fabs(e) + 1.0f) : 0;
    const float larger = std::fabs(hi) > std::fabs(lo) ? std::fabs(hi) : std::fabs(lo);
    const float e2 = std::log10(larger);
    const int digits = e2 < 1.0f ? 1 : static_cast<int>(e2 + 1.0f);
    const int width = decimals > 0 ? decimals + digits + 1 : digits;
    std::snprintf(format, sizeof format, "%%%d.%df", width, decimals);
}

void releaseGraph(void* record)
{
    auto* graph = static_cast<GRAPH_STRUCT*>(record);
    if (graph->font)
        ftFontFree(graph->font);
    graph->font = nullptr;
}

} // namespace

extern "C" {

GRAPH_STRUCT* createGraph(const GRAPH_STRUCT* templateRecord)
{
    GRAPH_STRUCT* graph = createTypeRecord(templateRecord, "createGraph: out of memory\n", graphDefaults);
    // Each element releases its own handle, so a copy must not share the template's.
    if (graph)
        graph->font = ftFontCreate(graph->fontFamily, graph->fontStyle, graph->fontSize);
    return graph;
}

int PGraphSetYLabel(GRAPH_STRUCT* graph, float lo, float hi)
{
    if (!graph)
        return -1;
    labelFormat(graph->yLabelFormat, graph->tickySpace, lo, hi);
    return 0;
}

int PGraphSetXLabel(GRAPH_STRUCT* graph, float lo, float hi)
{
    if (!graph)
        return -1;
    labelFormat(graph->xLabelFormat, graph->tickxSpace, lo, hi);
    return 0;
}

} // extern "C"

const PX_ELEMENT_TYPE pxGraphType = {
    sizeof(GRAPH_STRUCT),
    createFromTemplate<GRAPH_STRUCT, createGraph>,
    releaseGraph,
    nullptr, // setPickSticky: graphSetPickSticky
    nullptr, // edit: editGraph
    nullptr, // pick: none, the box
    nullptr, // setAttr: graphSetAttr
    nullptr, // draw: PDrawGraph
    nullptr, // drawRun: drawAllGraphValues
};
