#pragma once
// A pixel test that forgives edge smoothing and a pixel of placement: is
// the colour found within two pixels of a point?
#include <QColor>
#include <QImage>
#include <QPoint>

#include <cstdlib>

namespace colourprobe {

// True for a pixel white but for a little smoothing.
inline bool isWhite(QRgb p)
{
    return qRed(p) > 250 && qGreen(p) > 250 && qBlue(p) > 250;
}

// True when a pixel within two of `at` is within `tolerance` of `colour` in
// each of red, green and blue.
inline bool near(const QImage& image, QPoint at, QColor colour, int tolerance = 40)
{
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const QPoint p = at + QPoint(dx, dy);
            if (!image.valid(p))
                continue;
            const QColor c = image.pixelColor(p);
            if (std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance
                && std::abs(c.blue() - colour.blue()) <= tolerance)
                return true;
        }
    return false;
}

} // namespace colourprobe
