/*
 * Builds the KML export wizard from three pages (path, line style, placemarks) that share the
 * wizard's KmlExportOptions by reference. The spin boxes, group boxes and check boxes write their
 * fields through slots as the user edits them. Each colour button opens a chooser, stores the
 * result as an "rrggbb" string plus a separate alpha, and then reruns initializePage to repaint
 * the buttons. initializePage writes the working copy back into the widgets each time a page is
 * shown.
 */
#include "DialogExportKml.h"

#include "DialogExportPath.h"
#include "WizardRun.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QSpinBox>

namespace QARN {

namespace {

QPushButton* colourButton(QWidget* parent)
{
    // Without auto-fill the button would not paint the palette colour that showColour gives it, so
    // no colour would show.
    auto* button = new QPushButton(parent);
    button->setAutoFillBackground(true);
    return button;
}

void showColour(QPushButton* button, const QColor& colour)
{
    // A palette built from one colour derives all its roles from that colour, so the filled
    // background shows the option's colour.
    button->setPalette(QPalette(colour));
}

QSpinBox* spinBox(QWidget* parent, int minimum, int maximum, int step, const QString& suffix)
{
    auto* box = new QSpinBox(parent);
    box->setRange(minimum, maximum);
    box->setSingleStep(step);
    box->setSuffix(suffix);
    return box;
}

// Sets a box and writes back what it shows, so that a stored value outside
// its range is used at the bound the user sees.
void setBox(QSpinBox* box, int& field)
{
    // Example: with a stored timestamp of 0 and the box already at 1, setValue clamps to 1 and
    // emits no valueChanged, so only the write-back below changes the field to 1.
    box->setValue(field);
    field = box->value();
}

// Lets the user pick a colour for a field; false when the chooser was
// cancelled. alpha is null for the opaque placemark colours.
bool chooseColour(QWidget* page, const QString& title, std::string& colour, int* alpha)
{
    const QColor current = kmlOptionColour(colour, alpha ? *alpha : -1);
    const QColor chosen = QColorDialog::getColor(
        current, page, title, alpha ? QColorDialog::ShowAlphaChannel : QColorDialog::ColorDialogOptions());
    if (!chosen.isValid())
        return false;
    // name(HexRgb) gives "#rrggbb" without alpha; mid(1) drops the '#', so red is stored as
    // "ff0000". The alpha is stored separately, and only for the line and polygon colours.
    colour = chosen.name(QColor::HexRgb).mid(1).toStdString();
    if (alpha)
        *alpha = chosen.alpha();
    return true;
}

} // namespace

QColor kmlOptionColour(const std::string& rrggbb, int alpha)
{
    QColor colour(QLatin1Char('#') + QString::fromUtf8(rrggbb.data(), static_cast<int>(rrggbb.size())));
    if (alpha >= 0)
        colour.setAlpha(qBound(0, alpha, 255));
    return colour;
}

DialogExportKmlOptions::DialogExportKmlOptions(QWidget* parent, KmlExportOptions& options)
    : QWizardPage(parent), mOptions(options)
{
    setTitle(tr("KML Export"));
    setSubTitle(tr("Select KML Option"));
    auto* grid = new QGridLayout(this);
    grid->setColumnStretch(1, 1);

    grid->addWidget(new QLabel(tr("Timestamp every :"), this), 0, 0);
    // Timestamp interval from 1 to 60 seconds, line width from 1 to 6; setBox pulls stored values
    // outside these ranges to the nearest bound.
    mTimestamp = spinBox(this, 1, 60, 1, QStringLiteral(" s"));
    grid->addWidget(mTimestamp, 0, 1);

    auto* line = new QGroupBox(tr("Line Style"), this);
    auto* lineGrid = new QGridLayout(line);
    lineGrid->addWidget(new QLabel(tr("Line width"), line), 0, 0);
    mLineWidth = spinBox(line, 1, 6, 1, QString());
    lineGrid->addWidget(mLineWidth, 0, 1);
    lineGrid->addWidget(new QLabel(tr("Line color"), line), 1, 0);
    mLineColor = colourButton(line);
    lineGrid->addWidget(mLineColor, 1, 1);
    grid->addWidget(line, 1, 0, 1, 2);

    mPolygon = new QGroupBox(tr("Draw Polygon"), this);
    // When the group is checkable, unchecking it disables the colour button inside it, and toggled
    // carries the on/off state into polygonOn.
    mPolygon->setCheckable(true);
    auto* polygonGrid = new QGridLayout(mPolygon);
    polygonGrid->addWidget(new QLabel(tr("Polygon color"), mPolygon), 0, 0);
    mPolygonColor = colourButton(mPolygon);
    polygonGrid->addWidget(mPolygonColor, 0, 1);
    grid->addWidget(mPolygon, 2, 0, 1, 2);

    // Edits go straight into the shared working copy, so Back and Next keep them without a
    // separate save step.
    connect(mTimestamp, SIGNAL(valueChanged(int)), this, SLOT(slotTimestamp(int)));
    connect(mLineWidth, SIGNAL(valueChanged(int)), this, SLOT(slotLineWidth(int)));
    connect(mLineColor, SIGNAL(clicked()), this, SLOT(slotLineColor()));
    connect(mPolygon, SIGNAL(toggled(bool)), this, SLOT(slotPolygon(bool)));
    connect(mPolygonColor, SIGNAL(clicked()), this, SLOT(slotPolygonColor()));
}

void DialogExportKmlOptions::initializePage()
{
    setBox(mTimestamp, mOptions.timeStamp);
    setBox(mLineWidth, mOptions.lineWidth);
    showColour(mLineColor, kmlOptionColour(mOptions.lineColor, mOptions.lineAlpha));
    // setChecked emits toggled when the state changes, and slotPolygon then writes back the same
    // value.
    mPolygon->setChecked(mOptions.polygonOn);
    showColour(mPolygonColor, kmlOptionColour(mOptions.polygonColor, mOptions.polygonAlpha));
}

void DialogExportKmlOptions::slotTimestamp(int value)
{
    mOptions.timeStamp = value;
}

void DialogExportKmlOptions::slotLineWidth(int value)
{
    mOptions.lineWidth = value;
}

void DialogExportKmlOptions::slotLineColor()
{
    // On cancel the chooser leaves the field and alpha untouched and nothing is repainted. After a
    // choice, initializePage repaints both colour buttons and reapplies the other widgets from
    // unchanged fields.
    if (chooseColour(this, tr("Select Line Color"), mOptions.lineColor, &mOptions.lineAlpha))
        initializePage();
}

void DialogExportKmlOptions::slotPolygon(bool on)
{
    mOptions.polygonOn = on;
}

void DialogExportKmlOptions::slotPolygonColor()
{
    if (chooseColour(this, tr("Select Polygon Color"), mOptions.polygonColor, &mOptions.polygonAlpha))
        initializePage();
}

// Second options page: placemarks every N samples in their own colour, and markers for limit
// exceedances and warning lamps in a shared colour. Both groups can be switched off as a whole.
DialogExportKmlPlacemark::DialogExportKmlPlacemark(QWidget* parent, KmlExportOptions& options)
    : QWizardPage(parent), mOptions(options)
{
    setTitle(tr("KML Export"));
    setSubTitle(tr("Select KML Placemarks"));
    auto* grid = new QGridLayout(this);

    mPlacemark = new QGroupBox(tr("Draw selected parameters as placemarks"), this);
    mPlacemark->setCheckable(true);
    auto* placemarkGrid = new QGridLayout(mPlacemark);
    placemarkGrid->addWidget(new QLabel(tr("Placemark every"), mPlacemark), 0, 0);
    // Placemark interval from 5 to 600 samples in steps of 5; the step only affects the arrows, so
    // typed values between steps are accepted.
    mPlacemarkStep = spinBox(mPlacemark, 5, 600, 5, tr(" samples"));
    placemarkGrid->addWidget(mPlacemarkStep, 0, 1);
    placemarkGrid->addWidget(new QLabel(tr("Placemark Color"), mPlacemark), 1, 0);
    mPlacemarkColor = colourButton(mPlacemark);
    placemarkGrid->addWidget(mPlacemarkColor, 1, 1);
    grid->addWidget(mPlacemark, 0, 0);

    mError = new QGroupBox(tr("Show Limit exceedance / Warning Lamps"), this);
    mError->setCheckable(true);
    auto* errorGrid = new QGridLayout(mError);
    errorGrid->addWidget(new QLabel(tr("Limit Exceedance"), mError), 0, 0);
    // The "Show" text is not passed through tr, so it stays untranslated.
    mLimit = new QCheckBox(QStringLiteral("Show"), mError);
    errorGrid->addWidget(mLimit, 0, 1);
    errorGrid->addWidget(new QLabel(tr("Warning Lamps"), mError), 1, 0);
    mWarning = new QCheckBox(QStringLiteral("Show"), mError);
    errorGrid->addWidget(mWarning, 1, 1);
    errorGrid->addWidget(new QLabel(tr("Exceedance Placemark Color"), mError), 2, 0);
    mErrorColor = colourButton(mError);
    errorGrid->addWidget(mErrorColor, 2, 1);
    grid->addWidget(mError, 1, 0);

    connect(mPlacemark, SIGNAL(toggled(bool)), this, SLOT(slotPlacemark(bool)));
    connect(mPlacemarkStep, SIGNAL(valueChanged(int)), this, SLOT(slotPlacemarkStep(int)));
    connect(mPlacemarkColor, SIGNAL(clicked()), this, SLOT(slotPlacemarkColor()));
    connect(mError, SIGNAL(toggled(bool)), this, SLOT(slotError(bool)));
    connect(mLimit, SIGNAL(stateChanged(int)), this, SLOT(slotLimit(int)));
    connect(mWarning, SIGNAL(stateChanged(int)), this, SLOT(slotWarning(int)));
    connect(mErrorColor, SIGNAL(clicked()), this, SLOT(slotErrorColor()));
}

void DialogExportKmlPlacemark::initializePage()
{
    mPlacemark->setChecked(mOptions.placeMarkOn);
    setBox(mPlacemarkStep, mOptions.placeMarkIntervall);
    showColour(mPlacemarkColor, kmlOptionColour(mOptions.placeMarkColor, -1));
    // Unchecking the error group only disables the two check boxes; their own checked states, and
    // so showLimit and showWarning, are kept.
    mError->setChecked(mOptions.errorMarkOn);
    // Copies first: the first setChecked writes its field through the slot.
    const bool limit = mOptions.showLimit;
    const bool warning = mOptions.showWarning;
    mLimit->setChecked(limit);
    mWarning->setChecked(warning);
    showColour(mErrorColor, kmlOptionColour(mOptions.errorMarkColor, -1));
}

void DialogExportKmlPlacemark::slotPlacemark(bool on)
{
    mOptions.placeMarkOn = on;
}

void DialogExportKmlPlacemark::slotPlacemarkStep(int value)
{
    mOptions.placeMarkIntervall = value;
}

void DialogExportKmlPlacemark::slotPlacemarkColor()
{
    // A null alpha makes the chooser hide its alpha channel and stores placeMarkColor as opaque
    // rrggbb.
    if (chooseColour(this, tr("Select Placemark Color"), mOptions.placeMarkColor, nullptr))
        initializePage();
}

void DialogExportKmlPlacemark::slotError(bool on)
{
    mOptions.errorMarkOn = on;
}

void DialogExportKmlPlacemark::slotLimit(int state)
{
    // Only a fully checked state counts; the boxes are not tristate, so Unchecked maps to false.
    mOptions.showLimit = state == Qt::Checked;
}

void DialogExportKmlPlacemark::slotWarning(int state)
{
    mOptions.showWarning = state == Qt::Checked;
}

void DialogExportKmlPlacemark::slotErrorColor()
{
    if (chooseColour(this, tr("Select Exceedance Color"), mOptions.errorMarkColor, nullptr))
        initializePage();
}

// Pages are shown in the order they are added: path, line style, placemarks. All of them edit
// mOptions.
DialogExportKml::DialogExportKml(QWidget* parent) : QWizard(parent)
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("Google Earth KML Export"));
    mPathPage = new DialogExportKmlPath(this, mOptions);
    mOptionsPage = new DialogExportKmlOptions(this, mOptions);
    mPlacemarkPage = new DialogExportKmlPlacemark(this, mOptions);
    addPage(mPathPage);
    addPage(mOptionsPage);
    addPage(mPlacemarkPage);
}

bool DialogExportKml::getOptions(KmlExportOptions& options)
{
    // Returns whatever runExportWizard returns for this wizard, its working copy and the caller's
    // options.
    return runExportWizard(*this, mOptions, options);
}

} // namespace QARN

// Keeps the meta-object code with these classes, so that linking them does
// not pull in every other window of the library.
#include "moc_DialogExportKml.cpp"
