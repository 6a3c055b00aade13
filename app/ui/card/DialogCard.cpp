#include "DialogCard.h"

namespace QARN {

DialogCard::DialogCard(QWidget* parent) : QWidget(parent)
{
}

} // namespace QARN
