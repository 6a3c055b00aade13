/*
 * Builds a scrollable vertical stack of fault-matrix blocks, one per matrix of the loaded profile,
 * and passes each record and replay time on to every block. The blocks exist only after
 * loadProfile has run; until then, updateRecord and setTime reach nothing.
 */
#include "DialogDataErrorMatrix.h"

#include "Profile.h"
#include "WidgetFaultMatrix.h"

#include <QGridLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace QARN {

DialogDataErrorMatrix::DialogDataErrorMatrix(QWidget* parent) : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    mScroll = new QScrollArea(this);
    mScroll->setWidgetResizable(true);
    auto* content = new QWidget(mScroll);
    mContent = new QVBoxLayout(content);
    mScroll->setWidget(content);
    grid->addWidget(mScroll, 0, 0);
}

void DialogDataErrorMatrix::loadProfile()
{
    // Qt takes a deleted widget out of its layout, and clearing the vector stops the forwarding
    // loops from touching freed blocks.
    for (WidgetFaultMatrix* block : mBlocks)
        delete block;
    mBlocks.clear();
    for (const FaultMatrix& matrix : Profile::instance().data().faultMatrices) {
        auto* block = new WidgetFaultMatrix(this);
        block->setData(matrix);
        mContent->addWidget(block);
        mBlocks.push_back(block);
    }
}

void DialogDataErrorMatrix::updateRecord(RecordData* record)
{
    for (WidgetFaultMatrix* block : mBlocks)
        block->updateRecord(record);
}

void DialogDataErrorMatrix::setTime(double t)
{
    for (WidgetFaultMatrix* block : mBlocks)
        block->setTime(t);
}

} // namespace QARN
