/*
 * Builds the "Oscilloscope Setup" dialog over a reference to the graph page's GraphData. Every
 * control slot writes its value straight into that record and emits signalChanged; the page
 * answers by applying the whole record to the graph. updateDialog copies the record back into the
 * controls. It runs after the connections are made, so a check box or line edit whose state it
 * changes fires its slot, which writes the same value back and emits once more.
 */
#include "DialogGraphSetup.h"

#include "GraphIcons.h"
#include "QwtComboBox.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace QARN {

namespace {

QPushButton* colorButton(QWidget* parent, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    // This lets the palette set in updateDialog paint the button in the colour it stands for.
    button->setAutoFillBackground(true);  // shows the colour it stands for
    return button;
}

} // namespace

DialogGraphSetup::DialogGraphSetup(QWidget* parent, GraphData& data)
    : QDialog(parent, Qt::Dialog)
    , mData(data)
{
    setWindowTitle(tr("Oscilloscope Setup"));
    setWindowIcon(QIcon(QPixmap(GraphIcons::canGraph)));

    auto* grid = new QGridLayout;
    grid->setSpacing(3);

    mBackColor = colorButton(this, tr("Select"));
    mGridColor = colorButton(this, tr("Select"));
    mLabelColor = colorButton(this, tr("Select"));
    mLabelBackColor = colorButton(this, tr("Select"));
    mGridOn = new QCheckBox(tr("Grid On"), this);
    mCursorOn = new QCheckBox(tr("Cursor On"), this);
    mLegendOn = new QCheckBox(tr("Legend On"), this);
    mAutoscaleOn = new QCheckBox(tr("Autoscale On"), this);
    mYmin = new QLineEdit(this);
    mYmax = new QLineEdit(this);

    // The cursor mode has no effect the user could choose here: the box
    // stays hidden and unconnected, but still shows the record's mode.
    mCursorMode = new QwtComboBox(this, 0);
    mCursorMode->addItem(tr("Floating"), 0);
    mCursorMode->addItem(tr("Center"), 1);
    mCursorMode->addItem(tr("End"), 2);
    mCursorMode->hide();

    grid->addWidget(new QLabel(tr("Background Color :"), this), 0, 0);
    grid->addWidget(mBackColor, 0, 1);
    grid->addWidget(new QLabel(tr("Grid On/Color :"), this), 1, 0);
    grid->addWidget(mGridColor, 1, 1);
    grid->addWidget(mGridOn, 1, 2);
    grid->addWidget(new QLabel(tr("Label Color :"), this), 2, 0);
    grid->addWidget(mLabelColor, 2, 1);
    grid->addWidget(new QLabel(tr("Label Background :"), this), 3, 0);
    grid->addWidget(mLabelBackColor, 3, 1);
    grid->addWidget(new QLabel(tr("Cursor On/Mode :"), this), 4, 0);
    grid->addWidget(mCursorOn, 4, 1);
    grid->addWidget(mCursorMode, 4, 2);
    grid->addWidget(new QLabel(tr("Legend :"), this), 5, 0);
    grid->addWidget(mLegendOn, 5, 1);
    grid->addWidget(new QLabel(tr("Y-Scale :"), this), 6, 0);
    grid->addWidget(mAutoscaleOn, 6, 1);
    grid->addWidget(mYmin, 6, 2);
    grid->addWidget(mYmax, 6, 3);

    mClose = new QPushButton(tr("Close"), this);
    // Makes Close the default button of the dialog.
    mClose->setDefault(true);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(5, 5, 5, 5);
    box->setSpacing(15);
    box->addLayout(grid);
    box->addWidget(mClose);

    connect(mBackColor, &QPushButton::clicked, this, &DialogGraphSetup::slotBackgroundColor);
    connect(mGridColor, &QPushButton::clicked, this, &DialogGraphSetup::slotGridColor);
    connect(mLabelColor, &QPushButton::clicked, this, &DialogGraphSetup::slotLabelColor);
    connect(mLabelBackColor, &QPushButton::clicked, this, &DialogGraphSetup::slotLabelBackColor);
    connect(mGridOn, &QCheckBox::stateChanged, this, &DialogGraphSetup::slotGridOn);
    connect(mCursorOn, &QCheckBox::stateChanged, this, &DialogGraphSetup::slotCursorOn);
    connect(mLegendOn, &QCheckBox::stateChanged, this, &DialogGraphSetup::slotLegendOn);
    connect(mAutoscaleOn, &QCheckBox::stateChanged, this, &DialogGraphSetup::slotAutoscaleOn);
    connect(mYmin, &QLineEdit::textChanged, this, &DialogGraphSetup::slotYmin);
    connect(mYmax, &QLineEdit::textChanged, this, &DialogGraphSetup::slotYmax);
    connect(mClose, &QPushButton::clicked, this, &DialogGraphSetup::slotClose);

    // Fills the controls only after connecting them, so the filled values pass through the slots.
    updateDialog();
}

DialogGraphSetup::~DialogGraphSetup() = default;

void DialogGraphSetup::updateDialog()
{
    // Built from the stored name, so the button shows the colour that is in the record.
    mBackColor->setPalette(QPalette(QColor(mData.backColor)));
    mGridColor->setPalette(QPalette(QColor(mData.gridColor)));
    mLabelColor->setPalette(QPalette(QColor(mData.labelColor)));
    mLabelBackColor->setPalette(QPalette(QColor(mData.labelBackColor)));

    // Each of these calls its slot when the state changes, which writes the
    // same value back and announces it.
    mGridOn->setChecked(mData.gridOn);
    mCursorOn->setChecked(mData.cursorOn);
    mLegendOn->setChecked(mData.legendOn);
    mAutoscaleOn->setChecked(mData.autoscaleOn);
    mCursorMode->setData(mData.cursorMode);
    // Six significant digits, and setting the text parses it back into the record, e.g. a yMin of
    // 1.23456789 is stored as 1.23457.
    mYmin->setText(QStringLiteral("%1").arg(mData.yMin, 0, 'g', 6));
    mYmax->setText(QStringLiteral("%1").arg(mData.yMax, 0, 'g', 6));
}

void DialogGraphSetup::slotGridOn(int state)
{
    // Only a full check counts as on.
    mData.gridOn = state == Qt::Checked;
    emit signalChanged();
}

void DialogGraphSetup::slotCursorOn(int state)
{
    mData.cursorOn = state == Qt::Checked;
    emit signalChanged();
}

void DialogGraphSetup::slotCursorMode(int mode)
{
    mData.cursorMode = mode;
    emit signalChanged();
}

void DialogGraphSetup::slotLegendOn(int state)
{
    mData.legendOn = state == Qt::Checked;
    emit signalChanged();
}

void DialogGraphSetup::slotAutoscaleOn(int state)
{
    mData.autoscaleOn = state == Qt::Checked;
    emit signalChanged();
}

void DialogGraphSetup::slotYmin(const QString& text)
{
    // Applied on every keystroke, e.g. typing "150" sets 1, then 15, then 150.
    mData.yMin = text.toDouble();  // 0 for a text that is not a number
    emit signalChanged();
}

void DialogGraphSetup::slotYmax(const QString& text)
{
    // Same parsing as slotYmin: text that is not a number gives 0.
    mData.yMax = text.toDouble();
    emit signalChanged();
}

void DialogGraphSetup::chooseColor(QString& field)
{
    // Starts from the field's current colour; cancelling gives an invalid colour and leaves the
    // field unchanged.
    const QColor color = QColorDialog::getColor(QColor(field), nullptr, QString());
    if (color.isValid())
        field = color.name();
    // A cancelled chooser still re-applies the record.
    emit signalChanged();
    // Repaints the colour buttons with the new value.
    updateDialog();
}

void DialogGraphSetup::slotBackgroundColor()
{
    chooseColor(mData.backColor);
}

void DialogGraphSetup::slotGridColor()
{
    chooseColor(mData.gridColor);
}

void DialogGraphSetup::slotLabelColor()
{
    chooseColor(mData.labelColor);
}

void DialogGraphSetup::slotLabelBackColor()
{
    chooseColor(mData.labelBackColor);
}

void DialogGraphSetup::slotClose()
{
    // Only hides; the page shows this same dialog again with show().
    hide();
}

} // namespace QARN
