#pragma once
// The oscilloscope settings of the graph page. A plain value the page owns
// and the setup dialog edits in place; applied to the graph widget only when
// the dialog reports a change. Neither stored in the settings nor in the
// project.

#include <QString>

namespace QARN {

struct GraphData {
    double timeRange = 60.0;     // visible span in seconds
    int displayMode = 1;         // eDisplayMode: 0 single graph, 1 split
    int graphMode = 1;           // eGraphMode: 0 manual window, 1 automatic
    int cursorMode = 1;          // eCursorMode: 0 floating, 1 centre, 2 end
    QString backColor = QStringLiteral("#000000");
    bool gridOn = true;
    QString gridColor = QStringLiteral("#ff6666");
    QString labelColor = QStringLiteral("#000000");
    QString labelBackColor = QStringLiteral("#bbbbbb");
    bool cursorOn = true;
    bool legendOn = true;
    bool autoscaleOn = true;
    double yMin = -100.0;
    double yMax = 100.0;
};

} // namespace QARN
