#pragma once
// The curves of graph elements: every graph action samples its value (and,
// in an x-y graph, its second value) at the graph's rate into its ring of
// new samples on the data pass; unless the view is halted, the pass moves
// them into the ring of shown samples, from which each draw scales the axes
// and draws the curve, coloured and widened band by band by the action's
// colour and width thresholds.
#include "elements/graph.h"

extern "C" {

// One data pass of a graph at view time t (seconds): every graph action
// with a bound value reads it through its filter (step: the time since the
// last pass) and pushes it into every sample period that came due (at most
// a ring's size of pushes; periods beyond are skipped, moving a time
// graph's start with them); unless halted, the new samples move into the
// shown rings and a time graph's x axis starts at the last action's
// startTime. A rate that is not finite in (0, 1000] samples nothing.
// Returns 0, or -1 for NULL.
int fillGraph(ELEMENT_STRUCT* element, GRAPH_STRUCT* graph, int halt, double t);
// For every element of the list, groups' members at any depth: a graph's
// time axis starts at t (time graphs), its reset and sampling times become
// t and its label formats are derived again; every action's rings are
// emptied (and zero-filled) with their start and next times at t.
// Returns 0.
int resetAllGraphs(ELEMENT_STRUCT* first, double t);
// xmin = t in every time graph of the list and of its groups. Returns 0.
int graphSetTime(ELEMENT_STRUCT* first, double t);
// The axes scaled to the shown samples (when the graph scales), the curves
// clipped to the plot rectangle, one per graph action that is bound and not
// disabled. Returns 0, or -1 for NULL.
int drawAllGraphValues(ELEMENT_STRUCT* element, GRAPH_STRUCT* graph);
// One curve of a time graph / of an x-y graph (with a cross at the newest
// sample, kept on the plot's edge). Return 0, or -1 for NULL.
int drawGraphValue(GRAPH_STRUCT* graph, ACTION_STRUCT* action);
int drawGraphValueX(GRAPH_STRUCT* graph, ACTION_STRUCT* action);
// The x at which the line through (x1, y1) and (x2, y2) reaches y. Returns 0.
int getIpol(float* out, float x1, float y1, float x2, float y2, float y);

} // extern "C"

// The automatic scaling of one draw, without GL: the y range (and, for an
// x-y graph with autoscalex, the x range) moved a third of the way toward
// the finite shown samples' range plus a margin, at least the smallest
// span wide, and the label formats derived again.
void graphAutoScale(ELEMENT_STRUCT* element, GRAPH_STRUCT* graph);
// Whether a graph action takes part in drawing and scaling.
bool graphActionShown(const ACTION_STRUCT* action);
