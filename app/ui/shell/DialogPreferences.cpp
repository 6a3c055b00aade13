/*
 * Builds the preferences dialog: a list of pages on the left picks the page shown in the stack on
 * the right, and for now there is only the "General" page with the language box and the font-size
 * box. The constructor connects every control before its first fillDialog call. fillDialog loads
 * "Locale" and "FontSize" from the shared Property settings and raises mFilling meanwhile, so
 * slotLanguage ignores changes it makes. showEvent refills the boxes each time the dialog appears.
 * A language choice is saved and offers a restart, and a font size goes straight to the Kernel.
 */
#include "DialogPreferences.h"

#include "EmbeddedImages.h"
#include "Kernel.h"
#include "Property.h"
#include "QwtComboBox.h"
#include "ShellImages.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace QARN {

namespace {

QIcon embeddedIcon(const unsigned char* image)
{
    return QIcon(ShellImages::embedded(image));
}

} // namespace

DialogPreferences::DialogPreferences(QWidget* parent)
    : QDialog(parent), mSettings(Property::instance())
{
    setWindowTitle(tr("Preferences"));
    setWindowIcon(embeddedIcon(iconPreferences));

    mPageList = new QListWidget(this);
    mPageList->setMovement(QListView::Static);
    new QListWidgetItem(embeddedIcon(iconParameter), tr("General"), mPageList);

    mPageStack = new QStackedWidget(this);
    auto* general = new QGroupBox(QStringLiteral("Application"), mPageStack);
    auto* grid = new QGridLayout(general);
    mLanguage = new QwtComboBox(general, 0);
    // The third argument is the value stored under "Locale", and fillDialog passes that value to
    // setData.
    mLanguage->addDataItem(embeddedIcon(iconFlagDE32), QStringLiteral("Deutsch"), QStringLiteral("de"));
    mLanguage->addDataItem(embeddedIcon(iconFlagUK32), QStringLiteral("English"), QStringLiteral("us"));
    grid->addWidget(new QLabel(tr("Language :"), general), 2, 0);
    grid->addWidget(mLanguage, 2, 1, 1, 2);
    mFontSize = new QSpinBox(general);
    // The range first: the box then holds 8, which fillDialog moves from.
    mFontSize->setRange(kMinFontSize, kMaxFontSize);
    // Connected before fillDialog, so a stored size that differs from the box's value reaches
    // slotFont. For example, a stored 12 against the initial 8 applies 12, while a stored 8 emits
    // nothing.
    connect(mFontSize, qOverload<int>(&QSpinBox::valueChanged), this, &DialogPreferences::slotFont);
    grid->addWidget(new QLabel(tr("Font Size :"), general), 3, 0);
    grid->addWidget(mFontSize, 3, 1, 1, 2);
    // Row 4 takes the spare height, so the language and font rows stay at the top of the group.
    grid->setRowStretch(4, 1);
    mPageStack->addWidget(general);

    auto* pages = new QHBoxLayout();
    pages->addWidget(mPageList, 1);
    pages->addWidget(mPageStack, 2);
    mOk = new QPushButton(tr("Ok"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(pages);
    layout->addWidget(mOk);

    connect(mPageList, &QListWidget::currentItemChanged, this, &DialogPreferences::slotChangePage);
    // slotLanguage checks mFilling, so a change made by fillDialog is not taken as a user choice.
    connect(mLanguage, qOverload<const QString&>(&QwtComboBox::signalActivated), this,
            &DialogPreferences::slotLanguage);
    connect(mOk, &QPushButton::clicked, this, &DialogPreferences::slotClose);
    // Comes after the connection above, so slotChangePage runs and the stack shows page 0.
    mPageList->setCurrentRow(0);

    fillDialog();
}

void DialogPreferences::fillDialog()
{
    mFilling = true;
    mLanguage->setData(QString::fromStdString(mSettings.getString("Locale", "us")));
    // Not guarded: a value the box now shows differently is applied.
    mFontSize->setValue(mSettings.getInt("FontSize", 12));
    mFilling = false;
}

void DialogPreferences::showEvent(QShowEvent* event)
{
    fillDialog();
    QDialog::showEvent(event);
}

void DialogPreferences::slotChangePage(QListWidgetItem* current, QListWidgetItem* previous)
{
    // When the current item is cleared (null), the previous item's page stays on screen; with both
    // null nothing changes.
    QListWidgetItem* item = current ? current : previous;
    if (item)
        mPageStack->setCurrentIndex(mPageList->row(item));
}

void DialogPreferences::slotLanguage(const QString& value)
{
    if (mFilling)
        return;
    // The settings file is written before the question, so the new locale is kept whichever button
    // is chosen.
    mSettings.setString("Locale", value.toStdString());
    mSettings.writeXmlFile();
    emit signalLanguageChanged();

    QMessageBox box(QMessageBox::Information, tr("QARN Info"), tr("Please restart QARN to load new language !"),
                    QMessageBox::NoButton, this);
    QPushButton* now = box.addButton(tr("Restart now"), QMessageBox::AcceptRole);
    box.addButton(tr("Restart later: changes will not applied until next restart"), QMessageBox::RejectRole);
    box.setDefaultButton(now);
    box.exec();
    // Only "Restart now" restarts; any other way of closing the box leaves the new language for
    // the next start.
    if (box.clickedButton() == now)
        Kernel::instance().restart();
}

void DialogPreferences::slotFont(int size)
{
    Kernel::instance().applyFontSize(size);
}

void DialogPreferences::slotClose()
{
    // The dialog is only hidden, so the same object is reused and showEvent refills it on the next
    // show.
    hide();
}

} // namespace QARN
