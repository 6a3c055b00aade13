#pragma once
// What the main window's loading and profile tests share: the sample card
// and its manifest, a profile installed in the test's home, the project
// file as written, and a log of the progress bar's values together with
// the cursor shown at each.
#include "../shell/ShellTestSupport.h"
#include "SampleManifest.h"

#include "DialogMain.h"
#include "DialogStatusBar.h"

#include <QApplication>
#include <QCursor>
#include <QDomDocument>
#include <QFile>
#include <QJsonObject>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace mainwindowtest {

using samplemanifest::manifest;
using samplemanifest::manifestCycle;
using samplemanifest::sampleDir;

inline QString sampleCard()
{
    return sampleDir() + "/card";
}

// Copies a profile file to "Profile.xml" in the home's data directory.
inline bool installProfile(const shelltest::Home& home, const QString& source)
{
    QDir().mkpath(home.dataPath());
    QFile::remove(home.dataPath() + "Profile.xml");
    return QFile::copy(source, home.dataPath() + "Profile.xml");
}

// The parameter paths that a project file lists; empty when unreadable.
inline QStringList projectParameters(const QString& path)
{
    QStringList names;
    QFile file(path);
    QDomDocument document;
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
        return names;
    const QDomNodeList parameters = document.documentElement().elementsByTagName("Parameter");
    for (int i = 0; i < parameters.size(); ++i)
        names << parameters.at(i).toElement().attribute("name");
    return names;
}

// The progress bar's values in order, each with the shape of the cursor
// that the application showed at that moment (-1 for none set).
class ProgressLog
{
public:
    explicit ProgressLog(QARN::DialogMain& window)
    {
        QProgressBar* bar = window.dialogStatusBar()->progressBar();
        // A value apart from 0 and 100, so that both are seen as changes.
        bar->setValue(55);
        QObject::connect(bar, &QProgressBar::valueChanged, [this](int value) {
            const QCursor* cursor = QApplication::overrideCursor();
            steps.emplace_back(value, cursor ? static_cast<int>(cursor->shape()) : -1);
        });
    }

    std::vector<std::pair<int, int>> steps;
};

} // namespace mainwindowtest
