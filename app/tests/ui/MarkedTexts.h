#pragma once
// The texts that the sources of a window area mark for translation, as the
// toolkit's lupdate collects them, and whether the shipped German catalogue
// has a text for each. Needs QARN_LUPDATE defined to the lupdate program.

#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

#include <vector>

namespace markedtexts {

struct Message
{
    QString context;
    QString source;
};

// `sources`: folders or files, as lupdate takes them.
inline std::vector<Message> collect(const QStringList& sources)
{
    QTemporaryDir dir;
    const QString ts = dir.path() + "/marked.ts";
    QProcess lupdate;
    lupdate.start(QStringLiteral(QARN_LUPDATE),
                  QStringList() << "-silent" << "-locations" << "none" << sources << "-ts" << ts);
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

// Fails for every marked text of `sources` without a German text, and when
// the sources mark no text at all.
inline void expectGermanForEveryText(const QStringList& sources)
{
    const std::vector<Message> messages = collect(sources);
    ASSERT_FALSE(messages.empty()) << sources.join(' ').toStdString();
    QTranslator german;
    ASSERT_TRUE(german.load("qarn_de", ":/trl"));
    for (const Message& m : messages)
        EXPECT_FALSE(german.translate(m.context.toUtf8().constData(), m.source.toUtf8().constData()).isEmpty())
            << m.context.toStdString() << ": " << m.source.toStdString();
}

} // namespace markedtexts
