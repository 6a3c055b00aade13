/*
 * Builds the about dialog. The first tab holds the revision title and three logo and contact rows,
 * separated by rules; the contacts are fixed structs that contactBlock turns into rich text. The
 * second tab is a tool box that updateLicenses fills once during construction, with one browser
 * page per file found in the licence resource directory. Close only hides the dialog, so its pages
 * are built a single time.
 */
#include "DialogAbout.h"

#include "EmbeddedImages.h"
#include "Revision.h"
#include "ShellImages.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextStream>
#include <QToolBox>
#include <QVBoxLayout>

#include <cstdio>

using namespace QARN;

namespace {

// The leading colon makes QDir and QFile read from the application's compiled-in Qt resources, not
// from the disk.
const char* const kLicenceDir = ":/ThirdLicenses";

// The contact details of a firm; placeholders, as the program ships them.
struct Contact {
    const char* company;
    const char* street;
    const char* town;
    const char* country;  // null: no country, phone and fax lines
    const char* phone;
    const char* fax;
    const char* mail;
    const char* web;
};

const Contact kFirstPartner = {"Example Engine Partner GmbH", "Beispielweg 1", "00000 Musterstadt", nullptr,
                               nullptr, nullptr, "info@partner.example.com", "https://partner.example.com"};
const Contact kSecondPartner = {"Example Aero Partner Ltd.", "1 Example Road", "EX1 0AA Example Town", "Exampleland",
                                "+00 000 0000 100", "+00 000 0000 101", "contact@example.org",
                                "https://www.example.org"};
const Contact kMaker = {"Example Software Maker GmbH", "Musterstrasse 2", "00000 Beispielstadt", "Exampleland",
                        "+00 000 0000 200", "+00 000 0000 201", "support@example.com", "https://www.example.com"};

// One line of a contact block: the label padded to eight characters.
QString contactLine(const char* label, const QString& value)
{
    // leftJustified(8) pads without truncating: "Web" gains five spaces and "e-mail" two. Each
    // space becomes &nbsp; so that the HTML keeps the padding and does not collapse it to one
    // space.
    return QString::fromLatin1(label).leftJustified(8).replace(QLatin1Char(' '), QStringLiteral("&nbsp;")) + value +
           QStringLiteral("<br>");
}

QString contactBlock(const Contact& c)
{
    QString html = QString::fromUtf8(c.company).toHtmlEscaped() + QStringLiteral("<br>") +
                   QString::fromUtf8(c.street).toHtmlEscaped() + QStringLiteral("<br>") +
                   QString::fromUtf8(c.town).toHtmlEscaped() + QStringLiteral("<br>");
    // A null country also skips the phone and fax fields, so those pointers are never read for
    // such a contact.
    if (c.country) {
        html += QString::fromUtf8(c.country).toHtmlEscaped() + QStringLiteral("<br><br>");
        html += contactLine("Phone", QString::fromLatin1(c.phone));
        html += contactLine("FAX", QString::fromLatin1(c.fax));
    }
    html += contactLine("e-mail", QString::fromLatin1(c.mail));
    // The single arg fills both %1 markers, so the address is the link's target and its visible
    // text.
    html += contactLine("Web", QStringLiteral("<a href=\"%1\">%1</a>").arg(QString::fromLatin1(c.web)));
    return html;
}

QLabel* contactLabel(const Contact& contact, QWidget* parent)
{
    auto* label = new QLabel(contactBlock(contact), parent);
    label->setTextFormat(Qt::RichText);
    // A click on the web link opens it through the desktop's URL handler instead of emitting
    // linkActivated.
    label->setOpenExternalLinks(true);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    return label;
}

QLabel* logoLabel(const QPixmap& pixmap, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(pixmap);
    return label;
}

QFrame* rule(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

// Tabs, tool box and close button are created before updateLicenses runs, because it adds pages to
// mLicences. The dialog then takes its minimum size hint.
DialogAbout::DialogAbout(QWidget* parent) : QDialog(parent, Qt::Dialog)
{
    setWindowTitle(tr("QARN"));
    setWindowIcon(QIcon(ShellImages::logo()));
    setPalette(QPalette(Qt::white));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, 15, 15, 15);
    layout->setSpacing(15);
    mTabs = new QTabWidget(this);
    mTabs->addTab(buildAboutPage(), tr("About"));

    auto* third = new QWidget(mTabs);
    auto* thirdLayout = new QVBoxLayout(third);
    mLicences = new QToolBox(third);
    // The open licence page's tab is drawn bold on orange.
    mLicences->setStyleSheet(QStringLiteral("QToolBox::tab:selected {font: bold;background: orange;}"));
    thirdLayout->addWidget(mLicences);
    mTabs->addTab(third, tr("3rd party"));
    layout->addWidget(mTabs);

    mClose = new QPushButton(tr("Close"), this);
    connect(mClose, &QPushButton::clicked, this, &DialogAbout::slotClose);
    layout->addWidget(mClose);

    updateLicenses();
    resize(minimumSizeHint());
}

// Lays out eight grid rows: the title and the four rules span both columns, and each of the three
// logo and contact rows puts the logo in column 0 and the contact text in column 1. Only the
// second logo is centred in its cell.
QWidget* DialogAbout::buildAboutPage()
{
    auto* page = new QWidget(mTabs);
    auto* grid = new QGridLayout(page);
    grid->setSpacing(15);
    auto* title = new QLabel(QString::fromStdString(Revision::getRevisionString()) +
                                 tr("\nEngine Data Debriefing Station"),
                             page);
    title->setAlignment(Qt::AlignCenter);
    grid->addWidget(title, 0, 0, 1, 2);
    grid->addWidget(rule(page), 1, 0, 1, 2);
    grid->addWidget(logoLabel(ShellImages::embedded(logoPartner), page), 2, 0);
    grid->addWidget(contactLabel(kFirstPartner, page), 2, 1);
    grid->addWidget(rule(page), 3, 0, 1, 2);
    grid->addWidget(logoLabel(ShellImages::partnerLogo(), page), 4, 0, Qt::AlignCenter);
    grid->addWidget(contactLabel(kSecondPartner, page), 4, 1);
    grid->addWidget(rule(page), 5, 0, 1, 2);
    grid->addWidget(logoLabel(ShellImages::embedded(logoMaker), page), 6, 0);
    grid->addWidget(contactLabel(kMaker, page), 6, 1);
    grid->addWidget(rule(page), 7, 0, 1, 2);
    return page;
}

void DialogAbout::updateLicenses()
{
    // Only plain files are listed, sorted by name with case ignored; a missing or empty directory
    // yields no pages.
    const QStringList files =
        QDir(QString::fromLatin1(kLicenceDir)).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : files) {
        QFile file(QString::fromLatin1(kLicenceDir) + QLatin1Char('/') + name);
        const bool opened = file.open(QIODevice::ReadOnly | QIODevice::Text);
        // Prints each file name with 1 or 0 for whether it opened, flushing so the line appears at
        // once.
        std::printf("FILE <%s> ok %d\n", name.toUtf8().constData(), opened ? 1 : 0);
        std::fflush(stdout);
        if (!opened)
            continue;
        // UTF-8 whether or not the file starts with its byte-order mark.
        QTextStream stream(&file);
        stream.setCodec("UTF-8");
        // readLine drops the line ending; an empty file gives an empty title and an empty page.
        const QString title = stream.readLine();
        QString html;
        while (!stream.atEnd())
            html += stream.readLine() + QStringLiteral("<br>");
        auto* browser = new QTextBrowser();
        browser->setOpenExternalLinks(true);
        // One insertion of the whole text: a long licence is parsed once.
        browser->insertHtml(html);
        // insertHtml leaves the cursor at the end; moving it back makes the page open at its top.
        browser->moveCursor(QTextCursor::Start);
        mLicences->addItem(browser, title);
    }
}

void DialogAbout::slotClose()
{
    hide();
}
