#pragma once
// Drives modal dialogs from inside their own event loop: a handler waits
// for the first modal widget of a type and acts on it like a user would.

#include "../ProgramState.h"
#include "Property.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QWizard>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace wizarddriver {

// Calls fn with the first modal widget of type T, once it is showing.
// After the timeout the modal widget is rejected and the test fails.
template <typename T>
void onModal(std::function<void(T*)> fn, int timeoutMs = 20000)
{
    auto* timer = new QTimer();
    const QDeadlineTimer deadline(timeoutMs);
    QObject::connect(timer, &QTimer::timeout, [timer, deadline, fn]() {
        QWidget* modal = QApplication::activeModalWidget();
        if (T* widget = qobject_cast<T*>(modal)) {
            if (!widget->isVisible())
                return;
            timer->stop();
            timer->deleteLater();
            fn(widget);
            return;
        }
        if (deadline.hasExpired()) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal " << T::staticMetaObject.className() << " showed up";
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
        }
    });
    timer->start(5);
}

inline void press(QWizard* wizard, QWizard::WizardButton which)
{
    QAbstractButton* button = wizard->button(which);
    ASSERT_TRUE(button && button->isVisible() && button->isEnabled()) << "wizard button " << which;
    button->click();
}

// A home directory of the test's own with its settings file, and the
// program's state as a new process has it.
class Home {
public:
    Home()
    {
        EXPECT_TRUE(dir.isValid());
        programstate::reset();
        qputenv("HOME", dir.path().toUtf8());
        QARN::Property::instance().setConfigFile(settingsFile());
    }
    std::string settingsFile() const { return dir.filePath(QStringLiteral("QARN.ini")).toStdString(); }
    // The settings as a fresh read of the file gives them.
    std::string stored(const std::string& key) const
    {
        QARN::Property file;
        file.setConfigFile(settingsFile());
        file.readXmlFile();
        return file.getString(key, "<absent>");
    }
    QString path() const { return dir.path(); }

    QTemporaryDir dir;
};

} // namespace wizarddriver
