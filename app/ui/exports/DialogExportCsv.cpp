/*
 * Builds the CSV export wizard from a path page and an options page. Both pages keep references to
 * the wizard's own CsvExportOptions, so each slot writes a choice into that working copy as soon
 * as it is made. getOptions passes the working copy and the caller's options to runExportWizard.
 */
#include "DialogExportCsv.h"

#include "DialogExportPath.h"
#include "QwtComboBox.h"
#include "WizardRun.h"

#include <QGridLayout>
#include <QLabel>

namespace QARN {

namespace {

// Puts the label in column 0 and the combo box in column 1 of `row`, storing each item's int as
// item data beside its text; both widgets are parented to the page, which deletes them.
QwtComboBox* addRow(QWidget* page, QGridLayout* grid, int row, const QString& label,
                    std::initializer_list<std::pair<QString, int>> items)
{
    grid->addWidget(new QLabel(label, page), row, 0);
    auto* box = new QwtComboBox(page, 0);
    for (const auto& item : items)
        box->addItem(item.first, QVariant(item.second));
    grid->addWidget(box, row, 1);
    return box;
}

} // namespace

DialogExportCsvOptions::DialogExportCsvOptions(QWidget* parent, CsvExportOptions& options)
    : QWizardPage(parent), mOptions(options)
{
    setTitle(tr("CSV Export"));
    setSubTitle(tr("Select CSV Option"));
    auto* grid = new QGridLayout(this);
    grid->setColumnStretch(1, 1);
    // Each separator item carries the character code of the separator its label names (59 for ';',
    // 44 for ','), which slotLimiter narrows to int8_t.
    mLimiter = addRow(this, grid, 0, tr("Limiter"), {{tr("Semikolon ;"), 59}, {tr("Comma ,"), 44}, {tr("Tabstop"), 9}});
    mResolution = addRow(this, grid, 1, tr("Resolution"), {{tr("100 ms"), 100}, {tr("10 ms"), 10}});
    mParameter = addRow(this, grid, 2, tr("Parameter Selection"),
                        {{tr("All Parameter"), 1}, {tr("Selected Parameter only"), 0}});
    connect(mLimiter, SIGNAL(signalActivated(int)), this, SLOT(slotLimiter(int)));
    connect(mResolution, SIGNAL(signalActivated(int)), this, SLOT(slotResolution(int)));
    connect(mParameter, SIGNAL(signalActivated(int)), this, SLOT(slotParameter(int)));
}

// Runs each time the page is shown, putting the working copy back into the boxes; allParameter
// maps to the data values 1 and 0 that the parameter items carry.
void DialogExportCsvOptions::initializePage()
{
    mLimiter->setData(static_cast<int>(mOptions.limiter));
    mResolution->setData(static_cast<int>(mOptions.resolution));
    mParameter->setData(mOptions.allParameter ? 1 : 0);
}

void DialogExportCsvOptions::slotLimiter(int value)
{
    mOptions.limiter = static_cast<std::int8_t>(value);
}

void DialogExportCsvOptions::slotResolution(int value)
{
    mOptions.resolution = static_cast<std::uint32_t>(value);
}

void DialogExportCsvOptions::slotParameter(int value)
{
    // Any value other than 1 counts as "selected parameters only".
    mOptions.allParameter = value == 1;
}

DialogExportCsv::DialogExportCsv(QWidget* parent) : QWizard(parent)
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("CSV Export"));
    // mOptions is a member built before this body runs, so the pages can hold references to it for
    // as long as the wizard lives.
    mPathPage = new DialogExportCsvPath(this, mOptions);
    mOptionsPage = new DialogExportCsvOptions(this, mOptions);
    addPage(mPathPage);
    addPage(mOptionsPage);
}

bool DialogExportCsv::getOptions(CsvExportOptions& options)
{
    return runExportWizard(*this, mOptions, options);
}

} // namespace QARN

// Keeps the meta-object code with these classes, so that linking them does
// not pull in every other window of the library.
#include "moc_DialogExportCsv.cpp"
