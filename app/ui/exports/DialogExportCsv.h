#pragma once
// The CSV export wizard: path page, then separator, time resolution and
// parameter choice. Created once, hidden, and run by getOptions.

#include "ExportOptions.h"

#include <QWizard>
#include <QWizardPage>

namespace QARN {

class DialogExportCsvPath;
class QwtComboBox;

class DialogExportCsvOptions : public QWizardPage
{
    Q_OBJECT
public:
    DialogExportCsvOptions(QWidget* parent, CsvExportOptions& options);

    void initializePage() override;

    QwtComboBox* limiterBox() const { return mLimiter; }
    QwtComboBox* resolutionBox() const { return mResolution; }
    QwtComboBox* parameterBox() const { return mParameter; }

public slots:
    void slotLimiter(int value);
    void slotResolution(int value);
    void slotParameter(int value);

private:
    CsvExportOptions& mOptions;
    QwtComboBox* mLimiter = nullptr;
    QwtComboBox* mResolution = nullptr;
    QwtComboBox* mParameter = nullptr;
};

class DialogExportCsv : public QWizard
{
    Q_OBJECT
public:
    explicit DialogExportCsv(QWidget* parent);

    // Runs the wizard on `options` (stored settings first). True when the
    // user pressed Finish: `options` and the settings file then hold the
    // choices. Cancel leaves both as they were.
    bool getOptions(CsvExportOptions& options);

    CsvExportOptions& workingCopy() { return mOptions; }
    DialogExportCsvPath* pathPage() const { return mPathPage; }
    DialogExportCsvOptions* optionsPage() const { return mOptionsPage; }

private:
    CsvExportOptions mOptions;
    DialogExportCsvPath* mPathPage = nullptr;
    DialogExportCsvOptions* mOptionsPage = nullptr;
};

} // namespace QARN
