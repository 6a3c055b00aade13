#pragma once
// The graph widget as the widget tests show it, and the pointer events
// they send it.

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
