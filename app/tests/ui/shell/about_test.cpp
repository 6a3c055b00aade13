// The about dialog: the program's name and version, the three contact
// blocks (placeholders with example domains only) and one licence page per
// file of ":/ThirdLicenses", in the order of the file names.
#include "DialogAbout.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QResource>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBox>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// The pages the program ships, in the case-insensitive order of their files.
const QStringList kShippedTitles = {"Bitmap Fonts", "DejaVu Fonts", "Liberation Fonts", "FreeType", "GLEW",
                                    "Mesa GLU",     "libpng",       "Map Tiles",        "Qt",       "TinyXML",
                                    "ZLib"};

QStringList titles(QToolBox* box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

QTextBrowser* page(QToolBox* box, const QString& title)
{
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i) == title)
            return qobject_cast<QTextBrowser*>(box->widget(i));
    return nullptr;
}

} // namespace

TEST(About, OneLicencePagePerFileInTheOrderOfTheirNames)
{
    testing::internal::CaptureStdout();
    DialogAbout about(nullptr);
    const std::string printed = testing::internal::GetCapturedStdout();
    QToolBox* box = about.licences();
    EXPECT_EQ(titles(box), kShippedTitles);
    for (const char* file : {"LicenseFontsBitmap.txt", "LicenseQt.txt", "LicenseZlib.txt"})
        EXPECT_NE(printed.find(std::string("FILE <") + file + "> ok 1\n"), std::string::npos) << file;
    EXPECT_EQ(box->styleSheet(), "QToolBox::tab:selected {font: bold;background: orange;}");

    for (int i = 0; i < box->count(); ++i) {
        SCOPED_TRACE(box->itemText(i).toStdString());
        auto* browser = qobject_cast<QTextBrowser*>(box->widget(i));
        ASSERT_NE(browser, nullptr);
        EXPECT_TRUE(browser->openExternalLinks());
        EXPECT_EQ(browser->textCursor().position(), 0);  // opens at its top
        const QString text = browser->toPlainText();
        EXPECT_TRUE(text.contains("Information: http")) << text.left(300).toStdString();
        EXPECT_FALSE(box->itemText(i).startsWith(QChar(0xFEFF)));
    }

    // Licence texts show as text: their angle brackets and ampersands stay.
    const QString qt = page(box, "Qt")->toPlainText();
    EXPECT_TRUE(qt.contains("Free Software Foundation, Inc. <https://fsf.org/>"));
    EXPECT_TRUE(qt.contains("GNU LESSER GENERAL PUBLIC LICENSE"));
    EXPECT_TRUE(qt.contains("GNU GENERAL PUBLIC LICENSE"));
    EXPECT_TRUE(qt.contains("License: LGPL-3 or GPL-2"));
    // Non-ASCII text arrives whole (the files are UTF-8).
    EXPECT_TRUE(page(box, "Map Tiles")->toPlainText().contains(QString::fromUtf8("© OpenStreetMap contributors")));
    const QString links = page(box, "Map Tiles")->toHtml();
    EXPECT_TRUE(links.contains("href=\"https://opendatacommons.org/licenses/odbl/1-0/\""));
}

// A page whose text is longer than the browser opens at its top too.
TEST(About, ALongLicenceOpensAtItsTop)
{
    DialogAbout about(nullptr);
    about.resize(600, 500);
    about.show();
    about.tabs()->setCurrentIndex(1);
    QToolBox* box = about.licences();
    const int qt = kShippedTitles.indexOf("Qt");
    box->setCurrentIndex(qt);
    auto* browser = qobject_cast<QTextBrowser*>(box->widget(qt));
    QApplication::processEvents();
    ASSERT_GT(browser->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(browser->verticalScrollBar()->value(), 0);
}

// Files added to the directory become pages at the place their names take,
// case ignored; a file of one line gives a title and an empty page.
TEST(About, AddedFilesTakeThePlaceOfTheirNames)
{
    ASSERT_TRUE(QResource::registerResource(QARN_EXTRA_LICENCES));
    DialogAbout about(nullptr);
    QToolBox* box = about.licences();
    QStringList expected = kShippedTitles;
    expected.insert(0, "Only A Title");
    expected.insert(expected.indexOf("Map Tiles") + 1, QString::fromUtf8("Zwischen Ä"));
    EXPECT_EQ(titles(box), expected);
    EXPECT_EQ(page(box, "Only A Title")->toPlainText(), "");
    EXPECT_EQ(page(box, QString::fromUtf8("Zwischen Ä"))->toPlainText(), "fett & mehr\nzweite Zeile\n");
    QResource::unregisterResource(QARN_EXTRA_LICENCES);
}

TEST(About, NameVersionAndPlaceholderContacts)
{
    DialogAbout about(nullptr);
    EXPECT_EQ(about.windowTitle(), "QARN");
    ASSERT_FALSE(about.windowIcon().availableSizes().isEmpty());
    EXPECT_EQ(about.windowIcon().availableSizes().first(), QSize(320, 312));
    EXPECT_EQ(about.palette().color(QPalette::Window), QColor(Qt::white));
    ASSERT_EQ(about.tabs()->count(), 2);
    EXPECT_EQ(about.tabs()->tabText(0), "About");
    EXPECT_EQ(about.tabs()->tabText(1), "3rd party");
    EXPECT_EQ(about.closeButton()->text(), "Close");

    QStringList texts;
    QList<QSize> logos;
    int contactBlocks = 0;
    for (QLabel* label : about.tabs()->widget(0)->findChildren<QLabel*>()) {
        const QPixmap pixmap = label->pixmap(Qt::ReturnByValue);
        if (!pixmap.isNull()) {
            logos << pixmap.size();
            continue;
        }
        texts << label->text();
        if (label->text().contains("e-mail")) {
            ++contactBlocks;
            EXPECT_TRUE(label->openExternalLinks());
            EXPECT_EQ(label->textInteractionFlags(), Qt::LinksAccessibleByMouse);
        }
    }
    EXPECT_EQ(logos, (QList<QSize>{QSize(227, 57), QSize(150, 184), QSize(210, 77)}));
    EXPECT_EQ(contactBlocks, 3);
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_TRUE(texts.first().startsWith("QARN 2.1.2\n")) << texts.first().toStdString();

    // Every address is a reserved example domain.
    const QRegularExpression address(R"((?:https?://|@)([A-Za-z0-9.-]+))");
    int found = 0;
    for (const QString& text : texts) {
        for (auto it = address.globalMatch(text); it.hasNext();) {
            const QString host = it.next().captured(1);
            ++found;
            EXPECT_TRUE(host.endsWith("example.com") || host.endsWith("example.org")) << host.toStdString();
        }
    }
    EXPECT_EQ(found, 9);  // three web links (each target and text) and three e-mail addresses
}

TEST(About, CloseHidesAndTheLastTabStays)
{
    DialogAbout about(nullptr);
    about.show();
    about.tabs()->setCurrentIndex(1);
    about.closeButton()->click();
    EXPECT_FALSE(about.isVisible());
    about.show();
    EXPECT_EQ(about.tabs()->currentIndex(), 1);
}
