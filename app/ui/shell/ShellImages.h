#pragma once
#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace QARN {

// The compiled-in images of the application shell, as the widgets need them.
namespace ShellImages {

QPixmap splash();            // 536 x 403
QPixmap applicationIcon();   // 150 x 74
QPixmap logo();              // 320 x 312, the program's logo
QPixmap partnerLogo();       // 150 x 184, the second partner's
QPixmap embedded(const unsigned char* record);
QIcon actionIcon(int actionId);
QIcon unitMetric();
QIcon unitImperial();
QPixmap cylinder(const QColor& colour);

} // namespace ShellImages
} // namespace QARN
