#pragma once
// The first page of both export wizards: output directory and file name.
// Edits the wizard's working copy directly; checks nothing.

#include "ExportOptions.h"

#include <QString>
#include <QWizardPage>

#include <string>

class QLineEdit;
class QPushButton;

namespace QARN {

class DialogExportPath : public QWizardPage
{
    Q_OBJECT
public:
    void initializePage() override;

    QLineEdit* pathEdit() const { return mPathEdit; }
    QLineEdit* fileEdit() const { return mFileEdit; }
    QPushButton* selectButton() const { return mSelect; }

public slots:
    void slotPath(const QString& text);
    void slotFile(const QString& text);
    void slotPathSelect();

protected:
    // The texts are the derived page's, translated in its own context.
    DialogExportPath(QWidget* parent, std::string& directory, std::string& file, const QString& title,
                     const QString& chooserCaption, const QString& pathLabel, const QString& fileLabel,
                     const QString& subTitle);

private:
    std::string& mDirectory;
    std::string& mFile;
    QString mChooserCaption;
    QLineEdit* mPathEdit = nullptr;
    QLineEdit* mFileEdit = nullptr;
    QPushButton* mSelect = nullptr;
};

class DialogExportKmlPath : public DialogExportPath
{
    Q_OBJECT
public:
    DialogExportKmlPath(QWidget* parent, KmlExportOptions& options);
};

class DialogExportCsvPath : public DialogExportPath
{
    Q_OBJECT
public:
    DialogExportCsvPath(QWidget* parent, CsvExportOptions& options);
};

} // namespace QARN
