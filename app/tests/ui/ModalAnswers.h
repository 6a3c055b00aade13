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

// Fails the test when a dialog of that type shows up while it lives, and
// rejects it.
template <typename Dialog>
class NoModal
{
public:
    NoModal()
    {
        QObject::connect(&mTimer, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "a " << Dialog::staticMetaObject.className()
                              << " showed up: " << dialog->windowTitle().toStdString();
                dialog->reject();
            }
        });
        mTimer.start(5);
    }

private:
    QTimer mTimer;
};

using NoFileDialog = NoModal<QFileDialog>;

// A dialog that no answer waits for would hold the test in its loop for
// good: while this lives, every modal dialog still open `ms` after it was
// made is rejected, and the test fails.
class ModalDeadline
{
public:
    explicit ModalDeadline(int ms) : mDeadline(ms)
    {
        QObject::connect(&mTimer, &QTimer::timeout, [this] {
            if (!mDeadline.hasExpired())
                return;
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "a dialog nobody answers: " << dialog->metaObject()->className() << " "
                              << dialog->windowTitle().toStdString();
                dialog->reject();
            }
        });
        mTimer.start(5);
    }

private:
    QDeadlineTimer mDeadline;
    QTimer mTimer;
};

} // namespace modalanswers
