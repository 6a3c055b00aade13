/*
 * Implements the output-location page shared by both export wizards. The page holds references to
 * a directory string and a file string in the wizard's working copy. Each line edit writes its
 * string on every text change, and the chooser button replaces the directory. The KML and CSV
 * pages differ only in the fields and texts they pass to the base constructor.
 */
#include "DialogExportPath.h"

#include "ExportIcons.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

namespace QARN {

namespace {

// The option fields are UTF-8 std::strings, while the widgets use QString; these two helpers
// convert between them in both directions.
QString fromUtf8(const std::string& text)
{
    // Passing the size explicitly converts the whole string, including any embedded zero bytes.
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

std::string toUtf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

} // namespace

// `directory` and `file` must outlive the page; they are members of the wizard's options, and the
// wizard owns the page.
DialogExportPath::DialogExportPath(QWidget* parent, std::string& directory, std::string& file, const QString& title,
                                   const QString& chooserCaption, const QString& pathLabel, const QString& fileLabel,
                                   const QString& subTitle)
    : QWizardPage(parent), mDirectory(directory), mFile(file), mChooserCaption(chooserCaption)
{
    setTitle(title);
    setSubTitle(subTitle);

    auto* grid = new QGridLayout(this);
    grid->setColumnStretch(1, 1);
    grid->addWidget(new QLabel(pathLabel, this), 0, 0);
    mPathEdit = new QLineEdit(this);
    grid->addWidget(mPathEdit, 0, 1);
    mSelect = new QPushButton(this);
    // The icon is built from the XPM data of the open-file image and shown at 24 by 24 pixels.
    mSelect->setIcon(QIcon(QPixmap(ExportIcons::fileOpenXpm)));
    mSelect->setIconSize(QSize(24, 24));
    grid->addWidget(mSelect, 0, 2);
    grid->addWidget(new QLabel(fileLabel, this), 1, 0);
    mFileEdit = new QLineEdit(this);
    grid->addWidget(mFileEdit, 1, 1, 1, 2);

    // textChanged also fires on programmatic setText, so both initializePage and the chooser
    // update the fields through these slots.
    connect(mPathEdit, SIGNAL(textChanged(const QString&)), this, SLOT(slotPath(const QString&)));
    connect(mFileEdit, SIGNAL(textChanged(const QString&)), this, SLOT(slotFile(const QString&)));
    connect(mSelect, SIGNAL(clicked()), this, SLOT(slotPathSelect()));
}

void DialogExportPath::initializePage()
{
    // Copies first: each setText writes its edit's field through the slots.
    const QString directory = fromUtf8(mDirectory);
    const QString file = fromUtf8(mFile);
    mPathEdit->setText(directory);
    mFileEdit->setText(file);
}

void DialogExportPath::slotPath(const QString& text)
{
    mDirectory = toUtf8(text);
}

void DialogExportPath::slotFile(const QString& text)
{
    mFile = toUtf8(text);
}

// Opens the chooser at the current directory. If the user cancels, an empty string comes back and
// the stored directory is left unchanged.
void DialogExportPath::slotPathSelect()
{
    const QString directory = QFileDialog::getExistingDirectory(this, mChooserCaption, fromUtf8(mDirectory),
                                                                QFileDialog::Options());
    if (directory.isEmpty())
        return;
    mDirectory = toUtf8(directory);
    // setText also fires slotPath with the same text, so the field is written twice with the same
    // value.
    mPathEdit->setText(directory);
}

// Binds the page to the KML options' directory and file. The texts are translated in this class's
// context.
DialogExportKmlPath::DialogExportKmlPath(QWidget* parent, KmlExportOptions& options)
    : DialogExportPath(parent, options.exportDir, options.exportFile, tr("KML Export"), tr("Save KML Export"),
                       tr("Export Path"), tr("Export Filename"), tr("Select the output directory and file"))
{
}

DialogExportCsvPath::DialogExportCsvPath(QWidget* parent, CsvExportOptions& options)
    : DialogExportPath(parent, options.exportDir, options.exportFile, tr("CSV Export"), tr("Save CSV Export"),
                       tr("Export Path"), tr("Export Filename"), tr("Select the output directory and file"))
{
}

} // namespace QARN

// Keeps the meta-object code with these classes, so that linking them does
// not pull in every other window of the library.
#include "moc_DialogExportPath.cpp"
