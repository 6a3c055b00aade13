#pragma once
// The main window's two export commands: each runs its wizard on the
// options the window keeps for the whole run, writes the file under a busy
// cursor and reports a failed write in a message box. One instance lives
// with the main window; its wizards are created hidden with it.

#include "ExportCsv.h"
#include "ExportKml.h"
#include "ExportOptions.h"

#include <QObject>
#include <QString>

class QWidget;

namespace QARN {

class DialogExportCsv;
class DialogExportKml;
struct RecordData;

class ExportCommands : public QObject
{
    Q_OBJECT
public:
    // What a command came to.
    enum Result { Cancelled, Written, Failed };

    // parent: the main window, over which wizards and boxes open.
    explicit ExportCommands(QWidget* parent);

    // KML export of `data`, proposing the last raw file's base name with
    // ".kml" (".kml" alone before any raw-file load).
    Result exportKml(RecordData& data, const QString& lastRawFile);
    // CSV export of `data` as "ExportQarn.csv" in the stored CSV directory.
    Result exportCsv(RecordData& data);

    // "DEZ_0001.CAN" from "/card/DEZ_0001.CAN" gives "DEZ_0001.kml".
    static QString kmlFileName(const QString& lastRawFile);

    KmlExportOptions& kmlOptions() { return mKmlOptions; }
    CsvExportOptions& csvOptions() { return mCsvOptions; }
    DialogExportKml* kmlWizard() const { return mKmlWizard; }
    DialogExportCsv* csvWizard() const { return mCsvWizard; }

private:
    void showFailure(const QString& title, const char* text);

    QWidget* mParent;
    KmlExportOptions mKmlOptions;
    CsvExportOptions mCsvOptions;
    ExportKml mKml;
    ExportCsv mCsv;
    DialogExportKml* mKmlWizard = nullptr;
    DialogExportCsv* mCsvWizard = nullptr;
};

} // namespace QARN
