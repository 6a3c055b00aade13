// Every text that the data window and its pages mark for translation has a
// German text in the shipped catalogue; the marked texts are collected from
// the sources by the toolkit's own lupdate.
#include "TestPaths.h"

#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

TEST(DataCatalogue, EveryMarkedTextHasAGermanText)
{
    QTemporaryDir dir;
    const QString ts = dir.path() + "/marked.ts";
    QProcess lupdate;
    lupdate.start(QStringLiteral(QARN_LUPDATE),
                  {"-silent", "-locations", "none", QString::fromStdString(testpaths::sourceDir()) + "/app/ui/data",
                   "-ts", ts});
    ASSERT_TRUE(lupdate.waitForFinished(120000));
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();
    QFile file(ts);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(&file));

    QTranslator german;
    ASSERT_TRUE(german.load("qarn_de", ":/trl"));
    int marked = 0;
    const QDomNodeList contexts = document.documentElement().elementsByTagName("context");
    for (int i = 0; i < contexts.size(); ++i) {
        const QDomElement context = contexts.at(i).toElement();
        const QByteArray name = context.firstChildElement("name").text().toUtf8();
        for (QDomElement m = context.firstChildElement("message"); !m.isNull(); m = m.nextSiblingElement("message")) {
            const QByteArray source = m.firstChildElement("source").text().toUtf8();
            EXPECT_FALSE(german.translate(name.constData(), source.constData()).isEmpty())
                << name.constData() << ": " << source.constData();
            ++marked;
        }
    }
    EXPECT_GT(marked, 0);
    EXPECT_EQ(german.translate("QARN::DialogDataWarning", "Warning Lamps"), QString::fromUtf8("Warnlampen"));
}

} // namespace
