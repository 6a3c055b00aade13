#include "DialogData.h"

namespace QARN {

DialogData::DialogData(QWidget* parent) : QWidget(parent)
{
}

} // namespace QARN
