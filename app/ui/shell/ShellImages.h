#pragma once
#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace QARN {

// The compiled-in images of the application shell, as the widgets need them.
namespace ShellImages {

QPixmap splash();            // 536 x 403
QPixmap applicationIcon();   // 150 x 74
QIcon actionIcon(int actionId);
QIcon unitMetric();
QIcon unitImperial();
QPixmap cylinder(const QColor& colour);

} // namespace ShellImages
} // namespace QARN
