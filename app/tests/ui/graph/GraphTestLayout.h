#pragma once
// The graph widget as the widget tests show it, the samples they feed it,
// and the pointer events they send it.

#include "WidgetGraphBase.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <functional>
#include <vector>

namespace graphtest {

constexpr int kWidth = 400;
constexpr int kHeight = 300;
// After the first paint: plot from x 80 to 400 and GL y 20 to 300.
constexpr int kPlotX = 80;
constexpr int kPlotWidth = 320;
constexpr int kPlotY = 20;
constexpr int kPlotHeight = 280;

// The widget as the widget tests set it up: manual window 0..100 s, fixed
// range 0..100, nothing but background and axes.
inline void setUp(WidgetGraphBase& graph)
{
    graph.setGraphMode(QARN::GraphManual);
    graph.setAutoScaleY(false);
    graph.setYmin(0);
    graph.setYmax(100);
    graph.setXmin(0);
    graph.setXmax(100);
    graph.activateGrid(false);
    graph.activateLegend(false);
    graph.activateCursor(false);
}

// A slot switched on and given value(t) every `step` seconds from `from` to `to`.
inline void feed(WidgetGraphBase& graph, unsigned int slot, double from, double to, double step,
                 const std::function<double(double)>& value)
{
    graph.setActive(slot, true);
    for (double t = from; t <= to + 1e-9; t += step) {
        graph.setTime(t);
        graph.putValue(slot, value(t), false);
    }
}

// Rows of the image (top-down) in which a pixel of the colour appears at
// column x.
inline std::vector<int> rowsWith(const QImage& image, int x, const std::function<bool(QRgb)>& match)
{
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y)
        if (match(image.pixel(x, y)))
            rows.push_back(y);
    return rows;
}

inline void sendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
                      Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QMouseEvent event(type, QPointF(at), button, held, mods);
    QApplication::sendEvent(w, &event);
}

} // namespace graphtest
