/*
 * Builds the profile information window, fills its text view from the profile singleton each time
 * it is shown, and handles the install link. An activated "Install" link asks for a file and hands
 * it to installProfile, with Profile.xml under the data handler's profile path as the target. It
 * reports the outcome in a one-button box. On success it reloads the profile itself, keeping
 * ticked parameters by path, and then emits signalProfileChanged for the main window.
 */
#include "DialogProfileInfo.h"

#include "DataHandler.h"
#include "Profile.h"
#include "ProfileInstall.h"
#include "ProfileSelection.h"
#include "ShellImages.h"

#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace QARN;

namespace {

// Shows a modal box and blocks until it is answered; its only button is added by hand, so the
// button's text comes from this program's translations through DialogProfileInfo::tr.
void tell(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text)
{
    QMessageBox box(icon, title, text, QMessageBox::NoButton, parent);
    box.addButton(DialogProfileInfo::tr("Ok"), QMessageBox::AcceptRole);
    box.exec();
}

} // namespace

DialogProfileInfo::DialogProfileInfo(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("QARN Profile Info"));
    setWindowIcon(QIcon(ShellImages::logo()));
    setPalette(QPalette(Qt::white));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, 15, 15, 15);
    layout->setSpacing(15);
    mView = new QTextEdit(this);
    mView->setReadOnly(true);
    layout->addWidget(mView);
    // The link's target stays "Install" in every language.
    mLink = new QLabel(QStringLiteral("<a href=\"Install\">%1</a>").arg(tr("Install New Profile").toHtmlEscaped()), this);
    // Rich text with mouse-only link interaction: external links are not opened, so a click emits
    // linkActivated with the href, which slotLink checks.
    mLink->setTextFormat(Qt::RichText);
    mLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(mLink, &QLabel::linkActivated, this, &DialogProfileInfo::slotLink);
    layout->addWidget(mLink);
    mClose = new QPushButton(tr("Close"), this);
    connect(mClose, &QPushButton::clicked, this, &DialogProfileInfo::slotClose);
    layout->addWidget(mClose);
    resize(400, 300);
}

// Refills before the base class shows the dialog, so each opening reflects the profile as loaded
// at that moment, for example after a variant change in the main window.
void DialogProfileInfo::showEvent(QShowEvent* event)
{
    fillProfileInfo();
    QDialog::showEvent(event);
}

void DialogProfileInfo::fillProfileInfo()
{
    mView->clear();
    Profile& profile = Profile::instance();
    const ProfileInfo& info = profile.data();
    // Values are escaped, so a profile name holding "<" or "&" shows literally; labels are fixed
    // literals and go in as they are.
    const auto row = [](const char* label, const QString& value) {
        return QStringLiteral("<tr><td>%1</td><td><b>%2</b></td></tr>").arg(QLatin1String(label), value.toHtmlEscaped());
    };
    QString text = QStringLiteral("<table>");
    text += row("Profile Name:", info.name);
    text += row("Profile Version:", info.version);
    text += row("Profile Id:", info.profileId);
    text += row("Profile Comment:", info.comment);
    text += QStringLiteral("</table>Variants: <br>");
    // Variants are listed in the order profile.variants() gives; with none, only the heading
    // follows the table.
    for (const ProfileVariant& variant : profile.variants())
        text += QStringLiteral("-  <b>%1</b><br>").arg(variant.name.toHtmlEscaped());
    mView->setHtml(text);
}

void DialogProfileInfo::slotLink(const QString& command)
{
    if (command != QLatin1String("Install"))
        return;
    const QString chosen = QFileDialog::getOpenFileName(this, tr("Select Profile File"), QString(),
                                                        tr("Profile File (*.xml);;All Files (* *.*)"));
    // An empty name means the file dialog was cancelled; nothing is installed.
    if (chosen.isEmpty())
        return;
    // If profilePath() returns "/data/profiles", the target is "/data/profiles/Profile.xml", the
    // same file the main window's loadProfile reads.
    const QString target = QString::fromStdString(DataHandler::instance().profilePath()) + QStringLiteral("/Profile.xml");

    // The two failure cases report and return, leaving the loaded profile and its selection
    // untouched.
    switch (installProfile(chosen, target)) {
    case ProfileInstall::NotAProfile:
        tell(this, QMessageBox::Information, tr("QARN Warning"), tr("Not a valid QARN profile !"));
        return;
    case ProfileInstall::CopyFailed:
        tell(this, QMessageBox::Warning, tr("QARN Info"), tr("Profile Installation failed !"));
        return;
    case ProfileInstall::Installed:
        break;
    }
    tell(this, QMessageBox::Information, tr("QARN Info"), tr("New profile installed !"));

    // Show the installed profile; the parameters the user ticked stay
    // ticked through the reload here and the main window's.
    Profile& profile = Profile::instance();
    // Captured before loadProfile, which replaces the parameter records and their selected flags.
    const std::set<QString> selection = ProfileSelection::selected(profile.data());
    profile.loadProfile(target);
    const std::vector<ProfileVariant> variants = profile.variants();
    // Takes the new file's first variant, or an empty id when it has none.
    profile.setCurrentVariant(variants.empty() ? QString() : variants.front().id);
    // Restored only after the variant is set, in the same order the main window uses.
    ProfileSelection::restore(profile.data(), selection);
    fillProfileInfo();
    // The main window answers with slotProfileFileChanged, which loads the file again and sets the
    // variant stored in its settings in place of the one chosen above.
    emit signalProfileChanged();
}

void DialogProfileInfo::slotClose()
{
    // Only hides: the dialog is kept for reuse, and showEvent refills it at the next opening.
    hide();
}
