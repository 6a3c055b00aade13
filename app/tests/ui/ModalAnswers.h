#pragma once
// Answers the modal dialogs a command opens, from inside their own event
// loops, as a user would: a file dialog with a path (or cancelled), a
// message box with one of its buttons. What the dialog showed is kept in a
// shared record, which a handler left over from a failed test can still
// write safely.
#include "exports/WizardDriver.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace modalanswers {

struct FileDialogSeen
{
    QString caption;
    QStringList filters;
    QString directory;
};

// Answers the next file dialog with `path`, or cancels it when `path` is
// empty; `then` runs first (to answer a dialog that follows).
inline std::shared_ptr<FileDialogSeen> answerFileDialog(const QString& path, std::function<void()> then = {})
{
    auto seen = std::make_shared<FileDialogSeen>();
    wizarddriver::onModal<QFileDialog>([=](QFileDialog* dialog) {
        *seen = {dialog->windowTitle(), dialog->nameFilters(), dialog->directory().absolutePath()};
        if (then)
            then();
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept();
    });
    return seen;
}

struct BoxSeen
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;  // left to right
    QString defaultButton;
    bool stayedOnEscape = false;
    bool stayedOnClose = false;
};

enum class Probe { EscapeAndClose, None };

// Answers the next message box with the button of that text; with
// Probe::EscapeAndClose it first tries Escape and the window's close button
// on it. `then` runs before the button is pressed.
inline std::shared_ptr<BoxSeen> answerBox(const QString& button, std::function<void()> then = {},
                                          Probe probe = Probe::EscapeAndClose)
{
    auto seen = std::make_shared<BoxSeen>();
    wizarddriver::onModal<QMessageBox>([=](QMessageBox* box) {
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        QList<QAbstractButton*> buttons = box->buttons();
        std::sort(buttons.begin(), buttons.end(),
                  [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
        for (QAbstractButton* b : buttons)
            seen->buttons << b->text();
        seen->defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        if (probe == Probe::EscapeAndClose) {
            QTest::keyClick(box, Qt::Key_Escape);
            seen->stayedOnEscape = box->isVisible();
            box->close();
            seen->stayedOnClose = box->isVisible();
        }
        if (then)
            then();
        for (QAbstractButton* b : buttons)
            if (b->text() == button)
                b->click();
    });
    return seen;
}

// Fails the test when a file dialog shows up while it lives, and cancels it.
class NoFileDialog
{
public:
    NoFileDialog()
    {
        QObject::connect(&mTimer, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "a file dialog showed up: " << dialog->windowTitle().toStdString();
                dialog->reject();
            }
        });
        mTimer.start(5);
    }

private:
    QTimer mTimer;
};

} // namespace modalanswers
