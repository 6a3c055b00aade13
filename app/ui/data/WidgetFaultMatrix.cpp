/*
 * Shows one fault matrix as a titled frame: a time bar above a one-row table holding one cell
 * widget per bit of the matrix word, highest bit on the left. The frame owns a
 * FaultMatrixTimeline, which the time bar reads by reference. setData fills that timeline and the
 * cells from the matrix definition, and updateRecord hands the timeline the record. setTime moves
 * the bar's cursor and sets each cell's active state from the timeline's word at that time.
 * setTime leaves the cells alone until setData has created them.
 */
#include "WidgetFaultMatrix.h"

#include "RecordData.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QTableWidget>
#include <QVBoxLayout>

using QARN::FaultMatrixTimeline;

namespace {

// The table's starting column width and each cell's minimum width; resizeEvent later sets the real
// column widths.
constexpr int kCellMinWidth = 15;
// Height in pixels of the table's only row and each cell's minimum height. The rotated name text
// runs up this height.
constexpr int kCellHeight = 150;
// Leaves 30 pixels above the 150-pixel row for the header.
constexpr int kTableMinHeight = 180;

} // namespace

WidgetErrorItem::WidgetErrorItem(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(kCellMinWidth, kCellHeight);
    // What the fill leaves (the rim, an unknown type) shows the cell's own
    // background.
    setAutoFillBackground(true);
}

void WidgetErrorItem::setType(int type)
{
    mType = type;
    update();
}

void WidgetErrorItem::setErrorState(bool active)
{
    // An unchanged state skips the repaint, since setTime sets every bit on each time step.
    if (active == mActive)
        return;
    mActive = active;
    update();
}

void WidgetErrorItem::setText(const QString& text)
{
    mText = text;
    update();
}

void WidgetErrorItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    // With no fill colour, only the cell's own background shows. QRect with two points includes
    // both corners, so a 20-pixel-wide cell is filled on x 1 to 18, leaving a one-pixel rim.
    if (const auto fill = FaultMatrixTimeline::cellColour(mType, mActive))
        painter.fillRect(QRect(QPoint(1, 1), QPoint(w - 2, h - 2)), *fill);
    // The text is skipped for this type.
    if (mType == FaultMatrixTimeline::TypeNone)
        return;
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // Written upwards: starts 5 pixels above the bottom, baseline on w - 4.
    painter.rotate(-90.0);
    // After a -90 degree rotation, a point (x, y) lands on the widget at (y, -x). With h 150 and w
    // 20, (-145, 16) lands at (16, 145), so the text runs upward from 5 pixels above the bottom.
    painter.drawText(QPoint(5 - h, w - 4), mText);
}

namespace QARN {

WidgetErrorTime::WidgetErrorTime(const FaultMatrixTimeline& timeline, QWidget* parent)
    : QWidget(parent), mTimeline(timeline)
{
    setFixedHeight(kHeight);
}

void WidgetErrorTime::setTime(double t)
{
    mTime = t;
    update();
}

int WidgetErrorTime::getX(double t) const
{
    // The cursor position comes from the timeline for the bar's current width, so it follows
    // resizes.
    return mTimeline.xOf(t, width());
}

void WidgetErrorTime::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    // Integer division: any remainder of the height below the last band stays white.
    const int b = h / FaultMatrixTimeline::kBands;
    painter.fillRect(QRect(QPoint(1, 1), QPoint(w - 2, h - 2)), Qt::white);

    // Without a record, only the white field, grid lines and cursor are drawn.
    if (mTimeline.hasRecord()) {
        for (int band = 0; band < FaultMatrixTimeline::kBands; ++band) {
            const auto which = static_cast<FaultMatrixTimeline::Band>(band);
            const QColor active = FaultMatrixTimeline::bandColour(which);
            // Each span covers x0 to x1 inclusive and the band's rows band*b to band*b+b-1. Active
            // spans use the band colour, the rest white.
            for (const FaultMatrixTimeline::Span& span : mTimeline.spans(which, w))
                painter.fillRect(QRect(QPoint(span.x0, band * b), QPoint(span.x1, band * b + b - 1)),
                                 span.active ? active : QColor(Qt::white));
        }
    }

    painter.setPen(QColor(200, 200, 200));
    // The separator lines are drawn after the fills, so they sit on top of the band edges.
    painter.drawLine(0, b, w - 1, b);
    painter.drawLine(0, 2 * b, w - 1, 2 * b);
    painter.drawRect(0, 0, w - 2, h - 2);  // outline on columns 0 and w - 2, rows 0 and h - 2

    painter.setPen(Qt::black);
    // Drawn last so the cursor lies over the bands and grid lines.
    const int x = getX(mTime);
    painter.drawLine(x, 0, x, h);
}

WidgetFaultMatrix::WidgetFaultMatrix(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Plain);

    mTitle = new QLabel(this);
    mTitle->setAlignment(Qt::AlignCenter);
    QFont font = mTitle->font();
    font.setPixelSize(16);
    font.setWeight(QFont::Bold);
    mTitle->setFont(font);

    mTimeBar = new WidgetErrorTime(mTimeline, this);

    mTable = new QTableWidget(this);
    mTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    mTable->setSelectionMode(QAbstractItemView::SingleSelection);
    mTable->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    mTable->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    mTable->setStyleSheet(QStringLiteral("selection-background-color: rgba(100, 100, 255, 255);"));
    // One column per bit, labelled downwards. Column c shows kBits-1-c, matching setData's
    // placement of bit b in column kBits-1-b.
    mTable->setColumnCount(FaultMatrixTimeline::kBits);
    mTable->setRowCount(1);
    mTable->setRowHeight(0, kCellHeight);
    mTable->setMinimumHeight(kTableMinHeight);
    QFont headerFont = mTable->horizontalHeader()->font();
    headerFont.setPixelSize(8);
    mTable->horizontalHeader()->setFont(headerFont);
    mTable->verticalHeader()->hide();
    QStringList labels;
    for (int column = 0; column < FaultMatrixTimeline::kBits; ++column) {
        mTable->setColumnWidth(column, kCellMinWidth);
        labels << QString::asprintf("%d", FaultMatrixTimeline::kBits - 1 - column);
    }
    mTable->setHorizontalHeaderLabels(labels);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mTitle);
    layout->addWidget(mTimeBar);
    layout->addWidget(mTable);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void WidgetFaultMatrix::setData(const FaultMatrix& matrix)
{
    mTimeline.setData(matrix);
    mTitle->setText(matrix.name);
    for (int bit = 0; bit < FaultMatrixTimeline::kBits; ++bit) {
        // Created without a parent; setCellWidget gives it to the table.
        auto* cell = new WidgetErrorItem();
        const auto parameter = matrix.bits.find(bit);
        // A bit the matrix does not name keeps the cell's default type and has no text or tooltip.
        if (parameter != matrix.bits.end()) {
            cell->setText(parameter->second.name);
            cell->setToolTip(parameter->second.name);
            cell->setType(parameter->second.errorType);
        }
        // Every cell starts inactive until the next setTime.
        cell->setErrorState(false);
        // The table owns the cell and deletes the one it replaces.
        mTable->setCellWidget(0, FaultMatrixTimeline::kBits - 1 - bit, cell);
        // mCells only points at the table's widgets; each setData replaces both the widgets and
        // these pointers.
        mCells[static_cast<std::size_t>(bit)] = cell;
    }
    // The timeline changed, so the bar needs a repaint.
    mTimeBar->update();
}

void WidgetFaultMatrix::updateRecord(RecordData* record)
{
    mTimeline.updateRecord(record);
    mTimeBar->update();
}

void WidgetFaultMatrix::setTime(double t)
{
    mTimeBar->setTime(t);
    // A null first cell means setData has not run yet.
    if (!mTimeline.hasRecord() || !mCells[0])
        return;
    // Having no word at t counts as all bits clear. A word of 5 (binary 101) makes bits 0 and 2
    // active, shown in the last column and the third from the right.
    const std::uint32_t word = mTimeline.wordAt(t).value_or(0u);
    for (int bit = 0; bit < FaultMatrixTimeline::kBits; ++bit)
        mCells[static_cast<std::size_t>(bit)]->setErrorState((word >> bit & 1u) != 0);
}

int WidgetFaultMatrix::columnWidth(int tableWidth)
{
    // Below 640 pixels, every column is 20 wide and the table scrolls. From 640 up, the width is
    // split evenly and the integer remainder stays unused.
    return tableWidth < 640 ? 20 : tableWidth / FaultMatrixTimeline::kBits;
}

void WidgetFaultMatrix::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    const int width = columnWidth(mTable->width());
    // Raising the minimum section size too keeps a column from being dragged narrower than the
    // computed width.
    mTable->horizontalHeader()->setMinimumSectionSize(width);
    for (int column = 0; column < FaultMatrixTimeline::kBits; ++column)
        mTable->setColumnWidth(column, width);
}

} // namespace QARN
