/*
 * Runs the main window's KML and CSV exports. Each command fills in the file-name defaults, lets
 * its hidden wizard edit the long-lived options, and calls the matching exporter while the busy
 * cursor is shown. When the exporter reports failure, it shows a critical box. Cancel returns
 * before anything is written, and a failed write is reported only after the busy cursor has been
 * restored.
 */
#include "ExportCommands.h"

#include "DialogExportCsv.h"
#include "DialogExportKml.h"
#include "Property.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace QARN {

namespace {

// The boxes belong to the main window's texts.
QString mainText(const char* text)
{
    // Looking the text up under the main window's context means these strings need no entries of
    // their own in the translations.
    return QCoreApplication::translate("QARN::DialogMain", text);
}

// Keeps the busy cursor only while the object is in scope, so the cursor is restored on every way
// out of the block, including an exception from the exporter.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::BusyCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace

// Both wizards are children of the main window, so Qt deletes them with it; they stay hidden until
// a command runs them.
ExportCommands::ExportCommands(QWidget* parent) : QObject(parent), mParent(parent)
{
    mKmlWizard = new DialogExportKml(parent);
    mKmlWizard->hide();
    mCsvWizard = new DialogExportCsv(parent);
    mCsvWizard->hide();
}

QString ExportCommands::kmlFileName(const QString& lastRawFile)
{
    // section('/', -1) keeps the last path component, and section('.', 0, 0) keeps the text before
    // its first dot: "a.b.CAN" gives "a.kml", and an empty name gives ".kml".
    const QString name = lastRawFile.section(QLatin1Char('/'), -1);
    return name.section(QLatin1Char('.'), 0, 0) + QStringLiteral(".kml");
}

ExportCommands::Result ExportCommands::exportKml(RecordData& data, const QString& lastRawFile)
{
    // Only the file name is reset on each run; the directory and style options keep what the
    // previous KML run left in mKmlOptions.
    mKmlOptions.exportFile = kmlFileName(lastRawFile).toUtf8().toStdString();
    if (!mKmlWizard->getOptions(mKmlOptions))
        return Cancelled;
    bool written = false;
    {
        // The block ends before the failure box opens, so the box appears with the normal cursor.
        BusyCursor busy;
        written = mKml.exportData(data, mKmlOptions);
    }
    if (written)
        return Written;
    showFailure(mainText("QARN Warning"), "Exporting KML file failed !");
    return Failed;
}

ExportCommands::Result ExportCommands::exportCsv(RecordData& data)
{
    // The directory is reloaded from the "CsvExportDir" property (with "." as the default given)
    // and the file name reset on every run, so earlier edits to either are not carried over.
    mCsvOptions.exportDir = Property::instance().getString("CsvExportDir", ".");
    mCsvOptions.exportFile = "ExportQarn.csv";
    if (!mCsvWizard->getOptions(mCsvOptions))
        return Cancelled;
    bool written = false;
    {
        BusyCursor busy;
        written = mCsv.exportData(data, mCsvOptions);
    }
    if (written)
        return Written;
    showFailure(mainText("QARN Viewer Warning"), "Exporting CSV file failed !");
    return Failed;
}

void ExportCommands::showFailure(const QString& title, const char* text)
{
    // Only the title and the Ok button go through mainText; the message text is shown untranslated
    // as Latin-1.
    QMessageBox box(QMessageBox::Critical, title, QString::fromLatin1(text), QMessageBox::NoButton, mParent);
    box.addButton(mainText("Ok"), QMessageBox::AcceptRole);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace QARN

// Keeps the meta-object code with these classes, so that linking them does
// not pull in every other window of the library.
#include "moc_ExportCommands.cpp"
