// Every text that the export wizards mark for translation has a German text
// in the shipped catalogue, collected from the sources with the toolkit's
// lupdate so that a new tr() without a German text fails here.
#include "TestPaths.h"

#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

struct Message {
    QString context;
    QString source;
};

std::vector<Message> markedTexts(const QString& sources)
{
    QTemporaryDir dir;
    const QString ts = dir.path() + "/marked.ts";
    QProcess lupdate;
    lupdate.start(QStringLiteral(QARN_LUPDATE), {"-silent", "-locations", "none", sources, "-ts", ts});
    EXPECT_TRUE(lupdate.waitForFinished(120000));
    EXPECT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();
    std::vector<Message> messages;
    QFile file(ts);
    QDomDocument document;
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
        return messages;
    const QDomNodeList contexts = document.documentElement().elementsByTagName("context");
    for (int i = 0; i < contexts.size(); ++i) {
        const QDomElement context = contexts.at(i).toElement();
        for (QDomElement m = context.firstChildElement("message"); !m.isNull(); m = m.nextSiblingElement("message"))
            messages.push_back({context.firstChildElement("name").text(), m.firstChildElement("source").text()});
    }
    return messages;
}

} // namespace

TEST(ExportCatalogue, EveryMarkedTextOfTheWizardsHasAGermanText)
{
    const std::vector<Message> messages =
        markedTexts(QString::fromStdString(testpaths::sourceDir()) + "/app/ui/exports");
    ASSERT_FALSE(messages.empty());
    QTranslator german;
    ASSERT_TRUE(german.load("qarn_de", ":/trl"));
    for (const Message& m : messages)
        EXPECT_FALSE(german.translate(m.context.toUtf8().constData(), m.source.toUtf8().constData()).isEmpty())
            << m.context.toStdString() << ": " << m.source.toStdString();
    EXPECT_EQ(german.translate("QARN::DialogExportCsvOptions", "All Parameter"), "Alle Parameter");
}

TEST(ExportCatalogue, FailureBoxesUseTheMainWindowsTexts)
{
    QTranslator german;
    ASSERT_TRUE(german.load("qarn_de", ":/trl"));
    EXPECT_EQ(german.translate("QARN::DialogMain", "QARN Warning"), "QARN Warnung");
    EXPECT_EQ(german.translate("QARN::DialogMain", "QARN Viewer Warning"), "QARN Viewer Warnung");
    EXPECT_EQ(german.translate("QARN::DialogMain", "Ok"), "OK");
}
