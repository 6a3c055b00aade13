#pragma once
// The KML export wizard: path page, the look of the flight path, then the
// placemarks of values and of limit exceedances and warning lamps. Created
// once, hidden, and run by getOptions.

#include "ExportOptions.h"

#include <QColor>
#include <QWizard>
#include <QWizardPage>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QSpinBox;

namespace QARN {

class DialogExportKmlPath;

// The colour a colour option stands for; alpha < 0 keeps it opaque.
QColor kmlOptionColour(const std::string& rrggbb, int alpha);

class DialogExportKmlOptions : public QWizardPage
{
    Q_OBJECT
public:
    DialogExportKmlOptions(QWidget* parent, KmlExportOptions& options);

    void initializePage() override;

    QSpinBox* timestampBox() const { return mTimestamp; }
    QSpinBox* lineWidthBox() const { return mLineWidth; }
    QPushButton* lineColorButton() const { return mLineColor; }
    QGroupBox* polygonGroup() const { return mPolygon; }
    QPushButton* polygonColorButton() const { return mPolygonColor; }

public slots:
    void slotTimestamp(int value);
    void slotLineWidth(int value);
    void slotLineColor();
    void slotPolygon(bool on);
    void slotPolygonColor();

private:
    KmlExportOptions& mOptions;
    QSpinBox* mTimestamp = nullptr;
    QSpinBox* mLineWidth = nullptr;
    QPushButton* mLineColor = nullptr;
    QGroupBox* mPolygon = nullptr;
    QPushButton* mPolygonColor = nullptr;
};

class DialogExportKmlPlacemark : public QWizardPage
{
    Q_OBJECT
public:
    DialogExportKmlPlacemark(QWidget* parent, KmlExportOptions& options);

    void initializePage() override;

    QGroupBox* placemarkGroup() const { return mPlacemark; }
    QSpinBox* placemarkStepBox() const { return mPlacemarkStep; }
    QPushButton* placemarkColorButton() const { return mPlacemarkColor; }
    QGroupBox* errorGroup() const { return mError; }
    QCheckBox* limitBox() const { return mLimit; }
    QCheckBox* warningBox() const { return mWarning; }
    QPushButton* errorColorButton() const { return mErrorColor; }

public slots:
    void slotPlacemark(bool on);
    void slotPlacemarkStep(int value);
    void slotPlacemarkColor();
    void slotError(bool on);
    void slotLimit(int state);
    void slotWarning(int state);
    void slotErrorColor();

private:
    KmlExportOptions& mOptions;
    QGroupBox* mPlacemark = nullptr;
    QSpinBox* mPlacemarkStep = nullptr;
    QPushButton* mPlacemarkColor = nullptr;
    QGroupBox* mError = nullptr;
    QCheckBox* mLimit = nullptr;
    QCheckBox* mWarning = nullptr;
    QPushButton* mErrorColor = nullptr;
};

class DialogExportKml : public QWizard
{
    Q_OBJECT
public:
    explicit DialogExportKml(QWidget* parent);

    // Runs the wizard on `options` (stored settings first). True when the
    // user pressed Finish: `options` and the settings file then hold the
    // choices. Cancel leaves both as they were.
    bool getOptions(KmlExportOptions& options);

    KmlExportOptions& workingCopy() { return mOptions; }
    DialogExportKmlPath* pathPage() const { return mPathPage; }
    DialogExportKmlOptions* optionsPage() const { return mOptionsPage; }
    DialogExportKmlPlacemark* placemarkPage() const { return mPlacemarkPage; }

private:
    KmlExportOptions mOptions;
    DialogExportKmlPath* mPathPage = nullptr;
    DialogExportKmlOptions* mOptionsPage = nullptr;
    DialogExportKmlPlacemark* mPlacemarkPage = nullptr;
};

} // namespace QARN
