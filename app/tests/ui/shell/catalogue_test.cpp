// Every text that the shell's windows mark for translation has a German
// text in the shipped catalogue. The marked texts are collected from the
// sources with the toolkit's own lupdate, so a new tr() without a German
// text fails here.
#include "TestPaths.h"

#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

struct Message
{
    QString context;
    QString source;
};

std::vector<Message> markedTexts(const QStringList& sources)
{
    QTemporaryDir dir;
    const QString ts = dir.path() + "/marked.ts";
    QProcess lupdate;
    lupdate.start(QStringLiteral(QARN_LUPDATE), QStringList() << "-silent" << "-locations" << "none" << sources << "-ts" << ts);
    EXPECT_TRUE(lupdate.waitForFinished(120000));
    EXPECT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();

    std::vector<Message> messages;
    QFile file(ts);
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QDomDocument document;
    EXPECT_TRUE(document.setContent(&file));
    const QDomNodeList contexts = document.documentElement().elementsByTagName("context");
    for (int i = 0; i < contexts.size(); ++i) {
        const QDomElement context = contexts.at(i).toElement();
        const QString name = context.firstChildElement("name").text();
        for (QDomElement message = context.firstChildElement("message"); !message.isNull();
             message = message.nextSiblingElement("message"))
            messages.push_back({name, message.firstChildElement("source").text()});
    }
    return messages;
}

} // namespace

TEST(Catalogue, EveryMarkedTextOfTheShellHasAGermanText)
{
    const QString source = QString::fromStdString(testpaths::sourceDir());
    const std::vector<Message> messages = markedTexts({source + "/app/ui/shell", source + "/app/main.cpp"});
    ASSERT_FALSE(messages.empty());

    QTranslator german;
    ASSERT_TRUE(german.load("qarn_de", ":/trl"));
    for (const Message& message : messages) {
        const QString text = german.translate(message.context.toUtf8().constData(), message.source.toUtf8().constData());
        EXPECT_FALSE(text.isEmpty()) << message.context.toStdString() << ": " << message.source.toStdString();
    }
}

TEST(Catalogue, MainWindowContextIsTheClassNameWithItsNamespace)
{
    QTranslator german;
    ASSERT_TRUE(german.load("qarn_de", ":/trl"));
    EXPECT_EQ(german.translate("QARN::DialogMain", "&Quit"), "&Beenden");
    EXPECT_EQ(german.translate("DialogMain", "&Quit"), QString());
}
