#include "DialogProfile.h"

namespace QARN {

DialogProfile::DialogProfile(QWidget* parent) : QWidget(parent)
{
}

} // namespace QARN
